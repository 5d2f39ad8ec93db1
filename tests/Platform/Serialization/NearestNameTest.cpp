/*
 * Checks that NearestName picks the listed option closest to a mistyped name, tolerating a
 * missing, swapped or wrongly capitalised letter, and returns an empty string when no option is
 * close or none exist.
 */
#include "Platform/Serialization/NearestName.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(NearestNameTest, AMistypedNameFindsTheOneMeantAndAStrangerFindsNone) {
    const std::vector<std::string> options = {"after", "timeout", "message", "finger", "frames"};
    const std::pair<const char*, const char*> kCases[] = {
        {"timout", "timeout"}, {"afer", "after"},   {"fingr", "finger"}, {"mesage", "message"},
        {"Timeout", "timeout"}, {"fraems", "frames"}, {"colour", ""},     {"x", ""},
    };
    for (const auto& [typed, meant] : kCases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(NearestName(typed, options), meant);
    }
    // One added letter gives "GroupTasks", while "Group" is four letters away.
    EXPECT_EQ(NearestName("GroupTask", std::vector<std::string>{"GroupTasks", "Group"}), "GroupTasks");
    EXPECT_EQ(NearestName("anything", std::vector<std::string>{}), "");
}

}  // namespace
