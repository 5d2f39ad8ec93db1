/*
 * Provides two commands that mirror each other: scan finds a QR code in pictures, and synth draws
 * a picture of one along with the true positions of its parts. RunScan reads each picture, scans
 * it, prints the result and can save a marked copy. RunSynth fills in a code, a camera and picture
 * options, renders, writes the file and prints the truth as one line of JSON. Both use PictureFile
 * for file access, and both report through CommandExitStatus.
 */
#include "Commands.h"

#include "PictureFile.h"
#include "Platform/Rendering/SyntheticQrPicture.h"
#include "Platform/Services/Utf8.h"
#include "QrScan/QrScanner.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using QrScan::Point;
using QrScan::QRLocation;
using QrScan::QRScanResult;

// The parser fills this in, and RunScan reads it without changing it. An empty annotate means no
// marked copy is written.
struct ScanOptions {
    std::vector<std::string> images;
    bool json = false;
    std::string annotate;
    bool noInvert = false;
    bool fast = false;
    double budget = 1.0;
};

nlohmann::json ToJson(Point p) { return {{"x", p.x}, {"y", p.y}}; }

nlohmann::json ToJson(const QRLocation& l) {
    return {{"topLeft", ToJson(l.topLeft)},
            {"topRight", ToJson(l.topRight)},
            {"alignmentPattern", ToJson(l.alignmentPattern)},
            {"bottomLeft", ToJson(l.bottomLeft)}};
}

std::string Text(Point p) {
    char buffer[64];
    // snprintf cuts off text that would exceed the buffer, so a huge coordinate can't write past
    // its end.
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f)", p.x, p.y);
    return buffer;
}

void PrintLocation(const char* name, const QRLocation& l) {
    std::printf("  %s: topLeft %s, topRight %s, alignmentPattern %s, bottomLeft %s\n", name, Text(l.topLeft).c_str(),
                Text(l.topRight).c_str(), Text(l.alignmentPattern).c_str(), Text(l.bottomLeft).c_str());
}

void Print(const std::string& file, const std::optional<QRScanResult>& result, bool json) {
    if (json) {
        // These two keys are present for each picture that was read. The rest appear only with a
        // result, so a reader must test "found" first.
        nlohmann::json line{{"file", file}, {"found", result.has_value()}};
        if (result) {
            line["content"] = result->content;
            line["mirrored"] = result->mirrored;
            line["dimension"] = result->position.dimension;
            line["position"] = ToJson(result->position);
            line["bounds"] = ToJson(result->bounds);
            nlohmann::json samples = nlohmann::json::array();
            for (const QrScan::Sample& s : result->samples)
                samples.push_back({{"image", ToJson(s.image)}, {"param", ToJson(s.param)}});
            line["samples"] = samples;
        }
        // dump without an indent stays on one line and escapes line breaks inside the content,
        // which keeps one object per line.
        std::cout << line.dump() << "\n";
        return;
    }
    std::printf("%s: %s\n", file.c_str(), result ? "QR code found" : "no QR code");
    if (!result)
        return;
    std::printf("  content: %s\n  mirrored: %s\n  dimension: %d\n", result->content.c_str(),
                result->mirrored ? "true" : "false", result->position.dimension);
    PrintLocation("position", result->position);
    PrintLocation("bounds", result->bounds);
    std::printf("  samples (%zu):", result->samples.size());
    // Each sample shows the point in the image, then the point in the code's own coordinates that
    // it belongs to.
    for (const QrScan::Sample& s : result->samples)
        std::printf(" %s<-%s", Text(s.image).c_str(), Text(s.param).c_str());
    std::printf("\n");
}

// Paints a square of 2 * radius + 1 pixels a side: radius 0 is a single pixel, 1 is 3 by 3 and 2
// is 5 by 5. Pixels outside the picture are left out, so a centre may lie beyond the edge. Rows
// count from the top, and At turns them into stored rows.
void DrawDot(PictureFile& picture, Point p, int radius, Color32 colour) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            // A plain cast rounds toward zero and would draw -0.4 in column 0; floor gives -1,
            // which the range test drops.
            int x = static_cast<int>(std::floor(p.x)) + dx;
            int y = static_cast<int>(std::floor(p.y)) + dy;
            if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
                picture.At(x, y) = colour;
        }
}

void DrawLine(PictureFile& picture, Point a, Point b, Color32 colour) {
    // The minimum of 1 avoids a division by zero when both ends coincide; the same pixel is then
    // painted three times.
    double length = std::max(1.0, Point::Distance(a, b));
    // Steps of half a pixel leave no gaps in a slanted line. A distance of 3 gives t = 0, 0.5 … 3,
    // which is seven dots.
    for (double t = 0.0; t <= length; t += 0.5)
        DrawDot(picture, {a.x + (b.x - a.x) * t / length, a.y + (b.y - a.y) * t / length}, 0, colour);
}

