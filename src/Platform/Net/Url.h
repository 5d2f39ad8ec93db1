#pragma once

#include <string>
#include <string_view>

namespace Url {

/// Percent-encodes every byte but A–Z a–z 0–9 - . _ ~ and those of `keep` ("[]" for the
/// brackets of parameter names).
std::string Encode(std::string_view text, std::string_view keep = {});
/// Decodes a form-encoded query component: "%41" is "A", "+" is a space; a "%" not followed
/// by two hexadecimal digits stays as it is.
std::string Decode(std::string_view text);
/// The value of a hexadecimal digit, or -1.
int HexDigit(char c);
/// "scheme://host[:port]" of an absolute URL, lower-cased; empty when `url` has no scheme and
/// host. Two URLs point at the same server when these are equal.
std::string SchemeAndHost(std::string_view url);
/// `text` with the value of every `name=` pair blanked ("…&token=&…"), for log lines.
std::string WithoutValue(std::string_view text, std::string_view name);
/// `text` with the values of the query keys that carry secrets blanked ("token", "wstoken",
/// "privatetoken", "qrloginkey", "password"), for names and log lines.
std::string WithoutSecrets(std::string_view text);

}  // namespace Url
