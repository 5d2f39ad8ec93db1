#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Serialization/ForEachMacro.h"

// Plain records read from and written to JSON objects, field by field, by key name.
//
// A record lists its fields next to its members:
//
//     class ScoTrack {
//     public:
//         std::uint32_t Attempt() const { return attempt; }
//     private:
//         std::uint32_t attempt = 0;
//         std::vector<ElementData> tracks;
//         JSON_RECORD(ScoTrack, attempt, tracks)
//     };
//
// Each member's name is its JSON key; `JSON_RECORD_FIELDS` with `JSON_FIELD_KEY` gives a key
// that cannot be a C++ name (a keyword such as "auto"). The description works on private
// members and does not change the access of the members that follow it.
//
// Reading is tolerant: a missing or null key, or a value of the wrong JSON type, leaves the
// field as it was (its default in a new record); a number where the field holds text reads as
// the number's JSON text, and a text that is a decimal number fills a number field; keys the record does not list are ignored;
// a JSON object fills a nested record, a JSON array replaces an array field with its elements
// in order; an optional field is engaged by a value and stays empty for a missing or null key.
// Nothing throws out of the reader.
//
// This header needs only nlohmann's forward declarations; the JSON work is in JsonRecord.cpp.

#include <nlohmann/json_fwd.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace JsonRecord {

/// One field of a record: its JSON key and the member that holds it.
template <class Record, class Member>
struct Field {
    std::string_view key;
    Member Record::*member;
};

template <class Record, class Member>
constexpr Field<Record, Member> MakeField(std::string_view key, Member Record::*member) {
    return {key, member};
}

namespace Detail {

// Opaque access to nlohmann::json, so that record headers stay light.
/// The value under `key`, or null when `object` is not an object, lacks the key or holds null.
const nlohmann::json* Find(const nlohmann::json& object, std::string_view key);
bool IsObject(const nlohmann::json& value);
bool IsArray(const nlohmann::json& value);
/// Element count of an array; 0 for anything else.
std::size_t Size(const nlohmann::json& array);
const nlohmann::json& At(const nlohmann::json& array, std::size_t index);

/// Each returns false, leaving `out` alone, when `value` has another JSON type or range.
bool ReadBool(const nlohmann::json& value, bool& out);  // also the integers 0 and 1
bool ReadSigned(const nlohmann::json& value, std::int64_t& out);
bool ReadUnsigned(const nlohmann::json& value, std::uint64_t& out);
bool ReadReal(const nlohmann::json& value, double& out);  // any JSON number
bool ReadString(const nlohmann::json& value, std::string& out);
// The numeric readers also take a string holding a decimal number in full ("42", "-7", "75.5"
// for reals); ReadString also takes a number, as its JSON text.

/// Makes `value` an empty object (or array) unless it is one already.
void MakeObject(nlohmann::ordered_json& value);
void MakeArray(nlohmann::ordered_json& value);
/// The (null) value newly stored under `key` of an object.
nlohmann::ordered_json& Add(nlohmann::ordered_json& object, std::string_view key);
/// The (null) element newly appended to an array.
nlohmann::ordered_json& Append(nlohmann::ordered_json& array);
void Assign(nlohmann::ordered_json& target, bool value);
void Assign(nlohmann::ordered_json& target, std::int64_t value);
void Assign(nlohmann::ordered_json& target, std::uint64_t value);
void Assign(nlohmann::ordered_json& target, double value);
/// A float as the double of its shortest decimal text, so 0.1f is written 0.1.
void Assign(nlohmann::ordered_json& target, float value);
void Assign(nlohmann::ordered_json& target, const std::string& value);

using ReadCallback = void (*)(const nlohmann::json& json, void* target);
using WriteCallback = void (*)(nlohmann::ordered_json& json, const void* source);
/// Parses `text` and hands the document to `read`; when it is not JSON, no call and an error
/// holding the parser's message (which gives the line and column).
[[nodiscard]] Error Parse(std::string_view text, ReadCallback read, void* target);
/// Compact JSON text of what `write` puts into an empty document.
std::string Dump(WriteCallback write, const void* source);

template <class T>
concept IsRecord = requires(const T* record) { JsonRecordFields(record); };

template <class T>
struct IsVector : std::false_type {};
template <class T, class Allocator>
struct IsVector<std::vector<T, Allocator>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
constexpr bool kIsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>;

}  // namespace Detail

template <class T>
void Read(const nlohmann::json& json, T& value);
template <class T>
void Write(nlohmann::ordered_json& json, const T& value);

namespace Detail {

template <class Record, class Member>
void ReadField(const nlohmann::json& object, Record& record, const Field<Record, Member>& field) {
    if (const nlohmann::json* value = Find(object, field.key))
        Read(*value, record.*(field.member));
}

template <class Record, class Member>
void WriteField(nlohmann::ordered_json& object, const Record& record, const Field<Record, Member>& field) {
    Write(Add(object, field.key), record.*(field.member));
}

}  // namespace Detail

