#pragma once

#include <string>

/// Number texts in the invariant culture: "." as decimal separator whatever the locale.
namespace NumberFormat {

/// General format, shortest text that reads back to the same value: 0.5 → "0.5", 100 → "100",
/// 1e15 → "1E+15", 1e-5 → "1E-05".
std::string General(double value);
std::string General(float value);
/// General format with at most `significantDigits` (1–40) significant digits, rounded to the
/// nearest, trailing zeros dropped; scientific for exponents of `significantDigits` and above or
/// under -4. A single-precision float's default text is `General(value, 7)`: 12 → "12",
/// 12.5 → "12.5", 33.333332 → "33.33333", 1e7 → "1E+07".
std::string General(double value, int significantDigits);
/// Fixed-point with `decimals` digits, rounding half away from zero ("F2": 3.125 → "3.13").
std::string Fixed(double value, int decimals);
/// An integer with at least `digits` digits ("00": 7 → "07", "0000": 7 → "0007").
std::string Padded(long long value, int digits);

}  // namespace NumberFormat
