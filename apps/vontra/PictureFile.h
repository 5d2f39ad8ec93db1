#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Math/Color.h"

#include <string>
#include <vector>

/// A picture file's pixels, bottom row first (the order of a frame capture).
struct PictureFile {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;

    /// Reads a PNG, JPEG, WebP, BMP, GIF or PNM file, or standard input for "-"; an error saying
    /// why when it cannot be read.
    static Result<PictureFile> Read(const std::string& path);
    /// Writes a lossless WebP file for a name ending ".webp", a PNG file otherwise; false when
    /// it cannot be written.
    bool Write(const std::string& path) const;

    /// The pixel at decoder coordinates: column x, row y from the top.
    Color32& At(int x, int y) { return pixels[static_cast<std::size_t>(height - 1 - y) * width + x]; }
};
