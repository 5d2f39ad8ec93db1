/*
 * Names a variant's kind for messages and reads its value as a requested type, yielding nothing on
 * a mismatch, with int and float the only types that convert into each other.
 */
#include "Platform/Core/Variant.h"

#include <cmath>

const char* VariantKindName(const Variant& value) {
    switch (value.index()) {
    case 0: return "nothing";
    case 1: return "a flag";
    case 2: return "an integer";
    case 3: return "a number";
    case 4: return "a text";
    case 5: return "an object";
    }
    return "a value";
}

std::optional<bool> VariantToBool(const Variant& value) {
    if (const bool* b = std::get_if<bool>(&value))
        return *b;
    return std::nullopt;
}

std::optional<int> VariantToInt(const Variant& value) {
    if (const int* i = std::get_if<int>(&value))
        return *i;
    // A float reads as an int only when it is whole and within int's range: 3.0f gives 3, 2.5f
    // gives nothing. NaN fails the floor comparison and infinity the bound.
    if (const float* f = std::get_if<float>(&value); f && std::floor(*f) == *f && std::fabs(*f) < 2.1e9f)
        return static_cast<int>(*f);
    return std::nullopt;
}

std::optional<float> VariantToFloat(const Variant& value) {
    if (const float* f = std::get_if<float>(&value))
        return *f;
    if (const int* i = std::get_if<int>(&value))
        return static_cast<float>(*i);
    return std::nullopt;
}


std::optional<std::string> VariantToString(const Variant& value) {
    if (const std::string* s = std::get_if<std::string>(&value))
        return *s;
    return std::nullopt;
}
