/*
 * Runs the typed templates of `IJsonSerializer` through the platform's JSON records, using the
 * callback and untyped pointer each source or target carries.
 */
#include "MoodleAPI/Serializer/DefaultJsonSerializer.h"

namespace Moodle {

std::string DefaultJsonSerializer::SerializeValue(JsonSource source) {
    return JsonRecord::Detail::Dump(source.write, source.value);
}

bool DefaultJsonSerializer::DeserializeValue(std::string_view json, JsonTarget target) {
    // `Parse` returns an error that tests true on failure, hence the negation.
    return !JsonRecord::Detail::Parse(json, target.read, target.value);
}

bool DefaultJsonSerializer::DeserializeArrayValue(std::string_view json, JsonTarget wrapper) {
    std::string wrapped;
    wrapped.reserve(json.size() + 14);
    // `[1,2]` becomes `{ "array": [1,2]}`, giving the array the key that `Wrapper` reads.
    wrapped.append("{ \"array\": ").append(json).append("}");

    struct Reading {
        JsonTarget wrapper;
        bool isArray = false;
    } reading{wrapper};
    const Error failure = JsonRecord::Detail::Parse(
        wrapped,
        [](const nlohmann::json& document, void* state) {
            // The callback captures nothing, so the target and the flag reach it through `state`.
            auto& r = *static_cast<Reading*>(state);
            const nlohmann::json* array = JsonRecord::Detail::Find(document, "array");
            r.isArray = array && JsonRecord::Detail::IsArray(*array);
            // An object answer still parses once wrapped; this check leaves the wrapper unread for
            // it.
            if (r.isArray)
                r.wrapper.read(document, r.wrapper.value);
        },
        &reading);
    return !failure && reading.isArray;
}

}  // namespace Moodle
