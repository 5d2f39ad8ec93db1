/*
 * Checks that JSON answers become the client's records and that records become JSON again. Sample
 * bodies go through one serializer, either as a wrapper object or as a top-level array, and the
 * getters are compared with the values in the body. The cases between them cover missing keys,
 * empty lists, numbers where text is expected and bodies that are not JSON. Where a list is
 * indexed, its size is asserted first, so that a short list ends the test instead of being read
 * past its end.
 */
#include "MoodleAPI/API/MoodleAPI.h"
#include "MoodleAPI/Serializer/DefaultJsonSerializer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Moodle::MoodleAPI;

// Answers shaped as a Moodle site writes them: escaped slashes, warnings, extra keys.
constexpr std::string_view kScorms =
    R"({"scorms":[{"id":3,"coursemodule":42,"course":2,"name":"Sample SCORM","intro":"<p>Intro<\/p>","introformat":1,)"
    R"("introfiles":[{"filename":"a.png","filepath":"\/","filesize":120,"fileurl":"https:\/\/lms.example\/a.png","timemodified":1718000000,"mimetype":"image\/png","isexternalfile":false}],)"
    R"("lang":"","packagesize":48213,"packageurl":"https:\/\/lms.example\/webservice\/pluginfile.php\/87\/mod_scorm\/package\/0\/sample.zip",)"
    R"("version":"SCORM_1.2","maxgrade":100,"grademethod":1,"whatgrade":0,"maxattempt":0,"forcecompleted":false,"forcenewattempt":0,)"
    R"("lastattemptlock":false,"displayattemptstatus":1,"displaycoursestructure":false,"sha1hash":"0a4d","md5hash":"","revision":1,)"
    R"("launch":7,"skipview":1,"hidebrowse":false,"hidetoc":0,"nav":1,"navpositionleft":-100,"navpositiontop":-100,"auto":true,)"
    R"("popup":0,"width":100,"height":500,"timeopen":0,"timeclose":0,"scormtype":"local","reference":"sample.zip",)"
    R"("protectpackagedownloads":false}],"options":[{"name":"scormstandard","value":"0"}],"warnings":[]})";

// The first user has a full set of keys and the second only three, so one body shows both the
// values read and the defaults. The two preferences differ on purpose in their value: one is a
// JSON string, the other a bare number.
constexpr std::string_view kStudent =
    R"([{"id":5,"username":"student1","fullname":"Sam Student","email":"student1@example.com","department":"",)"
    R"("firstaccess":1718000000,"lastaccess":5000000000,"auth":"manual","suspended":false,"confirmed":true,"lang":"en",)"
    R"("theme":"","timezone":"99","mailformat":1,"trackforums":0,"description":"","descriptionformat":1,"country":"DE",)"
    R"("profileimageurlsmall":"https:\/\/lms.example\/u\/f2","profileimageurl":"https:\/\/lms.example\/u\/f1",)"
    R"("preferences":[{"name":"auth_forcepasswordchange","value":"0"},{"name":"_lastloaded","value":1718100000}]},)"
    R"({"id":20,"username":"learner","fullname":"Lea Learner"}])";

// GoogleTest builds a new fixture for each test, so no test sees a serializer that another one has
// used.
class RecordsTest : public testing::Test {
protected:
    Moodle::DefaultJsonSerializer serializer;
};

