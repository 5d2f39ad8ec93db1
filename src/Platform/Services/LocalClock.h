#pragma once

#include <functional>

/// The local time of day, as the category logger stamps its lines.
struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

namespace LocalClock {

TimeOfDay Now();
/// Replaces the system clock (tests); an empty function restores it.
void SetSource(std::function<TimeOfDay()> source);

}  // namespace LocalClock
