#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

/// How large a picture may be once decoded.
struct PictureLimits {
    std::uint64_t maxPixels = 64'000'000;
    /// The host's limits: the deployment setting "picture.maxPixels" when set, else the default.
    static PictureLimits FromSettings();
};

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
