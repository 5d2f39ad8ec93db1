#include "Platform/Services/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(ApplicationTest, SettingsComeFromTheHostThenTheEnvironment) {
    ::setenv("VONTRA_TEST_FROM_ENV", "environment", 1);
    EXPECT_EQ(Application::Setting("test.fromEnv"), "") << "names map to capitals exactly";
    EXPECT_EQ(Application::Setting("test.from_env"), "environment");
    Application::SetSetting("test.from_env", "host");
    EXPECT_EQ(Application::Setting("test.from_env"), "host");
    EXPECT_EQ(Application::Setting("test.missing"), "");
    ::unsetenv("VONTRA_TEST_FROM_ENV");
}

TEST(ApplicationTest, ExpandSettingsFillsEveryWellFormedName) {
    Application::SetSetting("lms.baseUrl", "http://127.0.0.1:9000");
    Application::SetSetting("a", "A");
    EXPECT_EQ(Application::ExpandSettings("${lms.baseUrl}/login"), "http://127.0.0.1:9000/login");
    EXPECT_EQ(Application::ExpandSettings("x${a}y${a}"), "xAyA");
    EXPECT_EQ(Application::ExpandSettings("${not a name} ${unclosed"), "${not a name} ${unclosed");
    EXPECT_EQ(Application::ExpandSettings("${test.missing}|"), "|");
    EXPECT_EQ(Application::ExpandSettings("no settings"), "no settings");
}

}  // namespace
