#include "Platform/Rendering/PictureDecoder.h"

#include "Platform/Content/ContentPaths.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

/// The memory budget of the decode running on this thread: every allocation of the picture
/// decoder goes through it, and one past the budget fails as an allocation does.
struct DecodeBudget {
    std::uint64_t limit = UINT64_MAX;
    std::uint64_t live = 0;
    bool exceeded = false;
};
thread_local DecodeBudget budget;

/// A block with its size in front, so that a free knows how much it gives back.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* BudgetAllocate(std::size_t size) {
    if (size > budget.limit - std::min(budget.live, budget.limit)) {
        budget.exceeded = true;
        return nullptr;
    }
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block)
        return nullptr;
    *reinterpret_cast<std::size_t*>(block) = size;
    budget.live += size;
    return block + kHeader;
}

void BudgetFree(void* pointer) {
    if (!pointer)
        return;
    auto* block = static_cast<unsigned char*>(pointer) - kHeader;
    budget.live -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

void* BudgetReallocate(void* pointer, std::size_t size) {
    if (!pointer)
        return BudgetAllocate(size);
    auto* block = static_cast<unsigned char*>(pointer) - kHeader;
    const std::size_t old = *reinterpret_cast<std::size_t*>(block);
    if (size > old && size - old > budget.limit - std::min(budget.live, budget.limit)) {
        budget.exceeded = true;
        return nullptr;
    }
    auto* grown = static_cast<unsigned char*>(std::realloc(block, size + kHeader));
    if (!grown)
        return nullptr;
    *reinterpret_cast<std::size_t*>(grown) = size;
    budget.live = budget.live - old + size;
    return grown + kHeader;
}

}  // namespace

#define STBI_MALLOC(size) BudgetAllocate(size)
#define STBI_REALLOC(pointer, size) BudgetReallocate(pointer, size)
#define STBI_FREE(pointer) BudgetFree(pointer)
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
#include <system_error>

namespace {

/// Sets the budget of the decodes on this thread while it lives.
class BudgetScope {
public:
    explicit BudgetScope(std::uint64_t limit) : _saved(budget) { budget = DecodeBudget{limit, 0, false}; }
    ~BudgetScope() { budget = _saved; }
    BudgetScope(const BudgetScope&) = delete;
    BudgetScope& operator=(const BudgetScope&) = delete;
    bool Exceeded() const { return budget.exceeded; }

private:
    DecodeBudget _saved;
};

/// The scans (start-of-scan markers) of a JPEG file, counted by walking its markers and
/// stepping over the entropy-coded data after each; stops counting past `stopAfter`.
std::uint64_t CountJpegScans(std::span<const std::uint8_t> bytes, std::uint64_t stopAfter) {
    std::uint64_t scans = 0;
    std::size_t at = 2;
    while (at + 1 < bytes.size() && scans <= stopAfter) {
        if (bytes[at] != 0xFF)
            return scans;  // damaged: the decoder says why
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xD9)
            return scans;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        if (at + 3 >= bytes.size())
            return scans;
        at += 2 + ((static_cast<std::size_t>(bytes[at + 2]) << 8) | bytes[at + 3]);
        if (marker != 0xDA)
            continue;
        ++scans;
        // The coded data runs to the next marker that is neither a stuffed 0 nor a restart.
        while (at + 1 < bytes.size() &&
               !(bytes[at] == 0xFF && bytes[at + 1] != 0x00 && (bytes[at + 1] < 0xD0 || bytes[at + 1] > 0xD7)))
            ++at;
    }
    return scans;
}

std::string DecodeBytesReason(const PictureLimits& limits) {
    return "decoding the picture needs more than the " + std::to_string(limits.maxDecodeBytes) +
           " bytes of memory a picture may take (picture.maxDecodeBytes)";
}