/// The picture with the bounds (green), finder centres (red), alignment centre (magenta)
/// and samples (blue) drawn on it.
void Annotate(PictureFile picture, const QRScanResult& result, const std::string& path) {
    // The picture was passed by value, so the marks stay off the caller's copy. In the bounds,
    // alignmentPattern serves as the fourth corner, and the four lines go round the outline in
    // order.
    const QRLocation& b = result.bounds;
    const Color32 green(0, 220, 0, 255);
    DrawLine(picture, b.topLeft, b.topRight, green);
    DrawLine(picture, b.topRight, b.alignmentPattern, green);
    DrawLine(picture, b.alignmentPattern, b.bottomLeft, green);
    DrawLine(picture, b.bottomLeft, b.topLeft, green);
    for (const QrScan::Sample& s : result.samples)
        DrawDot(picture, s.image, 1, Color32(30, 90, 255, 255));
    const QRLocation& p = result.position;
    // The centres are drawn after the samples and larger, so they stay visible where the two
    // overlap.
    for (Point centre : {p.topLeft, p.topRight, p.bottomLeft})
        DrawDot(picture, centre, 2, Color32(255, 0, 0, 255));
    DrawDot(picture, p.alignmentPattern, 2, Color32(255, 0, 255, 255));
    if (!picture.Write(path))
        std::fprintf(stderr, "vontra scan: cannot write %s\n", path.c_str());
}

/// OUT.png for a single picture, OUT-1.png, OUT-2.png … for several.
std::string AnnotationPath(const std::string& pattern, std::size_t index, std::size_t count) {
    if (count == 1)
        return pattern;
    // The number goes between stem and extension: "out/marked.png" with index 1 of 3 becomes
    // "out/marked-2.png".
    std::filesystem::path path(pattern);
    return (path.parent_path() / (path.stem().string() + "-" + std::to_string(index + 1) + path.extension().string()))
        .string();
}

// Returns 0 when a code was found in each picture, 1 when at least one had none, and 2 when at
// least one could not be read. One bad file does not stop the others.
int RunScan(const ScanOptions& options) {
    int status = 0;
    for (std::size_t i = 0; i < options.images.size(); ++i) {
        const std::string& file = options.images[i];
        Result<PictureFile> picture = PictureFile::Read(file);
        if (!picture) {
            std::fprintf(stderr, "vontra scan: cannot read %s: %s\n", file.c_str(), picture.error().message.c_str());
            // An unreadable file overrides a 1 set earlier, and the test further down never lowers
            // a 2. No code, unreadable, no code gives 1, 2, 2.
            status = 2;
            continue;
        }
        // The fast scan is a single pass without a time limit argument; the thorough one also
        // takes the budget in seconds. The flag is negated because the scanner asks whether to try
        // the inverted picture.
        std::optional<QRScanResult> result =
            options.fast ? QrScan::QrScanner::Scan(picture->pixels, picture->width, picture->height, !options.noInvert)
                         : QrScan::QrScanner::ScanThorough(picture->pixels, picture->width, picture->height,
                                                           !options.noInvert, options.budget);
        Print(file, result, options.json);
        if (!result && status == 0)
            status = 1;
        // The number follows the place on the command line, not the count of codes found. If the
        // second of three pictures has no code, the files are OUT-1 and OUT-3.
        if (result && !options.annotate.empty())
            Annotate(*picture, *result, AnnotationPath(options.annotate, i, options.images.size()));
    }
    return status;
}

// The initial values stay in force for options that are not given. For a pinhole camera, a height
// of 335 pixels at 31.2 degrees means a focal length of about 600 pixels, so an object 0.1 m wide
// at 0.4 m covers about 600 * 0.1 / 0.4 = 150 pixels.
struct SynthOptions {
    std::string output;
    std::string text = "vontra synth";
    int version = 0;
    std::string level = "M";
    float width = 0.1f;
    float distance = 0.4f;
    float tilt = 0.0f;
    float turn = 0.0f;
    int pictureWidth = 745;
    int pictureHeight = 335;
    float fieldOfView = 31.2f;
    float blur = 0.6f;
    float noise = 3.0f;
    float lighting = 0.15f;
    unsigned seed = 1;
    bool inverted = false;
    bool mirrored = false;
};

