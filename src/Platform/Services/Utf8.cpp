/*
 * Reads byte strings as UTF-8. Decoding is the strict path: it checks each sequence in full and
 * either copies it or replaces one byte, and validity is defined as decoding changing nothing. The
 * stepping helpers look only at lead or continuation bits, so their results match whole characters
 * only on valid text.
 */
#include "Platform/Services/Utf8.h"

namespace Utf8 {

std::string Decode(std::string_view bytes) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        unsigned char lead = static_cast<unsigned char>(bytes[i]);
        // Length 0 marks a byte that cannot start a character: a stray continuation byte (0x80 to
        // 0xBF) or 0xF8 and above.
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        bool valid = length > 0 && i + length <= bytes.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
        if (valid && length > 1) {
            // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
            unsigned code = lead & (0xFF >> (length + 1));
            // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            for (std::size_t k = 1; k < length; ++k)
                code = (code << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
            // Indexed by length. C0 80 decodes to 0, below the two-byte minimum 0x80, so it is
            // rejected as overlong.
            static constexpr unsigned kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
            valid = code >= kMinimum[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        }
        if (valid) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            out.append(kReplacement);
            // Only one byte is skipped, so a good character after a broken lead survives: E2 41
            // becomes U+FFFD and "A".
            ++i;
        }
    }
    return out;
}

// Each replacement makes the output two bytes longer, so equality fails; a U+FFFD already in the
// input is copied and stays valid.
bool IsValid(std::string_view bytes) { return Decode(bytes) == bytes; }

std::size_t CharacterLength(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

namespace {

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::size_t NextCharacter(std::string_view text, std::size_t at) {
    ++at;
    while (at < text.size() && IsContinuation(text[at]))
        ++at;
    return at;
}

std::size_t LastCharacterStart(std::string_view text) {
    std::size_t start = text.empty() ? 0 : text.size() - 1;
    while (start > 0 && IsContinuation(text[start]))
        --start;
    return start;
}

}  // namespace Utf8
