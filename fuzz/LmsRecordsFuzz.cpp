// The LMS client's JSON records on any answer: each record type, alone and as an array.
#include "MoodleAPI/API/MoodleAPI.h"
#include "MoodleAPI/Data/Sco.h"
#include "MoodleAPI/Data/ScoTrack.h"
#include "MoodleAPI/Data/Scorm.h"
#include "MoodleAPI/Data/ScormUserElementData.h"
#include "MoodleAPI/Data/User.h"
#include "MoodleAPI/Serializer/DefaultJsonSerializer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The view covers the input bytes in place, with no copy and no terminating zero, so the
    // readers have to stop at its size.
    std::string_view answer(reinterpret_cast<const char*>(data), size);
    // The same bytes go to every record type below, and the results are dropped: a run finds
    // something only by crashing or tripping a sanitizer.
    Moodle::DefaultJsonSerializer serializer;
    (void)serializer.Deserialize<Moodle::ScoTrack>(answer);
    (void)serializer.Deserialize<Moodle::MoodleAPI::ErrorResponse>(answer);
    (void)serializer.DeserializeArray<Moodle::User>(answer);
    (void)serializer.DeserializeArray<Moodle::Scorm>(answer);
    (void)serializer.DeserializeArray<Moodle::Sco>(answer);
    (void)serializer.DeserializeArray<Moodle::ScormUserElementData>(answer);
    return 0;
}
