// The event system's cost for one tap (down in one frame, up in the next) on a canvas of 500 UI
// elements, beside the same two frames without a touch.
#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Math/Rect.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kElements = 500;

/// 500 buttons in a grid of 25 x 20 cells of 96 x 54 pixels, each with an image and a label.
struct TapScene {
    TapScene() : host(Settings()) {
        Screen::SetResolution(2400, 1080);
        Node::Create("EventSystem")->AddComponent<EventSystem>();
        Node* canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>();
        for (int i = 0; i < kElements; ++i) {
            Node* node = Node::Create("Button" + std::to_string(i), canvas);
            auto* rect = node->AddComponent<RectTransform>();
            rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
            rect->anchoredPosition = {static_cast<float>(i % 25) * 96.0f, static_cast<float>(i / 25) * 54.0f};
            rect->sizeDelta = {90, 50};
            node->AddComponent<Image>();
            node->AddComponent<Button>()->onClick.AddListener(&clicks, "count", [this] { ++clicks; });
            Node::Create("Label", node)->AddComponent<Text>()->raycastTarget = false;
        }
        host.Frame();
    }
    static HostSettings Settings() {
        HostSettings settings;
        settings.waitForWorkers = false;
        return settings;
    }
    Host host;
    int clicks = 0;
};

void BM_TapOnACanvasOf500Elements(benchmark::State& state) {
    TapScene scene;
    const Vector2 point{24 * 96 + 45, 19 * 54 + 25};  // the last button: drawn last, on top
    for (auto _ : state) {
        scene.host.Inputs().FeedTouch(0, point, TouchPhase::Began);
        scene.host.Frame();
        scene.host.Inputs().FeedTouch(0, point, TouchPhase::Ended);
        scene.host.Frame();
    }
    if (scene.clicks != static_cast<int>(state.iterations()))
        state.SkipWithError("a tap did not click");
}
BENCHMARK(BM_TapOnACanvasOf500Elements)->Unit(benchmark::kMicrosecond);

void BM_TwoFramesWithoutATouch(benchmark::State& state) {
    TapScene scene;
    for (auto _ : state) {
        scene.host.Frame();
        scene.host.Frame();
    }
}
BENCHMARK(BM_TwoFramesWithoutATouch)->Unit(benchmark::kMicrosecond);

/// What a tap is measured against: the topmost of the same 500 rectangles under the same point,
/// found by a plain loop over them, for both of the tap's frames.
void BM_PlainHitTestOf500Rectangles(benchmark::State& state) {
    std::vector<Rect> rects;
    for (int i = 0; i < kElements; ++i)
        rects.emplace_back(static_cast<float>(i % 25) * 96.0f, static_cast<float>(i / 25) * 54.0f, 90.0f, 50.0f);
    const Vector2 point{24 * 96 + 45, 19 * 54 + 25};
    for (auto _ : state)
        for (int frame = 0; frame < 2; ++frame) {
            int top = -1;
            for (int i = 0; i < kElements; ++i)
                if (rects[static_cast<std::size_t>(i)].Contains(point))
                    top = i;
            benchmark::DoNotOptimize(top);
        }
}
BENCHMARK(BM_PlainHitTestOf500Rectangles)->Unit(benchmark::kMicrosecond);

}  // namespace
