/*
 * Exercises the static calls of Application: looking settings up and expanding them in text,
 * sorting links into opened and refused, and answering permission questions. No fixture resets
 * Application between tests, so each test uses setting names of its own or clears what it set. The
 * lists of opened links and of permission requests are measured from a size taken beforehand,
 * never from zero.
 */
#include "Platform/Services/Application.h"

#include "Platform/Log/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(ApplicationTest, SettingsComeFromTheHostThenTheEnvironment) {
    ::setenv("VONTRA_TEST_FROM_ENV", "environment", 1);
    // The dot becomes an underscore and letters become capitals, with nothing put in at a change
    // of case: test.fromEnv asks for VONTRA_TEST_FROMENV, which isn't set, while test.from_env
    // finds VONTRA_TEST_FROM_ENV.
    EXPECT_EQ(Application::Setting("test.fromEnv"), "") << "names map to capitals exactly";
    EXPECT_EQ(Application::Setting("test.from_env"), "environment");
    Application::SetSetting("test.from_env", "host");
    // The variable is still set here, so this shows that the host's value wins over it.
    EXPECT_EQ(Application::Setting("test.from_env"), "host");
    EXPECT_EQ(Application::Setting("test.missing"), "");
    ::unsetenv("VONTRA_TEST_FROM_ENV");
}

TEST(ApplicationTest, ExpandSettingsFillsEveryWellFormedName) {
    Application::SetSetting("lms.baseUrl", "http://127.0.0.1:9000");
    Application::SetSetting("a", "A");
    EXPECT_EQ(Application::ExpandSettings("${lms.baseUrl}/login"), "http://127.0.0.1:9000/login");
    EXPECT_EQ(Application::ExpandSettings("x${a}y${a}"), "xAyA");
    // Text that doesn't form a whole name in braces is copied as it stands. A well-formed name
    // without a value is different: it vanishes, as the next line shows.
    EXPECT_EQ(Application::ExpandSettings("${not a name} ${unclosed"), "${not a name} ${unclosed");
    EXPECT_EQ(Application::ExpandSettings("${test.missing}|"), "|");
    EXPECT_EQ(Application::ExpandSettings("no settings"), "no settings");
}

TEST(ApplicationTest, LinksGoToTheOpenerButFilesScriptsDataAndTextWithoutASchemeAndEveryOneIsLogged) {
    ::unsetenv("DISPLAY");  // no desktop: nothing is started
    ::unsetenv("WAYLAND_DISPLAY");
    struct Case {
        const char* url;
        // Decides three things in the loop: the returned value, whether the list grows by one, and
        // which log line is expected.
        bool opened;
    } cases[] = {
        {"https://lms.example/course/view.php?id=3", true},
        {"HTTP://lms.example/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;end", true},
        {"mailto:formation@lms.example", true},
        {"tel:+33123456789", true},
        {"File:///etc/passwd", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"lms.example/no-scheme", false},
        {"--help:x", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // A new capture for each link, so that a line logged for an earlier one can't satisfy the
        // check.
        LogCapture log;
        const std::size_t before = Application::OpenedUrls().size();
        EXPECT_EQ(Application::OpenURL(c.url), c.opened);
        EXPECT_EQ(Application::OpenedUrls().size(), before + (c.opened ? 1 : 0));
        EXPECT_TRUE(log.Contains(c.opened ? "Open link " : "Refused to open a link")) << log.Text();
    }
}

TEST(ApplicationTest, PermissionsAreGrantedUnlessTheHostDeniesThemAndRequestsAreRecorded) {
    // The denied names are separated by commas. CAMERA stands second, after a space, so the space
    // must not count as part of the name.
    Application::SetSetting("permissions.denied", "android.permission.RECORD_AUDIO, android.permission.CAMERA");
    const std::size_t before = Application::PermissionRequests().size();
    Application::RequestUserPermission("android.permission.CAMERA");
    Application::RequestUserPermission("android.permission.VIBRATE");
    EXPECT_FALSE(Application::HasUserAuthorization("android.permission.CAMERA"));
    EXPECT_TRUE(Application::HasUserAuthorization("android.permission.VIBRATE"));
    // The denied request is recorded too: the list tells what was asked for, not what was granted.
    ASSERT_EQ(Application::PermissionRequests().size(), before + 2);
    EXPECT_EQ(Application::PermissionRequests()[before], "android.permission.CAMERA");
    // Takes the denials back, as they would otherwise hold for later tests in this process.
    Application::SetSetting("permissions.denied", "");
}

}  // namespace
