/*
 * Stores a lens calibration as JSON and maps points and pictures through it with OpenCV. Read
 * loads the text and leaves the checks to Parse; Write puts out the same fields. Undistort turns
 * picture points into ideal directions and Distort goes the other way, both moving half a pixel
 * between this system's coordinates and OpenCV's. DistortPicture builds on them: IdealPlaces
 * undistorts every pixel centre into a place in the ideal picture, and Remap samples the colours
 * there.
 */
#include "Platform/Calibration/LensCalibration.h"

#include <nlohmann/json.hpp>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

// Row by row: fx, 0, cx, then 0, fy, cy, then 0, 0, 1.
cv::Matx33d CameraMatrix(const LensCalibration& lens) { return {lens.fx, 0, lens.cx, 0, lens.fy, lens.cy, 0, 0, 1}; }

// The order is the one OpenCV expects, with k3 after the tangential pair.
cv::Matx<double, 1, 5> Coefficients(const LensCalibration& lens) { return {lens.k1, lens.k2, lens.p1, lens.p2, lens.k3}; }

}  // namespace

Result<LensCalibration> LensCalibration::Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        return Error{ErrorCode::NotFound, "can't open the calibration file", file.string()};
    return Parse(std::string(std::istreambuf_iterator<char>(in), {}), file.string());
}

Result<LensCalibration> LensCalibration::Parse(const std::string& text, const std::string& name) {
    const std::string file = name;
    // With exceptions turned off, broken text comes back as a discarded value, which the next
    // check catches.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return Error{ErrorCode::InvalidInput, "the calibration file is not a JSON object", file};
    LensCalibration lens;
    try {
        // A missing field read with `at` throws, while one read with `value` falls back to 0, so a
        // file without distortion is accepted. A field of the wrong type throws in both cases.
        lens.fx = json.at("fx").get<double>();
        lens.fy = json.at("fy").get<double>();
        lens.cx = json.at("cx").get<double>();
        lens.cy = json.at("cy").get<double>();
        lens.k1 = json.value("k1", 0.0);
        lens.k2 = json.value("k2", 0.0);
        lens.p1 = json.value("p1", 0.0);
        lens.p2 = json.value("p2", 0.0);
        lens.k3 = json.value("k3", 0.0);
        lens.width = json.at("width").get<int>();
        lens.height = json.at("height").get<int>();
        lens.reprojectionError = json.value("reprojectionError", 0.0);
    } catch (const nlohmann::json::exception& e) {
        return Error{ErrorCode::InvalidInput, std::string("the calibration file lacks a field: ") + e.what(), file};
    }
    // Written as a negated comparison so that NaN fails too. ScaledTo divides by the width and
    // height.
    if (!(lens.fx > 0.0) || !(lens.fy > 0.0) || lens.width <= 0 || lens.height <= 0)
        return Error{ErrorCode::InvalidInput, "the focal lengths and the picture size must be above 0", file};
    return lens;
}

Error LensCalibration::Write(const std::filesystem::path& file) const {
    const nlohmann::json json = {{"fx", fx}, {"fy", fy}, {"cx", cx},   {"cy", cy},         {"k1", k1},
                                 {"k2", k2}, {"p1", p1}, {"p2", p2},   {"k3", k3},         {"width", width},
                                 {"height", height},     {"reprojectionError", reprojectionError}};
    std::ofstream out(file);
    out << json.dump(2) << "\n";
    // A failed open is reported here as well, since writing to a failed stream does nothing.
    if (!out)
        return Error{ErrorCode::Io, "can't write the calibration file", file.string()};
    return {};
}

LensCalibration LensCalibration::ScaledTo(int pictureWidth, int pictureHeight) const {
    // The distortion coefficients stay as they are because they act on directions, not pixels.
    // From 1920 × 1080 to 960 × 540, both factors are 0.5 and an fx of 1000 becomes 500. A lens
    // without a size is returned unchanged.
    LensCalibration scaled = *this;
    if (width <= 0 || height <= 0)
        return scaled;
    const double sx = static_cast<double>(pictureWidth) / width;
    const double sy = static_cast<double>(pictureHeight) / height;
    scaled.fx *= sx;
    scaled.cx *= sx;
    scaled.fy *= sy;
    scaled.cy *= sy;
    scaled.width = pictureWidth;
    scaled.height = pictureHeight;
    return scaled;
}

// The list version gives one direction for each point, so entry 0 exists.
Vector2 LensCalibration::Undistort(Vector2 picturePoint) const { return Undistort(std::vector<Vector2>{picturePoint})[0]; }

