/*
 * Turns text into int or float and falls back to a logged -1. The int path is one digit loop with
 * a range check at the end. The float path peels white space, parentheses, currency and sign off
 * the text from the outside in, copies the bare number into a plain string and hands that to
 * std::from_chars. Its helper answers nullopt for a text it rejects, and StringToFloat turns that
 * into the log line and the -1.
 */
#include "Vontra/Utils/Parser.h"

#include "Vontra/Logging/ALogger.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace CorvaneDevTools {

namespace {

// Two bytes in UTF-8, so it is matched and cut off as a string, not as one char.
constexpr std::string_view kCurrency = "\xC2\xA4";  // ¤

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// The casts matter: std::tolower is undefined for a negative char, which a byte of a UTF-8
// sequence can be.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

/// Strips one currency sign at either end (with the white space next to it).
std::string_view StripCurrency(std::string_view text, bool& found) {
    // `found` is left alone when there is no currency sign; the caller uses it to allow a single
    // one.
    if (text.starts_with(kCurrency)) {
        found = true;
        return Trim(text.substr(kCurrency.size()));
    }
    if (text.ends_with(kCurrency)) {
        found = true;
        return Trim(text.substr(0, text.size() - kCurrency.size()));
    }
    return text;
}

std::optional<float> ParseInvariantFloat(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    bool currency = false;
    bool parentheses = false;
    // "(5)" becomes -5. The size check keeps a lone "(" from being cut as if it were a pair.
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        negative = true;
        parentheses = true;
        text = Trim(text.substr(1, text.size() - 2));
    }
    // First try, for a currency sign outside the number's sign, as in "¤-5"; the second try below
    // handles "-¤5".
    text = StripCurrency(text, currency);
    bool signSeen = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        signSeen = true;
        negative = negative || text.front() == '-';
        text = Trim(text.substr(1));
    } else if (!text.empty() && (text.back() == '-' || text.back() == '+')) {
        signSeen = true;
        negative = negative || text.back() == '-';
        text = Trim(text.substr(0, text.size() - 1));
    }
    if (signSeen && parentheses)
        return std::nullopt;  // a sign inside parentheses is not a notation
    // Skipped once a currency sign was found, so "¤5¤" keeps its second one and fails at the
    // digits.
    if (!currency)
        text = StripCurrency(text, currency);
    if (EqualsIgnoreCase(text, "Infinity") || text == "\xE2\x88\x9E")
        return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    // A signed NaN falls through to the digit loop, finds no digit there and is rejected.
    if (EqualsIgnoreCase(text, "NaN") && !signSeen)
        return std::numeric_limits<float>::quiet_NaN();

    // Digits with group separators in the integer part, an optional fraction and exponent.
    std::string plain;
    std::size_t i = 0;
    // Set by a digit on either side of the point: ".5" passes, "." alone does not.
    bool digits = false;
    // A comma counts once a digit has come before it, and group sizes are not checked: "1,5" reads
    // as 15, while ",5" is rejected.
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || (text[i] == ',' && digits))) {
        if (text[i] != ',')
            plain += text[i];
        digits = digits || text[i] != ',';
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        plain += '.';
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            plain += text[i++];
            digits = true;
        }
    }
    if (!digits)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::string exponent = "e";
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            exponent += text[j++];
        std::size_t start = j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
            exponent += text[j++];
        // An "e" needs at least one digit after it, so "1e" and "1e+" are rejected.
        if (j == start)
            return std::nullopt;
        plain += exponent;
        i = j;
    }
    // Whatever is left over makes the whole text invalid, as the "m" in "2m".
    if (i != text.size())
        return std::nullopt;
    float value = 0.0f;
    // from_chars ignores the locale and takes no leading "+" and no group separators; both are
    // gone from `plain` by now.
    auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too large gives an infinity; too small rounds to zero.
        bool large = plain.find('e') == std::string::npos || plain[plain.find('e') + 1] != '-';
        value = large ? std::numeric_limits<float>::infinity() : 0.0f;
    } else if (error != std::errc() || end != plain.data() + plain.size()) {
        return std::nullopt;
    }
    // The sign is applied last, so "-0" gives negative zero.
    return negative ? -value : value;
}

}  // namespace

int Parser::StringToInt(std::string_view toParse) {
    std::string_view text = Trim(toParse);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long magnitude = 0;
    // An empty text or a lone sign has no digits and must not pass as 0.
    bool ok = !text.empty();
    for (char c : text) {
        // Checking the size before the next digit is added keeps `magnitude` below about 2.2e10,
        // so a long run of digits can't overflow it.
        if (!std::isdigit(static_cast<unsigned char>(c)) || magnitude > 2147483648LL) {
            ok = false;
            break;
        }
        magnitude = magnitude * 10 + (c - '0');
    }
    long long value = negative ? -magnitude : magnitude;
    // Tested with the sign applied, because the range is uneven: "-2147483648" is accepted,
    // "2147483648" is not.
    if (ok && value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
        return static_cast<int>(value);
    ALogger::Utils.LogError("error parsing int in \"" + std::string(toParse) + "\"", nullptr, true);
    return -1;
}

float Parser::StringToFloat(std::string_view toParse) {
    // Infinity and NaN are values here and are returned without a log line; nullopt alone leads to
    // the error.
    if (std::optional<float> value = ParseInvariantFloat(toParse))
        return *value;
    ALogger::Utils.LogError("error parsing float in \"" + std::string(toParse) + "\"", nullptr, true);
    return -1.0f;
}

}  // namespace CorvaneDevTools
