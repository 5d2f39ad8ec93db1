/*
 * Builds the one error line logged when an Event has called itself too deep, choosing the best
 * name it can find for that Event.
 */
#include "Platform/Events/Event.h"

#include "Platform/Log/Debug.h"

#include <algorithm>
#include <cctype>

void ReportEventLoop(const std::vector<PersistentCall>& persistent, const std::vector<std::string>& runtimeKeys) {
    std::string name;
    for (const PersistentCall& call : persistent)
        if (!call.origin.empty()) {
            name = "the Event " + call.origin;
            break;
        }
    if (name.empty()) {
        std::string keys;
        for (const std::string& key : runtimeKeys) {
            // Member-function listeners are keyed by the raw bytes of their pointer, so a key with
            // unprintable characters is described in words. The cast is needed because isprint
            // must not get a negative value.
            bool printable = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
                return std::isprint(static_cast<unsigned char>(c)) != 0;
            });
            keys += (keys.empty() ? "" : ", ") + (printable ? "\"" + key + "\"" : std::string("a member function"));
        }
        name = keys.empty() ? "an Event without listeners" : "the Event with the listeners " + keys;
    }
    Debug::LogError(name + " was invoked again from its own listeners " + std::to_string(kMaxEventReentry) +
                    " levels deep: stopped");
}
