/*
 * Makes random tokens, hashes passwords and compares secrets. All randomness comes through
 * FillRandom, which either fills its buffer or ends the process, so callers have no error to
 * handle. Password hashing can fail and reports that with an empty string, which must not be
 * stored as a hash.
 */
#include "Lms/Secrets.h"

#include <crypt.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Lms::Secrets {

namespace {

// getrandom may return fewer bytes than asked for or be interrupted by a signal, hence the loop.
void FillRandom(unsigned char* bytes, std::size_t count) {
    std::size_t filled = 0;
    while (filled < count) {
        ssize_t got = getrandom(bytes + filled, count - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Without a secure source no secret can be made; going on would hand out guessable ones.
            std::fprintf(stderr, "lms: the system's random source failed\n");
            std::abort();
        }
        filled += static_cast<std::size_t>(got);
    }
}

// High half first: byte 0x4f becomes "4f".
std::string Hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(count * 2, '0');
    for (std::size_t i = 0; i < count; ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 0xf];
    }
    return text;
}

std::string MakeSalt() {
    unsigned char random[32];
    FillRandom(random, sizeof random);
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    // The first method the library supports wins. The 0 asks for its default cost.
    for (const char* prefix : {"$y$", "$6$"}) {
        if (crypt_gensalt_rn(prefix, 0, reinterpret_cast<const char*>(random), sizeof random, salt, sizeof salt))
            return salt;
    }
    return {};
}

}  // namespace

std::string RandomHex(std::size_t byteCount) {
    std::string bytes(byteCount, '\0');
    FillRandom(reinterpret_cast<unsigned char*>(bytes.data()), byteCount);
    return Hex(reinterpret_cast<const unsigned char*>(bytes.data()), byteCount);
}

std::string RandomAlphanumeric(std::size_t length) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr unsigned kSize = sizeof kAlphabet - 1;  // 62
    // 256 % 62 is 8, so the limit is 248, or 4 * 62: each character then has exactly four byte
    // values. Without the limit the first eight characters would turn up more often.
    constexpr unsigned kLimit = 256 - 256 % kSize;     // bytes at or above it are drawn again
    std::string text;
    text.reserve(length);
    unsigned char buffer[64];
    while (text.size() < length) {
        FillRandom(buffer, sizeof buffer);
        for (unsigned char byte : buffer) {
            if (byte < kLimit && text.size() < length)
                text.push_back(kAlphabet[byte % kSize]);
        }
    }
    return text;
}

std::string HashPassword(std::string_view password) {
    // crypt stops at a NUL, so anything behind it would not count towards the hash.
    if (password.find('\0') != std::string_view::npos)
        return {};
    std::string salt = MakeSalt();
    if (salt.empty())
        return {};
    // The work area is large, so it goes on the heap rather than the stack.
    auto data = std::make_unique<crypt_data>();
    std::string clear(password);
    const char* hashed = crypt_r(clear.c_str(), salt.c_str(), data.get());
    // crypt can report failure as text starting with "*" instead of a null pointer.
    if (!hashed || hashed[0] == '*')
        return {};
    return hashed;
}

bool VerifyPassword(std::string_view password, std::string_view hash) {
    if (hash.empty() || hash[0] != '$' || password.find('\0') != std::string_view::npos)
        return false;
    auto data = std::make_unique<crypt_data>();
    std::string clear(password);
    std::string setting(hash);
    // The stored hash begins with its own method, cost and salt, so passing it as the setting
    // repeats the original computation.
    const char* hashed = crypt_r(clear.c_str(), setting.c_str(), data.get());
    if (!hashed || hashed[0] == '*')
        return false;
    return Equal(hashed, hash);
}

std::string Digest(std::string_view secret) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(secret.data(), secret.size(), digest, &length, EVP_sha256(), nullptr))
        return {};
    return Hex(digest, length);
}

bool Equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    // Differences are collected without leaving early, so the time taken does not show where the
    // first one lies.
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace Lms::Secrets
