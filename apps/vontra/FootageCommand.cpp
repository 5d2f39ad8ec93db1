// vontra footage: a hand-held clip of a printed code with the faults of a phone's camera, and
// its true camera poses.
#include "Commands.h"

#include "Platform/Rendering/PictureDecoder.h"
#include "Platform/Rendering/SyntheticFootage.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The footage member is filled directly by the parser, so options not given keep the defaults of
// FootageOptions.
struct FootageCommandOptions {
    std::string output;
    std::string text = "https://moodle.example/mod/tamberol/view.php?id=42";
    std::string payload;  // a login payload (an LMS activity page's code) instead of the text
    FootageOptions footage;
    bool sharp = false;   // no motion blur, defocus or noise
    std::string shots;    // a folder for PNG pictures of some frames
};

// Takes the options by reference to change them: the code's text and the effect of --sharp are
// settled here, before the footage is built from them.
int RunFootage(FootageCommandOptions& o) {
    // A payload wins over the text, even when both are given.
    o.footage.code.text = o.payload.empty() ? o.text : o.payload;
    // Applied after parsing, so --sharp also overrides a --noise given beside it. Lens distortion
    // and exposure steps are left as they are.
    if (o.sharp) {
        o.footage.blurSamples = 1;
        o.footage.noise = 0.0f;
        o.footage.defocus = o.footage.closeDefocus = 0.0f;
    }
    // The parser's range check limits only the size and lets 641 through, so evenness is tested
    // here, before any folder is made or frame rendered. H.264 in its usual 4:2:0 form stores
    // colour at half the width and height, which needs even sides.
    if (o.footage.width % 2 || o.footage.height % 2) {
        std::fprintf(stderr, "vontra footage: the picture's width and height must be even\n");
        return 2;
    }
    std::error_code folderError;
    // A bare file name such as "clip.mp4" has an empty parent path, and then there is no folder to
    // make.
    if (const auto folder = std::filesystem::path(o.output).parent_path(); !folder.empty())
        std::filesystem::create_directories(folder, folderError);
    SyntheticFootage footage(o.footage);
    std::printf("rendering %d frames of %d x %d …\n", footage.FrameCount(), o.footage.width, o.footage.height);
    // Flushed because rendering can take a while and a buffered line might otherwise show up only
    // at the end.
    std::fflush(stdout);
    if (Error error = footage.Write(o.output)) {
        std::fprintf(stderr, "vontra footage: %s\n", error.ToString().c_str());
        return 2;
    }
    std::printf("%s: %d frames (still %.1f s, slow pan %.1f s, fast turn %.1f s, walking closer %.1f s)\n",
                o.output.c_str(), footage.FrameCount(), o.footage.stillSeconds, o.footage.panSeconds,
                o.footage.turnSeconds, o.footage.closerSeconds);
    if (!o.shots.empty()) {
        std::filesystem::create_directories(o.shots);
        for (int index = 0; index < footage.FrameCount(); index += o.footage.frameRate / 2) {
            // Rendered afresh instead of being read back from the clip, so the pictures show the
            // frame without the loss of video compression.
            const std::vector<Color32> frame = footage.RenderFrame(index);
            DecodedPicture picture{o.footage.width, o.footage.height, std::vector<Color32>(frame.size())};
            // Frames come with the bottom row first and the PNG is written from the top, so rows
            // are copied in reverse: at height 720, row 0 comes from row 719.
            for (int y = 0; y < picture.height; ++y)
                std::copy_n(frame.begin() + static_cast<std::ptrdiff_t>(picture.height - 1 - y) * picture.width,
                            picture.width, picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width);
            const std::vector<std::uint8_t> png = EncodePng(picture);
            // Binary mode keeps the PNG bytes unchanged on platforms that translate line endings.
            // The number in the name is the frame's index in the clip, not a running count of the
            // pictures, so a picture can be matched to its frame.
            std::ofstream(std::filesystem::path(o.shots) / ("frame" + std::to_string(index) + ".png"), std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        }
    }
    // Both paths are worked out from the clip's own path, so they follow --output's folder and
    // name without options of their own.
    std::printf("true camera poses: %s\nlens calibration: %s\n", SyntheticFootage::PosesFileOf(o.output).string().c_str(),
                SyntheticFootage::CalibrationFileOf(o.output).string().c_str());
    return 0;
}

}  // namespace

void AddFootageCommand(CLI::App& app) {
    // Shared with the callback, because the parser fills the fields and RunFootage changes them
    // after this function has returned.
    auto options = std::make_shared<FootageCommandOptions>();
    CLI::App* command = app.add_subcommand(
        "footage", "render a hand-held clip of a printed code (still, slow pan, fast turn, walking closer) with motion "
                   "blur, noise, exposure steps, defocus, lens distortion and H.264, and its true camera poses");
    command->add_option("OUT", options->output, "the clip (.mp4, .mkv)")->required();
    command->add_option("--text", options->text, "the code's text");
    command->add_option("--payload", options->payload, "a login payload as the code's text");
    command->add_option("--width", options->footage.width, "picture width (even)")->check(CLI::Range(16, 4096));
    command->add_option("--height", options->footage.height, "picture height (even)")->check(CLI::Range(16, 4096));
    command->add_option("--fps", options->footage.frameRate, "frames a second")->check(CLI::Range(1, 120));
    command->add_option("--code-width", options->footage.code.width, "the printed code's width in metres");
    command->add_option("--distance", options->footage.distance, "metres from the camera to the code at the start");
    // Zero is allowed here and for the three other phases, so a clip can leave phases out.
    command->add_option("--still", options->footage.stillSeconds, "seconds of a still camera")->check(CLI::Range(0.0, 60.0));
    command->add_option("--pan", options->footage.panSeconds, "seconds of a slow pan")->check(CLI::Range(0.0, 60.0));
    command->add_option("--turn", options->footage.turnSeconds, "seconds of a fast turn away and back")
        ->check(CLI::Range(0.0, 60.0));
    command->add_option("--closer", options->footage.closerSeconds, "seconds of walking closer")->check(CLI::Range(0.0, 60.0));
    command->add_option("--noise", options->footage.noise, "sensor noise in 8-bit levels");
    // A lower value means better quality and a larger file.
    command->add_option("--crf", options->footage.crf, "H.264 constant quality (0–51)")->check(CLI::Range(0, 51));
    command->add_flag("--sharp", options->sharp, "no motion blur, defocus or noise");
    command->add_option("--shots", options->shots, "write PNG pictures of a frame every half second into this folder");
    command->add_option("--seed", options->footage.seed, "the noise's seed");
    // Runs once parsing has succeeded, so the ranges above already hold when RunFootage starts.
    command->callback([options] { CommandExitStatus() = RunFootage(*options); });
}
