/*
 * Renders flat printed codes by following a ray from the camera through each picture point.
 * RenderInto leads: DrawnCodes encodes the codes, records their truths and keeps those facing the
 * camera, Levels samples them over a grey background, Blur softens the result, and WritePixels
 * adds tint and noise. One NoiseSource runs through it, giving the background its phases first and
 * the pixels their noise after, so the order of draws is part of the picture. Coordinates run from
 * the top left with y down, but pixels are stored bottom row first. The truths use the camera's
 * Project, the inverse of the rays in ViewPlane.
 */
#include "Platform/Rendering/SyntheticQrPicture.h"

#include "Platform/Math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

/// A plane of the world seen through the camera: for a picture point p = (x, y, 1), the
/// plane's local coordinates are (A·p / C·p, B·p / C·p); the point lies on the visible face
/// when `facing` and C·p > 0, and C·p grows as the plane comes nearer along the ray.
struct PlaneView {
    double a[3] = {};
    double b[3] = {};
    double c[3] = {};
    double distance = 0.0;  // from the camera to the plane along its normal
    bool facing = false;
};

// Widens each factor before multiplying, so the products and their sum keep double precision.
double Dot(Vector3 a, Vector3 b) {
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
}

// Prepares the plane so that a picture point costs three short sums and a division. A ray with
// direction d meets the plane at t = distance / (normal·d), and its local x there is offsetX + t ×
// (axisX·d); multiplying through by normal·d gives coefficients linear in the picture point.
PlaneView ViewPlane(const Pose& plane, const SyntheticCamera& camera) {
    const double f = camera.FocalLength();
    const double cx = camera.width * 0.5;
    const double cy = camera.height * 0.5;
    // World ray direction of picture point (x, y): x·col0 + y·col1 + col2.
    const Quaternion& r = camera.pose.rotation;
    // The first two columns are the change of direction per pixel, negative for y because picture
    // rows run downwards; the third is the ray of the picture's corner (0, 0). Before rotation the
    // rays have z = 1, so t is the depth along the camera's forward axis.
    Vector3 columns[3] = {r * Vector3(static_cast<float>(1.0 / f), 0.0f, 0.0f),
                          r * Vector3(0.0f, static_cast<float>(-1.0 / f), 0.0f),
                          r * Vector3(static_cast<float>(-cx / f), static_cast<float>(cy / f), 1.0f)};
    Vector3 normal = plane.rotation * Vector3::forward();
    Vector3 axisX = plane.rotation * Vector3::right();
    Vector3 axisY = plane.rotation * Vector3::up();
    Vector3 fromPlane = camera.pose.position - plane.position;

    PlaneView view;
    // Positive when the camera is on the printed side: from the origin, an unrotated plane at z =
    // 0.5 has fromPlane z = -0.5 and a distance of 0.5.
    view.distance = -Dot(normal, fromPlane);
    view.facing = view.distance > 0.0;  // the printed face looks towards local −z
    double offsetX = Dot(axisX, fromPlane);
    double offsetY = Dot(axisY, fromPlane);
    for (int k = 0; k < 3; ++k) {
        view.c[k] = Dot(normal, columns[k]);
        view.a[k] = offsetX * view.c[k] + view.distance * Dot(axisX, columns[k]);
        view.b[k] = offsetY * view.c[k] + view.distance * Dot(axisY, columns[k]);
    }
    return view;
}

