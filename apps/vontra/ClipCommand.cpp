// vontra clip: writes a short sample video (moving colour bands) for scenes that play one.
#include "Commands.h"

#include "Platform/Video/VideoClipWriter.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

struct ClipOptions {
    std::string output;
    int width = 320;
    int height = 180;
    int fps = 25;
    double seconds = 3.0;
};

int RunClip(const ClipOptions& o) {
    // Rounds to the nearest whole frame: 3.0 s at 25 frames a second gives 75, and 0.5 s at 25
    // gives 12.5, which lround takes to 13.
    const int frames = static_cast<int>(std::lround(o.seconds * o.fps));
    Error error = WriteVideoClip(o.output, o.width, o.height, o.fps, frames, [&o](int frame, std::vector<Color32>& pixels) {
        for (int y = 0; y < o.height; ++y)
            for (int x = 0; x < o.width; ++x) {
                // Splits the width into eight bands, numbered 0 to 7, and moves them on by one
                // each second. At width 320 a band is 40 pixels wide: x = 100 is in band 2 in
                // frame 0 and in band 3 from frame 25 at 25 frames a second, so the pattern moves
                // left and repeats after eight seconds.
                const int band = (x * 8 / o.width + frame / o.fps) % 8;
                // Each of the band number's three bits switches one colour channel between 30 and
                // 230, which gives eight distinct colours: band 5, binary 101, has the first and
                // third channels bright and the second dark.
                pixels[static_cast<std::size_t>(y) * o.width + x] =
                    Color32(band & 1 ? 230 : 30, band & 2 ? 230 : 30, band & 4 ? 230 : 30, 255);
            }
    });
    if (error) {
        std::fprintf(stderr, "vontra clip: %s\n", error.ToString().c_str());
        return 2;
    }
    std::printf("%s: %d frames of %d x %d at %d frames a second\n", o.output.c_str(), frames, o.width, o.height, o.fps);
    return 0;
}

}  // namespace

void AddClipCommand(CLI::App& app) {
    auto options = std::make_shared<ClipOptions>();
    CLI::App* command = app.add_subcommand("clip", "write a short sample video clip (MPEG-4)");
    command->add_option("output", options->output, "the clip file (.mp4, .avi, .mkv)")->required();
    command->add_option("--width", options->width, "picture width (even)")->check(CLI::Range(2, 4096));
    command->add_option("--height", options->height, "picture height (even)")->check(CLI::Range(2, 4096));
    command->add_option("--fps", options->fps, "frames a second")->check(CLI::Range(1, 120));
    command->add_option("--seconds", options->seconds, "length")->check(CLI::Range(0.04, 600.0));
    command->callback([options] { CommandExitStatus() = RunClip(*options); });
}
