#include "Platform/Window/WindowPlayer.h"

#include "Platform/Host/Host.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Rendering/ScreenRenderer.h"
#include "Platform/Services/Application.h"
#include "Platform/Window/DesktopWindow.h"
#include "Platform/Window/WindowInput.h"

#include <cstdio>

namespace {

constexpr int kMaxSide = 16384;

}  // namespace

int PlayInWindow(RunOptions options, int width, int height) {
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
    auto beforeRun = std::move(options.beforeRun);
    options.beforeRun = [&, beforeRun](Host& host) {
        host.AddFrameHook(FramePhase::Input, [&] {
            window.Poll(input);
            input.FeedFrame(host.Inputs());
            if (input.CloseRequested())
                Application::Quit();
        });
        // Drawn once the frame's overlay is complete.
        host.AddFrameHook(FramePhase::EndOfFrame, [&] {
            if (ScreenRenderer::Draw())
                window.Present();
        });
        if (beforeRun)
            beforeRun(host);
    };
    return RunHeadless(options);
}