/// Deterministic normal deviates (splitmix64 and Box–Muller), the same on every platform.
class NoiseSource {
public:
    explicit NoiseSource(std::uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

    // Uses the top 53 bits, as many as a double holds. The added half keeps the result above 0, so
    // the logarithm in Normal stays finite.
    double Uniform() {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return (static_cast<double>(z >> 11) + 0.5) * (1.0 / 9007199254740992.0);
    }

    // Each pair of uniform draws yields two deviates; the second is kept for the next call. The
    // radius must be drawn before the angle, or the same seed gives another picture.
    double Normal() {
        if (_hasSpare) {
            _hasSpare = false;
            return _spare;
        }
        double radius = std::sqrt(-2.0 * std::log(Uniform()));
        double angle = 2.0 * 3.14159265358979323846 * Uniform();
        _spare = radius * std::sin(angle);
        _hasSpare = true;
        return radius * std::cos(angle);
    }

private:
    std::uint64_t _state;
    double _spare = 0.0;
    bool _hasSpare = false;
};

// Grey levels before light, tint and noise. Paper leaves some room below 255: its red channel
// comes to 222 × 1.02, about 226.
constexpr double kInk = 32.0;
constexpr double kPaper = 222.0;

// A code ready for sampling. The widths are in world units within the code's plane, and halfSheet
// includes the blank margin around the modules. The bounding box leaves out its right column and
// bottom row.
struct DrawnCode {
    PlaneView view;
    BitMatrix modules;
    double halfWidth = 0.0;
    double halfSheet = 0.0;
    double width = 0.0;
    bool inverted = false;
    bool mirrored = false;
    // The sheet's bounding box in the picture, in whole pixels.
    int left = 0, top = 0, right = 0, bottom = 0;
};

/// Bounds the pixels on which a sheet of half-width `half` at `pose` may appear: the whole
/// picture when a corner lies behind the camera.
void BoundSheet(DrawnCode& d, const Pose& pose, const SyntheticCamera& camera) {
    // The whole picture is set first, so that the early return below leaves a valid box: a corner
    // behind the camera has no projection to bound with.
    d.left = 0;
    d.top = 0;
    d.right = camera.width;
    d.bottom = camera.height;
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    const float half = static_cast<float>(d.halfSheet);
    for (float sx : {-half, half})
        for (float sy : {-half, half}) {
            std::optional<Vector2> p = camera.Project(pose.position + pose.rotation * Vector3(sx, sy, 0.0f));
            if (!p)
                return;
            minX = std::min(minX, p->x);
            minY = std::min(minY, p->y);
            maxX = std::max(maxX, p->x);
            maxY = std::max(maxY, p->y);
        }
    // One pixel is added on each side against rounding: corners from 10.4 to 20.2 give left 9 and
    // right 22, so columns 9 to 21 are tested. A sheet outside the picture ends with an empty box.
    d.left = std::clamp(static_cast<int>(std::floor(minX)) - 1, 0, camera.width);
    d.top = std::clamp(static_cast<int>(std::floor(minY)) - 1, 0, camera.height);
    d.right = std::clamp(static_cast<int>(std::ceil(maxX)) + 1, 0, camera.width);
    d.bottom = std::clamp(static_cast<int>(std::ceil(maxY)) + 1, 0, camera.height);
}

// A Gaussian blur in two passes, rows then columns, which gives the same result as a square kernel
// with far fewer products. Beyond the edges the edge pixel is repeated, and the edges are those of
// the window passed in, not of the full picture.
void Blur(std::vector<float>& levels, int width, int height, float sigma) {
    if (sigma <= 0.0f || width == 0 || height == 0)
        return;
    // Three sigmas on each side hold nearly the whole curve: a sigma of 0.7 gives a radius of 3
    // and seven weights.
    int radius = std::max(1, static_cast<int>(std::ceil(3.0f * sigma)));
    std::vector<float> kernel(2 * radius + 1);
    float sum = 0.0f;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[i + radius] = std::exp(-0.5f * i * i / (sigma * sigma));
    // The weights must add up to 1, or blurring would change the brightness of even areas.
    for (float& k : kernel)
        k /= sum;
    // The first pass needs its own buffer: written in place, it would read neighbours it had
    // already blurred.
    std::vector<float> pass(levels.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float value = 0.0f;
            for (int i = -radius; i <= radius; ++i)
                value += kernel[i + radius] * levels[static_cast<std::size_t>(y) * width + std::clamp(x + i, 0, width - 1)];
            pass[static_cast<std::size_t>(y) * width + x] = value;
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float value = 0.0f;
            for (int i = -radius; i <= radius; ++i)
                value += kernel[i + radius] * pass[static_cast<std::size_t>(std::clamp(y + i, 0, height - 1)) * width + x];
            levels[static_cast<std::size_t>(y) * width + x] = value;
        }
}

// Fills the truth in stages: ModuleToPicture reads the pose, width, mirroring, camera and
// dimension from the truth itself, so these are set before the first corner is asked for. A code
// without modules keeps just the description and encoded = false.
SyntheticQrTruth TruthOf(const SyntheticQrCode& code, const BitMatrix& modules, const std::string& text,
                         const SyntheticCamera& camera) {
    SyntheticQrTruth truth;
    truth.text = text;
    truth.pose = code.pose;
    truth.printedWidth = code.width;
    truth.mirrored = code.mirrored;
    truth.camera = camera;
    truth.encoded = !modules.empty();
    if (!truth.encoded)
        return truth;
    int n = modules.width();
    truth.dimension = n;
    truth.version = QrEncoder::VersionOf(n);

    const float d = static_cast<float>(n);
    const Vector2 cornerModules[4] = {{0, 0}, {d, 0}, {d, d}, {0, d}};
    // Says that the four corners project inside the picture. It doesn't test which face is seen or
    // whether another sheet covers the code.
    truth.inView = true;
    float perimeter = 0.0f;
    for (int i = 0; i < 4; ++i) {
        std::optional<Vector2> p = truth.ModuleToPicture(cornerModules[i].x, cornerModules[i].y);
        if (!p) {
            truth.inView = false;
            continue;
        }
        truth.corners[i] = *p;
        if (p->x < 0 || p->y < 0 || p->x > camera.width || p->y > camera.height)
            truth.inView = false;
    }
    for (int i = 0; i < 4; ++i)
        perimeter += Vector2::Distance(truth.corners[i], truth.corners[(i + 1) % 4]);
    // The mean side length over the number of modules: a 21-module code with sides of 210 pixels
    // gives 840 / 84 = 10. A corner that can't be projected enters with its initial value, so
    // check inView before relying on this.
    truth.pixelsPerModule = perimeter / (4.0f * d);
    // A finder pattern is 7 modules wide, so its centre lies 3.5 modules in from both edges.
    const Vector2 finders[3] = {{3.5f, 3.5f}, {d - 3.5f, 3.5f}, {3.5f, d - 3.5f}};
    for (int i = 0; i < 3; ++i)
        truth.finderCentres[i] = truth.ModuleToPicture(finders[i].x, finders[i].y).value_or(Vector2());
    // Version 1 has no alignment pattern. For version 2, with 25 modules, the point is (18.5,
    // 18.5), the middle of module 18.
    if (truth.version >= 2)
        truth.alignmentCentre = truth.ModuleToPicture(d - 6.5f, d - 6.5f);
    return truth;
}

/// The codes that can be seen, each with its modules and the pixels its sheet may cover; the
/// truth of every code, seen or not, goes to `truths`.
std::vector<DrawnCode> DrawnCodes(const std::vector<SyntheticQrCode>& codes, const SyntheticCamera& camera,
                                  std::vector<SyntheticQrTruth>& truths) {
    std::vector<DrawnCode> drawn;
    for (const SyntheticQrCode& code : codes) {
        // Ready-made modules win, and the text is then just their label. Otherwise a version above
        // 0 asks for a text that fits it. An empty text gives no modules, so the code is left
        // undrawn.
        std::string text = code.modules           ? code.text
                           : code.version > 0 ? QrEncoder::TextForVersion(code.version, code.errorCorrection, code.text)
                                              : code.text;
        BitMatrix modules = code.modules ? *code.modules
                            : text.empty() ? BitMatrix()
                                           : QrEncoder::Encode(text, code.errorCorrection);
        // Recorded before either test that can drop the code, so that truths has one entry per
        // code in the same order.
        truths.push_back(TruthOf(code, modules, text, camera));
        if (modules.empty())
            continue;
        DrawnCode d;
        d.view = ViewPlane(code.pose, camera);
        d.width = code.width;
        d.halfWidth = code.width * 0.5;
        // The margin is counted in modules: a code 0.05 wide with 25 modules and a margin of 4 has
        // a sheet half-width of 0.025 + 0.008 = 0.033.
        d.halfSheet = d.halfWidth + code.margin * code.width / modules.width();
        d.inverted = code.inverted;
        d.mirrored = code.mirrored;
        // Moved only after the truth and the sheet's width have read the modules, as they are gone
        // from the local variable afterwards.
        d.modules = std::move(modules);
        BoundSheet(d, code.pose, camera);
        if (d.view.facing)
            drawn.push_back(std::move(d));
    }
    return drawn;
}

/// The softly varying grey behind the codes, its phases the first three draws of the noise.
class Background {
public:
    explicit Background(NoiseSource& random)
        : _phase1(random.Uniform() * 6.283), _phase2(random.Uniform() * 6.283), _phase3(random.Uniform() * 6.283) {}

