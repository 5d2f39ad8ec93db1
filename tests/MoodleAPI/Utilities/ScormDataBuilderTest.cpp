/*
 * Turns scores, statuses, times and objectives into an ordered list of key and text pairs and
 * compares that list with the expected one, so the order of the pairs counts as much as their
 * content. A builder is filled through chained setters and can be built again later, with its
 * earlier settings still in place. Objectives hold their own values and get their number only from
 * their position when the list is built. The number test runs under a decimal-comma locale, which
 * is state of the whole process, so a guard object installs it and puts the old one back.
 */
#include "MoodleAPI/Utilities/ScormDataBuilder.h"

#include "MoodleAPI/API/MoodleAPI.h"

#include <gtest/gtest.h>

#include <clocale>
#include <chrono>
#include <locale>
#include <stdexcept>
#include <string>

namespace {

using namespace std::chrono_literals;
using Moodle::LessonStatus;
using Moodle::ScormDataBuilder;
using Moodle::ScormObjective;
using Moodle::TrackPairs;

TEST(ScormDataBuilderTest, KeysKeepTheirFirstPlaceAndTakeTheLastValue) {
    EXPECT_TRUE(ScormDataBuilder().Build().empty());

    ScormDataBuilder builder;
    // The second SetRawScore overwrites 50 with 75 in place. The raw score stays in front of the
    // minimum, although the minimum was set between the two calls.
    builder.SetRawScore(50).SetMinScore(0).SetRawScore(75);
    EXPECT_EQ(builder.Build(), (TrackPairs{{"cmi.core.score.raw", "75"}, {"cmi.core.score.min", "0"}}));

    builder.SetLessonLocation("page 3")
        .SetLessonStatus(Moodle::MoodleAPI::LessonStatusToString(LessonStatus::Incomplete))
        .SetMaxScore(100)
        .SetSessionTime("PT1H0M0S")
        .SetSuspendData("p=3;done=1,2");
    // The two score pairs from the first build are still in the builder, and the five keys set
    // since then follow in the order of the calls.
    const TrackPairs built = builder.Build();
    EXPECT_EQ(built, (TrackPairs{{"cmi.core.score.raw", "75"},
                                 {"cmi.core.score.min", "0"},
                                 {"cmi.core.lesson_location", "page 3"},
                                 {"cmi.core.lesson_status", "incomplete"},
                                 {"cmi.core.score.max", "100"},
                                 {"cmi.core.session_time", "PT1H0M0S"},
                                 {"cmi.suspend_data", "p=3;done=1,2"}}));
    EXPECT_EQ(builder.Build(), built) << "building leaves the builder as it was";
}

TEST(ScormDataBuilderTest, ObjectivesFollowTheBuildersPairsByPosition) {
    ScormDataBuilder builder;
    builder.SetRawScore(10);
    builder.AddObjective(ScormObjective("obj-a", 0.5f, 50, 0, 100, LessonStatus::Passed, LessonStatus::Completed, 1,
                                        "First"));
    TrackPairs one = builder.Build();
    builder.AddObjective(ScormObjective("obj-b", 0.25f, 33.5f, 0, 100, LessonStatus::Failed,
                                        LessonStatus::NotAttempted, 0.5f, "Second"));
    builder.SetRawScore(20);  // after the objectives were added: still before them
    TrackPairs two = builder.Build();

    // The raw score gives one pair and an objective gives nine, so the lists hold 1 + 9 = 10 and 1
    // + 2 * 9 = 19 pairs. The first list is a copy that the later calls don't change.
    EXPECT_EQ(one.size(), 10u);
    // This one must stop the test, because the index and the iterator ranges below would run past
    // the end of a shorter list.
    ASSERT_EQ(two.size(), 19u);
    EXPECT_EQ(two[0], (std::pair<std::string, std::string>{"cmi.core.score.raw", "20"}));
    // Pairs 1 to 9 belong to the first objective and pairs 10 to 18 to the second. The number in
    // the key is the place in the order of adding and has nothing to do with the id.
    EXPECT_EQ(TrackPairs(two.begin() + 1, two.begin() + 10),
              (TrackPairs{{"cmi.objectives.0.id", "obj-a"},
                          {"cmi.objectives.0.score.scaled", "0.5"},
                          {"cmi.objectives.0.score.raw", "50"},
                          {"cmi.objectives.0.score.min", "0"},
                          {"cmi.objectives.0.score.max", "100"},
                          {"cmi.objectives.0.success_status", "passed"},
                          {"cmi.objectives.0.completion_status", "completed"},
                          {"cmi.objectives.0.progress_measure", "1"},
                          {"cmi.objectives.0.description", "First"}}));
    EXPECT_EQ(TrackPairs(two.begin() + 10, two.end()),
              (TrackPairs{{"cmi.objectives.1.id", "obj-b"},
                          {"cmi.objectives.1.score.scaled", "0.25"},
                          {"cmi.objectives.1.score.raw", "33.5"},
                          {"cmi.objectives.1.score.min", "0"},
                          {"cmi.objectives.1.score.max", "100"},
                          {"cmi.objectives.1.success_status", "failed"},
                          {"cmi.objectives.1.completion_status", "not attempted"},
                          {"cmi.objectives.1.progress_measure", "0.5"},
                          {"cmi.objectives.1.description", "Second"}}));
}

TEST(ScormDataBuilderTest, LessonStatusesHaveTheirScormTexts) {
    const std::pair<LessonStatus, const char*> kTexts[] = {
        {LessonStatus::Passed, "passed"},         {LessonStatus::Completed, "completed"},
        {LessonStatus::Failed, "failed"},         {LessonStatus::Incomplete, "incomplete"},
        {LessonStatus::Browsed, "browsed"},       {LessonStatus::NotAttempted, "not attempted"},
        {LessonStatus::Unknown, "unknown"},
    };
    for (const auto& [status, text] : kTexts)
        EXPECT_EQ(Moodle::MoodleAPI::LessonStatusToString(status), text);

    // The cast makes a value that none of the names in the table above has, and the conversion has
    // to reject it with an exception instead of returning some text.
    const auto invalid = static_cast<LessonStatus>(9);
    try {
        Moodle::MoodleAPI::LessonStatusToString(invalid);
        // Reached only when the call returns normally; without this line the test would pass with
        // nothing thrown.
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
        // The exception is caught by hand because its text is compared too, and EXPECT_THROW looks
        // at the type alone.
        EXPECT_STREQ(error.what(), "[Moodle] No valid lessonStatus value: '9'");
    }
    // An objective checks its statuses when it is made, not when it is built.
    EXPECT_THROW(ScormObjective("o", 0, 0, 0, 0, LessonStatus::Passed, invalid, 0, ""), std::invalid_argument);
}

/// Decimal comma and a group separator, as a French or German device writes numbers.
struct CommaNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The one character has the value 3, meaning groups of three digits. A stream that used this
    // facet would write 12345.5 as 12.345,5, so both signs would show up in a wrong result.
    std::string do_grouping() const override { return "\3"; }
};

