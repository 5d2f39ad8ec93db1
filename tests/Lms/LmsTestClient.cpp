/*
 * Builds and sends the requests with which tests talk to a server on the loopback address, and
 * turns each reply into an HttpAnswer. Call() assembles a REST query and hands it to Get(); Get()
 * and PostForm() open a new client per request through MakeClient(), and From() copies the reply
 * out. The certificate path that UseHttps() stores is shared by the whole process and picks HTTP
 * or HTTPS, so it has to be set before requests to an HTTPS server and cleared afterwards.
 */
#include "Lms/LmsTestClient.h"

#include <httplib.h>

namespace LmsTest {

std::string Encode(std::string_view value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    // Read as unsigned, a byte from 0x80 up stays positive, so c >> 4 is an index from 0 to 15:
    // 0xE9 gives "%E9".
    for (unsigned char c : value) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kDigits[c >> 4];
            encoded += kDigits[c & 15];
        }
    }
    return encoded;
}

std::string Query(const Pairs& pairs) {
    std::string query;
    for (const auto& [name, value] : pairs) {
        if (!query.empty())
            query += '&';
        query += name + "=" + Encode(value);
    }
    return query;
}

nlohmann::ordered_json HttpAnswer::Json() const {
    // Text that is not JSON gives a discarded value instead of an exception.
    return nlohmann::ordered_json::parse(body, nullptr, /*allow_exceptions=*/false);
}

namespace {

std::string g_certificateFile;

httplib::Client MakeClient(int port) {
    if (g_certificateFile.empty())
        return httplib::Client("127.0.0.1", port);
    httplib::Client client("https://127.0.0.1:" + std::to_string(port));
    client.set_ca_cert_path(g_certificateFile.c_str());
    client.enable_server_certificate_verification(true);
    return client;
}

HttpAnswer From(const httplib::Result& result) {
    HttpAnswer answer;
    // Without a reply the answer keeps its default status 0, which is how tests recognise a failed
    // connection.
    if (!result)
        return answer;
    answer.status = result->status;
    answer.body = result->body;
    answer.contentType = result->get_header_value("Content-Type");
    answer.location = result->get_header_value("Location");
    return answer;
}

}  // namespace

void UseHttps(const std::string& certificateFile) { g_certificateFile = certificateFile; }

HttpAnswer Get(int port, const std::string& pathAndQuery, const std::string& userAgent) {
    httplib::Client client = MakeClient(port);
    // Query() has already encoded the values, so the client must send the text as it stands.
    client.set_url_encode(false);
    httplib::Headers headers;
    if (!userAgent.empty())
        headers.emplace("User-Agent", userAgent);
    return From(client.Get(pathAndQuery, headers));
}

HttpAnswer PostForm(int port, const std::string& path, const Pairs& form) {
    httplib::Client client = MakeClient(port);
    client.set_url_encode(false);
    return From(client.Post(path, Query(form), "application/x-www-form-urlencoded"));
}

HttpAnswer Call(int port, std::string_view function, const Pairs& parameters, std::string_view token,
                const std::string& userAgent) {
    Pairs pairs = parameters;
    pairs.emplace_back("wstoken", std::string(token));
    pairs.emplace_back("wsfunction", std::string(function));
    pairs.emplace_back("moodlewsrestformat", "json");
    return Get(port, "/webservice/rest/server.php?" + Query(pairs), userAgent);
}

std::string Base64Decode(std::string_view text) {
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        std::size_t index = kAlphabet.find(c);
        if (index == std::string_view::npos)
            break;
        // Each character adds six bits and a byte leaves once eight are there. "TQ" has indexes 19
        // and 16: 19 << 6 | 16 is 1232, and 1232 >> 4 is 77, "M". Bits already written stay above
        // and are masked off.
        value = value << 6 | static_cast<unsigned>(index);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>(value >> bits & 0xff);
        }
    }
    return bytes;
}

std::string Cut(const std::string& text, const std::string& marker) {
    std::size_t start = text.find(marker);
    if (start == std::string::npos)
        return {};
    start += marker.size();
    std::size_t end = text.find('&', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace LmsTest