    // Stays within 115 ± 37, from 78 to 152, and so between ink and paper.
    double At(double x, double y) const {
        return 115.0 + 25.0 * std::sin(x * 0.021 + _phase1) * std::cos(y * 0.017 + _phase2) +
               12.0 * std::sin((x + y) * 0.05 + _phase3);
    }

private:
    // Members are initialised in the order declared here, which fixes the phase that each draw
    // goes to.
    double _phase1, _phase2, _phase3;
};

/// The grey level of the nearest sheet at picture point (x, y), or a negative value where no
/// sheet is seen.
double SheetLevel(const std::vector<DrawnCode>& drawn, double x, double y) {
    double nearest = INFINITY;  // ray parameter of the nearest sheet hit so far
    double value = -1.0;
    for (const DrawnCode& d : drawn) {
        const PlaneView& v = d.view;
        double w = v.c[0] * x + v.c[1] * y + v.c[2];
        // A w of 0 or less means the ray misses the plane or meets it behind the camera. The
        // quotient is the ray parameter, comparable between sheets because they share the ray, so
        // a hit no nearer than the best so far is skipped.
        if (w <= 0.0 || v.distance / w >= nearest)
            continue;
        double lx = (v.a[0] * x + v.a[1] * y + v.a[2]) / w;
        double ly = (v.b[0] * x + v.b[1] * y + v.b[2]) / w;
        if (std::fabs(lx) > d.halfSheet || std::fabs(ly) > d.halfSheet)
            continue;
        nearest = v.distance / w;
        // The value for the blank margin, which is paper, or ink when the code is inverted.
        bool dark = d.inverted;
        if (std::fabs(lx) < d.halfWidth && std::fabs(ly) < d.halfWidth) {
            int n = d.modules.width();
            // Local x from minus to plus half the width becomes column 0 to n - 1: with n = 25, a
            // width of 0.05 and lx = 0.0105 this is 0.71 × 25 = 17.75, column 17. The clamp
            // catches rounding at the edges; the row runs against local y because row 0 is at the
            // top.
            int u = std::clamp(static_cast<int>((lx / d.width + 0.5) * n), 0, n - 1);
            int row = std::clamp(static_cast<int>((0.5 - ly / d.width) * n), 0, n - 1);
            if (d.mirrored)
                u = n - 1 - u;
            bool module = d.modules.data()[static_cast<std::size_t>(row) * n + u] == BitMatrix::Black;
            dark = module != d.inverted;
        }
        value = dark ? kInk : kPaper;
    }
    return value;
}

/// The pixels drawn: the options' window within the picture, else the whole picture.
struct PixelWindow {
    int left = 0, top = 0, right = 0, bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Valid for points inside the window; levels are stored for the window alone, starting at its
    // top left pixel.
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y - top) * Width() + x - left; }
};

