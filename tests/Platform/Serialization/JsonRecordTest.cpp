/*
 * Checks how JSON text is read into C++ records and written back. The record types declare their
 * keys with macros; the tests fill them from LMS-like answers and compare the fields. Two outcomes
 * are kept apart throughout: text that is not JSON returns an error and changes nothing, while
 * valid JSON with unsuitable values returns no error and leaves the fields concerned at their
 * defaults. Numbers and numeric texts convert into each other where the field can hold the value.
 */
#include "Platform/Serialization/JsonRecord.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Records shaped like the LMS client's: lower-case keys as members, read-only accessors.
class UserPreference {
public:
    const std::string& Name() const { return name; }
    const std::string& Value() const { return value; }

private:
    std::string name;
    std::string value;
    // The macro stands inside the class, where the private fields are within reach; each field's
    // name is also its JSON key.
    JSON_RECORD(UserPreference, name, value)
};

class User {
public:
    std::uint32_t Id() const { return id; }
    const std::string& Username() const { return username; }
    const std::string& Fullname() const { return fullname; }
    std::uint32_t FirstAccess() const { return firstaccess; }
    std::uint64_t Lastaccess() const { return lastaccess; }
    bool Suspended() const { return suspended; }
    bool Confirmed() const { return confirmed; }
    std::uint32_t MailFormat() const { return mailformat; }
    const std::vector<UserPreference>& Preferences() const { return preferences; }

private:
    std::uint32_t id = 0;
    std::string username;
    std::string fullname;
    // 32 bits wide next to the 64-bit lastaccess: 4294967295 still fits here, while 4294967296
    // leaves the default.
    std::uint32_t firstaccess = 0;
    std::uint64_t lastaccess = 0;
    bool suspended = false;
    bool confirmed = false;
    std::uint32_t mailformat = 0;
    std::vector<UserPreference> preferences;
    JSON_RECORD(User, id, username, fullname, firstaccess, lastaccess, suspended, confirmed, mailformat, preferences)
};

struct ElementData {
    std::string element;
    std::string value;
    JSON_RECORD(ElementData, element, value)
};

struct ScoTrack {
    std::uint32_t attempt = 0;
    std::vector<ElementData> tracks;
    JSON_RECORD(ScoTrack, attempt, tracks)
};

struct ScormScoTrackResponse {
    ScoTrack data;
    JSON_RECORD(ScormScoTrackResponse, data)
};

struct Scorm {
    std::uint32_t id = 0;
    std::uint32_t coursemodule = 0;
    std::string name;
    std::uint32_t maxgrade = 0;
    bool forcecompleted = false;
    bool forcenewattempt = false;
    std::int32_t navpositionleft = 0;
    bool autoContinue = false;  // the key "auto" is a C++ keyword
    std::string reference;
    // The fields are listed one by one here because one of them has a key that differs from its
    // member name.
    JSON_RECORD_FIELDS(Scorm, JSON_FIELD(id), JSON_FIELD(coursemodule), JSON_FIELD(name), JSON_FIELD(maxgrade),
                       JSON_FIELD(forcecompleted), JSON_FIELD(forcenewattempt), JSON_FIELD(navpositionleft),
                       JSON_FIELD_KEY("auto", autoContinue), JSON_FIELD(reference))
};

struct ScormResponse {
    std::vector<Scorm> scorms;
    JSON_RECORD(ScormResponse, scorms)
};

struct InsertScormTracksResponse {
    std::vector<std::uint32_t> trackids;
    JSON_RECORD(InsertScormTracksResponse, trackids)
};

struct ErrorResponse {
    std::string error;
    std::string errorcode;
    std::string stacktrace;
    std::string debuginfo;
    std::string reproductionlink;
    JSON_RECORD(ErrorResponse, error, errorcode, stacktrace, debuginfo, reproductionlink)
};

struct Signed {
    std::int64_t big = 0;
    std::int32_t small = 0;
    JSON_RECORD(Signed, big, small)
};

// Defaults other than zero show that "keeps the default" is not "resets to zero".
struct Settings {
    int retries = 3;
    float scale = 1.5f;
    std::string label = "none";
    std::vector<int> steps{1, 2};
    // The nested record has its own attempt and one track, so a partly filled object can be told
    // from one that was rebuilt.
    ScoTrack last{7, {{"cmi.core.lesson_status", "incomplete"}}};
    JSON_RECORD(Settings, retries, scale, label, steps, last)
};

