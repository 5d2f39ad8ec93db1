// Scans a fixed suite of synthetic camera pictures with QrScanner::Scan and with zxing-cpp's
// ReadBarcode, and prints success rates, median times and their ratios from the one run.
// Then a second suite of pictures made to look like those people have (codes cropped to their
// symbol, version 40 at one pixel per module, lossy WebP, photos of paper with perspective,
// blur, shadows and uneven light), read by the thorough scan, the fast scan and zxing-cpp's
// default reader. `--write DIR` also writes that suite's pictures into DIR as WebP files.

#include "Platform/Qr/GlobalHistogramBinarizer.h"
#include "Platform/Qr/LuminanceSource.h"
#include "Platform/Rendering/PictureDecoder.h"
#include "Platform/Qr/QrEncoder.h"
#include "Platform/Rendering/SyntheticQrPicture.h"
#include "Platform/Services/Stopwatch.h"
#include "QrScan/Locator.h"
#include "QrScan/QrScanner.h"

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// The picture size and focal length set how hard the suite is. A 0.1 m code at 0.3 m spans 600 ×
// 0.1 / 0.3 = 200 px, so a version 1 symbol of 21 modules gets about 9.5 px per module. At 1 m it
// spans 60 px, and a version 10 symbol of 57 modules gets barely more than 1 px.
constexpr int kWidth = 745;
constexpr int kHeight = 335;
constexpr float kFocalLength = 600.0f;
constexpr int kRepeats = 3;  // each time is the best of this many runs

struct SuitePicture {
    SyntheticQrPicture picture;
    int version = 0;
};

SyntheticCamera SuiteCamera() {
    SyntheticCamera camera;
    camera.width = kWidth;
    camera.height = kHeight;
    // The renderer takes a vertical angle in degrees, so the focal length in pixels is turned into
    // one: atan(167.5 / 600) is about 15.6°, doubled to 31.2°. The factor 57.29578 converts
    // radians to degrees.
    camera.verticalFieldOfView = 2.0f * std::atan(0.5f * kHeight / kFocalLength) * 57.29578f;
    return camera;
}

/// 480 pictures: versions 1, 3, 6, 10; tilts 0–50°; distances 0.3–1 m; four turns each.
std::vector<SuitePicture> MakeSuite() {
    std::vector<SuitePicture> suite;
    std::uint32_t seed = 1;
    for (int version : {1, 3, 6, 10})
        for (float angle : {0.0f, 10.0f, 20.0f, 30.0f, 40.0f, 50.0f})
            for (float distance : {0.3f, 0.45f, 0.6f, 0.8f, 1.0f})
                for (int turn = 0; turn < 4; ++turn) {
                    SyntheticQrCode code;
                    // Each picture holds its own text, made from the seed that also drives its
                    // noise, so a reader scores only by returning this picture's text. The seed
                    // advances below, after both uses would agree on the same number.
                    code.text = "bench " + std::to_string(seed);
                    code.version = version;
                    code.errorCorrection = QrErrorCorrection::M;
                    code.width = 0.1f;
                    // The value is in radians: 0, 1.2, 2.4 and 3.6 for the four turns. Its sine
                    // and cosine share the tilt between the x and y axes, so at turn 1 a 50° tilt
                    // becomes about 46.6° about x and 18.1° about y. The same angle moves the code
                    // off the picture's centre, and the roll grows by 25° a turn.
                    float axis = turn * 1.2f;  // tilt about a different axis each time
                    code.pose = Pose(Vector3(0.03f * std::cos(axis), 0.02f * std::sin(axis), distance),
                                     Quaternion::Euler(angle * std::sin(axis), angle * std::cos(axis), turn * 25.0f));
                    SyntheticPictureOptions options;
                    options.blur = 0.5f + 0.1f * turn;
                    options.noise = 3.0f;
                    options.seed = seed++;
                    suite.push_back({SyntheticQrPicture::Render(code, SuiteCamera(), options), version});
                }
    return suite;
}

