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
    // Zeroed: a damaged file can make the decoder read a table it never filled (a Huffman
    // table a scan names but no segment defined), which then reads as empty.
    auto* block = static_cast<unsigned char*>(std::calloc(1, size + kHeader));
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
// On some damaged files stb hands memcpy a null buffer with a length of 0 and lets the integers of
// a header or a bit reader wrap: harmless, but the sanitizers' checks for those would stop the
// fuzzer there. Memory errors and out-of-bounds indexes are still caught.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("nonnull-attribute", "signed-integer-overflow", "shift"))), \
                             apply_to = function)
#endif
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
#if defined(__clang__)
#pragma clang attribute pop
#endif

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

/// What a walk over a JPEG file's markers finds before any decoding.
struct JpegMarkers {
    std::uint64_t scans = 0;
    /// A Huffman table that declares more than 256 codes (the decoder would write past its table).
    bool badHuffmanTable = false;
};

/// Walks the markers of a JPEG file from `at` (after its start marker) as the decoder reads them (stepping over bytes between
/// markers, over the entropy-coded data after each scan, and through each table segment the way
/// the decoder reads it): counts the scans, stopping past `stopAfter`, and checks the code counts
/// of each Huffman table before the decoder builds it. The walk ends where the decoder would fail.
JpegMarkers WalkJpegMarkers(std::span<const std::uint8_t> bytes, std::size_t at, std::uint64_t stopAfter) {
    JpegMarkers found;
    const std::size_t size = bytes.size();
    auto byteAt = [&](std::size_t i) -> std::size_t { return i < size ? bytes[i] : 0; };
    while (at + 1 < size && found.scans <= stopAfter) {
        if (bytes[at] != 0xFF) {
            ++at;  // the decoder passes over bytes that are no marker
            continue;
        }
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xD9 || marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            return found;  // the end, or a marker the decoder refuses here
        const std::size_t length = (byteAt(at + 2) << 8) | byteAt(at + 3);
        if (length < 2)
            return found;
        const std::size_t body = at + 4;
        std::size_t next = at + 2 + length;
        if (marker == 0xC4) {
            // Tables of a class and id byte, 16 code counts and the codes' values, read while
            // the segment's length lasts.
            std::ptrdiff_t left = static_cast<std::ptrdiff_t>(length) - 2;
            std::size_t table = body;
            while (left > 0) {
                std::size_t codes = 0;
                for (std::size_t i = 1; i <= 16; ++i)
                    codes += byteAt(table + i);
                if (codes > 256) {
                    found.badHuffmanTable = true;
                    return found;
                }
                table += 17 + codes;
                left -= static_cast<std::ptrdiff_t>(17 + codes);
            }
            if (left != 0)
                return found;  // refused by the decoder
            next = table;
        } else if (marker == 0xDB) {
            std::ptrdiff_t left = static_cast<std::ptrdiff_t>(length) - 2;
            std::size_t table = body;
            while (left > 0) {
                const std::size_t step = (byteAt(table) >> 4) ? 129 : 65;
                table += step;
                left -= static_cast<std::ptrdiff_t>(step);
            }
            if (left != 0)
                return found;
            next = table;
        } else if (!(marker == 0xDA || marker == 0xDD || marker == 0xFE || (marker >= 0xE0 && marker <= 0xEF) ||
                     (marker >= 0xC0 && marker <= 0xCF))) {
            return found;  // a marker the decoder doesn't know
        }
        at = next;
        if (marker != 0xDA)
            continue;
        ++found.scans;
        // The coded data runs to the next marker: a run of 0xFF bytes followed by neither a
        // stuffed 0 (the run then reads as one data byte) nor a restart.
        while (at < size) {
            if (bytes[at] != 0xFF) {
                ++at;
                continue;
            }
            std::size_t after = at + 1;
            while (after < size && bytes[after] == 0xFF)
                ++after;
            if (after < size && (bytes[after] == 0x00 || (bytes[after] >= 0xD0 && bytes[after] <= 0xD7))) {
                at = after + 1;
                continue;
            }
            at = after - 1;  // the marker
            break;
        }
    }
    return found;
}

