#pragma once

#include <string_view>

namespace CorvaneDevTools {

/// Texts to numbers without throwing: a text that doesn't parse is logged as an error under the
/// Utils category and answers -1 (which callers can't tell from a parsed -1).
class Parser {
public:
    /// Optional white space around an optional leading sign and decimal digits.
    static int StringToInt(std::string_view toParse);
    /// Any invariant-culture notation: white space around, a leading or trailing sign,
    /// parentheses for a negative value, "." as decimal point, "," as group separator, an
    /// exponent, the currency sign "¤". Out-of-range values give an infinity.
    static float StringToFloat(std::string_view toParse);
};

}  // namespace CorvaneDevTools
