/*
 * Judges a picture file by its leading bytes, so that a bad path, a damaged header or too many
 * pixels is refused before decoding. The check fills a header with the type and size it finds, and
 * that same header later words the message if the decoder fails. The limits it compares against
 * come from the application's settings, with the struct's defaults as fallback.
 */
#include "Platform/Rendering/PictureHeader.h"

#include "Platform/Services/Application.h"

#include <array>
#include <fstream>
#include <system_error>

namespace {

// Joins up to four bytes, most significant first: 0x01 0x40 gives 1 * 256 + 64 = 320.
std::uint32_t BigEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

/// Walks the JPEG markers up to the first start-of-frame and reads its size; false when the
/// file ends before one.
bool ReadJpegSize(std::ifstream& in, PictureHeader& header) {
    // Skips the two-byte start marker. The stream must not be in a failed state here, or the seek
    // does nothing.
    in.seekg(2);
    unsigned char marker[4];
    while (in.read(reinterpret_cast<char*>(marker), 4)) {
        if (marker[0] != 0xFF)
            return false;
        if (marker[1] == 0xFF) {  // fill byte: step one ahead
            // Four bytes were read, so going back three moves on by one: the second 0xFF may begin
            // the real marker.
            in.seekg(-3, std::ios::cur);
            continue;
        }
        std::uint32_t length = BigEndian(marker + 2, 2);
        // 0xC4, 0xC8 and 0xCC lie in the start-of-frame range but hold no frame size.
        bool startOfFrame = marker[1] >= 0xC0 && marker[1] <= 0xCF && marker[1] != 0xC4 && marker[1] != 0xC8 &&
                            marker[1] != 0xCC;
        if (startOfFrame) {
            unsigned char frame[5];
            if (!in.read(reinterpret_cast<char*>(frame), 5))
                return false;
            // The frame begins with a precision byte, then gives height before width.
            header.height = static_cast<int>(BigEndian(frame + 1, 2));
            header.width = static_cast<int>(BigEndian(frame + 3, 2));
            return true;
        }
        // The length counts its own two bytes; a smaller value would wrap in the unsigned
        // subtraction below.
        if (length < 2)
            return false;
        // A length of 16 skips 14 bytes to the next marker. If that lies past the end, the next
        // read fails and ends the loop.
        in.seekg(length - 2, std::ios::cur);
    }
    return false;
}

}  // namespace

PictureLimits PictureLimits::FromSettings() {
    PictureLimits limits;
    limits.maxPixels = Application::CountSetting("picture.maxPixels", limits.maxPixels);
    limits.maxDecodeBytes = Application::CountSetting("picture.maxDecodeBytes", limits.maxDecodeBytes);
    limits.maxJpegScans = Application::CountSetting("picture.maxJpegScans", limits.maxJpegScans);
    return limits;
}

std::string PixelLimitReason(std::uint64_t width, std::uint64_t height, const PictureLimits& limits) {
    return "the picture declares " + std::to_string(width) + " × " + std::to_string(height) + " pixels, more than the " +
           std::to_string(limits.maxPixels) + " a picture may have (picture.maxPixels)";
}

const char* PictureHeader::TypeName() const {
    switch (type) {
    case Type::Png: return "PNG";
    case Type::Jpeg: return "JPEG";
    default: return "picture";
    }
}

std::string PictureHeader::Check(const std::filesystem::path& file, const PictureLimits& limits, PictureHeader& header) {
    // A reused header must not keep an earlier file's type or size when a check below returns
    // early.
    header = {};
    std::error_code error;
    if (std::filesystem::is_directory(file, error))
        return "it is a folder, not a picture file";
    if (!std::filesystem::exists(file, error))
        return "no such file";
    // Tested before opening, since opening a pipe can block.
    if (!std::filesystem::is_regular_file(file, error))
        return "it is not a regular file (a pipe or a device is never read as a picture)";
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return "the file can't be read";
    std::array<unsigned char, 24> start{};
    in.read(reinterpret_cast<char*>(start.data()), start.size());
    auto got = static_cast<std::size_t>(in.gcount());
    // A file under 24 bytes leaves the stream failed, which would stop the JPEG walk from seeking.
    in.clear();
    static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got >= 8 && std::equal(kPng, kPng + 8, start.begin())) {
        header.type = Type::Png;
        // 24 bytes just cover the signature (8), chunk length (4), chunk type (4), width (4) and
        // height (4).
        if (got < 24 || BigEndian(start.data() + 12, 4) != BigEndian(reinterpret_cast<const unsigned char*>("IHDR"), 4))
            return "the PNG file is cut short or damaged before the end of its header";
        std::uint32_t width = BigEndian(start.data() + 16, 4);
        std::uint32_t height = BigEndian(start.data() + 20, 4);
        // The upper bound keeps both values positive when cast to int.
        if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
            return "the PNG file declares an impossible size (" + std::to_string(width) + " × " +
                   std::to_string(height) + ")";
        header.width = static_cast<int>(width);
        header.height = static_cast<int>(height);
    } else if (got >= 3 && start[0] == 0xFF && start[1] == 0xD8 && start[2] == 0xFF) {
        header.type = Type::Jpeg;
        if (!ReadJpegSize(in, header))
            return "the JPEG file is cut short or damaged before its size is given";
        if (header.width == 0 || header.height == 0)
            return "the JPEG file declares an impossible size (" + std::to_string(header.width) + " × " +
                   std::to_string(header.height) + ")";
    } else if (got == 0) {
        return "the file is empty";
    } else {
        // The size stays 0 and the pixel limit is untested here, so the decoding side has to apply
        // it.
        return {};  // for the decoders to recognise or refuse
    }
    // Widened before multiplying: 65535 × 65535 would overflow an int.
    std::uint64_t pixels = static_cast<std::uint64_t>(header.width) * static_cast<std::uint64_t>(header.height);
    if (pixels > limits.maxPixels)
        return PixelLimitReason(header.width, header.height, limits);
    return {};
}

std::string PictureHeader::DecodeFailure(const char* decoderReason) const {
    // Without a known type the decoder's reason is dropped.
    if (type == Type::Unknown)
        return "not a picture of a known type (PNG, JPEG, WebP, BMP, GIF or PNM)";
    std::string reason = std::string("the ") + TypeName() + " file is cut short or damaged";
    if (decoderReason && *decoderReason)
        reason += std::string(" (") + decoderReason + ")";
    return reason;
}