TEST_F(RecordsTest, ReadsAnActivityListWithEveryField) {
    // The outer object is read as a wrapper whose Scorms list holds the activities; the keys
    // "options" and "warnings" beside it do not disturb the reading.
    auto response = serializer.Deserialize<MoodleAPI::ScormResponse>(kScorms);
    ASSERT_EQ(response.Scorms().size(), 1u);
    const Moodle::Scorm& scorm = response.Scorms()[0];
    EXPECT_EQ(scorm.Id(), 3u);
    EXPECT_EQ(scorm.CourseModule(), 42u);
    EXPECT_EQ(scorm.Course(), 2u);
    EXPECT_EQ(scorm.Name(), "Sample SCORM");
    // The body writes the closing tag as <\/p>. The backslash is only JSON's escape for a slash
    // and must not reach the text, and the same holds for the URLs and the MIME type below.
    EXPECT_EQ(scorm.Intro(), "<p>Intro</p>");
    EXPECT_EQ(scorm.IntroFormat(), 1u);
    ASSERT_EQ(scorm.IntroFiles().size(), 1u);
    EXPECT_EQ(scorm.IntroFiles()[0].FileName(), "a.png");
    EXPECT_EQ(scorm.IntroFiles()[0].FileUrl(), "https://lms.example/a.png");
    EXPECT_EQ(scorm.IntroFiles()[0].MimeType(), "image/png");
    EXPECT_EQ(scorm.IntroFiles()[0].FileSize(), 120u);
    EXPECT_EQ(scorm.IntroFiles()[0].IsExternalFile(), 0u) << "a JSON false is not a number";
    EXPECT_EQ(scorm.PackageSize(), 48213u);
    EXPECT_EQ(scorm.PackageUrl(), "https://lms.example/webservice/pluginfile.php/87/mod_scorm/package/0/sample.zip");
    EXPECT_EQ(scorm.Version(), "SCORM_1.2");
    EXPECT_EQ(scorm.MaxGrade(), 100u);
    EXPECT_EQ(scorm.GradeMethod(), 1u);
    // Here the body has the number 0, while "auto" has a JSON true; the getters for both are
    // checked as booleans.
    EXPECT_FALSE(scorm.ForceNewAttempt()) << "0 reads as false";
    EXPECT_EQ(scorm.DisplayAttemptStatus(), 1u);
    EXPECT_EQ(scorm.Sha1Hash(), "0a4d");
    EXPECT_EQ(scorm.Launch(), 7u);
    EXPECT_EQ(scorm.SkipView(), 1u);
    EXPECT_EQ(scorm.Nav(), 1u);
    // The two positions are signed, so the minus sign in the body has to survive the reading.
    EXPECT_EQ(scorm.NavPositionLeft(), -100);
    EXPECT_EQ(scorm.NavPositionTop(), -100);
    EXPECT_TRUE(scorm.Auto());
    EXPECT_EQ(scorm.Height(), 500u);
    EXPECT_EQ(scorm.ScormType(), "local");
    EXPECT_EQ(scorm.Reference(), "sample.zip");
    EXPECT_FALSE(scorm.ProtectPackageDownloads());
    EXPECT_FALSE(scorm.DisplayActivityName()) << "a missing key keeps its default";

    // An empty list and a missing "scorms" key both read as no activities, so a caller cannot tell
    // the two apart from the wrapper.
    for (std::string_view body : {R"({"scorms":[],"warnings":[]})", R"({"warnings":[]})"}) {
        SCOPED_TRACE(body);
        EXPECT_TRUE(serializer.Deserialize<MoodleAPI::ScormResponse>(body).Scorms().empty());
    }
}

TEST_F(RecordsTest, ReadsUsersFromAnArrayAnswer) {
    // This answer has an array at the top and no wrapper object, so it takes DeserializeArray
    // instead of Deserialize.
    std::vector<Moodle::User> users = serializer.DeserializeArray<Moodle::User>(kStudent);
    ASSERT_EQ(users.size(), 2u);
    const Moodle::User& student = users[0];
    EXPECT_EQ(student.Id(), 5u);
    EXPECT_EQ(student.Username(), "student1");
    EXPECT_EQ(student.Fullname(), "Sam Student");
    EXPECT_EQ(student.Email(), "student1@example.com");
    EXPECT_EQ(student.FirstAccess(), 1718000000u);
    // 5000000000 is above 4294967295, the largest unsigned 32-bit value, so a narrower field would
    // give another number here.
    EXPECT_EQ(student.Lastaccess(), 5000000000ull) << "beyond 32 bits, kept whole";
    EXPECT_EQ(student.Auth(), "manual");
    EXPECT_TRUE(student.Confirmed());
    EXPECT_EQ(student.Timezone(), "99");
    EXPECT_EQ(student.MailFormat(), 1u);
    EXPECT_EQ(student.DescriptionFormat(), 1u);
    EXPECT_EQ(student.ProfileImageUrl(), "https://lms.example/u/f1");
    ASSERT_EQ(student.Preferences().size(), 2u);
    EXPECT_EQ(student.Preferences()[0].Name(), "auth_forcepasswordchange");
    EXPECT_EQ(student.Preferences()[0].Value(), "0");
    EXPECT_EQ(student.Preferences()[1].Value(), "1718100000") << "a number where text is expected, as its text";
    // The second user has no "preferences" key, which reads as an empty list.
    EXPECT_TRUE(users[1].Preferences().empty());
    EXPECT_EQ(users[1].ToString(), "Moodle.User -> Id: 20 Username: learner");

    Moodle::User edited = users[1];
    edited.SetLastaccess(1);
    edited.SetLang("fr");
    EXPECT_EQ(edited.Lastaccess(), 1u);
    EXPECT_EQ(edited.Lang(), "fr");

    // The field isArray is the result expected from TryDeserializeArray, and count is the number
    // of records expected from both ways of reading.
    struct Case {
        std::string_view body;
        bool isArray;
        std::size_t count;
    };
    // The returned flag separates an empty answer from a wrong one: "[]" gives true with 0
    // records, {"id":5} gives false with 0. An empty object still counts as a record, so "[{},{}]"
    // gives two.
    const Case kCases[] = {{"[]", true, 0}, {"  [ ]  ", true, 0}, {R"({"id":5})", false, 0}, {"<html>", false, 0},
                           {"", false, 0}, {"[{},{}]", true, 2}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.body);
        // A new vector for each body keeps records of an earlier case out of the count.
        std::vector<Moodle::User> read;
        EXPECT_EQ(serializer.TryDeserializeArray(c.body, read), c.isArray);
        EXPECT_EQ(read.size(), c.count);
        // The plain form reports no failure: a body that is not an array simply gives an empty
        // list.
        EXPECT_EQ(serializer.DeserializeArray<Moodle::User>(c.body).size(), c.count);
    }
}

