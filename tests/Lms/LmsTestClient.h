#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace LmsTest {

using Pairs = std::vector<std::pair<std::string, std::string>>;

/// Percent-encodes every byte but the unreserved characters, as the LMS client does.
std::string Encode(std::string_view value);
/// name=value pairs joined with "&"; names as they are, values encoded.
std::string Query(const Pairs& pairs);

struct HttpAnswer {
    int status = 0;  // 0 when the connection failed
    std::string body;
    std::string contentType;
    std::string location;  // the Location header
    nlohmann::ordered_json Json() const;
};

/// From now on, requests go over HTTPS and trust only the certificate in this PEM file (the
/// server's own); empty: plain HTTP again.
void UseHttps(const std::string& certificateFile);

/// A GET of `pathAndQuery` on 127.0.0.1:`port`.
HttpAnswer Get(int port, const std::string& pathAndQuery, const std::string& userAgent = "");
HttpAnswer PostForm(int port, const std::string& path, const Pairs& form);

/// A REST call: the function's pairs, then wstoken, wsfunction and moodlewsrestformat.
HttpAnswer Call(int port, std::string_view function, const Pairs& parameters, std::string_view token,
                const std::string& userAgent = "");

/// The bytes of base64 text (standard alphabet); decoding stops at the first other character.
std::string Base64Decode(std::string_view text);

/// The value of `key` in a login payload or link ("userid=" …), up to the next "&".
std::string Cut(const std::string& text, const std::string& marker);

}  // namespace LmsTest
