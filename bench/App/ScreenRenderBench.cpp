// Drawing one 2400 × 1080 screen on the GPU, side by side: an empty scene (a camera over its
// background colour), the quiz sample (UI only), the assembly sample (3D and UI) and the
// whiteboard sample (3D with a board's mask, a decal and UI), and the electrical and sorting
// samples that the desktop player is measured on; each drawn and finished without
// reading it back, and drawn and read back into memory as a screenshot is. "allocs/frame" counts
// the heap allocations of one frame once the first frames have been drawn, "uiPaints/frame" how
// often the UI was painted anew (never, while nothing on it changes).
#include "App/AppTypes.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Gles/ScreenRenderer.h"
#include "Platform/Host/Host.h"
#include "Platform/Core/Find.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Rendering/DecalProjector.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Serialization/ProjectManifest.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>

namespace {

std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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

/// Draws the host's screen each iteration, read back or not.
void RenderScreen(benchmark::State& state, bool readBack) {
    std::vector<Color32> pixels;
    auto frame = [&] {
        ScreenRenderer::Draw();
        if (readBack)
            ScreenRenderer::ReadPixels(pixels);
        else
            ScreenRenderer::Finish();
    };
    for (int i = 0; i < 3; ++i)
        frame();  // shaders, targets and textures made, the pictures uploaded
    const long before = allocations.load();
    frame();
    const long perFrame = allocations.load() - before;
    const long paints = ScreenRenderer::UiPaintCount();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["allocs/frame"] = static_cast<double>(perFrame);
    state.counters["uiPaints/frame"] =
        static_cast<double>(ScreenRenderer::UiPaintCount() - paints) / static_cast<double>(std::max<long>(state.iterations(), 1));
    state.SetItemsProcessed(state.iterations());
}

void RenderSample(benchmark::State& state, const char* folder, const std::function<void(Host&)>& prepare = nullptr) {
    std::unique_ptr<Host> host = StartSample(folder, 90);
    if (!host) {
        state.SkipWithError("the sample did not load");
        return;
    }
    if (prepare)
        prepare(*host);
    RenderScreen(state, state.range(0) != 0);
}

void BM_RenderAnEmptyScreen(benchmark::State& state) {
    Screen::SetResolution(2400, 1080);
    Host host;
    Node* eye = Node::Create("Main Camera");
    eye->tag = "MainCamera";
    eye->AddComponent<Camera>();
    host.Frame();
    RenderScreen(state, state.range(0) != 0);
}
void BM_RenderTheQuizScreen(benchmark::State& state) { RenderSample(state, "quiz"); }
/// The same screen without the synthetic camera picture behind it: beside the one above, what
/// drawing the synthetic world costs (a phone's camera gives its picture for nothing).
void BM_RenderTheQuizScreenWithoutTheCameraPicture(benchmark::State& state) {
    RenderSample(state, "quiz", [](Host&) {
        for (CameraFeed* feed : FindObjectsOfType<CameraFeed>())
            feed->SetEnabled(false);
    });
}
void BM_RenderTheAssemblyScreen(benchmark::State& state) { RenderSample(state, "assembly"); }
void BM_RenderTheElectricalScreen(benchmark::State& state) { RenderSample(state, "electrical"); }
void BM_RenderTheSortingScreen(benchmark::State& state) { RenderSample(state, "sorting"); }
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

// Argument: 0 drawn and finished, 1 drawn and read back.
BENCHMARK(BM_RenderAnEmptyScreen)->ArgName("readBack")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTheQuizScreen)->ArgName("readBack")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTheQuizScreenWithoutTheCameraPicture)->ArgName("readBack")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTheAssemblyScreen)->ArgName("readBack")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTheElectricalScreen)->ArgName("readBack")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTheSortingScreen)->ArgName("readBack")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTheWhiteboardScreen)->ArgName("readBack")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTheWhiteboardScreenWithoutPictures)->ArgName("readBack")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
