/*
 * Text helpers for URLs: percent-encoding and decoding, the server part of an address, and
 * blanking the values of named parameters. They are free functions without shared state that
 * return new strings and leave their input alone.
 */
#include "Platform/Net/Url.h"

#include <cctype>

namespace Url {

// Returns 0 to 15, or -1 for any other character, which Decode uses as its validity test.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string Encode(std::string_view text, std::string_view keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // `char` may be signed; without the cast, a byte such as 0xE9 would shift to a negative
        // table index. It comes out as "%E9".
        unsigned char byte = static_cast<unsigned char>(c);
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved || keep.find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string Decode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A plus is read as a space, as in form data. Encode writes a space as "%20" and a plus as
        // "%2B" unless `keep` lists it.
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            decoded += c;
        }
    }
    return decoded;
}

std::string SchemeAndHost(std::string_view url) {
    std::size_t scheme = url.find("://");
    // Text without "://", or with nothing before it, gives an empty result.
    if (scheme == std::string_view::npos || scheme == 0)
        return {};
    std::size_t end = url.find_first_of("/?#", scheme + 3);
    std::string_view authority = url.substr(scheme + 3, end == std::string_view::npos ? std::string_view::npos : end - scheme - 3);
    // The last '@' is used, so one inside the credentials doesn't cut the host short. A port
    // stays.
    if (std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);  // credentials are not part of the server
    if (authority.empty())
        return {};
    std::string out(url.substr(0, scheme + 3));
    out += authority;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string WithoutValue(std::string_view text, std::string_view name) {
    std::string out(text);
    std::string marker = std::string(name) + "=";
    std::size_t from = 0;
    while ((from = out.find(marker, from)) != std::string::npos) {
        // The name must begin a pair: searching for "token=" also hits the tail of "wstoken=",
        // which is passed over. That is why WithoutSecrets lists both.
        bool startsPair = from == 0 || out[from - 1] == '?' || out[from - 1] == '&';
        from += marker.size();
        if (!startsPair)
            continue;
        std::size_t end = out.find('&', from);
        // Only the value goes: "?token=abc&x=1" becomes "?token=&x=1". `from` already stands
        // behind the marker, so the search moves on and ends.
        out.erase(from, end == std::string::npos ? std::string::npos : end - from);
    }
    return out;
}

std::string WithoutSecrets(std::string_view text) {
    std::string out(text);
    for (std::string_view name : {"token", "wstoken", "privatetoken", "qrloginkey", "password"})
        out = WithoutValue(out, name);
    return out;
}

}  // namespace Url
