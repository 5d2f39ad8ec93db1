// Scenes of any text run for a few frames, so that whatever colliders and bodies they hold are
// stepped by the physics world (piled at one point, scaled to nothing or to huge sizes, nested
// under moving parents) and raycast against. The object and pair limits are small so that a run
// stays fast.
#include "App/AppTypes.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Log/Debug.h"
#include "Platform/Log/Logger.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Physics/RaycastHit.h"
#include "Platform/Services/Application.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace {

std::string g_text;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RegisterAppTypes();
    Application::SetSetting("physics.maxObjects", "128");
    Application::SetSetting("physics.maxPairs", "1024");
    Debug::DefaultLogger().logEnabled = false;  // a refused scene says why: not needed here
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Host host;
    static const int provider = host.AddSceneProvider([](std::string_view path) -> std::optional<SceneSource> {
        if (path != "fuzz.scene.json")
            return std::nullopt;
        return SceneSource{g_text, "fuzz.scene.json", {}};
    });
    (void)provider;
    g_text.assign(reinterpret_cast<const char*>(data), size);
    if (host.LoadSceneNow("fuzz.scene.json"))
        return 0;
    for (int frame = 0; frame < 3; ++frame) {
        host.Frame();
        RaycastHit hit;
        (void)Physics::Raycast(Ray({0, 10, 0}, {0, -1, 0}), hit);
    }
    return 0;
}