std::vector<Vector2> LensCalibration::Undistort(const std::vector<Vector2>& picturePoints) const {
    // OpenCV's pixel centres are whole numbers; ours are at + 0.5.
    std::vector<cv::Point2d> in, out;
    in.reserve(picturePoints.size());
    for (Vector2 p : picturePoints)
        in.emplace_back(p.x - 0.5, p.y - 0.5);
    // OpenCV rejects an empty input, so an empty list skips the call and gives an empty result.
    // Without a new camera matrix the output is directions, not pixels: (cx + 0.5, cy + 0.5) gives
    // (0, 0). The inverse is found by iteration, in at most 20 rounds.
    if (!in.empty())
        cv::undistortPoints(in, out, CameraMatrix(*this), Coefficients(*this), cv::noArray(), cv::noArray(),
                            cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 1e-9));
    std::vector<Vector2> directions;
    directions.reserve(out.size());
    for (const cv::Point2d& p : out)
        directions.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
    return directions;
}

Vector2 LensCalibration::Distort(Vector2 direction) const {
    std::vector<cv::Point3d> in{{direction.x, direction.y, 1.0}};
    std::vector<cv::Point2d> out;
    // Zero rotation and translation leave the direction in the camera's own frame; the 0.5 added
    // afterwards undoes the shift made in Undistort.
    cv::projectPoints(in, cv::Vec3d(0, 0, 0), cv::Vec3d(0, 0, 0), CameraMatrix(*this), Coefficients(*this), out);
    return {static_cast<float>(out[0].x + 0.5), static_cast<float>(out[0].y + 0.5)};
}

std::vector<Color32> LensCalibration::DistortPicture(const std::vector<Color32>& ideal, double idealFocal) const {
    return Remap(ideal, width, height, IdealPlaces(idealFocal));
}

// The places depend only on the lens and the focal length, so they can be kept for further
// pictures. Pixel (x, y) has entry y * width + x.
std::vector<Vector2> LensCalibration::IdealPlaces(double idealFocal) const {
    std::vector<Vector2> points;
    points.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            points.emplace_back(static_cast<float>(x + 0.5), static_cast<float>(y + 0.5));
    std::vector<Vector2> places = Undistort(points);
    // The ideal pinhole looks through the middle of the picture: with width 1280 and focal length
    // 1000, a direction x of 0.1 lands at 640 + 100 = 740.
    for (Vector2& place : places)
        place = Vector2(static_cast<float>(width * 0.5 + idealFocal * place.x),
                        static_cast<float>(height * 0.5 + idealFocal * place.y));
    return places;
}

// Here `width` and `height` describe `ideal`; the result has one pixel per place.
std::vector<Color32> LensCalibration::Remap(const std::vector<Color32>& ideal, int width, int height,
                                            const std::vector<Vector2>& places) {
    std::vector<Color32> distorted(places.size(), Color32(0, 0, 0, 255));
    for (std::size_t i = 0; i < places.size(); ++i) {
        const double sx = places[i].x - 0.5;
        const double sy = places[i].y - 0.5;
        // NaN fails this test as well, so such a pixel stays black and is not cast to int.
        if (!(sx >= 0.0 && sy >= 0.0 && sx <= width - 1.0 && sy <= height - 1.0))
            continue;
        const int x0 = static_cast<int>(sx);
        const int y0 = static_cast<int>(sy);
        // On the last column or row the neighbour is the pixel itself, which keeps the read inside
        // the picture.
        const int x1 = std::min(x0 + 1, width - 1);
        const int y1 = std::min(y0 + 1, height - 1);
        const double tx = sx - x0;
        const double ty = sy - y0;
        const auto at = [&](int x, int y) -> const Color32& { return ideal[static_cast<std::size_t>(y) * width + x]; };
        // Blends one channel along x in both rows, then between them. With 100 and 200 above and
        // tx 0.25, the top is 125; with a bottom of 225 and ty 0.5 the result is 175.
        auto mix = [&](std::uint8_t Color32::*channel) {
            const double top = at(x0, y0).*channel + (at(x1, y0).*channel - at(x0, y0).*channel) * tx;
            const double bottom = at(x0, y1).*channel + (at(x1, y1).*channel - at(x0, y1).*channel) * tx;
            return static_cast<std::uint8_t>(std::lround(top + (bottom - top) * ty));
        };
        distorted[i] = Color32(mix(&Color32::r), mix(&Color32::g), mix(&Color32::b), 255);
    }
    return distorted;
}
