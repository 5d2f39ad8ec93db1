/*
 * Runs the host with a desktop window attached. `PlayInWindow` settles the screen size, opens the
 * window, then adds two frame hooks before the run starts: one at the input phase turns window
 * events into host input, the other at the end of the frame draws and presents. The hooks share
 * the window, the input queue and the frame counter, which live on this function's stack for as
 * long as `RunHeadless` runs.
 */
#include "Platform/Window/WindowPlayer.h"

#include "Platform/Gles/ScreenRenderer.h"
#include "Platform/Host/Host.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Services/Application.h"
#include "Platform/Window/DesktopWindow.h"
#include "Platform/Window/WindowInput.h"

#include <chrono>
#include <cstdio>

namespace {

constexpr int kMaxSide = 16384;

/// The frames shown per second of wall time, over the last half second or so.
struct FrameRate {
    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
    int frames = 0;
    double shown = 0.0;
    bool wasShown = false;
};

/// Counts a frame and puts the rate in the screen's corner while it is asked for.
void ShowFrameRate(bool wanted, FrameRate& rate) {
    // Counted even while the rate is hidden, so a recent figure is ready when it is switched on.
    ++rate.frames;
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - rate.since).count();
    const bool renewed = seconds >= 0.5;
    if (renewed) {
        // Divided by the time really elapsed: 30 frames in 0.5 s show as 60.0 fps and 16.7 ms.
        rate.shown = rate.frames / seconds;
        rate.frames = 0;
        rate.since = now;
    }
    // The text is set only when the figure is new or has just been asked for, not on every frame.
    if (wanted && (renewed || !rate.wasShown)) {
        char text[48];
        std::snprintf(text, sizeof text, "%.1f fps  %.1f ms", rate.shown, rate.shown > 0 ? 1000.0 / rate.shown : 0.0);
        ScreenRenderer::SetCornerText(text);
    } else if (!wanted && rate.wasShown) {
        ScreenRenderer::SetCornerText({});
    }
    rate.wasShown = wanted;
}

}  // namespace

int PlayInWindow(RunOptions options, int width, int height) {
    // Zero is replaced before the range check, so a negative size is still refused.
    width = width != 0 ? width : Screen::width();
    height = height != 0 ? height : Screen::height();
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        std::fprintf(stderr, "vontra play: the screen's width and height are from 1 to %d pixels\n", kMaxSide);
        return 2;
    }
    Result<std::unique_ptr<DesktopWindow>> opened = DesktopWindow::Open("vontra play: " + options.target, width, height);
    if (!opened) {
        std::fprintf(stderr, "vontra play: %s\n", opened.error().message.c_str());
        return 2;
    }
    DesktopWindow& window = **opened;
    WindowInput input;
    Screen::SetResolution(width, height);

    options.realtime = true;
    options.frames = 100'000'000;  // until the window closes
    options.seconds.reset();
    // Taken out before `options.beforeRun` is replaced below; the new callback keeps a copy and
    // calls the caller's own after adding the hooks.
    auto beforeRun = std::move(options.beforeRun);
    FrameRate rate;
    options.beforeRun = [&, beforeRun](Host& host) {
        host.AddFrameHook(FramePhase::Input, [&] {
            // Polling comes first so that events which have just arrived can count in this frame.
            window.Poll(input);
            input.FeedFrame(host.Inputs());
            if (input.CloseRequested())
                Application::Quit();
        });
        // Drawn once the frame's overlay is complete.
        host.AddFrameHook(FramePhase::EndOfFrame, [&] {
            ShowFrameRate(input.FrameRateShown(), rate);
            if (ScreenRenderer::Draw())
                window.Present();
        });
        if (beforeRun)
            beforeRun(host);
    };
    return RunHeadless(options);
}
