/*
 * Checks that a log capture keeps the first lines that fit its byte budget, counts those it drops
 * and has room again after a clear.
 */
#include "Platform/Log/LogCapture.h"

#include "Platform/Log/Debug.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LogCaptureTest, KeepsTheFirstLinesUpToItsByteBudgetAndCountsTheRest) {
    LogCapture log(100);
    for (int i = 0; i < 5; ++i)
        Debug::Log(std::string(20, static_cast<char>('a' + i)));  // five lines of 20 bytes: exactly the budget
    // Five lines of 20 bytes have used up all 100.
    Debug::Log("one more");
    Debug::Log(std::string(1000, 'z'));
    EXPECT_EQ(log.Lines().size(), 5u);
    EXPECT_EQ(log.Dropped(), 2u);
    EXPECT_TRUE(log.Contains(std::string(20, 'e')));
    log.Clear();
    Debug::Log("after a clear");
    EXPECT_TRUE(log.Contains("after a clear"));
    EXPECT_EQ(log.Dropped(), 0u);
}

}  // namespace
