// The per-frame cost of many clickable objects: frames with a touch that begins (every clickable
// casts its ray) side by side with frames without touches.
#include "App/AR/ClickableObject.h"
#include "App/AppTypes.h"
#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Rendering/Camera.h"

#include <benchmark/benchmark.h>

namespace {

void ClickablesUnderOneTouch(benchmark::State& state) {
    HostSettings settings;
    settings.waitForWorkers = false;
    Host host(settings);
    Node* eye = Node::Create("Main Camera");
    // The tag marks this camera as the one Camera::main() is to return below.
    eye->tag = "MainCamera";
    eye->AddComponent<Camera>();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Node* node = Node::Create("Part");
        // A grid of ten per row, centred on the view axis: part 37 sits at x = 2.5, y = -1.5.
        // Boxes of 0.8 at a spacing of 1 leave gaps of 0.2.
        node->SetPosition({static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) - 4.5f, 20.0f});
        node->AddComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
        node->AddComponent<ClickableObject>();
    }
    host.Frame();
    const bool touching = state.range(1) != 0;
    // The centre of part 55, so the touch hits one box.
    const Vector3 target = Camera::main()->WorldToScreenPoint({0.5f, 0.5f, 20.0f});
    for (auto _ : state) {
        if (touching)
            host.Inputs().FeedTouch(0, {target.x, target.y}, TouchPhase::Began);
        host.Frame();
    }
    // The inverted rate is time per clickable: a frame of 50 µs with 100 parts gives 500 ns.
    state.counters["ns_per_clickable"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The second argument switches the touch on or off.
BENCHMARK(ClickablesUnderOneTouch)->Args({100, 1})->Args({100, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
