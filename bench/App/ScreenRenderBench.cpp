// Drawing one 2400 × 1080 screen: the quiz sample (UI only), the assembly sample (3D and UI) and
// the whiteboard sample (3D with a board's mask, a decal and UI).
#include "App/AppTypes.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Rendering/DecalProjector.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Rendering/ScreenRenderer.h"
#include "Platform/Serialization/ProjectManifest.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

std::unique_ptr<Host> StartSample(const char* folder, int frames) {
    RegisterAppTypes();
    Screen::SetResolution(2400, 1080);
    auto host = std::make_unique<Host>();
    Result<ProjectManifest> manifest =
        ProjectManifest::Read(std::filesystem::path(VONTRA_SOURCE_DIR) / "scenes/samples" / folder / "project.json");
    if (!manifest)
        return nullptr;
    host->SetProject(*manifest);
    if (host->LoadSceneNow(0))
        return nullptr;
    for (int i = 0; i < frames; ++i)
        host->Frame();
    return host;
}

void RenderSample(benchmark::State& state, const char* folder, const std::function<void(Host&)>& prepare = nullptr) {
    std::unique_ptr<Host> host = StartSample(folder, 90);
    if (!host) {
        state.SkipWithError("the sample did not load");
        return;
    }
    if (prepare)
        prepare(*host);
    for (auto _ : state) {
        Texture2D screen = ScreenRenderer::Render();
        benchmark::DoNotOptimize(screen.GetPixels32().data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RenderTheQuizScreen(benchmark::State& state) { RenderSample(state, "quiz"); }
void BM_RenderTheAssemblyScreen(benchmark::State& state) { RenderSample(state, "assembly"); }
void BM_RenderTheWhiteboardScreen(benchmark::State& state) { RenderSample(state, "whiteboard"); }
/// The same screen without the pictures laid on surfaces (the board's mask and the title decal):
/// beside the one above, what they cost.
void BM_RenderTheWhiteboardScreenWithoutPictures(benchmark::State& state) {
    RenderSample(state, "whiteboard", [](Host& host) {
        host.ActiveScene()->Find("Board")->GetComponent<Renderer>()->material->SetTexture("_Mask", {});
        host.ActiveScene()->Find("Title")->GetComponent<DecalProjector>()->SetEnabled(false);
    });
}

}  // namespace

BENCHMARK(BM_RenderTheQuizScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTheAssemblyScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTheWhiteboardScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTheWhiteboardScreenWithoutPictures)->Unit(benchmark::kMillisecond);
