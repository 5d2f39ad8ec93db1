/*
 * Gives the local time of day from a replaceable source, or from the system clock while none is
 * set.
 */
#include "Platform/Services/LocalClock.h"

#include <chrono>
#include <ctime>

namespace {

std::function<TimeOfDay()>& Source() {
    static std::function<TimeOfDay()> source;
    return source;
}

}  // namespace

namespace LocalClock {

TimeOfDay Now() {
    if (Source())
        return Source()();
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Taken from the same reading as the seconds, so the two can't disagree when a second turns
    // over between calls.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms)};
}

void SetSource(std::function<TimeOfDay()> source) { Source() = std::move(source); }

}  // namespace LocalClock
