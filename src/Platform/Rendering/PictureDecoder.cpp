/*
 * Decodes pictures from memory or files into RGBA pixels and encodes them as WebP or PNG, using
 * libwebp for WebP and stb for the rest. ReadPicture checks the header, loads the bytes and passes
 * them to DecodePicture, which tests the declared size before choosing a decoder. Each decoder
 * returns a buffer of its own, which Take copies so that it can be released at once.
 */
#include "Platform/Rendering/PictureDecoder.h"

#define STB_IMAGE_STATIC  // private to this file: other users of stb in a program cannot clash
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_ONLY_PNM
#define STBI_NO_STDIO  // bytes only: files are read here, with their own reasons
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <webp/decode.h>
#include <webp/encode.h>

#include <climits>
#include <cstring>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

// WebP is a RIFF container: bytes 4 to 7 hold a length and are skipped, and the tag at byte 8
// separates it from other RIFF files such as WAV.
bool IsWebP(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

// `rgba` must hold width × height × 4 bytes: a 2 × 3 picture has 6 pixels, so 24 bytes are copied.
// The buffer stays the caller's to free.
std::optional<DecodedPicture> Take(const std::uint8_t* rgba, int width, int height) {
    DecodedPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::memcpy(picture.pixels.data(), rgba, picture.pixels.size() * sizeof(Color32));
    return picture;
}

std::optional<DecodedPicture> DecodeWebP(std::span<const std::uint8_t> bytes, std::string& reason) {
    int width = 0, height = 0;
    if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height)) {
        reason = "corrupt WebP header";
        return std::nullopt;
    }
    std::uint8_t* rgba = WebPDecodeRGBA(bytes.data(), bytes.size(), &width, &height);
    if (!rgba) {
        reason = "corrupt or truncated WebP data";
        return std::nullopt;
    }
    std::optional<DecodedPicture> picture = Take(rgba, width, height);
    WebPFree(rgba);
    return picture;
}

}  // namespace

static_assert(sizeof(Color32) == 4, "Color32 is four bytes red, green, blue, alpha");

std::optional<DecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes, std::string& reason,
                                            const PictureLimits& limits) {
    if (bytes.empty()) {
        reason = "the file is empty";
        return std::nullopt;
    }
    // stb takes the length as an int, so this bound keeps the casts below exact.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        reason = "file too large";
        return std::nullopt;
    }
    // The size from the header first: a small file may declare more pixels than memory holds.
    int width = 0, height = 0, channels = 0;
    bool webp = IsWebP(bytes);
    bool known = webp ? WebPGetInfo(bytes.data(), bytes.size(), &width, &height) != 0
                      : stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels) != 0;
    // Multiplied in 64 bits, since 70,000 × 70,000 = 4,900,000,000 does not fit in 32. A picture
    // of exactly `maxPixels` passes, and an unreadable header goes on to the decoder, which
    // supplies the reason.
    if (known && static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > limits.maxPixels) {
        reason = "the picture declares " + std::to_string(width) + " × " + std::to_string(height) +
                 " pixels, more than the " + std::to_string(limits.maxPixels) + " a picture may have";
        return std::nullopt;
    }
    if (webp)
        return DecodeWebP(bytes, reason);
    // The final 4 asks for RGBA whatever the file stores; `channels` receives the file's own count
    // and is not used.
    stbi_uc* rgba =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!rgba) {
        const char* why = stbi_failure_reason();
        reason = why ? why : "unreadable picture";
        return std::nullopt;
    }
    std::optional<DecodedPicture> picture = Take(rgba, width, height);
    stbi_image_free(rgba);
    return picture;
}

std::optional<DecodedPicture> ReadPicture(const std::filesystem::path& path, std::string& reason,
                                          const PictureLimits& limits) {
    PictureHeader header;
    // An empty answer means the header was accepted; `header` is kept to word a later decoding
    // failure.
    if (std::string refused = PictureHeader::Check(path, limits, header); !refused.empty()) {
        reason = refused;
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        reason = "the file can't be read";
        return std::nullopt;
    }
    // The extra parentheses stop this from being parsed as a function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        reason = "read error";
        return std::nullopt;
    }
    std::string decoderReason;
    std::optional<DecodedPicture> picture = DecodePicture(bytes, decoderReason, limits);
    if (!picture) {
        // A size refusal is passed on unchanged, recognised by the opening words DecodePicture
        // gives it, so the two texts must change together. Otherwise a known header type words the
        // failure, and "unknown image type" is stb's own text for bytes no decoder recognises.
        if (decoderReason.starts_with("the picture declares"))
            reason = decoderReason;
        else if (header.type != PictureHeader::Type::Unknown)
            reason = header.DecodeFailure(decoderReason.c_str());
        else if (decoderReason == "unknown image type")
            reason = header.DecodeFailure(nullptr);
        else
            reason = decoderReason;
    }
    return picture;
}

std::vector<std::uint8_t> EncodeWebP(const DecodedPicture& picture, bool lossless, float quality) {
    std::uint8_t* output = nullptr;
    const auto* rgba = reinterpret_cast<const std::uint8_t*>(picture.pixels.data());
    const int stride = picture.width * 4;
    const std::size_t size =
        lossless ? WebPEncodeLosslessRGBA(rgba, picture.width, picture.height, stride, &output)
                 : WebPEncodeRGBA(rgba, picture.width, picture.height, stride, quality, &output);
    // On failure libwebp returns 0 and `output` is null, which makes an empty vector.
    std::vector<std::uint8_t> bytes(output, output + size);
    WebPFree(output);
    return bytes;
}

std::vector<std::uint8_t> EncodePng(const DecodedPicture& picture) {
    std::vector<std::uint8_t> bytes;
    // It captures nothing, so that it converts to the plain function pointer stb expects; the
    // vector travels through `context`.
    const auto append = [](void* context, void* data, int size) {
        const auto* from = static_cast<const std::uint8_t*>(data);
        static_cast<std::vector<std::uint8_t>*>(context)->insert(static_cast<std::vector<std::uint8_t>*>(context)->end(),
                                                                 from, from + size);
    };
    // The dimensions are tested before they are cast to unsigned, and the pixel count before stb
    // reads that many pixels from the buffer.
    if (picture.width < 1 || picture.height < 1 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) ||
        !stbi_write_png_to_func(append, &bytes, picture.width, picture.height, 4, picture.pixels.data(), picture.width * 4))
        return {};
    return bytes;
}
