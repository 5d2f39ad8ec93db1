#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

/// How large a picture may be, and how much work its decoding may take.
struct PictureLimits {
    /// Pixels of the decoded picture ("picture.maxPixels").
    std::uint64_t maxPixels = 64'000'000;
    /// Memory the decoder may hold at once while decoding, its inflated data and intermediate
    /// pixels included ("picture.maxDecodeBytes"): a small file that inflates past it, or a
    /// deep picture within the pixel limit, is refused as soon as the decoder asks for more.
    std::uint64_t maxDecodeBytes = 768ull * 1024 * 1024;
    /// Scans of a progressive JPEG ("picture.maxJpegScans"); each costs a pass over the picture.
    std::uint64_t maxJpegScans = 256;
    /// The host's limits: each deployment setting named above when set, else the default.
    static PictureLimits FromSettings();
};

/// Why a picture of `width` × `height` is refused: the pixel limit, named with its value.
std::string PixelLimitReason(std::uint64_t width, std::uint64_t height, const PictureLimits& limits);

/// What a picture file's first bytes say, read without decoding it: its type and its size.
struct PictureHeader {
    enum class Type { Unknown, Png, Jpeg };
    Type type = Type::Unknown;
    int width = 0;   // 0 when the header doesn't say (or isn't whole)
    int height = 0;

    /// "PNG", "JPEG", or "picture" for an unknown type.
    const char* TypeName() const;

    /// Reads the header of `file`. Returns why the file can't be a picture to decode within
    /// `limits` (a folder, a missing file, a header cut short, more pixels than allowed), or
    /// an empty text when decoding may be tried. A file of an unknown type is left to the
    /// decoders: `type` is then Unknown.
    static std::string Check(const std::filesystem::path& file, const PictureLimits& limits, PictureHeader& header);

    /// Why the decoder refused a file whose header was checked: the type and the decoder's own
    /// reason when it has one.
    std::string DecodeFailure(const char* decoderReason) const;
};