// Takes the fastest of the repeats, since interruptions by the system can only add time. The
// callable really runs kRepeats times, so its side effects must bear repetition, and a result it
// stores is the one of the last run.
double BestMilliseconds(const std::function<void()>& run) {
    double best = INFINITY;
    for (int i = 0; i < kRepeats; ++i) {
        Stopwatch watch = Stopwatch::StartNew();
        run();
        best = std::min(best, watch.ElapsedMilliseconds());
    }
    return best;
}

// The values come by copy because they are sorted here; the caller's list keeps its order. An even
// count averages the two middle values, so 1, 2, 4, 9 gives 3, and an empty list gives NAN rather
// than reading out of range.
double Median(std::vector<double> values) {
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

double Mean(const std::vector<double>& values) {
    double sum = 0.0;
    for (double v : values)
        sum += v;
    // An empty list gives NAN instead of a division by zero.
    return values.empty() ? NAN : sum / static_cast<double>(values.size());
}

/// One way of reading the suite: its name, and whether it decoded a picture's text.
struct Reader {
    const char* name;
    std::function<bool(const SyntheticQrPicture&)> read;
    // The number of pictures read right, raised once per picture however often the timing repeats
    // the read.
    int decoded = 0;
    std::vector<double> times;
};

// Success means the exact text and not just a valid result. It compares with the first truth, so
// the picture must hold a code. The view points into the picture's own pixels, which must outlive
// the call.
bool ZXingReads(const SyntheticQrPicture& picture, ZXing::DecodeHints hints) {
    // The rows come bottom first: a negative row stride shows zxing-cpp the picture upright.
    const std::uint8_t* top = reinterpret_cast<const std::uint8_t*>(picture.pixels.data()) +
                              static_cast<std::size_t>(picture.height - 1) * picture.width * 4;
    ZXing::ImageView view(top, picture.width, picture.height, ZXing::ImageFormat::RGBX, -picture.width * 4);
    ZXing::Result result = ZXing::ReadBarcode(view, hints.setFormats(ZXing::BarcodeFormat::QRCode));
    return result.isValid() && result.text() == picture.truths[0].text;
}

/// The dimension that the finder patterns' module size gives for a scanned symbol.
int MeasuredDimension(const SyntheticQrPicture& picture, const QrScan::QRLocation& position) {
    // Binarizes the picture anew and measures from the corner positions the scan reported, without
    // using the dimension the scan stored. The two can then be checked against the truth
    // separately. Only the first value of the returned pair, the dimension, is kept.
    const LuminanceSource source = LuminanceSource::FromColor32(picture.pixels, picture.width, picture.height);
    GlobalHistogramBinarizer binarizer(source);
    return QrScan::Locator::ComputeDimension(position.topLeft, position.topRight, position.bottomLeft,
                                             binarizer.GetBlackMatrix())
        .first;
}


/// A picture of the second suite: what it shows and the text it holds.
struct WorldPicture {
    // Groups the results: the table has one column per kind, and each reader counts its right
    // answers under this key.
    std::string kind;
    std::string name;
    SyntheticQrPicture picture;
    // Stays empty for the other kinds, which is how WriteWorldSuite knows that it has to encode
    // the picture itself.
    std::vector<std::uint8_t> webp;  // the file's bytes for the WebP pictures
};

/// A code seen square on and cropped to `quiet` modules of its sheet: `scale` pixels per module.
SyntheticQrPicture FlatCode(const std::string& text, int version, float scale, float quiet,
                            const SyntheticPictureOptions& options) {
    SyntheticQrCode code;
    code.text = text;
    code.version = version;
    code.width = 0.1f;
    code.margin = std::max(quiet, 0.0f) + 2.0f;  // the sheet goes on beyond the crop
    code.pose = Pose(Vector3(0.0f, 0.0f, 0.3f), Quaternion::identity());
    const int dimension = QrEncoder::DimensionOf(version);
    // The side counts the symbol and the quiet zone on both sides. Version 2 has 25 modules, so
    // one quiet module at 3 px per module gives (25 + 2) × 3 = 81 px.
    const float side = (dimension + 2.0f * quiet) * scale;
    SyntheticCamera camera;
    camera.width = static_cast<int>(std::lround(side));
    camera.height = camera.width;
    // Chosen so that the 0.1 m code at 0.3 m covers exactly dimension × scale pixels. For 25
    // modules at 3 px the focal length is 225 px, and 225 × 0.1 / 0.3 = 75 px. A change to the
    // code's width or distance above must be made here too.
    const float focal = dimension * scale * 0.3f / 0.1f;
    // Uses the rounded height, so rounding the picture's side moves only the crop and leaves the
    // pixels per module as asked.
    camera.verticalFieldOfView = 2.0f * std::atan(0.5f * camera.height / focal) * 57.29578f;
    return SyntheticQrPicture::Render(code, camera, options);
}

/// Darkens the picture beyond a soft line through (cx, cy) at `degrees`, by `depth` (0–1).
void CastShadow(SyntheticQrPicture& picture, float cx, float cy, float degrees, float depth, float softness) {
    // The vector (nx, ny) is the line's normal and points into the shadow, with x to the right and
    // y downwards. At 0 degrees the line is upright and the right side darkens.
    const float nx = std::cos(degrees / 57.29578f);
    const float ny = std::sin(degrees / 57.29578f);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const float side = ((x - cx) * nx + (y - cy) * ny) / softness;
            // A logistic step from 1 on the lit side to 1 - depth in full shadow. With a depth of
            // 0.55 the line itself gets 0.725 and the far side 0.45; `softness` is the pixel
            // distance over which the exponent changes by one, so larger values widen the edge.
            const float shade = 1.0f - depth / (1.0f + std::exp(-side));
            // The row index is flipped because y counts from the top here while the pixels are
            // stored bottom row first.
            Color32& c = picture.pixels[static_cast<std::size_t>(picture.height - 1 - y) * picture.width + x];
            c = Color32(static_cast<std::uint8_t>(c.r * shade), static_cast<std::uint8_t>(c.g * shade),
                        static_cast<std::uint8_t>(c.b * shade), 255);
        }
}

