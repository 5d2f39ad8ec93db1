#include "QrScan/StopWatch.h"

#include "Platform/Log/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <regex>
#include <stdexcept>
#include <thread>

namespace {

using QrScan::StopWatch;

TEST(StopWatchTest, RecordsRoundsInOrderAndRefusesARepeatedName) {
    StopWatch watch("Record");
    watch.Start();
    watch.Round("Snapshot");
    watch.Round();
    watch.Round();
    watch.Round("Format");
    ASSERT_EQ(watch.tickRounds.size(), 4u);
    EXPECT_EQ(watch.tickRounds[0].first, "Snapshot");
    EXPECT_EQ(watch.tickRounds[1].first, "0");
    EXPECT_EQ(watch.tickRounds[2].first, "1");
    EXPECT_EQ(watch.tickRounds[3].first, "Format");
    EXPECT_EQ(watch.timeRounds.size(), 4u);
    EXPECT_EQ(watch.round, 2);
    EXPECT_THROW(watch.Round("Snapshot"), std::invalid_argument);

    // After a reset the unnamed rounds count from 0 again, and "0" is taken.
    watch.Reset();
    EXPECT_EQ(watch.round, 0);
    EXPECT_THROW(watch.Round(), std::invalid_argument);
}

TEST(StopWatchTest, PrintsSharesTicksAndMilliseconds) {
    StopWatch watch("round trip");
    watch.tickRounds = {{"scanning", 3'000'000}, {"decode", 1'000'000}, {"tail", 500}};
    watch.timeRounds = {{"scanning", 3}, {"decode", 1}, {"tail", 0}};
    LogCapture log;
    watch.PrintResults();
    // Shares in single precision with halves to even: 74.99 %, 24.99 % and 0.0125 %.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "StopWatch results (round trip) --------",
                                  "scanning: 75% (3000) - 3ms",
                                  "decode: 25% (1000) - 1ms",
                                  "tail: 0% (0) - 0ms",
                                  "(round trip) ----------",
                              }));
}

TEST(StopWatchTest, RoundsMeasureTheirOwnStretch) {
    // Each round is a stretch inside the whole run: the first at least as long as the sleep in
    // it, both together no longer than the run measured outside.
    StopWatch watch("timed");
    auto before = std::chrono::steady_clock::now();
    watch.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    watch.Round("first");
    watch.Round("second");
    auto outside = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - before);
    EXPECT_TRUE(watch.watch.IsRunning());
    std::int64_t first = watch.tickRounds[0].second;
    std::int64_t second = watch.tickRounds[1].second;
    EXPECT_GE(first, 3'000'000);
    EXPECT_GE(second, 0);
    EXPECT_LE(first + second, outside.count());
    EXPECT_GE(watch.timeRounds[0].second, 3);
    LogCapture log;
    watch.PrintResults();
    ASSERT_EQ(log.Messages().size(), 4u);
    EXPECT_TRUE(std::regex_match(log.Messages()[1], std::regex(R"(first: \d+% \(\d+\) - \d+ms)")));
}

}  // namespace