PixelWindow WindowOf(const SyntheticPictureOptions& options, int width, int height) {
    PixelWindow window{0, 0, width, height};
    if (options.window) {
        // Right and bottom are clamped against the left and top just set, so a reversed window
        // becomes empty instead of having a negative size: left 50 and right 30 end as 50 and 50.
        window.left = std::clamp(options.window->left, 0, width);
        window.top = std::clamp(options.window->top, 0, height);
        window.right = std::clamp(options.window->right, window.left, width);
        window.bottom = std::clamp(options.window->bottom, window.top, height);
    }
    return window;
}

/// The lit grey levels of the window's pixels (pixel (x, y) at `window.Index(x, y)`), each the
/// mean of its supersamples where a sheet may cover it.
std::vector<float> Levels(const std::vector<DrawnCode>& drawn, const Background& background, const PixelWindow& window,
                          const SyntheticPictureOptions& options, int pictureWidth) {
    const int k = std::max(options.supersampling, 1);
    const double step = 1.0 / k;
    std::vector<float> levels(static_cast<std::size_t>(window.Width()) * window.Height());
    for (int y = window.top; y < window.bottom; ++y)
        for (int x = window.left; x < window.right; ++x) {
            double ground = background.At(x + 0.5, y + 0.5);
            // A cheap test on the bounding boxes that spares the supersamples where no sheet can
            // be.
            bool covered = std::any_of(drawn.begin(), drawn.end(), [&](const DrawnCode& d) {
                return x >= d.left && x < d.right && y >= d.top && y < d.bottom;
            });
            double value = ground;
            if (covered) {
                double sum = 0.0;
                for (int j = 0; j < k; ++j)
                    for (int i = 0; i < k; ++i) {
                        // Samples sit in the middle of their cells: with k = 2 at 0.25 and 0.75 of
                        // the pixel. Those that miss the sheets count as background, which smooths
                        // the sheet's edges.
                        double sheet = SheetLevel(drawn, x + (i + 0.5) * step, y + (j + 0.5) * step);
                        sum += sheet < 0.0 ? ground : sheet;
                    }
                value = sum / (k * k);
            }
            // Dims evenly from left to right. It is measured over the whole picture's width, so a
            // window gets the same light as that part of the full picture.
            double light = 1.0 - options.lightingGradient * (x + 0.5) / std::max(pictureWidth, 1);
            levels[window.Index(x, y)] = static_cast<float>(value * light);
        }
    return levels;
}

