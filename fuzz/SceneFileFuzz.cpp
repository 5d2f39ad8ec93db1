// The scene reader on any text: every registered scene type, templates, references, listeners.
#include "App/AppTypes.h"
#include "Platform/Core/Scene.h"
#include "Platform/Serialization/SceneFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RegisterAppTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SceneSource source{std::string(reinterpret_cast<const char*>(data), size), "fuzz.scene.json", {}};
    Result<std::unique_ptr<Scene>> scene = SceneFile::Read(source);
    return 0;
}
