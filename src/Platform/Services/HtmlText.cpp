/*
 * Two independent encoders, one for text placed in HTML and one for raw bytes; each builds a new
 * string and keeps no state.
 */
#include "Platform/Services/HtmlText.h"

#include "Platform/Services/Utf8.h"

std::string HtmlEscape(std::string_view text) {
    // Decoding comes first so the loop can work byte by byte: the characters it replaces are
    // ASCII, which never occur inside a multi-byte UTF-8 sequence.
    const std::string valid = Utf8::Decode(text);
    std::string escaped;
    escaped.reserve(valid.size());
    for (const char c : valid) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        case '\0': escaped += "\xEF\xBF\xBD"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string Base64(std::string_view bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Packs up to three bytes into 24 bits, with zeros for missing ones. The single byte "M"
        // (0x4D) gives 0x4D0000, whose first two digits are 19 and 16, so the text is "TQ==".
        const unsigned v = byte(i) << 16 | (left > 1 ? byte(i + 1) << 8 : 0u) | (left > 2 ? byte(i + 2) : 0u);
        text += kDigits[(v >> 18) & 63];
        text += kDigits[(v >> 12) & 63];
        text += left > 1 ? kDigits[(v >> 6) & 63] : '=';
        text += left > 2 ? kDigits[v & 63] : '=';
    }
    return text;
}