/// The picture's pixels: the window's levels, slightly tinted and with sensor noise; black
/// outside the window.
void WritePixels(const std::vector<float>& levels, const PixelWindow& window, const SyntheticPictureOptions& options,
                 NoiseSource& random, SyntheticQrPicture& picture) {
    // Slightly warm paper: the channels differ a little, as a camera's do.
    const double tint[3] = {1.02, 1.0, 0.95};
    // Resets the reused picture as well, so nothing from an earlier render is left outside the
    // window.
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, Color32(0, 0, 0, 255));
    for (int y = window.top; y < window.bottom; ++y) {
        Color32* row = picture.pixels.data() + static_cast<std::size_t>(picture.height - 1 - y) * picture.width;
        for (int x = window.left; x < window.right; ++x) {
            double value = levels[window.Index(x, y)];
            std::uint8_t channels[3];
            for (int c = 0; c < 3; ++c) {
                // Each channel gets its own deviate. Draws are made for the window's pixels alone,
                // so the noise at a given pixel depends on the window; with noise off none are
                // made.
                double noisy = value * tint[c] + (options.noise > 0.0f ? options.noise * random.Normal() : 0.0);
                channels[c] = static_cast<std::uint8_t>(std::clamp(std::lround(noisy), 0L, 255L));
            }
            row[x] = Color32(channels[0], channels[1], channels[2], 255);
        }
    }
}

}  // namespace

float SyntheticCamera::FocalLength() const {
    return static_cast<float>(height * 0.5 / std::tan(verticalFieldOfView * 0.5 * Mathf::Deg2Rad));
}

// Gives picture coordinates with y downwards: at a focal length of 800 in a 1280 × 720 picture,
// the camera-space point (0.1, 0.1, 1) lands on (720, 280). A point may lie outside the picture;
// one behind the camera, or almost at its depth, has no result, which keeps the division sound.
std::optional<Vector2> SyntheticCamera::Project(Vector3 world) const {
    Vector3 local = Quaternion::Inverse(pose.rotation) * (world - pose.position);
    if (local.z <= 1e-6f)
        return std::nullopt;
    double f = FocalLength();
    return Vector2(static_cast<float>(width * 0.5 + f * local.x / local.z),
                   static_cast<float>(height * 0.5 - f * local.y / local.z));
}

// Takes module coordinates from the code's top left corner, u to the right and v down, fractions
// allowed. Mirroring turns u round just as SheetLevel turns the column, so the truth follows the
// drawn modules.
std::optional<Vector2> SyntheticQrTruth::ModuleToPicture(float u, float v) const {
    if (dimension == 0)
        return std::nullopt;
    float n = static_cast<float>(dimension);
    if (mirrored)
        u = n - u;
    float x = (u / n - 0.5f) * printedWidth;
    float y = (0.5f - v / n) * printedWidth;
    return camera.Project(pose.position + pose.rotation * Vector3(x, y, 0.0f));
}

SyntheticQrPicture SyntheticQrPicture::Render(const SyntheticQrCode& code, const SyntheticCamera& camera,
                                              const SyntheticPictureOptions& options) {
    return Render(std::vector<SyntheticQrCode>{code}, camera, options);
}

SyntheticQrPicture SyntheticQrPicture::Render(const std::vector<SyntheticQrCode>& codes,
                                              const SyntheticCamera& camera,
                                              const SyntheticPictureOptions& options) {
    SyntheticQrPicture picture;
    RenderInto(codes, camera, options, picture);
    return picture;
}

// Reuses the caller's picture, so repeated renders can keep its storage. The truths are cleared
// first because DrawnCodes appends to them.
void SyntheticQrPicture::RenderInto(const std::vector<SyntheticQrCode>& codes, const SyntheticCamera& camera,
                                    const SyntheticPictureOptions& options, SyntheticQrPicture& picture) {
    picture.truths.clear();
    picture.camera = camera;
    picture.width = std::max(camera.width, 0);
    picture.height = std::max(camera.height, 0);

    const std::vector<DrawnCode> drawn = DrawnCodes(codes, camera, picture.truths);
    NoiseSource random(options.seed);
    const Background background(random);
    const PixelWindow window = WindowOf(options, picture.width, picture.height);
    std::vector<float> levels = Levels(drawn, background, window, options, picture.width);
    // Blurred before the noise is added, so that the noise stays sharp from pixel to pixel, as it
    // arises in the sensor behind the lens.
    Blur(levels, window.Width(), window.Height(), options.blur);
    WritePixels(levels, window, options, random, picture);
}
