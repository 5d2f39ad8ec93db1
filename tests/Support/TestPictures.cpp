/*
 * Builds inputs for QR scanning tests, either as exact module grids or as rendered camera
 * pictures. The grid helpers write pixels directly into a bit matrix. The picture helpers fill in
 * a code, a camera and options, then hand them to the synthetic renderer.
 */
#include "Support/TestPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace QrScanTesting {

BitMatrix MatrixFromRows(std::initializer_list<std::string_view> rows) {
    std::size_t width = 0;
    for (std::string_view row : rows)
        width = std::max(width, row.size());
    BitMatrix matrix(static_cast<int>(width), static_cast<int>(rows.size()));
    int y = 0;
    for (std::string_view row : rows) {
        // A row shorter than the widest leaves its remaining modules unset.
        for (std::size_t x = 0; x < row.size(); ++x)
            matrix.set(static_cast<int>(x), y, row[x] == '#');
        ++y;
    }
    return matrix;
}

void DrawFinder(BitMatrix& matrix, int cx, int cy, int module) {
    // The core's first pixel sits ⌊1.5 modules⌋ before the centre pixel.
    int left = cx - (3 * module) / 2 - 2 * module;
    // With module 4 and cy 20 the pattern starts at 20 - 6 - 8 = 6 and ends at 33.
    int top = cy - (3 * module) / 2 - 2 * module;
    for (int j = 0; j < 7 * module; ++j)
        for (int i = 0; i < 7 * module; ++i) {
            // Square rings around the middle module: 0 and 1 form the black core, 2 the white gap,
            // 3 the black border.
            int ring = std::max(std::abs(i / module - 3), std::abs(j / module - 3));
            matrix.set(left + i, top + j, ring != 2);
        }
}

SyntheticCamera TestCamera() {
    SyntheticCamera camera;
    camera.width = 640;
    camera.height = 480;
    // Half the height over 600 gives a focal length of 600 pixels, so 0.1 wide at distance 0.25
    // spans about 240 pixels.
    camera.verticalFieldOfView = 2.0f * std::atan(240.0f / 600.0f) * 57.29578f;
    return camera;
}

SyntheticQrCode TestCode(int version, float distance, float angle) {
    SyntheticQrCode code;
    code.text = "QR " + std::to_string(version);
    code.version = version;
    code.errorCorrection = QrErrorCorrection::Q;
    code.width = 0.1f;
    // Since 0.6² + 0.8² = 1, the two tilts combine to roughly `angle`: 30 gives 18 and 24.
    code.pose = Pose(Vector3(0.01f, 0.005f, distance), Quaternion::Euler(angle * 0.6f, angle * 0.8f, 12.0f));
    return code;
}

SyntheticQrPicture RenderTestPicture(const SyntheticQrCode& code, std::uint32_t seed) {
    SyntheticPictureOptions options;
    options.blur = 0.6f;
    options.noise = 3.0f;
    options.seed = seed;
    return SyntheticQrPicture::Render(code, TestCamera(), options);
}

SyntheticQrPicture UnevenlyLitCode() {
    SyntheticQrCode code;
    code.text = "uneven light";
    code.width = 0.1f;
    code.pose = Pose(Vector3(0.0f, 0.0f, 0.2f), Quaternion::identity());
    SyntheticCamera camera;
    camera.width = 400;
    camera.height = 335;
    // Again about 600 pixels of focal length: the code spans some 300 of the 335 rows.
    camera.verticalFieldOfView = 31.2f;
    SyntheticPictureOptions options;
    options.blur = 0.6f;
    options.noise = 3.0f;
    options.lightingGradient = 0.8f;
    return SyntheticQrPicture::Render(code, camera, options);
}

}  // namespace QrScanTesting
