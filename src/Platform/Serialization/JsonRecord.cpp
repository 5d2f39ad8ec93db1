/*
 * Does the JSON work behind the record templates: it finds members, converts single values and
 * parses or prints whole documents. Reading runs from Parse through the caller's callback to the
 * lookup and conversion functions, which write their output only on success, so a field keeps its
 * earlier value when the JSON does not fit. Writing runs from Dump, whose callback grows a null
 * document into objects, arrays and values.
 */
#include "Platform/Serialization/JsonRecord.h"

#include "Platform/Serialization/JsonDocument.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace JsonRecord::Detail {

// The result points into `object` and is valid only while that document lives unchanged.
const nlohmann::json* Find(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object())
        return nullptr;
    auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

bool IsObject(const nlohmann::json& value) { return value.is_object(); }

bool IsArray(const nlohmann::json& value) { return value.is_array(); }

std::size_t Size(const nlohmann::json& array) { return array.is_array() ? array.size() : 0; }

// There is no bounds check here; the index must be below what Size returns for the same array.
const nlohmann::json& At(const nlohmann::json& array, std::size_t index) { return array[index]; }

bool ReadBool(const nlohmann::json& value, bool& out) {
    if (value.is_boolean()) {
        out = value.get<bool>();
        return true;
    }
    // The LMS writes some of its flags as the numbers 0 and 1.
    std::uint64_t number = 0;
    // Going through ReadUnsigned means the texts "0" and "1" are taken as flags too, while 2 is
    // refused.
    if (ReadUnsigned(value, number) && number <= 1) {
        out = number == 1;
        return true;
    }
    return false;
}

namespace {

/// The LMS sends numbers as text where its database holds text (and the reverse): a string
/// that is a whole decimal number reads as that number. No blanks, no "+", no fraction.
template <class Integer>
bool ParseInteger(const nlohmann::json& value, Integer& out) {
    // The value must already be known to be a string, because `get_ref` throws for another type.
    const std::string& text = value.get_ref<const std::string&>();
    Integer number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Requiring the parse to end at the end of the text refuses "75.5" and "12 ", which would
    // otherwise read as 75 and 12. An unsigned target also refuses "-7", since `from_chars` takes
    // a minus sign only for signed types.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return false;
    out = number;
    return true;
}

}  // namespace

bool ReadSigned(const nlohmann::json& value, std::int64_t& out) {
    if (value.is_string())
        return ParseInteger(value, out);
    std::optional<std::int64_t> number = JsonDocument::Integer(value);
    if (number)
        out = *number;
    return number.has_value();
}

bool ReadUnsigned(const nlohmann::json& value, std::uint64_t& out) {
    if (value.is_string())
        return ParseInteger(value, out);
    // Tested before the general integer case, which is true for unsigned numbers as well: values
    // above the signed 64-bit maximum would not survive the detour through `int64_t`.
    if (value.is_number_unsigned()) {
        out = value.get<std::uint64_t>();
        return true;
    }
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        // A negative number is refused rather than cast, as -1 would wrap to 18446744073709551615.
        // A JSON float such as 3.0 reaches neither branch and is refused too.
        if (number < 0)
            return false;
        out = static_cast<std::uint64_t>(number);
        return true;
    }
    return false;
}

bool ReadReal(const nlohmann::json& value, double& out) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        double number = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // `from_chars` accepts "inf" and "nan" as text, so the finite check is what keeps them
        // out. Exponents are allowed: "1e3" reads as 1000.
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
            return false;
        out = number;
        return true;
    }
    if (!value.is_number())
        return false;
    out = value.get<double>();
    return true;
}

bool ReadString(const nlohmann::json& value, std::string& out) {
    // A number where text is expected reads as its JSON text ("75", "85.5").
    if (value.is_number()) {
        out = value.dump();
        return true;
    }
    if (!value.is_string())
        return false;
    out = value.get<std::string>();
    return true;
}

// An existing object keeps its members; anything else, such as the null that Add and Append leave,
// is replaced.
void MakeObject(nlohmann::ordered_json& value) {
    if (!value.is_object())
        value = nlohmann::ordered_json::object();
}

void MakeArray(nlohmann::ordered_json& value) {
    if (!value.is_array())
        value = nlohmann::ordered_json::array();
}

// A key already present is reset to null. `ordered_json` keeps its members in a vector, so adding
// another key to the same object can invalidate the reference returned here; finish writing one
// value before adding the next.
nlohmann::ordered_json& Add(nlohmann::ordered_json& object, std::string_view key) {
    MakeObject(object);
    nlohmann::ordered_json& added = object[std::string(key)];
    added = nullptr;
    return added;
}

// The reference lasts only until the next append to the same array, which may move the elements.
nlohmann::ordered_json& Append(nlohmann::ordered_json& array) {
    MakeArray(array);
    array.push_back(nullptr);
    return array.back();
}

void Assign(nlohmann::ordered_json& target, bool value) { target = value; }
void Assign(nlohmann::ordered_json& target, std::int64_t value) { target = value; }
void Assign(nlohmann::ordered_json& target, std::uint64_t value) { target = value; }
void Assign(nlohmann::ordered_json& target, double value) { target = value; }
void Assign(nlohmann::ordered_json& target, const std::string& value) { target = value; }

void Assign(nlohmann::ordered_json& target, float value) {
    char text[32];
    // `to_chars` gives the shortest text that reads back as the same float. Casting 0.1f straight
    // to double would print as 0.10000000149011612. The text is copied to a string because
    // `strtod` needs a terminating zero.
    auto [end, failed] = std::to_chars(text, text + sizeof text, value);
    target = failed == std::errc() ? std::strtod(std::string(text, end).c_str(), nullptr) : static_cast<double>(value);
}

Error Parse(std::string_view text, ReadCallback read, void* target) {
    // The name given here must not contain " at ", because the first " at " in the error's `where`
    // is taken below as the start of the position.
    Result<nlohmann::json> document = JsonDocument::Parse(text, "a JSON record");
    if (!document) {
        // "parse error at line 3, column 1: syntax error …"
        std::string reason = document.error().message;
        if (reason.starts_with("not valid JSON (") && reason.ends_with(")"))
            reason = reason.substr(16, reason.size() - 17);
        const std::string& where = document.error().where;
        std::size_t at = where.find(" at ");
        return Error{ErrorCode::InvalidInput,
                     at == std::string::npos ? reason : "parse error at " + where.substr(at + 4) + ": " + reason, {}};
    }
    // Runs only once the whole text has parsed, so a syntax error leaves the target untouched.
    read(*document, target);
    return {};
}

std::string Dump(WriteCallback write, const void* source) {
    nlohmann::ordered_json document;  // keys in the order the fields are written
    // If the callback stores nothing, as for an empty optional, the document is still null and the
    // text is "null".
    write(document, source);
    // Text that is not valid UTF-8 is written with replacement characters rather than thrown at.
    return document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace JsonRecord::Detail
