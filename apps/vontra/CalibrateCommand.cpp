/*
 * Measures a camera's lens from chessboard pictures and writes it as a calibration file. AddInput
 * turns each input into pictures and appends them to one shared list, whether they come from a
 * picture file, a folder or a video. RunCalibrate then hands the whole list to a single
 * calibration, so the inputs of one run should all show the same camera's view. The first input
 * that fails ends the run with status 2, before any calibration; a failed calibration or a failed
 * write gives status 1.
 */
#include "Commands.h"

#include "Platform/Calibration/ChessboardCalibration.h"
#include "Platform/Rendering/PictureDecoder.h"
#include "Platform/Video/VideoDecoder.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

struct CalibrateOptions {
    std::vector<std::string> inputs;
    std::string output;
    // Inner corners are the points where four squares meet, so the default 9 by 6 fits a board of
    // 10 by 7 squares.
    int columns = 9;
    int rows = 6;
    int videoFrames = 40;
};

// Judges by the extension alone, without opening the file. Lower-casing first lets "CLIP.MP4"
// match ".mp4"; a name not on the list is treated as a picture by AddInput.
bool IsVideo(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* known : {".mp4", ".mkv", ".webm", ".avi", ".mov", ".m4v"})
        if (extension == known)
            return true;
    return false;
}

/// Adds the pictures of one input (a picture, a folder of pictures or a video); false after
/// printing why it can't be read.
bool AddInput(const std::filesystem::path& input, int videoFrames, std::vector<CalibrationPicture>& pictures) {
    // With an error code, a path that doesn't exist makes is_directory return false instead of
    // throwing, so it falls through to the branches below, which print the reason.
    std::error_code error;
    if (std::filesystem::is_directory(input, error)) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(input, error))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        // The directory iterator gives no fixed order; sorting feeds the pictures to the
        // calibration in the same order on each run.
        std::sort(files.begin(), files.end());
        // A file that can't be read as a picture is skipped without a message, unlike one named
        // directly on the command line. Subfolders aren't entered, and an empty folder adds
        // nothing but still counts as success.
        for (const auto& file : files) {
            if (Result<DecodedPicture> picture = ReadPicture(file))
                pictures.push_back({picture->width, picture->height, std::move(picture->pixels)});
        }
        return true;
    }
    if (IsVideo(input)) {
        Result<std::unique_ptr<VideoDecoder>> video = VideoDecoder::OpenFile(input);
        if (!video) {
            std::fprintf(stderr, "vontra calibrate: %s\n", video.error().ToString().c_str());
            return false;
        }
        VideoDecoder& decoder = **video;
        const std::int64_t count = decoder.frameCount();
        // At least one frame is asked for, even with --video-frames 0 or less, but never more than
        // the video has.
        const std::int64_t taken = std::min<std::int64_t>(count, std::max(videoFrames, 1));
        for (std::int64_t i = 0; i < taken; ++i) {
            std::vector<Color32> bottomFirst;
            // Multiplying before dividing spreads the frames over the whole video: with 100 frames
            // and 40 taken, i = 0, 1, 2 and 39 give frames 0, 2, 5 and 97. Since taken never
            // exceeds count, no frame is taken twice.
            if (Error failure = decoder.DecodeFrame(i * count / taken, bottomFirst)) {
                std::fprintf(stderr, "vontra calibrate: %s\n", failure.ToString().c_str());
                return false;
            }
            CalibrationPicture picture{decoder.width(), decoder.height(), std::vector<Color32>(bottomFirst.size())};
            // The decoder gives the bottom row first, while the calibration gets the top row
            // first, as from ReadPicture. Rows are copied in reverse: at height 480, row 0 comes
            // from row 479.
            for (int y = 0; y < picture.height; ++y)
                std::copy_n(bottomFirst.begin() + static_cast<std::ptrdiff_t>(picture.height - 1 - y) * picture.width,
                            picture.width, picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width);
            pictures.push_back(std::move(picture));
        }
        return true;
    }
    Result<DecodedPicture> picture = ReadPicture(input);
    if (!picture) {
        std::fprintf(stderr, "vontra calibrate: can't read \"%s\": %s\n", input.string().c_str(),
                     picture.error().message.c_str());
        return false;
    }
    pictures.push_back({picture->width, picture->height, std::move(picture->pixels)});
    return true;
}

int RunCalibrate(const CalibrateOptions& options) {
    std::vector<CalibrationPicture> pictures;
    for (const std::string& input : options.inputs)
        if (!AddInput(input, options.videoFrames, pictures))
            return 2;
    Result<ChessboardCalibration> found = ChessboardCalibration::FromPictures(pictures, options.columns, options.rows);
    if (!found) {
        std::fprintf(stderr, "vontra calibrate: %s\n", found.error().message.c_str());
        return 1;
    }
    const LensCalibration& lens = found->lens;
    std::printf("chessboard found in %d of %d pictures (%d x %d inner corners), %d x %d pixels\n", found->picturesUsed,
                found->picturesTried, options.columns, options.rows, lens.width, lens.height);
    std::printf("fx %.2f  fy %.2f  cx %.2f  cy %.2f\n", lens.fx, lens.fy, lens.cx, lens.cy);
    std::printf("k1 %.5f  k2 %.5f  p1 %.5f  p2 %.5f  k3 %.5f\n", lens.k1, lens.k2, lens.p1, lens.p2, lens.k3);
    std::printf("reprojection error %.3f px (root mean square)\n", lens.reprojectionError);
    // The measured values are already printed by now, so they stay visible even when the file
    // can't be written.
    if (Error error = lens.Write(options.output)) {
        std::fprintf(stderr, "vontra calibrate: %s\n", error.ToString().c_str());
        return 1;
    }
    std::printf("written to %s\n", options.output.c_str());
    return 0;
}

}  // namespace

void AddCalibrateCommand(CLI::App& app) {
    // Shared ownership keeps the options alive after this function returns: the parser writes into
    // the fields later, and the callback's copy of the pointer holds them until it has run.
    auto options = std::make_shared<CalibrateOptions>();
    CLI::App* command = app.add_subcommand(
        "calibrate", "Measure a camera's lens from pictures or a video of a printed chessboard (a calibration file for "
                     "--calibration)");
    command->add_option("INPUT", options->inputs, "pictures, folders of pictures or videos of the chessboard")
        ->required();
    command->add_option("-o,--output", options->output, "the calibration file to write (JSON)")->required();
    command->add_option("--columns", options->columns, "inner corners along the board's rows (default 9)");
    command->add_option("--rows", options->rows, "inner corners along the board's columns (default 6)");
    command->add_option("--video-frames", options->videoFrames, "frames taken from each video, evenly spread (default 40)");
    command->callback([options] { CommandExitStatus() = RunCalibrate(*options); });
}
