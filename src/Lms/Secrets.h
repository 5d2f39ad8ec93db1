#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// Secrets of the LMS: random tokens and keys, password hashes and stored digests.
namespace Lms::Secrets {

/// `byteCount` bytes from the system's secure random source, as 2 × `byteCount` lower-case
/// hexadecimal characters. Waits for the source to be ready; aborts only if it is missing.
std::string RandomHex(std::size_t byteCount);
/// `length` characters drawn uniformly from A–Z, a–z and 0–9 with the secure source.
std::string RandomAlphanumeric(std::size_t length);

/// A salted one-way hash of `password` (yescrypt, or SHA-512 crypt where yescrypt is missing).
/// Empty when the password holds a NUL byte or the hash cannot be made.
std::string HashPassword(std::string_view password);
/// True when `password` hashes to `hash`; false for an empty or malformed hash.
bool VerifyPassword(std::string_view password, std::string_view hash);

/// SHA-256 of a random secret (token, key) as hexadecimal text: what is stored in its place.
/// Random secrets of 128 bits need no salt or stretching, and a digest can be looked up.
std::string Digest(std::string_view secret);

/// Compares in time that depends only on the lengths.
bool Equal(std::string_view a, std::string_view b);

}  // namespace Lms::Secrets
