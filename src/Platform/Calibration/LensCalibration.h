#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Vector2.h"

#include <filesystem>
#include <string>
#include <vector>

/// A camera's lens, as a calibration measures it: the pinhole (focal lengths and principal
/// point, in pixels of a picture of `width` × `height`) and the radial (k1, k2, k3) and
/// tangential (p1, p2) distortion of the usual five-coefficient model, with OpenCV's conventions:
/// the principal point counts from the centre of the top-left pixel. The points that
/// `Undistort` and `Distort` take and give are this system's picture coordinates: right and
/// down from the top-left corner, a pixel's centre at + 0.5.
struct LensCalibration {
    double fx = 0.0;
    double fy = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    double k1 = 0.0;
    double k2 = 0.0;
    double p1 = 0.0;
    double p2 = 0.0;
    double k3 = 0.0;
    int width = 0;
    int height = 0;
    /// The root-mean-square reprojection error of the calibration, in pixels (0: not known).
    double reprojectionError = 0.0;

    /// Reads a calibration file (JSON: "fx", "fy", "cx", "cy", "k1", "k2", "p1", "p2", "k3",
    /// "width", "height"; "reprojectionError" optional). The error names the file.
    static Result<LensCalibration> Read(const std::filesystem::path& file);
    /// The same from the file's text; `name` is for messages.
    static Result<LensCalibration> Parse(const std::string& text, const std::string& name);
    [[nodiscard]] Error Write(const std::filesystem::path& file) const;

    /// The same lens on a picture of another size (the intrinsics scaled with it).
    LensCalibration ScaledTo(int pictureWidth, int pictureHeight) const;
    /// A distorted picture point to its ideal direction (x right, y down, z = 1).
    Vector2 Undistort(Vector2 picturePoint) const;
    std::vector<Vector2> Undistort(const std::vector<Vector2>& picturePoints) const;
    /// An ideal direction (x right, y down, z = 1) to the distorted picture point.
    Vector2 Distort(Vector2 direction) const;
    /// What this lens makes of a picture taken through an ideal one: `ideal` is `width` ×
    /// `height` (this lens's size), top row first, seen by a pinhole of focal length
    /// `idealFocal` pixels centred on the picture. Bilinear; outside the ideal picture black.
    std::vector<Color32> DistortPicture(const std::vector<Color32>& ideal, double idealFocal) const;
    /// The same in two steps, for many pictures: where each pixel of the distorted picture
    /// (top row first) lies in the ideal one, then the picture drawn from those places.
    std::vector<Vector2> IdealPlaces(double idealFocal) const;
    static std::vector<Color32> Remap(const std::vector<Color32>& ideal, int width, int height,
                                      const std::vector<Vector2>& places);
};