/// True when some Huffman table segment of a JPEG file declares more than 256 codes in a table
/// (the decoder would write past its table while building it). Every place where the bytes read
/// as such a segment is checked, wherever the decoder's reading would take it: a JPEG's coded
/// data never holds those two bytes, so a sound file is never refused.
bool HasOversizedHuffmanTable(std::span<const std::uint8_t> bytes) {
    const std::size_t size = bytes.size();
    auto byteAt = [&](std::size_t i) -> std::size_t { return i < size ? bytes[i] : 0; };
    for (std::size_t at = 0; at + 1 < size; ++at) {
        if (bytes[at] != 0xFF || bytes[at + 1] != 0xC4)
            continue;
        std::ptrdiff_t left = static_cast<std::ptrdiff_t>((byteAt(at + 2) << 8) | byteAt(at + 3)) - 2;
        std::size_t table = at + 4;
        while (left > 0 && table < size) {
            std::size_t codes = 0;
            for (std::size_t i = 1; i <= 16; ++i)
                codes += byteAt(table + i);
            if (codes > 256)
                return true;
            table += 17 + codes;
            left -= static_cast<std::ptrdiff_t>(17 + codes);
        }
    }
    return false;
}

/// True for a PGM or PPM file whose header, read as the decoder reads it, gives a maximum value
/// past 255: the decoder mishandles such 16-bit files when it converts their channels.
bool IsDeepPnm(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6'))
        return false;
    std::size_t at = 2;
    auto atEnd = [&] { return at >= bytes.size(); };
    auto next = [&]() -> char { return atEnd() ? '\0' : static_cast<char>(bytes[at++]); };
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    char c = next();
    auto skipSpace = [&] {
        for (;;) {
            while (!atEnd() && isSpace(c))
                c = next();
            if (atEnd() || c != '#')
                break;
            while (!atEnd() && c != '\n' && c != '\r')
                c = next();
        }
    };
    auto integer = [&] {
        std::uint32_t value = 0;  // wraps as the decoder's int does
        while (!atEnd() && c >= '0' && c <= '9') {
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
            c = next();
        }
        return static_cast<std::int32_t>(value);
    };
    skipSpace();
    (void)integer();
    skipSpace();
    (void)integer();
    skipSpace();
    return integer() > 255;
}

std::string DecodeBytesReason(const PictureLimits& limits) {
    return "decoding the picture needs more than the " + std::to_string(limits.maxDecodeBytes) +
           " bytes of memory a picture may take (picture.maxDecodeBytes)";
}

// WebP is a RIFF container: bytes 4 to 7 hold a length and are skipped, and the tag at byte 8
// separates it from other RIFF files such as WAV.
bool IsWebP(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

DecodedPicture Take(const std::uint8_t* rgba, int width, int height) {
    DecodedPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::memcpy(picture.pixels.data(), rgba, picture.pixels.size() * sizeof(Color32));
    return picture;
}

/// A picture that can't be decoded, and why (the text the errors carry).
Error Undecodable(std::string reason) { return Error{ErrorCode::InvalidInput, std::move(reason), {}}; }

Result<DecodedPicture> DecodeWebP(std::span<const std::uint8_t> bytes) {
    int width = 0, height = 0;
    if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height))
        return Undecodable("corrupt WebP header");
    std::uint8_t* rgba = WebPDecodeRGBA(bytes.data(), bytes.size(), &width, &height);
    if (!rgba)
        return Undecodable("corrupt or truncated WebP data");
    DecodedPicture picture = Take(rgba, width, height);
    WebPFree(rgba);
    return picture;
}

}  // namespace

static_assert(sizeof(Color32) == 4, "Color32 is four bytes red, green, blue, alpha");