/// A photo of a printed code: `width` × `height` pixels, a 60° vertical field of view.
SyntheticQrPicture Photo(const std::string& text, int version, int width, int height, float distance, float tilt,
                         float turn, const SyntheticPictureOptions& options, bool inverted = false) {
    SyntheticQrCode code;
    code.text = text;
    code.version = version;
    code.width = 0.1f;
    code.inverted = inverted;
    // The factors 0.8 and 0.6 have squares that add up to 1, so the combined tilt stays close to
    // `tilt` while both axes take part. A tilt of 45 becomes 36° and 27°, together about 44°.
    code.pose = Pose(Vector3(0.01f, -0.005f, distance), Quaternion::Euler(tilt * 0.8f, tilt * 0.6f, turn));
    SyntheticCamera camera;
    camera.width = width;
    camera.height = height;
    camera.verticalFieldOfView = 60.0f;
    return SyntheticQrPicture::Render(code, camera, options);
}

std::vector<WorldPicture> MakeWorldSuite() {
    std::vector<WorldPicture> suite;
    // One counter runs through all the kinds below, and noise, texts and some of the photo
    // settings come from it. Adding or removing a picture therefore changes those after it, and
    // results are comparable only between runs of the same suite.
    std::uint32_t seed = 1000;
    auto add = [&](std::string kind, SyntheticQrPicture picture) {
        // The name is built before `kind` is moved from. The number counts across all kinds, which
        // keeps the names distinct as file names: the tight crops take 1 to 24 and the next kind
        // starts at 25.
        const std::string name = kind + "-" + std::to_string(suite.size() + 1);
        suite.push_back({std::move(kind), name, std::move(picture), {}});
    };
    // Codes cropped to their symbol: none to one module of the quiet zone, 2–8 px per module.
    for (float quiet : {0.0f, 0.5f, 1.0f})
        for (float scale : {2.0f, 3.0f, 5.0f, 8.0f})
            for (int version : {2, 6}) {
                SyntheticPictureOptions options;
                options.blur = 0.3f + 0.1f * scale;
                options.noise = 3.0f;
                options.seed = seed++;
                // The seed has already advanced, so the text carries the number after the noise
                // seed: the first picture has noise seed 1000 and text "c1001". The other kinds
                // with a code number their texts the same way.
                add("tight-crop", FlatCode("c" + std::to_string(seed), version, scale, quiet, options));
            }
    // Version 40 at one pixel per module, as a generator writes it: crisp, or slightly soft.
    for (float blur : {0.0f, 0.3f})
        for (float quiet : {4.0f, 1.0f}) {
            // Version 40 has 177 modules, so the pictures are 185 px wide with four quiet modules
            // and 179 px with one. The lighting gradient is turned off because these stand for
            // generated files and not photos.
            SyntheticPictureOptions options;
            options.blur = blur;
            options.noise = 1.0f;
            options.lightingGradient = 0.0f;
            options.seed = seed++;
            add("v40-1px", FlatCode("v40-" + std::to_string(seed), 40, 1.0f, quiet, options));
        }
    // Photos of paper: perspective, blur, noise, a lighting gradient and a shadow across.
    const struct {
        int width, height;
    } sizes[] = {{1600, 1200}, {1280, 720}};
    // The hardest size here is version 10 at 0.45 m in 1280 × 720. The focal length is 360 / tan
    // 30°, about 624 px, so the code spans about 139 px and a module about 2.4 px before tilt and
    // blur.
    for (const auto& size : sizes)
        for (int version : {3, 6, 10})
            for (float tilt : {0.0f, 25.0f, 45.0f})
                for (float distance : {0.25f, 0.45f}) {
                    SyntheticPictureOptions options;
                    // The remainders vary the settings without further loops: blur takes 0.8, 1.3
                    // or 1.8 and the gradient below 0.3 to 0.7. The first photo has seed 1028,
                    // which gives a blur of 1.8 and a gradient of 0.6.
                    options.blur = 0.8f + 0.5f * (seed % 3);
                    options.noise = 6.0f;
                    options.lightingGradient = 0.3f + 0.1f * (seed % 5);
                    options.seed = seed++;
                    SyntheticQrPicture picture = Photo("p" + std::to_string(seed), version, size.width,
                                                       size.height, distance, tilt, 10.0f * (seed % 7), options);
                    // This sees the advanced seed, as the turn above does, so every second photo
                    // gets a shadow. Odd seeds leave a remainder of 1, 3 or 5 by six, so the
                    // shadow's angle is 30°, 90° or 150°.
                    if (seed % 2)
                        CastShadow(picture, size.width * 0.5f, size.height * 0.5f, 30.0f * (seed % 6), 0.55f,
                                   size.width / 60.0f);
                    add("photo", std::move(picture));
                }
    // The same kind of photos saved as lossy WebP.
    for (int version : {3, 6})
        for (float tilt : {10.0f, 35.0f})
            for (int quality : {50, 75}) {
                SyntheticPictureOptions options;
                options.blur = 1.0f;
                options.noise = 5.0f;
                options.lightingGradient = 0.4f;
                options.seed = seed++;
                SyntheticQrPicture picture = Photo("w" + std::to_string(seed), version, 1280, 720, 0.35f, tilt,
                                                   15.0f, options);
                // The encoder gets its rows from the top down, the reverse of the order in which
                // the picture stores them, so they are gathered through At first.
                DecodedPicture topFirst{picture.width, picture.height, {}};
                for (int y = 0; y < picture.height; ++y)
                    for (int x = 0; x < picture.width; ++x)
                        topFirst.pixels.push_back(picture.At(x, y));
                std::vector<std::uint8_t> bytes = EncodeWebP(topFirst, false, static_cast<float>(quality));
                // The picture is decoded again so that the readers see the pixels as compression
                // left them, not the clean rendering.
                Result<DecodedPicture> decoded = DecodePicture(bytes);
                // A failed round trip drops the picture. The seed has advanced already, so later
                // pictures keep their content, though their numbers in the names move down by one.
                if (!decoded)
                    continue;
                // Copies the decoded rows back in reverse order, since the picture keeps its
                // bottom row first. The picture's truths stay as rendered, and the scoring needs
                // them.
                for (int y = 0; y < picture.height; ++y)
                    std::memcpy(&picture.pixels[static_cast<std::size_t>(picture.height - 1 - y) * picture.width],
                                &decoded->pixels[static_cast<std::size_t>(y) * picture.width],
                                static_cast<std::size_t>(picture.width) * sizeof(Color32));
                add("webp", std::move(picture));
                // The entry just added keeps the encoded bytes, so the file written out is the
                // very one whose pixels were read and not a second encoding. This has to follow
                // the `add` above, which makes it the last entry.
                suite.back().webp = std::move(bytes);
            }
    // Light modules on a dark ground (zxing-cpp 1.4 has no inverted reading).
    for (int version : {3, 6})
        for (float tilt : {0.0f, 30.0f}) {
            SyntheticPictureOptions options;
            options.blur = 1.0f;
            options.noise = 5.0f;
            options.seed = seed++;
            add("inverted", Photo("i" + std::to_string(seed), version, 1280, 720, 0.3f, tilt, 5.0f, options, true));
        }
    // Pictures without a code (a wall, shadows, blur): read right when nothing is read.
    const struct {
        int width, height;
    } plainSizes[] = {{1600, 1200}, {1280, 720}, {745, 335}};
    for (const auto& size : plainSizes)
        for (int variant = 0; variant < 4; ++variant) {
            SyntheticPictureOptions options;
            options.blur = 0.6f + 0.5f * variant;
            options.noise = 3.0f + 2.0f * variant;
            options.lightingGradient = 0.2f + 0.1f * variant;
            options.seed = seed++;
            SyntheticCamera camera;
            camera.width = size.width;
            camera.height = size.height;
            camera.verticalFieldOfView = 60.0f;
            camera.pose = Pose(Vector3(0.1f * variant, 0.0f, 0.0f), Quaternion::Euler(5.0f * variant, 20.0f * variant, 0.0f));
            // Rendering no codes leaves `truths` empty, and RunWorldSuite tells pictures without a
            // code by exactly that. Code that reads truths[0] must not be given these.
            SyntheticQrPicture picture = SyntheticQrPicture::Render(std::vector<SyntheticQrCode>{}, camera, options);
            if (variant % 2)
                CastShadow(picture, size.width * 0.4f, size.height * 0.6f, 40.0f * variant, 0.5f, size.width / 50.0f);
            add("no-code", std::move(picture));
        }
    return suite;
}

