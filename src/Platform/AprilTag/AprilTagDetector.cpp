/*
 * Finds tag36h11 tags in grey pictures with the AprilTag C library and turns its results into
 * plain values. The constructor sets up one family and one detector, which Detect reuses for each
 * picture. Detect copies ids, corners and poses out before it frees the library's memory;
 * InCameraNode then converts such a pose to the y-up frame of a camera node. TagCells works apart
 * from the detector and draws a tag's pattern as a bit matrix.
 */
#include "Platform/AprilTag/AprilTagDetector.h"

extern "C" {
#include <apriltag/apriltag.h>
#include <apriltag/apriltag_pose.h>
#include <apriltag/tag36h11.h>
}

#include <cstdlib>

struct AprilTagDetector::State {
    apriltag_family_t* family = nullptr;
    apriltag_detector_t* detector = nullptr;

    // The detector refers to the family it was given, so it must go first.
    ~State() {
        if (detector)
            apriltag_detector_destroy(detector);
        if (family)
            tag36h11_destroy(family);
    }
};

Pose AprilTagDetection::InCameraNode() const {
    // The detector's camera frame has y down, ours y up; the tag's y runs down its face.
    auto toNode = [](double x, double y, double z) {
        return Vector3(static_cast<float>(x), static_cast<float>(-y), static_cast<float>(z));
    };
    // Columns 1 and 2 of the row-major rotation are the tag's y and z axes. An identity rotation
    // gives up (0, 1, 0) and into (0, 0, 1), which is no turn at all.
    const Vector3 up = toNode(-rotation[1], -rotation[4], -rotation[7]);
    const Vector3 into = toNode(rotation[2], rotation[5], rotation[8]);
    return Pose(toNode(position.x, position.y, position.z), Quaternion::LookRotation(into, up));
}

AprilTagDetector::AprilTagDetector() : _state(std::make_unique<State>()) {
    _state->family = tag36h11_create();
    _state->detector = apriltag_detector_create();
    apriltag_detector_add_family(_state->detector, _state->family);
    _state->detector->quad_decimate = 1.0f;  // the whole resolution, for the best corners
    _state->detector->nthreads = 1;
    _state->detector->refine_edges = 1;
}

// Defined here because the unique_ptr needs the complete State to delete it.
AprilTagDetector::~AprilTagDetector() = default;

std::vector<AprilTagDetection> AprilTagDetector::Detect(const std::vector<std::uint8_t>& grey, int width, int height,
                                                        double tagSize, double fx, double fy, double cx,
                                                        double cy) const {
    // Rows are packed, so the stride equals the width and `grey` must hold width × height bytes.
    // The cast is needed because the library's image holds a non-const pointer.
    image_u8_t image{width, height, width, const_cast<std::uint8_t*>(grey.data())};
    zarray_t* found = apriltag_detector_detect(_state->detector, &image);
    std::vector<AprilTagDetection> detections;
    for (int i = 0; i < zarray_size(found); ++i) {
        apriltag_detection_t* det = nullptr;
        // Copies out a pointer only; the detection itself still belongs to `found`.
        zarray_get(found, i, &det);
        AprilTagDetection detection;
        detection.id = det->id;
        for (int c = 0; c < 4; ++c) {
            // Corner 2, for example, fills entries 4 and 5.
            detection.corners[static_cast<std::size_t>(c * 2)] = det->p[c][0];
            detection.corners[static_cast<std::size_t>(c * 2 + 1)] = det->p[c][1];
        }
        apriltag_detection_info_t info{det, tagSize, fx, fy, cx, cy};
        apriltag_pose_t pose{};
        // The estimate allocates `pose.R` and `pose.t`, which must be freed for each tag.
        detection.reprojectionError = estimate_tag_pose(&info, &pose);
        detection.position = Vector3(static_cast<float>(MATD_EL(pose.t, 0, 0)), static_cast<float>(MATD_EL(pose.t, 1, 0)),
                                     static_cast<float>(MATD_EL(pose.t, 2, 0)));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                detection.rotation[static_cast<std::size_t>(r * 3 + c)] = MATD_EL(pose.R, r, c);
        // Debian's library does not export matd_destroy; a matrix is one allocated block.
        std::free(pose.R);
        std::free(pose.t);
        detections.push_back(detection);
    }
    // Frees the detections together with their array, so it has to follow the last use of `det`.
    apriltag_detections_destroy(found);
    return detections;
}

BitMatrix AprilTagDetector::TagCells(int id) {
    apriltag_family_t* family = tag36h11_create();
    image_u8_t* image = apriltag_to_image(family, id);
    // The picture has a white border of one cell around the black square.
    const int inner = image->width - 2;
    BitMatrix cells(inner, inner);
    // The + 1 on both axes skips the border, and rows step by stride, which may exceed the width.
    // Dark pixels, below 128, become set cells.
    for (int y = 0; y < inner; ++y)
        for (int x = 0; x < inner; ++x)
            cells.set(x, y, image->buf[(y + 1) * image->stride + x + 1] < 128);
    image_u8_destroy(image);
    tag36h11_destroy(family);
    return cells;
}
