/*
 * Parses JSON text or files under size and depth limits and reports failures as Error values that
 * carry a position where one is known. ReadFile checks and loads the file, then hands the text to
 * Parse, which checks both limits before the parser runs. The number helpers at the end narrow a
 * parsed value to a C++ type and return nothing when it doesn't fit.
 */
#include "Platform/Serialization/JsonDocument.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <system_error>

namespace {

std::string LineAndColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

/// The offset of the first bracket that opens a level deeper than `maxDepth`; npos when none.
/// Brackets inside strings don't count.
std::size_t TooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" doesn't end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2, "[[[" returns offset 2. Whether brackets match is left to the
            // parser.
            if (++depth > maxDepth)
                return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

/// nlohmann's message without its "[json.exception.…] " prefix.
std::string Reason(const nlohmann::json::exception& e) {
    std::string text = e.what();
    if (std::size_t end = text.find("] "); text.starts_with("[json.exception.") && end != std::string::npos)
        text.erase(0, end + 2);
    // The position is given by the caller's own "at line …, column …".
    if (std::size_t colon = text.find(": "); text.starts_with("parse error at ") && colon != std::string::npos)
        text.erase(0, colon + 2);
    return text;
}

}  // namespace

namespace JsonDocument {

Result<nlohmann::json> Parse(std::string_view text, const std::string& displayPath, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes)
        return Error{ErrorCode::InvalidInput,
                     "the document is too large (" + std::to_string(text.size()) + " bytes, at most " +
                         std::to_string(limits.maxBytes) + ")",
                     displayPath};
    // Scanned on the raw text, so a document nested too deep is refused before any of it is built.
    if (std::size_t at = TooDeepAt(text, limits.maxDepth); at != std::string_view::npos)
        return Error{ErrorCode::InvalidInput,
                     "lists and objects nest deeper than " + std::to_string(limits.maxDepth) + " levels",
                     displayPath + " at " + LineAndColumn(text, at)};
    try {
        // parse_error derives from nlohmann's exception class, so its handler has to come first.
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's position is one past the character it stopped at.
        std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
        return Error{ErrorCode::InvalidInput, "not valid JSON (" + Reason(e) + ")",
                     displayPath + " at " + LineAndColumn(text, at)};
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double ("1e400") is reported without a position: find it.
        std::string reason = Reason(e);
        std::string where = displayPath;
        // The message quotes the number, as in "number overflow parsing '1e400'", and the place
        // given is the first occurrence of that text in the document. An empty pair of quotes is
        // ruled out, because searching for nothing would match at offset 0.
        std::size_t quote = reason.find('\'');
        std::size_t close = quote == std::string::npos ? std::string::npos : reason.find('\'', quote + 1);
        if (close != std::string::npos && close > quote + 1)
            if (std::size_t at = text.find(reason.substr(quote + 1, close - quote - 1)); at != std::string_view::npos)
                where += " at " + LineAndColumn(text, at);
        return Error{ErrorCode::InvalidInput, "not valid JSON (" + reason + ")", where};
    }
}

Result<nlohmann::json> ReadFile(const std::filesystem::path& file, const JsonLimits& limits) {
    std::error_code error;
    // Checked before opening, because some platforms open a folder as a stream and fail only on
    // reading.
    if (std::filesystem::is_directory(file, error))
        return Error{ErrorCode::InvalidInput, "is a folder, not a JSON file", file.string()};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Error{ErrorCode::NotFound, "the file can't be read", file.string()};
    std::uintmax_t size = std::filesystem::file_size(file, error);
    // When the size can't be told, the returned value is meaningless and is ignored; the loop
    // below still bounds the reading.
    if (!error && size > limits.maxBytes)
        return Error{ErrorCode::InvalidInput,
                     "the document is too large (" + std::to_string(size) + " bytes, at most " +
                         std::to_string(limits.maxBytes) + ")",
                     file.string()};
    // Read up to one byte past the limit, so a file that grows meanwhile is still refused.
    std::string text;
    char buffer[64 * 1024];
    // The last read usually comes up short and ends the stream, so gcount gives the bytes that
    // really arrived. The text can pass the limit by at most one buffer, and Parse then refuses
    // it.
    while (in && text.size() <= limits.maxBytes) {
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    return Parse(text, file.string(), limits);
}

std::optional<std::int64_t> Integer(const nlohmann::json& value) {
    // Tested first because is_number_integer is also true for unsigned values.
    // 9223372036854775808, one above the signed maximum, is refused here rather than wrapped to a
    // negative number. 3.0 is a floating-point value in JSON terms and gives nothing.
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    return std::nullopt;
}

std::optional<double> Number(const nlohmann::json& value) {
    if (!value.is_number())
        return std::nullopt;
    double number = value.get<double>();
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<float> Float(const nlohmann::json& value) {
    std::optional<double> number = Number(value);
    // 1e39 is refused, since converting a double beyond float's range is undefined. A tiny value
    // such as 1e-50 passes and becomes 0.
    if (!number || std::fabs(*number) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(*number);
}

}  // namespace JsonDocument