bool IsWebP(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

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
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        reason = "file too large";
        return std::nullopt;
    }
    // The size from the header first: a small file may declare more pixels than memory holds.
    int width = 0, height = 0, channels = 0;
    bool webp = IsWebP(bytes);
    bool known = webp ? WebPGetInfo(bytes.data(), bytes.size(), &width, &height) != 0
                      : stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels) != 0;
    if (known && static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > limits.maxPixels) {
        reason = PixelLimitReason(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), limits);
        return std::nullopt;
    }
    if (webp) {
        // libwebp allocates once, the output: the pixel limit bounds it.
        return DecodeWebP(bytes, reason);
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        const std::uint64_t scans = CountJpegScans(bytes, limits.maxJpegScans);
        if (scans > limits.maxJpegScans) {
            reason = "the JPEG file has more than the " + std::to_string(limits.maxJpegScans) +
                     " scans a picture may have (picture.maxJpegScans)";
            return std::nullopt;
        }
    }
    BudgetScope scope(limits.maxDecodeBytes);
    stbi_uc* rgba = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!rgba) {
        const char* why = stbi_failure_reason();
        reason = scope.Exceeded() ? DecodeBytesReason(limits) : why ? why : "unreadable picture";
        return std::nullopt;
    }
    // Copied out and freed while the budget that allocated the pixels is in force.
    std::optional<DecodedPicture> picture = Take(rgba, width, height);
    stbi_image_free(rgba);
    return picture;
}

std::optional<DecodedPicture> ReadPicture(const std::filesystem::path& path, std::string& reason,
                                          const PictureLimits& limits) {
    PictureHeader header;
    if (std::string refused = PictureHeader::Check(path, limits, header); !refused.empty()) {
        reason = refused;
        return std::nullopt;
    }
    std::error_code sizeError;
    if (const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
        !sizeError && size > limits.maxDecodeBytes) {
        reason = "the file holds " + std::to_string(size) + " bytes, more than the " +
                 std::to_string(limits.maxDecodeBytes) + " a picture may take (picture.maxDecodeBytes)";
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        reason = "the file can't be read";
        return std::nullopt;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        reason = "read error";
        return std::nullopt;
    }
    std::string decoderReason;
    std::optional<DecodedPicture> picture = DecodePicture(bytes, decoderReason, limits);
    if (!picture) {
        if (decoderReason.starts_with("the picture declares") || decoderReason.find("(picture.max") != std::string::npos)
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

Result<DecodedPicture> ReadContentPicture(std::string_view name, const PictureLimits& limits) {
    auto failure = [name](const std::string& reason) {
        return Error{ErrorCode::InvalidInput, "can't read the picture file \"" + std::string(name) + "\": " + reason, ""};
    };
    Result<ContentFile> file = ContentPaths::ResolveRead(name);
    if (!file)
        return failure(file.error().ToString());
    std::string reason;
    std::optional<DecodedPicture> picture;
    if (file->InBundle()) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(file->entryBytes.data());
        picture = DecodePicture(std::span<const std::uint8_t>(bytes, file->entryBytes.size()), reason, limits);
    } else {
        picture = ReadPicture(file->file, reason, limits);
    }
    if (!picture)
        return failure(reason);
    return std::move(*picture);
}

std::vector<std::uint8_t> EncodeWebP(const DecodedPicture& picture, bool lossless, float quality) {
    std::uint8_t* output = nullptr;
    const auto* rgba = reinterpret_cast<const std::uint8_t*>(picture.pixels.data());
    const int stride = picture.width * 4;
    const std::size_t size =
        lossless ? WebPEncodeLosslessRGBA(rgba, picture.width, picture.height, stride, &output)
                 : WebPEncodeRGBA(rgba, picture.width, picture.height, stride, quality, &output);
    std::vector<std::uint8_t> bytes(output, output + size);
    WebPFree(output);
    return bytes;
}

std::vector<std::uint8_t> EncodePng(const DecodedPicture& picture) {
    std::vector<std::uint8_t> bytes;
    const auto append = [](void* context, void* data, int size) {
        const auto* from = static_cast<const std::uint8_t*>(data);
        static_cast<std::vector<std::uint8_t>*>(context)->insert(static_cast<std::vector<std::uint8_t>*>(context)->end(),
                                                                 from, from + size);
    };
    if (picture.width < 1 || picture.height < 1 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) ||
        !stbi_write_png_to_func(append, &bytes, picture.width, picture.height, 4, picture.pixels.data(), picture.width * 4))
        return {};
    return bytes;
}
