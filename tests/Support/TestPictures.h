#pragma once

#include "Platform/Qr/BitMatrix.h"
#include "Platform/Rendering/SyntheticQrPicture.h"

#include <initializer_list>
#include <string_view>

namespace QrScanTesting {

/// A bit matrix drawn as text rows: '#' black, anything else white.
BitMatrix MatrixFromRows(std::initializer_list<std::string_view> rows);

/// Draws a finder pattern of `module` pixels per module whose centre pixel is (cx, cy).
void DrawFinder(BitMatrix& matrix, int cx, int cy, int module);

/// The camera the scanner tests look through: 640 × 480 pixels, focal length 600 pixels.
SyntheticCamera TestCamera();

/// A 0.1 m code of `version` at `distance` metres, tilted by `angle` degrees about an
/// oblique axis and turned a little in its plane.
SyntheticQrCode TestCode(int version, float distance, float angle);

/// Renders with mild blur and noise.
SyntheticQrPicture RenderTestPicture(const SyntheticQrCode& code, std::uint32_t seed = 7);

/// A code near the camera and lit unevenly ("uneven light"): one global threshold loses its
/// dark side, so the fast scan can't read it and the thorough scan's later passes can.
SyntheticQrPicture UnevenlyLitCode();

}  // namespace QrScanTesting
