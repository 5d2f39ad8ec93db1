// The pixel work of the cleaning activities, side by side: the coverage count of a 2048 × 2048
// mask against one plain pass over the same pixels, the dirt read-back of a 1024 × 1024 render
// target, and one touching frame of the whiteboard marker (101 pen blocks and the upload).
#include "App/Cleaning/DirtyCube.h"
#include "App/Cleaning/PIxelPercentage.h"
#include "App/Cleaning/Whiteboard.h"
#include "App/Cleaning/WhiteboardMarker.h"
#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Rendering/Texture.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Every third pixel is black, starting with the first, and the others are white: 1,398,102 of the
// 4,194,304 pixels for a side of 2048. The cast makes the product a size_t rather than an int.
std::vector<Color32> Mask(int side) {
    std::vector<Color32> pixels(static_cast<std::size_t>(side) * side, Color32(255, 255, 255, 255));
    for (std::size_t i = 0; i < pixels.size(); i += 3)
        pixels[i] = Color32(0, 0, 0, 255);
    return pixels;
}

// The mask is built outside the loop and matches the one in PlainPass, so the two timings differ
// only in the counting. DoNotOptimize keeps the compiler from dropping a result that nobody reads.
void CoverageCount(benchmark::State& state) {
    const std::vector<Color32> pixels = Mask(2048);
    for (auto _ : state)
        benchmark::DoNotOptimize(PIxelPercentage::CountColour(pixels, Color{0, 0, 0, 1}));
}
BENCHMARK(CoverageCount)->Unit(benchmark::kMillisecond);

/// The reference: one pass that compares one channel of every pixel.
void PlainPass(benchmark::State& state) {
    const std::vector<Color32> pixels = Mask(2048);
    for (auto _ : state) {
        int count = 0;
        for (const Color32& pixel : pixels)
            count += pixel.r == 0;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(PlainPass)->Unit(benchmark::kMillisecond);

// The using-declaration makes the inherited method publicly callable, so the benchmark can time it
// alone.
class DirtProbe : public DirtyCube {
public:
    using DirtyCube::CalculateNumbOfNonTransPixForMat;
};

void DirtReadBack(benchmark::State& state) {
    HostSettings settings;
    settings.waitForWorkers = false;
    Host host(settings);
    auto* probe = Node::Create("Dirt")->AddComponent<DirtProbe>();
    auto material = std::make_shared<Material>("Dirt");
    auto target = std::make_shared<RenderTexture>(1024, 1024, 0);
    material->SetFloat("_Cutoff", 0.5f);
    // The render target goes in the second member, with the first left null, so the count has to
    // read the target's pixels back.
    material->SetTexture("_BaseMap", MaterialTexture{nullptr, target});
    for (auto _ : state)
        benchmark::DoNotOptimize(probe->CalculateNumbOfNonTransPixForMat(material));
}
BENCHMARK(DirtReadBack)->Unit(benchmark::kMillisecond);

// Times single DrawAt calls on a board and a marker with its tip; building the nodes, the first
// frame and the first touch stay outside the loop.
void MarkerTouchingFrame(benchmark::State& state) {
    HostSettings settings;
    settings.waitForWorkers = false;
    Host host(settings);
    Node* boardNode = Node::Create("Board");
    boardNode->AddComponent<MeshRenderer>()->material = std::make_shared<Material>("Board");
    auto* board = boardNode->AddComponent<Whiteboard>();
    Node* markerNode = Node::Create("Marker");
    Node* tip = Node::Create("Tip");
    tip->SetParent(markerNode);
    tip->AddComponent<MeshRenderer>()->material = std::make_shared<Material>("Pen");
    auto* marker = markerNode->AddComponent<WhiteboardMarker>();
    marker->tip = tip;
    host.Frame();
    // Flips the pen between 0.25 and 0.75 of the board. The untimed touch sets the start at 0.25,
    // so each timed call, the first included, moves it by half the board's width instead of
    // resting on one spot.
    bool across = false;
    marker->DrawAt(*board, {0.25f, 0.5f});
    for (auto _ : state) {
        across = !across;
        marker->DrawAt(*board, {across ? 0.75f : 0.25f, 0.5f});
    }
}
BENCHMARK(MarkerTouchingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