void ExpectDefaults(const Settings& settings) {
    EXPECT_EQ(settings.retries, 3);
    EXPECT_EQ(settings.scale, 1.5f);
    EXPECT_EQ(settings.label, "none");
    EXPECT_EQ(settings.steps, (std::vector<int>{1, 2}));
    EXPECT_EQ(settings.last.attempt, 7u);
    // The size is checked with ASSERT because the next line indexes the list. A failure leaves
    // just this helper, so a caller's loop goes on to its next body.
    ASSERT_EQ(settings.last.tracks.size(), 1u);
    EXPECT_EQ(settings.last.tracks[0].value, "incomplete");
}

// In a raw literal the sequence \/ reaches the parser unchanged, where it is JSON's escape for a
// plain slash. The body also has keys that User does not declare, and its last preference value is
// a number.
constexpr std::string_view kStudentBody =
    R"([{"id":5,"username":"student1","fullname":"Sam Student","email":"student1@example.com","department":"",)"
    R"("firstaccess":1718000000,"lastaccess":1718100000,"auth":"manual","suspended":false,"confirmed":true,)"
    R"("lang":"en","theme":"","timezone":"99","mailformat":1,"trackforums":0,"description":"","descriptionformat":1,)"
    R"("country":"DE","profileimageurlsmall":"https:\/\/lms.example\/theme\/image.php\/boost\/core\/1718000000\/u\/f2",)"
    R"("profileimageurl":"https:\/\/lms.example\/theme\/image.php\/boost\/core\/1718000000\/u\/f1",)"
    R"("preferences":[{"name":"auth_forcepasswordchange","value":"0"},{"name":"email_bounce_count","value":"1"},)"
    R"({"name":"_lastloaded","value":1718100000}]}])";

TEST(JsonRecordTest, ReadsAnLmsUserArrayAndIgnoresUnknownKeys) {
    std::vector<User> users;
    // Comparing the message with an empty text, and not just testing for an error, prints the
    // reason when the read fails.
    ASSERT_EQ(JsonRecord::ReadText(kStudentBody, users).message, "");
    ASSERT_EQ(users.size(), 1u);
    const User& user = users[0];
    EXPECT_EQ(user.Id(), 5u);
    EXPECT_EQ(user.Username(), "student1");
    EXPECT_EQ(user.Fullname(), "Sam Student");
    EXPECT_EQ(user.FirstAccess(), 1718000000u);
    EXPECT_EQ(user.Lastaccess(), 1718100000u);
    EXPECT_FALSE(user.Suspended());
    EXPECT_TRUE(user.Confirmed());
    EXPECT_EQ(user.MailFormat(), 1u);
    ASSERT_EQ(user.Preferences().size(), 3u);
    EXPECT_EQ(user.Preferences()[1].Name(), "email_bounce_count");
    EXPECT_EQ(user.Preferences()[1].Value(), "1");
    // The LMS sends some preference values as numbers: read as their text.
    EXPECT_EQ(user.Preferences()[2].Name(), "_lastloaded");
    EXPECT_EQ(user.Preferences()[2].Value(), "1718100000");
}

