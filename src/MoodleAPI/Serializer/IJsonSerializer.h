#pragma once

#include "Platform/Serialization/JsonRecord.h"

#include <string>
#include <string_view>
#include <vector>

namespace Moodle {

/// Where a reader puts what it reads: a value of a JSON record type, behind a plain pointer.
struct JsonTarget {
    JsonRecord::Detail::ReadCallback read;
    void* value;

    template <class T>
    static JsonTarget For(T& value) {
        return {[](const nlohmann::json& json, void* target) { JsonRecord::Read(json, *static_cast<T*>(target)); },
                &value};
    }
};

/// What a writer writes: a value of a JSON record type, behind a plain pointer.
struct JsonSource {
    JsonRecord::Detail::WriteCallback write;
    const void* value;

    template <class T>
    static JsonSource For(const T& value) {
        return {[](nlohmann::ordered_json& json, const void* source) { JsonRecord::Write(json, *static_cast<const T*>(source)); },
                &value};
    }
};

/// The record an array answer is read into: the answer's array under one key.
template <class T>
class Wrapper {
public:
    const std::vector<T>& Array() const { return array; }

private:
    std::vector<T> array;
    JSON_RECORD(Wrapper, array)
};

/// Reads LMS answers into records and writes records as JSON. The typed operations are
/// templates over the three virtual ones, which an implementation provides.
class IJsonSerializer {
public:
    virtual ~IJsonSerializer() = default;

    /// JSON text of the record's fields.
    template <class T>
    std::string Serialize(const T& obj) {
        return SerializeValue(JsonSource::For(obj));
    }
    /// A new T filled from the JSON object's keys of the same names; all defaults when the
    /// text is not JSON.
    template <class T>
    T Deserialize(std::string_view json) {
        T value{};
        DeserializeValue(json, JsonTarget::For(value));
        return value;
    }
    /// The records of an answer whose top level is a JSON array; empty when it is not one.
    template <class T>
    std::vector<T> DeserializeArray(std::string_view json) {
        std::vector<T> array;
        TryDeserializeArray(json, array);
        return array;
    }

    /// As `Deserialize`, into `value`; false (and `value` untouched) when the text is not JSON.
    template <class T>
    bool TryDeserialize(std::string_view json, T& value) {
        return DeserializeValue(json, JsonTarget::For(value));
    }
    /// As `DeserializeArray`, into `array`; false (and `array` untouched) when the text is not
    /// a JSON array.
    template <class T>
    bool TryDeserializeArray(std::string_view json, std::vector<T>& array) {
        Wrapper<T> wrapper;
        if (!DeserializeArrayValue(json, JsonTarget::For(wrapper)))
            return false;
        array = wrapper.Array();
        return true;
    }

protected:
    virtual std::string SerializeValue(JsonSource source) = 0;
    /// False when the text is not JSON.
    virtual bool DeserializeValue(std::string_view json, JsonTarget target) = 0;
    /// Fills `wrapper`, the target of a `Wrapper<T>`, from an answer whose top level is an
    /// array; false when the text is not a JSON array.
    virtual bool DeserializeArrayValue(std::string_view json, JsonTarget wrapper) = 0;
};

}  // namespace Moodle
