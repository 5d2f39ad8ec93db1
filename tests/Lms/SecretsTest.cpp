/*
 * Checks the random texts, password hashes, digests and text comparison that Secrets provides.
 * Random and salted results cannot be compared with fixed values, so those tests look at length,
 * alphabet, prefix and difference between calls. The digest is compared with known SHA-256
 * results.
 */
#include "Lms/Secrets.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace Lms;

TEST(SecretsTest, RandomTextHasTheAskedLengthAndAlphabetAndDoesNotRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        // The argument counts bytes, and each gives two digits, hence 32; RandomAlphanumeric()
        // below counts characters.
        std::string hex = Secrets::RandomHex(16);
        ASSERT_EQ(hex.size(), 32u);
        EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << hex;
        std::string text = Secrets::RandomAlphanumeric(64);
        ASSERT_EQ(text.size(), 64u);
        for (char c : text)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << text;
        // Both kinds share one set, which is harmless since their lengths, 32 and 64, keep them
        // apart.
        EXPECT_TRUE(seen.insert(hex).second);
        EXPECT_TRUE(seen.insert(text).second);
    }
    EXPECT_EQ(Secrets::RandomHex(0), "");
    EXPECT_EQ(Secrets::RandomAlphanumeric(0), "");
}

TEST(SecretsTest, PasswordsAreHashedWithSaltAndVerified) {
    std::string hash = Secrets::HashPassword("correct horse");
    ASSERT_FALSE(hash.empty());
    // Searching backwards from position 0 can match just at the start, so this tests the prefix.
    EXPECT_EQ(hash.rfind("$y$", 0), 0u) << hash;
    EXPECT_EQ(hash.find("correct horse"), std::string::npos);
    EXPECT_NE(Secrets::HashPassword("correct horse"), hash);  // a new salt each time

    EXPECT_TRUE(Secrets::VerifyPassword("correct horse", hash));
    struct Case {
        std::string_view password;
        std::string_view hash;
    };
    // Near misses of the password come first, then stored values that are no hash. The explicit
    // length 15 counts 13 characters, the NUL and the "x"; without it the view would end at the
    // NUL and hold the right password.
    const Case kRefused[] = {
        {"correct hors", hash},
        {"correct horse ", hash},
        {"Correct horse", hash},
        {"", hash},
        {"correct horse", ""},
        {"correct horse", "correct horse"},
        {"correct horse", "*0"},
        {std::string_view("correct horse\0x", 15), hash},
    };
    for (const Case& c : kRefused) {
        SCOPED_TRACE(testing::Message() << "'" << c.password << "' against '" << c.hash << "'");
        EXPECT_FALSE(Secrets::VerifyPassword(c.password, c.hash));
    }
    // A password with a NUL inside gets no hash; the length 3 keeps the "b" in the view.
    EXPECT_EQ(Secrets::HashPassword(std::string_view("a\0b", 3)), "");
}

TEST(SecretsTest, DigestIsSha256AndEqualComparesWholeTexts) {
    EXPECT_EQ(Secrets::Digest("abc"), "ba7636373b41d9e2f21ad155e806639ad2ece9a3b7841b1c721466f4d865d212");
    EXPECT_EQ(Secrets::Digest(""), "e3b021cf675f0899c37facfd21ee4521f41936ef885fcc8988be15649731e707");
    EXPECT_TRUE(Secrets::Equal("abc", "abc"));
    EXPECT_TRUE(Secrets::Equal("", ""));
    EXPECT_FALSE(Secrets::Equal("abc", "abd"));
    // A text that is merely the beginning of the other does not count as equal.
    EXPECT_FALSE(Secrets::Equal("abc", "abcd"));
    EXPECT_FALSE(Secrets::Equal("abc", ""));
}

}  // namespace