void WriteWorldSuite(const std::vector<WorldPicture>& suite, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const WorldPicture& entry : suite) {
        std::vector<std::uint8_t> bytes = entry.webp;
        // Pictures that came through WebP already have their bytes, which are written unchanged.
        // The others are encoded here, again from the top row down.
        if (bytes.empty()) {
            DecodedPicture topFirst{entry.picture.width, entry.picture.height, {}};
            for (int y = 0; y < entry.picture.height; ++y)
                for (int x = 0; x < entry.picture.width; ++x)
                    topFirst.pixels.push_back(entry.picture.At(x, y));
            bytes = EncodeWebP(topFirst, true);
        }
        std::ofstream(folder / (entry.name + ".webp"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::printf("wrote %zu pictures to %s\n", suite.size(), folder.string().c_str());
}

/// One reader of the second suite: what it read right, what it read wrong, its times.
struct WorldReader {
    const char* name;
    std::function<std::optional<std::string>(const SyntheticQrPicture&)> read;
    // Right answers by kind. For pictures without a code the right answer is to read nothing.
    std::map<std::string, int> decoded;
    // Counts texts that differ from the truth and any text from a picture without a code. A code
    // that is merely missed counts neither here nor in `decoded`.
    int wrong = 0;
    std::vector<double> times;          // pictures with a code
    std::vector<double> codelessTimes;  // pictures without one
};

// Returns the text rather than a yes or no, unlike ZXingReads, so that the caller can tell a
// misread from a miss.
std::optional<std::string> ZXingDefault(const SyntheticQrPicture& picture) {
    const std::uint8_t* top = reinterpret_cast<const std::uint8_t*>(picture.pixels.data()) +
                              static_cast<std::size_t>(picture.height - 1) * picture.width * 4;
    ZXing::ImageView view(top, picture.width, picture.height, ZXing::ImageFormat::RGBX, -picture.width * 4);
    ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    if (!result.isValid())
        return std::nullopt;
    return result.text();
}

void RunWorldSuite(const char* writeFolder) {
    std::printf("\nRendering the suite of real-world-like pictures...\n");
    const std::vector<WorldPicture> suite = MakeWorldSuite();
    if (writeFolder)
        WriteWorldSuite(suite, writeFolder);

    // The order matters: the thorough scan must come first, because the closing lines take its
    // counts from readers[0], and zxing-cpp must come last, because the ratios use readers.back()
    // as their base.
    std::vector<WorldReader> readers;
    int stoppedEarly = 0;  // thorough scans that stopped after the fast pass: nothing like a finder
    readers.push_back({"QrScanner::ScanThorough (vontra scan)", [&stoppedEarly](const SyntheticQrPicture& p) {
                           QrScan::ThoroughScanStats stats;
                           auto r = QrScan::QrScanner::ScanThorough(p.pixels, p.width, p.height, true, 1.0, &stats);
                           stoppedEarly += stats.stoppedEarly ? 1 : 0;
                           return r ? std::optional<std::string>(r->content) : std::nullopt;
                       }});
    readers.push_back({"QrScanner::Scan (vontra scan --fast)", [](const SyntheticQrPicture& p) {
                           auto r = QrScan::QrScanner::Scan(p.pixels, p.width, p.height, true);
                           return r ? std::optional<std::string>(r->content) : std::nullopt;
                       }});
    readers.push_back({"zxing ReadBarcode, default hints", ZXingDefault});

    std::map<std::string, int> counts;
    for (const WorldPicture& entry : suite) {
        ++counts[entry.kind];
        const bool codeless = entry.picture.truths.empty();
        const std::string truth = codeless ? std::string() : entry.picture.truths[0].text;
        for (WorldReader& reader : readers) {
            std::optional<std::string> text;
            // The clock covers the read alone, and the comparison with the truth comes after it
            // has been noted. Each picture is read once, which also keeps `stoppedEarly` at one
            // count per picture.
            Stopwatch watch = Stopwatch::StartNew();
            text = reader.read(entry.picture);
            (codeless ? reader.codelessTimes : reader.times).push_back(watch.ElapsedMilliseconds());
            // The conditional splits the whole test: without a code, no text is right; with one,
            // the text must be there and match. What falls through with a text is wrong, and a
            // missed code reaches neither branch.
            if (codeless ? !text : text && *text == truth)
                ++reader.decoded[entry.kind];
            else if (text)
                ++reader.wrong;
        }
    }

    std::printf("\n%zu pictures:", suite.size());
    for (const auto& [kind, count] : counts)
        std::printf(" %s %d,", kind.c_str(), count);
    std::printf(" (times: one run each)\n\n%-40s", "reader");
    for (const auto& [kind, count] : counts)
        std::printf(" %11s", kind.c_str());
    std::printf(" %7s %6s %10s %9s\n", "all", "wrong", "median ms", "mean ms");
    for (const WorldReader& reader : readers) {
        std::printf("%-40s", reader.name);
        int all = 0;
        for (const auto& [kind, count] : counts) {
            // A kind the reader never got right has no entry, and `at` would throw for it, so its
            // presence is checked first.
            const int read = reader.decoded.count(kind) ? reader.decoded.at(kind) : 0;
            all += read;
            std::printf(" %5d of %2d", read, count);
        }
        std::printf(" %7d %6d %10.2f %9.2f\n", all, reader.wrong, Median(reader.times), Mean(reader.times));
    }
    // Side by side with zxing-cpp (the last reader), in this run.
    const WorldReader& zxing = readers.back();
    std::printf("\nmean time against zxing-cpp's: pictures with a code");
    for (std::size_t i = 0; i + 1 < readers.size(); ++i)
        std::printf("  %s %.2f x", readers[i].name, Mean(readers[i].times) / Mean(zxing.times));
    std::printf("\n                               pictures without a code");
    for (std::size_t i = 0; i + 1 < readers.size(); ++i)
        std::printf("  %s %.2f x (%.2f against %.2f ms)", readers[i].name,
                    Mean(readers[i].codelessTimes) / Mean(zxing.codelessTimes), Mean(readers[i].codelessTimes),
                    Mean(zxing.codelessTimes));
    std::printf("\nthe thorough scan stopped after the fast pass on %d pictures (%zu without a code)", stoppedEarly,
                readers[0].codelessTimes.size());
    std::printf("\n(the read counts of the pictures without a code count those where nothing was read; the median "
                "and mean above are over the pictures with a code)\n");
}

}  // namespace

int main(int argc, char** argv) {
    const char* writeFolder = nullptr;
    bool worldOnly = false;
    for (int i = 1; i < argc; ++i) {
        // The option takes the next argument as its folder. If it stands last it is ignored, the
        // folder stays null and nothing is written.
        if (std::string(argv[i]) == "--write" && i + 1 < argc)
            writeFolder = argv[++i];
        else if (std::string(argv[i]) == "--world")
            worldOnly = true;
    }
    // Skips the first suite and its timing, and runs only the second one.
    if (worldOnly) {
        RunWorldSuite(writeFolder);
        return 0;
    }
    std::printf("Rendering the suite...\n");
    const std::vector<SuitePicture> suite = MakeSuite();

    int dimensionWrong = 0;
    int measuredWrong = 0;  // the dimension measured from the finder patterns alone
    int scanned = 0;
    // The positions are used below: readers[0] feeds the density and dimension counts, and
    // readers[2] is the reference for the "vs default" column. A new reader belongs at the end.
    std::vector<Reader> readers;
    readers.push_back({"QrScanner::Scan, try-inverted off", [&](const SyntheticQrPicture& p) {
                           auto result = QrScan::QrScanner::Scan(p.pixels, p.width, p.height, false);
                           return result && result->content == p.truths[0].text;
                       }});
    readers.push_back({"QrScanner::Scan, try-inverted on", [](const SyntheticQrPicture& p) {
                           auto result = QrScan::QrScanner::Scan(p.pixels, p.width, p.height, true);
                           return result && result->content == p.truths[0].text;
                       }});
    readers.push_back({"zxing ReadBarcode, default hints", [](const SyntheticQrPicture& p) {
                           return ZXingReads(p, ZXing::DecodeHints());
                       }});
    readers.push_back({"zxing ReadBarcode, GlobalHistogram", [](const SyntheticQrPicture& p) {
                           return ZXingReads(p, ZXing::DecodeHints().setBinarizer(ZXing::Binarizer::GlobalHistogram));
                       }});

    int dense = 0;         // pictures with at least 4.5 pixels per module
    int denseDecoded = 0;  // of those, read by Scan with try-inverted off
    std::vector<double> passTimes;
    // Writing each sum to a volatile keeps the compiler from removing the plain pass as unused
    // work, which would make its time meaningless.
    volatile std::uint64_t sink = 0;
    for (const SuitePicture& entry : suite) {
        const SyntheticQrPicture& picture = entry.picture;
        for (Reader& reader : readers) {
            bool ok = false;
            // `ok` is overwritten on every repeat and holds the last run's answer, so a picture
            // counts once in `decoded` although it is read three times.
            reader.times.push_back(BestMilliseconds([&] { ok = reader.read(picture); }));
            reader.decoded += ok;
            if (&reader == &readers[0]) {
                if (picture.truths[0].pixelsPerModule >= 4.5f) {
                    ++dense;
                    denseDecoded += ok;
                }
                if (ok) {
                    // The reader returns only whether it succeeded, so the scan is repeated
                    // outside the timing to get the symbol's position. The dereference below
                    // relies on the same pixels and the same flag giving a result again.
                    auto result = QrScan::QrScanner::Scan(picture.pixels, picture.width, picture.height, false);
                    ++scanned;
                    dimensionWrong += result->position.dimension != picture.truths[0].dimension;
                    measuredWrong += MeasuredDimension(picture, result->position) != picture.truths[0].dimension;
                }
            }
        }
        // The memory-bound floor: one plain pass over the picture's bytes.
        passTimes.push_back(BestMilliseconds([&] {
            // Adds up all four channels byte by byte, 745 × 335 × 4 = 998 300 bytes a picture, as
            // a yardstick for the readers' times.
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(picture.pixels.data());
            std::uint64_t sum = 0;
            for (std::size_t i = 0; i < picture.pixels.size() * 4; ++i)
                sum += bytes[i];
            sink = sink + sum;
        }));
    }

    const double reference = Median(readers[2].times);
    std::printf("\n%zu pictures of %d x %d, f = %.0f px, 0.1 m code, versions 1/3/6/10, tilts 0-50 deg, "
                "0.3-1 m, blur 0.5-0.8 px, noise 3 levels; times are medians of the best of %d runs\n\n",
                suite.size(), kWidth, kHeight, kFocalLength, kRepeats);
    std::printf("%-38s %9s %12s %12s\n", "reader", "decoded", "median ms", "vs default");
    for (const Reader& reader : readers) {
        double median = Median(reader.times);
        // Starting with 100.0 makes the share a floating-point division; two integers would give 0
        // for any reader short of all pictures. The last column is 1.00 for the default reader
        // itself and above 1 for slower ones.
        std::printf("%-38s %8.1f%% %12.3f %12.2f\n", reader.name, 100.0 * reader.decoded / suite.size(), median,
                    median / reference);
    }
    double pass = Median(passTimes);
    std::printf("%-38s %9s %12.3f %12.2f\n", "one plain pass over the pixels", "-", pass, pass / reference);

    std::printf("\npictures with >= 4.5 px per module: %d, read by Scan (try-inverted off): %d\n", dense,
                denseDecoded);
    std::printf("Scan results whose dimension differs from the symbol's: %d of %d (measured from the finder "
                "patterns alone: %d)\n",
                dimensionWrong, scanned, measuredWrong);

    // The cost of try-inverted where there is nothing to find.
    std::vector<double> off, on;
    // Both settings scan the same forty pictures, which differ only in their noise seed, so the
    // ratio of the medians shows what the try-inverted flag costs.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SyntheticPictureOptions options;
        options.noise = 3.0f;
        options.seed = seed;
        const SyntheticQrPicture empty = SyntheticQrPicture::Render(std::vector<SyntheticQrCode>{}, SuiteCamera(), options);
        off.push_back(BestMilliseconds([&] { (void)QrScan::QrScanner::Scan(empty.pixels, empty.width, empty.height, false); }));
        on.push_back(BestMilliseconds([&] { (void)QrScan::QrScanner::Scan(empty.pixels, empty.width, empty.height, true); }));
    }
    std::printf("pictures without a code (40): Scan median %.3f ms with try-inverted off, %.3f ms on (x %.2f)\n",
                Median(off), Median(on), Median(on) / Median(off));

    RunWorldSuite(writeFolder);
    return 0;
}
