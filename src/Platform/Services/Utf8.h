#pragma once

#include <string>
#include <string_view>

namespace Utf8 {

/// The bytes read as UTF-8: valid sequences are kept, each invalid byte becomes U+FFFD.
std::string Decode(std::string_view bytes);
/// True when every byte sequence is valid UTF-8 (nothing `Decode` would replace).
bool IsValid(std::string_view bytes);
/// The length in bytes of the character that starts with the byte `lead`.
std::size_t CharacterLength(unsigned char lead);
/// Where the character after the one that starts at `at` starts: the text's size after its last
/// character, and `at` + 1 when `at` is at or past the end.
std::size_t NextCharacter(std::string_view text, std::size_t at);
/// Where the text's last character starts; 0 for an empty text.
std::size_t LastCharacterStart(std::string_view text);

}  // namespace Utf8
