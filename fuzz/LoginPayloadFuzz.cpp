// The login payload of the LMS's QR codes: cut into its parts, and the forms written to the log.
#include "App/Moodle/ConnexionMoodle.h"
#include "Platform/Net/Url.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (std::optional<ConnexionMoodle::Payload> payload = ConnexionMoodle::CutPayload(text))
        (void)Url::SchemeAndHost(payload->linktoactivity);
    (void)ConnexionMoodle::WithoutKey(text);
    (void)Url::WithoutSecrets(text);
    (void)Url::Decode(text);
    return 0;
}
