#pragma once

#include "MoodleAPI/Serializer/IJsonSerializer.h"

namespace Moodle {

/// The platform's JSON records: fields by key name, missing or null keys keep their defaults,
/// unknown keys are ignored, nothing throws.
class DefaultJsonSerializer : public IJsonSerializer {
public:
    template <class T>
    using Wrapper = Moodle::Wrapper<T>;

protected:
    std::string SerializeValue(JsonSource source) override;
    bool DeserializeValue(std::string_view json, JsonTarget target) override;
    /// Wraps the answer as `{ "array": <answer>}` and reads that as the wrapper.
    bool DeserializeArrayValue(std::string_view json, JsonTarget wrapper) override;
};

}  // namespace Moodle