TEST_F(RecordsTest, ReadsTheScormAnswersIntoTheirWrappers) {
    // The attempt number and the track list sit one level down, under "data", so they are reached
    // through Data().
    auto tracks = serializer.Deserialize<MoodleAPI::ScormScoTrackResponse>(
        R"({"data":{"attempt":3,"tracks":[{"element":"cmi.core.score.raw","value":"50"}]}})");
    EXPECT_EQ(tracks.Data().Attempt(), 3u);
    ASSERT_EQ(tracks.Data().Tracks().size(), 1u);
    EXPECT_EQ(tracks.Data().Tracks()[0].Element(), "cmi.core.score.raw");
    EXPECT_EQ(tracks.Data().Tracks()[0].Value(), "50");

    // Moodle mixes numbers into the values; those read as their text.
    auto mixed = serializer.Deserialize<MoodleAPI::ScormScoTrackResponse>(
        R"({"data":{"attempt":1,"tracks":[{"element":"score_raw","value":80},{"element":"status","value":"completed"},)"
        R"({"element":"userid","value":5}]},"warnings":[]})");
    ASSERT_EQ(mixed.Data().Tracks().size(), 3u);
    // The body has 80 without quotes, and Value() gives the text "80", just as it would for a
    // quoted value.
    EXPECT_EQ(mixed.Data().Tracks()[0].Value(), "80");
    EXPECT_EQ(mixed.Data().Tracks()[1].Value(), "completed");
    EXPECT_EQ(mixed.Data().Tracks()[2].Element(), "userid");
    EXPECT_EQ(mixed.Data().Tracks()[2].Value(), "5");

    // The two rows form a small tree: the first is the organization "ORG-1" with no launch file,
    // and the second names it as its parent and has a file to launch. Only the second has extra
    // data, while the first has an empty array there.
    auto scoes = serializer.Deserialize<MoodleAPI::ScormScoesResponse>(
        R"({"scoes":[{"id":6,"scorm":3,"manifest":"MANIFEST-1","organization":"","parent":"\/","identifier":"ORG-1","launch":"",)"
        R"("scormtype":"","title":"Sample","sortorder":1,"extradata":[]},{"id":7,"scorm":3,"manifest":"MANIFEST-1",)"
        R"("organization":"ORG-1","parent":"ORG-1","identifier":"ITEM-1","launch":"index.html","scormtype":"sco",)"
        R"("title":"Lesson 1","sortorder":2,"extradata":[{"element":"masteryscore","value":"80"}]}],"warnings":[]})");
    ASSERT_EQ(scoes.Scoes().size(), 2u);
    const Moodle::Sco& sco = scoes.Scoes()[1];
    EXPECT_EQ(sco.Id(), 7u);
    EXPECT_EQ(sco.Scorm(), 3u);
    EXPECT_EQ(sco.Manifest(), "MANIFEST-1");
    EXPECT_EQ(sco.Organization(), "ORG-1");
    EXPECT_EQ(sco.Parent(), "ORG-1");
    EXPECT_EQ(sco.Identifier(), "ITEM-1");
    EXPECT_EQ(sco.Launch(), "index.html");
    EXPECT_EQ(sco.ScormType(), "sco");
    EXPECT_EQ(sco.Title(), "Lesson 1");
    EXPECT_EQ(sco.SortOrder(), 2u);
    ASSERT_EQ(sco.ExtraData().size(), 1u);
    EXPECT_EQ(sco.ExtraData()[0].Element(), "masteryscore");
    EXPECT_EQ(sco.ExtraData()[0].Value(), "80");
    // The first row's parent is written as "\/" and reads as a single slash.
    EXPECT_EQ(scoes.Scoes()[0].Parent(), "/");

    // Each entry belongs to one SCO and holds two separate lists of the same element and value
    // shape, the user's data and the defaults. The sizes 2 and 1 differ, so lists that were
    // swapped would show.
    auto userData = serializer.Deserialize<MoodleAPI::ScormUserDataResponse>(
        R"({"data":[{"scoid":7,"userdata":[{"element":"student_id","value":"student1"},{"element":"entry","value":"ab-initio"}],)"
        R"("defaultdata":[{"element":"cmi.core.total_time","value":"00:00:00"}]}],"warnings":[]})");
    ASSERT_EQ(userData.Data().size(), 1u);
    EXPECT_EQ(userData.Data()[0].ScoId(), 7u);
    ASSERT_EQ(userData.Data()[0].UserData().size(), 2u);
    EXPECT_EQ(userData.Data()[0].UserData()[1].Value(), "ab-initio");
    ASSERT_EQ(userData.Data()[0].DefaultData().size(), 1u);
    EXPECT_EQ(userData.Data()[0].DefaultData()[0].Element(), "cmi.core.total_time");

    EXPECT_EQ(serializer.Deserialize<MoodleAPI::ScormAttemptsResponse>(R"({"attemptscount":2,"warnings":[]})").AttemptsCount(), 2);
    // The ids are compared as a whole vector, so their order counts as well as their values.
    EXPECT_EQ(serializer.Deserialize<MoodleAPI::InsertScormTracksResponse>(R"({"trackids":[311,312,313],"warnings":[]})").TrackIds(),
              (std::vector<std::uint32_t>{311, 312, 313}));
    EXPECT_TRUE(serializer.Deserialize<MoodleAPI::ScormScoLaunchResponse>(R"({"status":true,"warnings":[]})").Status());
    EXPECT_TRUE(serializer.Deserialize<MoodleAPI::ScormViewResponse>(R"({"status":true,"warnings":[]})").Status());
    // Without a "status" key the flag stays false, so an answer that says nothing does not pass
    // for a success.
    EXPECT_FALSE(serializer.Deserialize<MoodleAPI::ScormViewResponse>("{}").Status());
    // A null in "privatetoken" must not keep the token beside it from being read.
    EXPECT_EQ(serializer.Deserialize<MoodleAPI::LoginResponse>(
                  R"({"token":"d4f1c7a0e9b2436f8a1c5e7b9d0f2a3c","privatetoken":null})").Token(),
              "d4f1c7a0e9b2436f8a1c5e7b9d0f2a3c");
}

