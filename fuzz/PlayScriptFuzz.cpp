// The play-script reader on any text, with the step kinds of every library registered.
#include "App/AppTypes.h"
#include "Platform/Host/PlayScript.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RegisterAppTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Result<std::shared_ptr<PlayScript>> script =
        PlayScript::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.play.json");
    if (script)
        (void)(*script)->StepCount();
    return 0;
}