/// Fills `value` from `json` by the rules above.
template <class T>
void Read(const nlohmann::json& json, T& value) {
    if constexpr (Detail::IsRecord<T>) {
        if (!Detail::IsObject(json))
            return;
        std::apply([&](const auto&... field) { (Detail::ReadField(json, value, field), ...); },
                   JsonRecordFields(static_cast<const T*>(nullptr)));
    } else if constexpr (Detail::IsVector<T>::value) {
        if (!Detail::IsArray(json))
            return;
        T elements(Detail::Size(json));
        for (std::size_t i = 0; i < elements.size(); ++i)
            Read(Detail::At(json, i), elements[i]);  // an unreadable element stays at its default
        value = std::move(elements);
    } else if constexpr (Detail::IsOptional<T>::value) {
        Read(json, value.emplace());
    } else if constexpr (std::is_same_v<T, bool>) {
        Detail::ReadBool(json, value);
    } else if constexpr (Detail::kIsInteger<T> && std::is_signed_v<T>) {
        std::int64_t number = 0;
        if (Detail::ReadSigned(json, number) && number >= std::numeric_limits<T>::min() &&
            number <= std::numeric_limits<T>::max())
            value = static_cast<T>(number);
    } else if constexpr (Detail::kIsInteger<T>) {
        std::uint64_t number = 0;
        if (Detail::ReadUnsigned(json, number) && number <= std::numeric_limits<T>::max())
            value = static_cast<T>(number);
    } else if constexpr (std::is_floating_point_v<T>) {
        double number = 0;
        if (Detail::ReadReal(json, number) && std::fabs(number) <= static_cast<double>(std::numeric_limits<T>::max()))
            value = static_cast<T>(number);
    } else if constexpr (std::is_same_v<T, std::string>) {
        Detail::ReadString(json, value);
    } else {
        static_assert(sizeof(T) == 0, "a JSON record field must be a record, a vector, a number, bool or string");
    }
}

/// Writes `value` into `json`: a record as an object with one key per field, in the order the
/// fields are listed, a vector as an array.
template <class T>
void Write(nlohmann::ordered_json& json, const T& value) {
    if constexpr (Detail::IsRecord<T>) {
        Detail::MakeObject(json);
        std::apply([&](const auto&... field) { (Detail::WriteField(json, value, field), ...); },
                   JsonRecordFields(static_cast<const T*>(nullptr)));
    } else if constexpr (Detail::IsVector<T>::value) {
        Detail::MakeArray(json);
        for (const auto& element : value)
            Write(Detail::Append(json), element);
    } else if constexpr (Detail::IsOptional<T>::value) {
        if (value)
            Write(json, *value);  // an empty one stays null
    } else if constexpr (std::is_same_v<T, bool>) {
        Detail::Assign(json, value);
    } else if constexpr (Detail::kIsInteger<T> && std::is_signed_v<T>) {
        Detail::Assign(json, static_cast<std::int64_t>(value));
    } else if constexpr (Detail::kIsInteger<T>) {
        Detail::Assign(json, static_cast<std::uint64_t>(value));
    } else if constexpr (std::is_same_v<T, float>) {
        Detail::Assign(json, value);
    } else if constexpr (std::is_floating_point_v<T>) {
        Detail::Assign(json, static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        Detail::Assign(json, value);
    } else {
        static_assert(sizeof(T) == 0, "a JSON record field must be a record, a vector, a number, bool or string");
    }
}

/// Parses `text` and fills `value` from it; when the text is not JSON, `value` is left alone and
/// the error holds the parser's message, with line and column. A JSON document of another shape
/// is not an error: nothing is filled.
template <class T>
[[nodiscard]] Error ReadText(std::string_view text, T& value) {
    return Detail::Parse(
        text, [](const nlohmann::json& json, void* target) { Read(json, *static_cast<T*>(target)); }, &value);
}

/// A new T filled from `text`; all defaults when the text is not JSON.
template <class T>
T FromText(std::string_view text) {
    T value{};
    (void)ReadText(text, value);
    return value;
}

/// Compact JSON text of `value`.
template <class T>
std::string ToText(const T& value) {
    return Detail::Dump([](nlohmann::ordered_json& json, const void* source) { Write(json, *static_cast<const T*>(source)); },
                        &value);
}

}  // namespace JsonRecord

/// Describes a record's fields; each member's name is its JSON key. Place it in the class body.
#define JSON_RECORD(Type, ...) JSON_RECORD_FIELDS(Type, VONTRA_FOR_EACH(JSON_FIELD, __VA_ARGS__))

/// Describes a record's fields one by one with `JSON_FIELD(member)` or `JSON_FIELD_KEY("key", member)`.
#define JSON_RECORD_FIELDS(Type, ...)                                      \
    friend constexpr auto JsonRecordFields(const Type*) {                  \
        using JsonRecordSelf = Type;                                       \
        return std::make_tuple(__VA_ARGS__);                               \
    }

#define JSON_FIELD(member) ::JsonRecord::MakeField(#member, &JsonRecordSelf::member)
#define JSON_FIELD_KEY(key, member) ::JsonRecord::MakeField(key, &JsonRecordSelf::member)

