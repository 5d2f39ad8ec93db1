// Decoding a video frame into its target texture, and the frame cost of a playing timeline.
#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Media/PlayableDirector.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Video/VideoClipWriter.h"
#include "Platform/Video/VideoDecoder.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kRate = 25;
constexpr int kFrames = 50;

/// A two-second 640 × 360 clip of moving colour bands, written once per run.
const std::filesystem::path& Clip() {
    static const std::filesystem::path file = [] {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("vontra-bench-" + std::to_string(::getpid()) + ".mp4");
        Error error = WriteVideoClip(path, kWidth, kHeight, kRate, kFrames, [](int frame, std::vector<Color32>& pixels) {
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    pixels[static_cast<std::size_t>(y) * kWidth + x] =
                        Color32(static_cast<std::uint8_t>((x + 4 * frame) & 0xFF), static_cast<std::uint8_t>((y * 2) & 0xFF),
                                static_cast<std::uint8_t>(((x ^ y) + 8 * frame) & 0xFF), 255);
        });
        if (error) {
            std::fprintf(stderr, "MediaBench: %s\n", error.ToString().c_str());
            std::exit(1);
        }
        return path;
    }();
    // Registered once the path is built, so it runs before the path is destroyed at exit.
    static const bool removedAtExit = std::atexit([] { std::filesystem::remove(file); }) == 0;
    (void)removedAtExit;
    return file;
}

/// Frames decoded into the texture, each `range(0)` frames after the one before: 1 is a playing
/// video (a seek every 50 frames, when the clip starts again), 37 a seek to the key frame before
/// every frame and decoding up to it.
void DecodeFrameIntoTexture(benchmark::State& state) {
    Result<std::unique_ptr<VideoDecoder>> decoder = VideoDecoder::OpenFile(Clip());
    RenderTexture texture(kWidth, kHeight, 0);
    const std::int64_t step = state.range(0);
    std::int64_t index = 0;
    for (auto _ : state) {
        Error error = (*decoder)->DecodeFrame(index, texture.pixels());
        if (error)
            state.SkipWithError(error.ToString().c_str());
        index = (index + step) % kFrames;
    }
    benchmark::DoNotOptimize(texture.pixels().data());
}
BENCHMARK(DecodeFrameIntoTexture)->ArgName("step")->Arg(1)->Arg(37)->Unit(benchmark::kMicrosecond);

HostSettings NoWorkers() {
    HostSettings settings;
    settings.waitForWorkers = false;
    return settings;
}

/// A frame of a host whose one timeline plays with `range(0)` signals over 100 s (a signal
/// every sixth frame at 1,000), looping; range(0) = -1: no timeline at all.
void TimelineFrame(benchmark::State& state) {
    Host host(NoWorkers());
    const int signals = static_cast<int>(state.range(0));
    long long fired = 0;
    if (signals >= 0) {
        auto director = std::make_unique<PlayableDirector>();
        director->duration = 100.0f;
        director->extrapolationMode = DirectorWrapMode::Loop;
        director->signals.resize(static_cast<std::size_t>(signals));
        for (int i = 0; i < signals; ++i) {
            director->signals[i].time = 100.0f * static_cast<float>(i) / static_cast<float>(signals);
            director->signals[i].onSignal.AddListener(&fired, "count", [&fired] { ++fired; });
        }
        Node::Create("Timeline")->AddComponent(std::move(director));
    }
    host.Frame();
    for (auto _ : state)
        host.Frame();
    state.counters["signals_per_frame"] =
        benchmark::Counter(static_cast<double>(fired) / static_cast<double>(state.iterations() + 1));
}
BENCHMARK(TimelineFrame)->Arg(-1)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
