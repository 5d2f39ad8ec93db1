/*
 * Records named rounds in two parallel lists, ticks and milliseconds, and logs each round's share
 * of the total. Round stops the watch, appends one entry to both lists and restarts it, so
 * PrintResults can pair them by index.
 */
#include "QrScan/StopWatch.h"

#include "Platform/Log/Debug.h"
#include "Platform/Services/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace QrScan {

void StopWatch::Reset() {
    watch.Reset();
    round = 0;
}

void StopWatch::Round(const std::string& roundName) {
    watch.Stop();
    bool recorded = std::any_of(tickRounds.begin(), tickRounds.end(),
                                [&](const auto& entry) { return entry.first == roundName; });
    // Thrown before either list is touched, so they stay equally long; the watch remains stopped.
    if (recorded)
        throw std::invalid_argument("round \"" + roundName + "\" is already recorded");
    tickRounds.emplace_back(roundName, watch.ElapsedTicks());
    timeRounds.emplace_back(roundName, static_cast<std::int64_t>(watch.ElapsedMilliseconds()));
    watch.Restart();
}

void StopWatch::Round() {
    Round(std::to_string(round));
    ++round;
}

void StopWatch::PrintResults() const {
    Debug::Log("StopWatch results (" + name + ") --------");
    std::int64_t total = 0;
    for (const auto& entry : tickRounds)
        total += entry.second;
    for (std::size_t i = 0; i < tickRounds.size(); ++i) {
        // Rounds of 1000000 and 7000000 ticks are 12.5% and 87.5%, logged as 12% and 88%.
        const auto& [roundName, ticks] = tickRounds[i];
        // Single precision, halves to even.
        float share = std::nearbyint(static_cast<float>(ticks) / static_cast<float>(total) * 100.0f);
        Debug::Log(roundName + ": " + NumberFormat::General(share) + "% (" + std::to_string(ticks / 1000) + ") - " +
                   std::to_string(timeRounds[i].second) + "ms");
    }
    Debug::Log("(" + name + ") ----------");
}

}  // namespace QrScan