Result<DecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    if (bytes.empty())
        return Undecodable("the file is empty");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        return Undecodable("file too large");
    // A JPEG's markers before anything of it is read: even reading its header builds its
    // Huffman tables.
    // (The decoder takes fill bytes before the start marker too.)
    std::size_t start = 1;
    while (bytes[0] == 0xFF && start < bytes.size() && bytes[start] == 0xFF)
        ++start;
    if (bytes[0] == 0xFF && start < bytes.size() && bytes[start] == 0xD8) {
        const JpegMarkers markers = WalkJpegMarkers(bytes, start + 1, limits.maxJpegScans);
        if (markers.badHuffmanTable || HasOversizedHuffmanTable(bytes))
            return Undecodable("the JPEG file is damaged (a Huffman table declares more than 256 codes)");
        if (markers.scans > limits.maxJpegScans)
            return Undecodable("the JPEG file has more than the " + std::to_string(limits.maxJpegScans) +
                               " scans a picture may have (picture.maxJpegScans)");
    }
    if (IsDeepPnm(bytes))
        return Undecodable("16-bit PGM and PPM pictures are not read (a maximum value past 255)");
    // The size from the header first: a small file may declare more pixels than memory holds.
    int width = 0, height = 0, channels = 0;
    bool webp = IsWebP(bytes);
    bool known = webp ? WebPGetInfo(bytes.data(), bytes.size(), &width, &height) != 0
                      : stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels) != 0;
    if (known && static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > limits.maxPixels)
        return Undecodable(PixelLimitReason(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), limits));
    if (webp) {
        // libwebp allocates once, the output: the pixel limit bounds it.
        return DecodeWebP(bytes);
    }
    BudgetScope scope(limits.maxDecodeBytes);
    stbi_uc* rgba = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!rgba) {
        const char* why = stbi_failure_reason();
        return Undecodable(scope.Exceeded() ? DecodeBytesReason(limits) : why ? why : "unreadable picture");
    }
    if (width < 1 || height < 1) {  // a header of a zero size that the decoder let through
        stbi_image_free(rgba);
        return Undecodable("the picture has no pixels (" + std::to_string(width) + " × " + std::to_string(height) + ")");
    }
    // Copied out and freed while the budget that allocated the pixels is in force.
    DecodedPicture picture = Take(rgba, width, height);
    stbi_image_free(rgba);
    return picture;
}

Result<DecodedPicture> ReadPicture(const std::filesystem::path& path, const PictureLimits& limits) {
    PictureHeader header;
    if (std::string refused = PictureHeader::Check(path, limits, header); !refused.empty())
        return Undecodable(std::move(refused));
    std::error_code sizeError;
    if (const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
        !sizeError && size > limits.maxDecodeBytes)
        return Undecodable("the file holds " + std::to_string(size) + " bytes, more than the " +
                           std::to_string(limits.maxDecodeBytes) + " a picture may take (picture.maxDecodeBytes)");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Undecodable("the file can't be read");
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return Undecodable("read error");
    Result<DecodedPicture> picture = DecodePicture(bytes, limits);
    if (picture)
        return picture;
    // The decoder's reason, told with what the header says the file is.
    const std::string& decoderReason = picture.error().message;
    if (decoderReason.starts_with("the picture declares") || decoderReason.find("(picture.max") != std::string::npos)
        return picture;
    if (header.type != PictureHeader::Type::Unknown)
        return Undecodable(header.DecodeFailure(decoderReason.c_str()));
    if (decoderReason == "unknown image type")
        return Undecodable(header.DecodeFailure(nullptr));
    return picture;
}

Result<DecodedPicture> ReadContentPicture(std::string_view name, const PictureLimits& limits,
                                          const std::filesystem::path& sceneFolder) {
    auto failure = [name](const std::string& reason) {
        return Error{ErrorCode::InvalidInput, "can't read the picture file \"" + std::string(name) + "\": " + reason, ""};
    };
    Result<ContentFile> file = ContentPaths::ResolveRead(name, sceneFolder);
    if (!file)
        return failure(file.error().ToString());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file->entryBytes.data());
    Result<DecodedPicture> picture =
        file->InBundle() ? DecodePicture(std::span<const std::uint8_t>(bytes, file->entryBytes.size()), limits)
                         : ReadPicture(file->file, limits);
    if (!picture)
        return failure(picture.error().message);
    return std::move(*picture);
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
