#pragma once

#include <cstdint>
#include <string>

/// Small picture files that declare or hold much more than their size suggests.
namespace PictureTesting {

/// A PNG of `width` × `height` (8 or 16 bits per channel, RGBA) whose image data inflates to
/// `inflatedBytes` zero bytes (filter 0, black transparent): the true size of the pixels
/// when `inflatedBytes` is height × (1 + width × channels × depth / 8), far more or less
/// otherwise. Zeros compress about a thousandfold, so the file stays small.
std::string ZeroPng(std::uint32_t width, std::uint32_t height, int bitDepth, std::uint64_t inflatedBytes);
/// The inflated size of a well-formed `ZeroPng`.
std::uint64_t PngRawBytes(std::uint32_t width, std::uint32_t height, int bitDepth);

/// A progressive JPEG of 8 × 8 grey pixels with `scans` scans of its DC coefficients (each
/// scan's data one byte). Decoders may refuse it for its content; its marker structure is whole.
std::string ProgressiveJpeg(int scans);

}  // namespace PictureTesting