/// Switches the process to a decimal-comma language for the test's duration: a named comma
/// locale of the machine when there is one (C and C++ level), else a comma numpunct.
class CommaLocale {
public:
    // Both old locales are saved before anything changes. The C locale's name is copied into a
    // string, since a later setlocale call may overwrite the text behind the returned pointer.
    CommaLocale() : _previousCpp(std::locale()), _previousC(std::setlocale(LC_ALL, nullptr)) {
        // setlocale serves as the probe: it returns null for a name the machine doesn't have,
        // while the std::locale constructor would throw.
        for (const char* name : {"fr_FR.UTF-8", "de_DE.UTF-8", "fr_FR.utf8", "de_DE.utf8"})
            if (std::setlocale(LC_ALL, name)) {
                std::locale::global(std::locale(name));
                return;
            }
        // The new locale owns the facet and deletes it with its last copy, so there is no delete
        // here.
        std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
    }
    // The C++ locale goes back first, because setting a named global locale also changes the C
    // locale. The saved C name then has the last word.
    ~CommaLocale() {
        std::locale::global(_previousCpp);
        std::setlocale(LC_ALL, _previousC.c_str());
    }

private:
    std::locale _previousCpp;
    std::string _previousC;
};

TEST(ScormDataBuilderTest, NumbersUseADotWhateverTheLanguage) {
    struct Case {
        float value;
        const char* text;
    };
    const Case kCases[] = {
        {100, "100"}, {0.5f, "0.5"}, {33.5f, "33.5"}, {0, "0"}, {-2.25f, "-2.25"}, {12345.5f, "12345.5"},
        // The shortest text that reads back as the same float.
        {1.0f / 3.0f, "0.33333334"},
    };
    CommaLocale comma;
    // Proves that the comma is in force. Without it the checks for a dot would mean nothing on a
    // machine where the switch failed.
    ASSERT_EQ(std::use_facet<std::numpunct<char>>(std::locale()).decimal_point(), ',');
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScormDataBuilder().SetRawScore(c.value).Build()[0].second, c.text);
        // Pair 0 of an objective is its id and pair 1 its scaled score, so this takes the number
        // through the objective's own way of writing it.
        EXPECT_EQ(ScormObjective("o", c.value, 0, 0, 0, LessonStatus::Passed, LessonStatus::Passed, 0, "")
                      .Build(0)[1]
                      .second,
                  c.text);
    }
}

TEST(ScormDataBuilderTest, SessionTimeCountsWholeHoursMinutesAndSeconds) {
    struct Case {
        std::chrono::nanoseconds span;
        const char* text;
    };
    // Days are counted as hours, so one day and 2 hours give 26H. Parts of a second are cut off
    // and not rounded: 59.9 s stays 59S, and 3:59:59.999 doesn't become 4 hours. Parts that are
    // zero are still written.
    const Case kCases[] = {
        {10min + 25s, "PT0H10M25S"},
        {std::chrono::days(1) + 2h, "PT26H0M0S"},
        {59s + 900ms, "PT0H0M59S"},
        {0s, "PT0H0M0S"},
        {3h + 59min + 59s + 999ms, "PT3H59M59S"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScormDataBuilder().SetSessionTime(c.span).Build(), (TrackPairs{{"cmi.core.session_time", c.text}}));
    }
}

}  // namespace
