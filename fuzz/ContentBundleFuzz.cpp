// The bundle reader on any bytes, with small limits so that a run stays fast.
#include "Platform/Content/ContentBundle.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BundleLimits limits{.maxBytes = 4u << 20, .maxEntries = 256};
    Result<std::shared_ptr<ContentBundle>> bundle =
        ContentBundle::OpenBytes(std::as_bytes(std::span(data, size)), "fuzz.bundle", limits);
    if (bundle) {
        for (const std::string& scene : (*bundle)->GetAllScenePaths())
            (void)(*bundle)->ReadText(scene);
        (*bundle)->Unload();
    }
    return 0;
}