TEST(JsonRecordTest, SixtyFourBitValuesKeepTheirWidth) {
    struct Case {
        std::string_view body;
        std::uint64_t lastaccess;
        std::uint32_t firstaccess;
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: a value passed through one would
    // come back as 9007199254740992. The row after it is the largest unsigned 64-bit number. Where
    // a row leaves a key out, the expected 0 is the field's default.
    const Case kCases[] = {
        {R"({"lastaccess":4294967296,"firstaccess":4294967295})", 4294967296ull, 4294967295u},
        {R"({"lastaccess":9007199254740993})", 9007199254740993ull, 0},
        {R"({"lastaccess":18446744073709551615})", 18446744073709551615ull, 0},
        // Beyond the field's width: the default stays.
        {R"({"firstaccess":4294967296})", 0, 0},
        {R"({"lastaccess":-1,"firstaccess":-1})", 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.body);
        User user = JsonRecord::FromText<User>(c.body);
        EXPECT_EQ(user.Lastaccess(), c.lastaccess);
        EXPECT_EQ(user.FirstAccess(), c.firstaccess);
    }
    Signed s = JsonRecord::FromText<Signed>(R"({"big":-9223372036854775808,"small":-2147483648})");
    EXPECT_EQ(s.big, INT64_MIN);
    EXPECT_EQ(s.small, INT32_MIN);
    // Both values are one past the largest that their field holds. The record is built anew, so
    // the zeros are defaults and not remains of the read above.
    s = JsonRecord::FromText<Signed>(R"({"big":9223372036854775808,"small":2147483648})");
    EXPECT_EQ(s.big, 0);
    EXPECT_EQ(s.small, 0);
}

TEST(JsonRecordTest, MissingOrNullKeysKeepDefaults) {
    const std::string_view kBodies[] = {
        R"({})",
        R"({"retries":null,"scale":null,"label":null,"steps":null,"last":null})",
        R"({"other":1,"warnings":[]})",
    };
    for (std::string_view body : kBodies) {
        SCOPED_TRACE(body);
        ExpectDefaults(JsonRecord::FromText<Settings>(body));
    }
    // A nested object fills only the keys it has.
    Settings partial = JsonRecord::FromText<Settings>(R"({"last":{"attempt":2}})");
    EXPECT_EQ(partial.last.attempt, 2u);
    // The answer gave no tracks, so the single default track is still there beside the new
    // attempt.
    EXPECT_EQ(partial.last.tracks.size(), 1u);
}

TEST(JsonRecordTest, WrongJsonTypesLeaveDefaultsAndNeverThrow) {
    // A numeric text has to match as a whole: "4x", " 4" and "1,2" are refused, and so is
    // "2147483648", one past the largest int. A boolean is not turned into a label, although a
    // number would be. The last four rows have something other than an object at the top.
    const std::string_view kBodies[] = {
        R"({"retries":"4x","scale":"two","label":{"n":5},"steps":{"0":1},"last":[1,2]})",
        R"({"retries":" 4","scale":"1e400","label":[5],"steps":"","last":"3"})",
        R"({"retries":"2147483648","scale":"nan","label":true,"steps":null,"last":{"attempt":"-1","tracks":"x"}})",
        R"({"retries":4.5,"scale":true,"label":["x"],"steps":"1,2","last":"attempt"})",
        R"({"retries":{},"scale":[],"label":{},"steps":7,"last":3})",
        R"({"retries":2147483648,"scale":1e300,"label":false,"steps":true,"last":false})",
        R"([{"retries":4}])",
        R"("retries")",
        R"(42)",
        R"(null)",
    };
    for (std::string_view body : kBodies) {
        SCOPED_TRACE(body);
        Settings settings;
        // The message is empty because these bodies are valid JSON; a value of the wrong type is
        // not reported as an error.
        EXPECT_NO_THROW(EXPECT_EQ(JsonRecord::ReadText(body, settings).message, ""));
        ExpectDefaults(settings);
    }
}

TEST(JsonRecordTest, NumbersAndNumericTextsReadIntoEachOther) {
    // As a Moodle site sends them: track values and preferences mix numbers and strings, and
    // ids may come as text.
    ScormScoTrackResponse tracks = JsonRecord::FromText<ScormScoTrackResponse>(
        R"({"data":{"attempt":"2","tracks":[{"element":"score_raw","value":75},{"element":"status","value":"completed"},)"
        R"({"element":"userid","value":3},{"element":"ratio","value":85.5},{"element":"cmi.core.score.raw","value":"75.00"}]}})");
    EXPECT_EQ(tracks.data.attempt, 2u);
    std::vector<std::string> values;
    for (const ElementData& track : tracks.data.tracks)
        values.push_back(track.value);
    // Whole numbers are written without decimals, and a value that was already text keeps its
    // exact form, as "75.00" does.
    EXPECT_EQ(values, (std::vector<std::string>{"75", "completed", "3", "85.5", "75.00"}));

    User user = JsonRecord::FromText<User>(R"({"id":"20","username":7,"lastaccess":"4294967296","firstaccess":"12"})");
    EXPECT_EQ(user.Id(), 20u);
    EXPECT_EQ(user.Username(), "7");
    EXPECT_EQ(user.Lastaccess(), 4294967296ull);
    EXPECT_EQ(user.FirstAccess(), 12u);

    // A sign is accepted for a signed field, and the elements of a list are converted one at a
    // time, so text and number may stand side by side.
    Settings settings = JsonRecord::FromText<Settings>(R"({"retries":"-4","scale":"2.25","label":-1,"steps":["5",6]})");
    EXPECT_EQ(settings.retries, -4);
    EXPECT_EQ(settings.scale, 2.25f);
    EXPECT_EQ(settings.label, "-1");
    EXPECT_EQ(settings.steps, (std::vector<int>{5, 6}));

    // Text beyond the field's width or sign keeps the default, as a number would.
    user = JsonRecord::FromText<User>(R"({"id":"4294967296","firstaccess":"-1"})");
    EXPECT_EQ(user.Id(), 0u);
    EXPECT_EQ(user.FirstAccess(), 0u);
}

TEST(JsonRecordTest, BooleansAcceptTheLmsNumbersZeroAndOne) {
    struct Case {
        std::string_view body;
        bool forcecompleted;
        bool forcenewattempt;
    };
    // Apart from true and false, the integers 0 and 1 are read. The text "true", the numbers 2 and
    // -1 and the real 1.0 are not, and they leave the default of false.
    const Case kCases[] = {
        {R"({"scorms":[{"forcecompleted":true,"forcenewattempt":1}]})", true, true},
        {R"({"scorms":[{"forcecompleted":false,"forcenewattempt":0}]})", false, false},
        {R"({"scorms":[{"forcecompleted":"true","forcenewattempt":2}]})", false, false},
        {R"({"scorms":[{"forcecompleted":-1,"forcenewattempt":1.0}]})", false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.body);
        ScormResponse response = JsonRecord::FromText<ScormResponse>(c.body);
        ASSERT_EQ(response.scorms.size(), 1u);
        EXPECT_EQ(response.scorms[0].forcecompleted, c.forcecompleted);
        EXPECT_EQ(response.scorms[0].forcenewattempt, c.forcenewattempt);
    }
}

TEST(JsonRecordTest, ReadsLmsAnswerWrappers) {
    ScormScoTrackResponse tracks = JsonRecord::FromText<ScormScoTrackResponse>(
        R"({"data":{"attempt":3,"tracks":[{"element":"cmi.core.score.raw","value":"50"}]},"warnings":[]})");
    EXPECT_EQ(tracks.data.attempt, 3u);
    ASSERT_EQ(tracks.data.tracks.size(), 1u);
    EXPECT_EQ(tracks.data.tracks[0].element, "cmi.core.score.raw");
    EXPECT_EQ(tracks.data.tracks[0].value, "50");

    // An empty list and a missing key give the same result, since the field starts out empty.
    for (std::string_view body : {R"({"scorms":[],"warnings":[]})", R"({"warnings":[]})"}) {
        SCOPED_TRACE(body);
        EXPECT_TRUE(JsonRecord::FromText<ScormResponse>(body).scorms.empty());
    }

    ScormResponse scorms = JsonRecord::FromText<ScormResponse>(
        R"({"scorms":[{"id":3,"coursemodule":42,"course":2,"name":"Sample SCORM","intro":"<p>Intro<\/p>",)"
        R"("introfiles":[],"maxgrade":100,"forcecompleted":false,"forcenewattempt":0,"navpositionleft":-100,)"
        R"("auto":true,"reference":"sample.zip"},{"id":4,"name":"Second"}],"options":[{"name":"scormstandard","value":"0"}]})");
    ASSERT_EQ(scorms.scorms.size(), 2u);
    EXPECT_EQ(scorms.scorms[0].id, 3u);
    EXPECT_EQ(scorms.scorms[0].coursemodule, 42u);
    EXPECT_EQ(scorms.scorms[0].maxgrade, 100u);
    EXPECT_EQ(scorms.scorms[0].navpositionleft, -100);
    EXPECT_TRUE(scorms.scorms[0].autoContinue);
    EXPECT_EQ(scorms.scorms[0].reference, "sample.zip");
    EXPECT_EQ(scorms.scorms[1].name, "Second");
    // The second entry has just an id and a name, so this is the member's default and not the
    // value of the entry before it.
    EXPECT_FALSE(scorms.scorms[1].autoContinue);

    ErrorResponse error = JsonRecord::FromText<ErrorResponse>(
        R"({"error":"Invalid login, please try again","errorcode":"invalidlogin","stacktrace":null,"debuginfo":null,"reproductionlink":null})");
    EXPECT_EQ(error.error, "Invalid login, please try again");
    EXPECT_EQ(error.errorcode, "invalidlogin");
    // A null leaves the text at its default, which is empty in this record.
    EXPECT_EQ(error.stacktrace, "");
}

TEST(JsonRecordTest, ArraysReplaceTheFieldElementByElementInOrder) {
    InsertScormTracksResponse response;
    // Starts longer than the answer, with 2 where the unreadable element will be. The result has
    // three elements and a 0 in that place, so neither the old length nor the old values survive.
    response.trackids = {1, 2, 3, 4};
    ASSERT_EQ(JsonRecord::ReadText(R"({"trackids":[311,"x312",313],"warnings":[]})", response).message, "");
    // The unreadable element stays at its default in its place.
    EXPECT_EQ(response.trackids, (std::vector<std::uint32_t>{311, 0, 313}));
    ASSERT_EQ(JsonRecord::ReadText(R"({"trackids":[]})", response).message, "");
    // An empty array clears the field, whereas a value that is no array leaves it as it was.
    EXPECT_TRUE(response.trackids.empty());

    std::vector<std::vector<int>> nested;
    ASSERT_EQ(JsonRecord::ReadText(R"([[1,2],[],"x",[3]])", nested).message, "");
    // The text "x" is no list of numbers, so it becomes an empty list and the elements after it
    // keep their positions.
    EXPECT_EQ(nested, (std::vector<std::vector<int>>{{1, 2}, {}, {}, {3}}));
}

TEST(JsonRecordTest, TextThatIsNotJsonLeavesTheRecordAlone) {
    // The fourth body holds a readable retries before its trailing comma. It must not be applied,
    // so no field may be written until the whole text has been accepted.
    const std::string_view kBodies[] = {"", "{", "<html>", R"({"retries":4,})", "{\"label\":\"\xff\"", "nul"};
    for (std::string_view body : kBodies) {
        SCOPED_TRACE(body);
        Settings settings;
        // 9 differs from the default of 3, which tells a record left alone from one that was
        // reset. FromText below starts from a new record and therefore gives 3.
        settings.retries = 9;
        EXPECT_TRUE(JsonRecord::ReadText(body, settings)) << "refused";
        EXPECT_EQ(settings.retries, 9);
        EXPECT_EQ(JsonRecord::FromText<Settings>(body).retries, 3);
    }
}

TEST(JsonRecordTest, WritesFieldsUnderTheirKeysAndReadsThemBack) {
    Scorm scorm;
    scorm.id = 3;
    scorm.name = "Séance";
    scorm.navpositionleft = -100;
    scorm.autoContinue = true;
    nlohmann::ordered_json written;
    JsonRecord::Write(written, scorm);
    EXPECT_EQ(written.at("auto"), true);
    EXPECT_EQ(written.at("navpositionleft"), -100);
    EXPECT_EQ(written.at("name"), "Séance");
    // The member's own name must not appear beside the key it is written under.
    EXPECT_FALSE(written.contains("autoContinue"));

    // User has no setters, so its private fields are filled by reading text. The record is then
    // written and read again, with the largest unsigned 64-bit value among its fields to show that
    // writing keeps the full width too.
    User user = JsonRecord::FromText<User>(
        R"({"id":20,"username":"learner","lastaccess":18446744073709551615,"preferences":[{"name":"a","value":"b"}]})");
    User copy = JsonRecord::FromText<User>(JsonRecord::ToText(user));
    EXPECT_EQ(copy.Id(), 20u);
    EXPECT_EQ(copy.Username(), "learner");
    EXPECT_EQ(copy.Lastaccess(), 18446744073709551615ull);
    ASSERT_EQ(copy.Preferences().size(), 1u);
    EXPECT_EQ(copy.Preferences()[0].Value(), "b");

    // The output is compact, with no spaces or line breaks, and a list at the top is written as a
    // plain array.
    EXPECT_EQ(JsonRecord::ToText(InsertScormTracksResponse{{311, 312}}), R"({"trackids":[311,312]})");
    EXPECT_EQ(JsonRecord::ToText(std::vector<ElementData>{}), "[]");
}

}  // namespace
