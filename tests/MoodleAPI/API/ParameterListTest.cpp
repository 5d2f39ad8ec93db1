/*
 * Checks how a list of named parameters merges repeated names and how it behaves when copied. Both
 * tests fill a list with Add, flatten it through Contents and compare names, values and order in
 * one step.
 */
#include "MoodleAPI/API/ParameterList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Moodle::ParameterList;

std::vector<std::pair<std::string, std::vector<std::string>>> Contents(const ParameterList& list) {
    std::vector<std::pair<std::string, std::vector<std::string>>> contents;
    for (const ParameterList::Parameter& parameter : list)
        contents.emplace_back(parameter.name, parameter.values);
    return contents;
}

TEST(ParameterListTest, ARepeatedNameKeepsItsFirstPlaceWhateverItsCase) {
    ParameterList list;
    list.Add("scoid", "57");
    list.Add("field", "id");
    // Both spellings join the entry made by "scoid", whose spelling stays, so four calls of Add
    // leave two entries and 57, 58, 59 in the order of adding.
    list.Add("SCOID", "58");
    list.Add("ScoId", "59");
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_TRUE(list.Contains("FIELD"));
    EXPECT_FALSE(list.Contains("user"));
    EXPECT_EQ(Contents(list), (std::vector<std::pair<std::string, std::vector<std::string>>>{
                                  {"scoid", {"57", "58", "59"}}, {"field", {"id"}}}));
    EXPECT_EQ(list.Values("Scoid"), (std::vector<std::string>{"57", "58", "59"}));
    EXPECT_TRUE(list.Values("user").empty());
}

TEST(ParameterListTest, ACopyKeepsTheOrderAndChangesLeaveTheSourceAlone) {
    ParameterList source;
    source.Add("b", "1");
    source.Add("a", "2");
    ParameterList copy = source;
    copy.Add("c", "3");
    // The copy already holds "b", so "4" joins that entry in first place instead of making a
    // fourth one after "c".
    copy.Add("b", "4");
    EXPECT_EQ(Contents(source),
              (std::vector<std::pair<std::string, std::vector<std::string>>>{{"b", {"1"}}, {"a", {"2"}}}));
    EXPECT_EQ(Contents(copy), (std::vector<std::pair<std::string, std::vector<std::string>>>{
                                  {"b", {"1", "4"}}, {"a", {"2"}}, {"c", {"3"}}}));
    EXPECT_TRUE(ParameterList().Empty());
}

}  // namespace
