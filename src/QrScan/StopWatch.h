#pragma once

#include "Platform/Services/Stopwatch.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace QrScan {

/// A named round timer: each round records the time since the previous one.
class StopWatch {
public:
    explicit StopWatch(std::string nameValue) : name(std::move(nameValue)) {}

    void Start() { watch.Start(); }
    void Stop() { watch.Stop(); }
    /// Resets the stopwatch and the counter of unnamed rounds; recorded rounds stay.
    void Reset();
    /// Records the time since the last round (or the start) under `roundName` and starts
    /// timing the next one. Throws std::invalid_argument when `roundName` was recorded already.
    void Round(const std::string& roundName);
    /// A round named after the counter of unnamed rounds, which then goes up by one.
    void Round();
    /// Writes every round's share of the total, its ticks / 1000 and its milliseconds to the log.
    void PrintResults() const;

    Stopwatch watch;
    /// Elapsed ticks (nanoseconds) per round, in recording order.
    std::vector<std::pair<std::string, std::int64_t>> tickRounds;
    /// Elapsed whole milliseconds per round, in recording order.
    std::vector<std::pair<std::string, std::int64_t>> timeRounds;
    int round = 0;
    std::string name;
};

}  // namespace QrScan
