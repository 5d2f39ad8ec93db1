/*
 * Checks the URL helpers on plain strings: percent-encoding, cutting a URL down to its scheme and
 * host, and blanking the value of a named query parameter.
 */
#include "Platform/Net/Url.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(UrlTest, EncodeKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(Url::Encode("aZ09-._~"), "aZ09-._~");
    // The é is two bytes in UTF-8, C3 and A9, and each is encoded on its own.
    EXPECT_EQ(Url::Encode("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
    EXPECT_EQ(Url::Encode(""), "");
}

TEST(UrlTest, SchemeAndHost) {
    // The scheme comes out in lower case, a port is kept, and a user name and password are
    // dropped. Text without a scheme gives an empty result.
    const std::pair<std::string_view, std::string_view> kCases[] = {
        {"https://lms.example/mod/tamberol/resource.php?id=28", "https://lms.example"},
        {"HTTP://127.0.0.1:8080/x", "http://127.0.0.1:8080"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"https://lms.example?x", "https://lms.example"},
        {"https://user:pw@other.example/", "https://other.example"},
        {"lms.example/path", ""},
        {"://nothing", ""},
    };
    for (const auto& [url, expected] : kCases)
        EXPECT_EQ(Url::SchemeAndHost(url), expected) << url;
    // A look-alike host is another host.
    EXPECT_NE(Url::SchemeAndHost("https://lms.example.evil.test/x"), Url::SchemeAndHost("https://lms.example"));
}

TEST(UrlTest, WithoutValueBlanksEveryPairOfTheName) {
    EXPECT_EQ(Url::WithoutValue("https://h/r.php?id=2&forcedownload=1&token=abc", "token"),
              "https://h/r.php?id=2&forcedownload=1&token=");
    // Only the value goes: the name, its equals sign and the neighbouring pairs stay in place.
    EXPECT_EQ(Url::WithoutValue("a?wstoken=1&qrloginkey=k&userid=3", "qrloginkey"), "a?wstoken=1&qrloginkey=&userid=3");
    EXPECT_EQ(Url::WithoutValue("a?mytoken=1&token=2", "token"), "a?mytoken=1&token=") << "whole names only";
}

}  // namespace
