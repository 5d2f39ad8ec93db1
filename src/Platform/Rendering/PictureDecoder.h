#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Math/Color.h"
#include "Platform/Rendering/PictureHeader.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The pixels of a picture file, top row first as files store them.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;
};

/// Opens a picture by its bytes: PNG, JPEG, WebP, BMP, GIF (its first frame) or PNM (PBM, PGM,
/// PPM). The size its header declares is checked against `limits` before any pixel is decoded.
/// An error saying why when the bytes are no picture of these kinds, are too large or cannot be
/// decoded.
Result<DecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes,
                                     const PictureLimits& limits = PictureLimits::FromSettings());

/// Reads a file and decodes it; the error also names a folder, a missing file and a header cut
/// short (see `PictureHeader::Check`).
Result<DecodedPicture> ReadPicture(const std::filesystem::path& path,
                                   const PictureLimits& limits = PictureLimits::FromSettings());

/// A picture that scene content names by its path, found through `ContentPaths::ResolveRead`
/// (beside the scene file of `sceneFolder`, an open bundle, the project's folder, the
/// streaming-assets folder) and decoded within `limits`. The error names the path and says why
/// it is refused.
Result<DecodedPicture> ReadContentPicture(std::string_view name,
                                          const PictureLimits& limits = PictureLimits::FromSettings(),
                                          const std::filesystem::path& sceneFolder = {});

/// The picture as a WebP file: lossless, or lossy at `quality` (0–100). Empty on failure.
std::vector<std::uint8_t> EncodeWebP(const DecodedPicture& picture, bool lossless, float quality = 90.0f);
/// The picture as a PNG file (8-bit RGBA). Empty on failure.
std::vector<std::uint8_t> EncodePng(const DecodedPicture& picture);
