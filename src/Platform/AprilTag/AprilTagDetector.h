#pragma once

#include "Platform/Math/Pose.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Qr/BitMatrix.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

/// One tag found in a picture, with its pose in the camera's frame (x right, y down, z along
/// the view), the tag's frame with x to its right, y down and z into it.
struct AprilTagDetection {
    int id = 0;
    std::array<double, 8> corners{};  // x, y of each corner, picture pixels
    Vector3 position;                 // metres
    std::array<double, 9> rotation{}; // row-major, tag axes in the camera's frame as columns
    double reprojectionError = 0.0;

    /// The tag's pose in the frame of a camera node (x right, y up, z along the view), as a
    /// printed square's: its local x to the right, y up and z into the wall.
    Pose InCameraNode() const;
};

/// AprilTag 3's detector of the tag36h11 family on grey pictures.
class AprilTagDetector {
public:
    AprilTagDetector();
    ~AprilTagDetector();
    AprilTagDetector(const AprilTagDetector&) = delete;
    AprilTagDetector& operator=(const AprilTagDetector&) = delete;

    /// `grey` is width × height, top row first; a pinhole of focal lengths `fx`, `fy` and
    /// principal point `cx`, `cy` (from the centre of the top-left pixel); tags `tagSize`
    /// metres across their black square.
    std::vector<AprilTagDetection> Detect(const std::vector<std::uint8_t>& grey, int width, int height, double tagSize,
                                          double fx, double fy, double cx, double cy) const;

    /// The cells of tag `id` inside its white border (8 × 8: the black square and the data).
    static BitMatrix TagCells(int id);

private:
    struct State;
    std::unique_ptr<State> _state;
};