int RunSynth(const SynthOptions& o) {
    SyntheticQrCode code;
    code.text = o.text;
    code.version = o.version;
    code.errorCorrection = o.level == "L"   ? QrErrorCorrection::L
                           : o.level == "Q" ? QrErrorCorrection::Q
                           : o.level == "H" ? QrErrorCorrection::H
                                            : QrErrorCorrection::M;
    code.width = o.width;
    // The tilt is shared between two axes so that the code leans both ways. The squares of 0.6 and
    // 0.8 add up to 1, which keeps the overall lean close to the value asked for: 10 degrees
    // become 6 and 8.
    code.pose = Pose(Vector3(0.0f, 0.0f, o.distance), Quaternion::Euler(o.tilt * 0.6f, o.tilt * 0.8f, o.turn));
    code.inverted = o.inverted;
    code.mirrored = o.mirrored;
    SyntheticCamera camera;
    camera.width = o.pictureWidth;
    camera.height = o.pictureHeight;
    camera.verticalFieldOfView = o.fieldOfView;
    SyntheticPictureOptions options;
    options.blur = o.blur;
    options.noise = o.noise;
    options.lightingGradient = o.lighting;
    options.seed = o.seed;
    SyntheticQrPicture rendered = SyntheticQrPicture::Render(code, camera, options);
    // One code is rendered, so its truth is the first entry.
    const SyntheticQrTruth& truth = rendered.truths[0];
    // This is tested before writing, so a text too long for the symbol leaves no file behind.
    if (!truth.encoded) {
        std::fprintf(stderr, "vontra synth: the text does not fit a QR code\n");
        return 2;
    }
    // Only the pixels are moved out of the rendering. The truth is still read through its
    // reference below, so the rendering itself has to stay alive.
    PictureFile picture{rendered.width, rendered.height, std::move(rendered.pixels)};
    if (!picture.Write(o.output)) {
        std::fprintf(stderr, "vontra synth: cannot write %s\n", o.output.c_str());
        return 2;
    }
    auto point = [](Vector2 v) { return nlohmann::json{{"x", v.x}, {"y", v.y}}; };
    nlohmann::json corners = nlohmann::json::array();
    for (Vector2 c : truth.corners)
        corners.push_back(point(c));
    nlohmann::json line{{"file", o.output},
                        {"content", truth.text},
                        {"dimension", truth.dimension},
                        {"pixelsPerModule", truth.pixelsPerModule},
                        {"inView", truth.inView},
                        {"corners", corners},
                        {"finderCentres",
                         {point(truth.finderCentres[0]), point(truth.finderCentres[1]), point(truth.finderCentres[2])}}};
    // The key is left out when the symbol has no alignment pattern, as in version 1, so a reader
    // must not expect it.
    if (truth.alignmentCentre)
        line["alignmentCentre"] = point(*truth.alignmentCentre);
    std::cout << line.dump() << "\n";
    return 0;
}

}  // namespace

void AddScanCommand(CLI::App& app) {
    // Each of the two commands has its own options object, shared with its callback because
    // parsing takes place after this function returns.
    auto scan = std::make_shared<ScanOptions>();
    CLI::App* command = app.add_subcommand("scan", "Scan pictures (PNG, JPEG, WebP, BMP, GIF, PNM; - for standard input) for a QR code");
    // Being required, the list has at least one entry when RunScan starts.
    command->add_option("IMAGE", scan->images, "Pictures to scan")->required();
    command->add_flag("--json", scan->json, "One JSON object per line per file");
    command->add_option("--annotate", scan->annotate, "Write the picture with the symbol's geometry drawn on it");
    command->add_flag("--no-invert", scan->noInvert, "Do not try the inverted picture");
    command->add_flag("--fast", scan->fast, "Only the tracker's one fast pass (no further passes)");
    command->add_option("--budget", scan->budget,
                        "Seconds per picture for further passes when the fast pass finds nothing")
        ->check(CLI::NonNegativeNumber);
    command->callback([scan] { CommandExitStatus() = RunScan(*scan); });

    auto synth = std::make_shared<SynthOptions>();
    CLI::App* make = app.add_subcommand("synth", "Write a synthetic camera picture of a printed QR code");
    make->add_option("OUT", synth->output, "Picture to write (PNG, or WebP for a name ending .webp)")->required();
    // A CLI validator accepts by returning an empty string; other text is the error shown. The
    // check matters beyond the code itself, because the JSON library throws when it dumps text
    // that is not valid UTF-8.
    make->add_option("--text", synth->text, "Text of the code (UTF-8)")
        ->check(CLI::Validator(
            [](const std::string& text) { return Utf8::IsValid(text) ? std::string() : "the text is not valid UTF-8"; },
            "UTF-8"));
    make->add_option("--version", synth->version, "Symbol version 1-40 (0: as the text needs)")->check(CLI::Range(0, 40));
    make->add_option("--level", synth->level, "Error correction L, M, Q or H");
    make->add_option("--width", synth->width, "Printed width in metres");
    make->add_option("--distance", synth->distance, "Distance from the camera in metres");
    make->add_option("--tilt", synth->tilt, "Tilt of the code in degrees");
    make->add_option("--turn", synth->turn, "Turn of the code in its plane in degrees");
    make->add_option("--picture-width", synth->pictureWidth, "Picture width in pixels")->check(CLI::Range(1, 8192));
    make->add_option("--picture-height", synth->pictureHeight, "Picture height in pixels")->check(CLI::Range(1, 8192));
    make->add_option("--fov", synth->fieldOfView, "Vertical field of view in degrees");
    make->add_option("--blur", synth->blur, "Gaussian blur in pixels");
    make->add_option("--noise", synth->noise, "Sensor noise in 8-bit levels");
    make->add_option("--lighting", synth->lighting, "Share of brightness lost from the left edge to the right one");
    make->add_option("--seed", synth->seed, "Seed of the noise");
    make->add_flag("--inverted", synth->inverted, "Light modules on a dark ground");
    make->add_flag("--mirrored", synth->mirrored, "Print the code mirrored");
    make->callback([synth] { CommandExitStatus() = RunSynth(*synth); });
}
