// Building a ButtonSelector of 100 entries (each a templated button with its label, id, Event
// and colours), beside instantiating the same template 100 times bare.
#include "App/AppTypes.h"
#include "App/Widgets/ButtonSelector.h"
#include "Platform/Core/Find.h"
#include "Platform/Host/Host.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kEntries = 100;

const char* kScene = R"({"name": "Bench", "nodes": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "List", "components": [{"type": "RectTransform"}, {"type": "VerticalLayoutGroup"}]},
        {"name": "Selector", "components": [{"type": "ButtonSelector", "_listParentTransform": "/Canvas/List",
            "_normalColor": [0.39, 0.71, 0.93, 1], "_highlightColor": [1, 0.8, 0.2, 1], "_inactiveColor": [0.5, 0.5, 0.5, 1],
            "_template": {"name": "Entry", "components": [{"type": "RectTransform", "sizeDelta": [400, 50]}, {"type": "Image"},
                {"type": "Button"}, {"type": "ButtonSelectorElement", "_text": "Label", "_button": "."}],
                "children": [{"name": "Label", "components": [{"type": "Text"}]}]}}]}]}]})";

// Loads the scene from memory and prepares the entries, so both benchmarks start from the same
// state. The selector stays null when loading fails, and each benchmark has to test it before use.
struct SelectorScene {
    SelectorScene() : host(Settings()) {
        RegisterAppTypes();
        host.AddSceneProvider([](std::string_view path) -> std::optional<SceneSource> {
            if (path != "bench.scene.json")
                return std::nullopt;
            return SceneSource{kScene, "bench.scene.json", {}};
        });
        // A result that tests true is an error here.
        if (host.LoadSceneNow("bench.scene.json"))
            return;
        host.Frame();
        selector = FindObjectOfType<ButtonSelector>();
        for (int i = 0; i < kEntries; ++i) {
            ButtonSelectorElementData entry;
            entry.id = i;
            entry.text = "Entry " + std::to_string(i);
            // Entries 0, 10, … 90 are inactive: 10 of the 100, the other 90 normal.
            entry.buttonColorState = i % 10 == 0 ? ButtonColorState::inactive : ButtonColorState::normal;
            data.push_back(entry);
        }
    }
    // Static because it is called to construct host, before the rest of the object exists.
    static HostSettings Settings() {
        HostSettings settings;
        settings.waitForWorkers = false;
        return settings;
    }
    Host host;
    ButtonSelector* selector = nullptr;
    std::vector<ButtonSelectorElementData> data;
};

void BM_BuildAButtonSelectorOf100Entries(benchmark::State& state) {
    SelectorScene scene;
    if (!scene.selector) {
        state.SkipWithError("the scene did not load");
        return;
    }
    // Each round rebuilds the whole list from the same data. The frame belongs to the timing, so
    // the cost of removing the previous build is counted too.
    for (auto _ : state) {
        scene.selector->Initialize(&scene.data);
        scene.host.Frame();  // the previous build is destroyed at the end of the frame
    }
    state.counters["entries"] = static_cast<double>(scene.selector->Instantiated().size());
}
BENCHMARK(BM_BuildAButtonSelectorOf100Entries)->Unit(benchmark::kMicrosecond);

// The baseline: the same template, parent and number of copies, but without the selector filling
// in the entries. The difference between the two timings is the selector's own work.
void BM_Instantiate100BareEntries(benchmark::State& state) {
    SelectorScene scene;
    if (!scene.selector) {
        state.SkipWithError("the scene did not load");
        return;
    }
    Node* parent = scene.selector->_listParentTransform.get();
    for (auto _ : state) {
        // The old copies are marked before new ones are made; the other way round, this loop would
        // destroy the new ones as well. Destruction waits for the end of the frame, as above, so
        // the copies don't pile up from round to round.
        for (const auto& child : parent->Children())
            Object::Destroy(child.get());
        for (int i = 0; i < kEntries; ++i)
            Instantiate(scene.selector->_template, parent);
        scene.host.Frame();
    }
}
BENCHMARK(BM_Instantiate100BareEntries)->Unit(benchmark::kMicrosecond);

}  // namespace
