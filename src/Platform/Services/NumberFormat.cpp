/*
 * Turns numbers into text with std::to_chars, which ignores the locale. The `General` overloads go
 * through `GeneralOf`, which settles NaN, infinities and zero and gets the digits, and then
 * `LayOutGeneral`, which places the point or exponent. `Fixed` takes its own path: it gets a long
 * decimal expansion and rounds the digit string by hand. `Padded` only puts zeros before an
 * integer.
 */
#include "Platform/Services/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace {

/// Lays out shortest digits ("d.ddde±x" from to_chars scientific) as the invariant general
/// format: fixed notation for exponents in [-4, threshold), scientific outside.
std::string LayOutGeneral(std::string_view scientific, int exponentThreshold) {
    bool negative = !scientific.empty() && scientific.front() == '-';
    if (negative)
        scientific.remove_prefix(1);
    std::size_t e = scientific.find('e');
    std::string mantissa(scientific.substr(0, e));
    // The exponent reads like "+03" or "-05"; atoi takes both the sign and the leading zeros.
    int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;
    // Zeros at the end come from a requested digit count: 12 at 7 digits arrives as "1.200000e+01"
    // and is cut to "12". The first digit is always kept.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent >= exponentThreshold || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += exponent < 0 ? "E-" : "E+";
        int magnitude = std::abs(exponent);
        // The exponent has at least two digits, as in "1E-05".
        if (magnitude < 10)
            out += '0';
        out += std::to_string(magnitude);
        return out;
    }
    // The first digit stands at the place given by the exponent: 0.05 has digits "5" and exponent
    // -2, so one zero goes between "0." and "5".
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    // The number of digits before the point. 1250 has digits "125" and exponent 3, so 4 are needed
    // and one zero is added; 12.5 has the same digits and exponent 1, so the point goes after the
    // second.
    std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
        out += digits;
        out.append(integerDigits - digits.size(), '0');
    } else {
        out += digits.substr(0, integerDigits);
        out += '.';
        out += digits.substr(integerDigits);
    }
    return out;
}

/// Shortest digits when `significantDigits` is 0, else rounded to that many digits.
template <typename T>
std::string GeneralOf(T value, int exponentThreshold, int significantDigits = 0) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0)
        return std::signbit(value) ? "-0" : "0";
    char buffer[64];
    // The precision counts digits after the point, and scientific form has one before it, hence
    // one less.
    auto result = significantDigits > 0 ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                                        significantDigits - 1)
                                        : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return LayOutGeneral(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)), exponentThreshold);
}

}  // namespace

namespace NumberFormat {

std::string General(double value) { return GeneralOf(value, 15); }
// The digits are the shortest that identify the float, which can be more than 7; the 7 only
// decides when scientific form begins. 16777216 therefore gives "1.6777216E+07".
std::string General(float value) { return GeneralOf(value, 7); }
std::string General(double value, int significantDigits) {
    // The upper bound also keeps the text within the 64-byte buffer of `GeneralOf`: 40 digits, a
    // sign, a point and at most 5 exponent characters make 47.
    significantDigits = std::clamp(significantDigits, 1, 40);
    return GeneralOf(value, significantDigits, significantDigits);
}

std::string Fixed(double value, int decimals) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (decimals < 0)
        decimals = 0;
    // The exact decimal expansion of the binary value, then rounded half away from zero.
    char buffer[512];
    // Works on the magnitude, so negative values round away from zero too; the sign is added at
    // the end. The 30 extra digits ensure that there is a point and a digit to round on even when
    // `decimals` is 0.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed,
                                decimals + 30);
    std::string exact(buffer, result.ptr);
    std::size_t point = exact.find('.');
    std::string integerPart = exact.substr(0, point);
    std::string fraction = exact.substr(point + 1);
    bool roundUp = fraction[static_cast<std::size_t>(decimals)] >= '5';
    // Digits without the point, so a carry can run straight from the fraction into the integer
    // part. 3.125 at 2 decimals keeps "312" and becomes "313", then "3.13".
    std::string kept = integerPart + fraction.substr(0, static_cast<std::size_t>(decimals));
    if (roundUp) {
        int i = static_cast<int>(kept.size()) - 1;
        for (; i >= 0; --i) {
            if (kept[static_cast<std::size_t>(i)] == '9') {
                kept[static_cast<std::size_t>(i)] = '0';
            } else {
                ++kept[static_cast<std::size_t>(i)];
                break;
            }
        }
        // Every digit was a 9: 99.5 at 0 decimals goes from "99" to "00" and needs a leading 1 to
        // become "100".
        if (i < 0)
            kept.insert(kept.begin(), '1');
    }
    std::size_t integerDigits = kept.size() - static_cast<std::size_t>(decimals);
    std::string out = kept.substr(0, integerDigits);
    if (decimals > 0)
        out += "." + kept.substr(integerDigits);
    // A negative value that rounds to zero loses its sign: -0.001 at 2 decimals gives "0.00".
    bool isZero = out.find_first_not_of("0.") == std::string::npos;
    if (value < 0 && !isZero)
        out.insert(out.begin(), '-');
    return out;
}

// The sign is not counted in `digits`: -7 with 2 digits gives "-07".
std::string Padded(long long value, int digits) {
    std::string magnitude = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(magnitude.size()) < digits)
        magnitude.insert(0, static_cast<std::size_t>(digits) - magnitude.size(), '0');
    return value < 0 ? "-" + magnitude : magnitude;
}

}  // namespace NumberFormat