TEST_F(RecordsTest, ReadsTheErrorRecordAndWritesRecordsAsJson) {
    auto error = serializer.Deserialize<MoodleAPI::ErrorResponse>(
        R"({"error":"Invalid login, please try again","errorcode":"invalidlogin","stacktrace":"s","debuginfo":"d","reproductionlink":"r"})");
    EXPECT_EQ(error.Error(), "Invalid login, please try again");
    EXPECT_EQ(error.ErrorCode(), "invalidlogin");
    EXPECT_EQ(error.Stacktrace(), "s");
    EXPECT_EQ(error.DebugInfo(), "d");
    EXPECT_EQ(error.ReproductionLink(), "r");
    // A body that is not JSON gives a record with an empty message instead of an exception, so a
    // caller has to look at the fields to learn whether an error was read.
    EXPECT_EQ(serializer.Deserialize<MoodleAPI::ErrorResponse>("not json").Error(), "");

    auto inserted = serializer.Deserialize<MoodleAPI::InsertScormTracksResponse>(R"({"trackids":[1,2]})");
    // The exact text is compared, so the spelling of the key and the absence of spaces are part of
    // the check.
    EXPECT_EQ(serializer.Serialize(inserted), R"({"trackids":[1,2]})");
    // The constructor takes message, code and debug info in this order. Writing the record and
    // reading it back shows that both directions use the same keys: "x" returns as Error, "y" as
    // ErrorCode and "z" as DebugInfo.
    auto copy = serializer.Deserialize<MoodleAPI::ErrorResponse>(serializer.Serialize(MoodleAPI::ErrorResponse("x", "y", "z")));
    EXPECT_EQ(copy.Error(), "x");
    EXPECT_EQ(copy.ErrorCode(), "y");
    EXPECT_EQ(copy.DebugInfo(), "z");
}

}  // namespace
