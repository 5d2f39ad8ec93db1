#include "Support/HostilePictures.h"

#include <zlib.h>

#include <vector>

namespace PictureTesting {

namespace {

void BigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void Chunk(std::string& png, const char* type, const std::string& data) {
    BigEndian(png, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    BigEndian(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                    static_cast<uInt>(body.size()))));
}

/// `count` zero bytes as a zlib stream, deflated a block at a time.
std::string DeflatedZeros(std::uint64_t count) {
    z_stream stream{};
    deflateInit(&stream, 9);
    std::vector<unsigned char> zeros(1 << 20, 0);
    std::vector<unsigned char> buffer(1 << 16);
    std::string out;
    std::uint64_t left = count;
    int flush = Z_NO_FLUSH;
    do {
        const std::uint64_t take = std::min<std::uint64_t>(left, zeros.size());
        left -= take;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = zeros.data();
        stream.avail_in = static_cast<uInt>(take);
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            deflate(&stream, flush);
            out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return out;
}

}  // namespace

std::uint64_t PngRawBytes(std::uint32_t width, std::uint32_t height, int bitDepth) {
    return static_cast<std::uint64_t>(height) * (1 + static_cast<std::uint64_t>(width) * 4 * bitDepth / 8);
}

std::string ZeroPng(std::uint32_t width, std::uint32_t height, int bitDepth, std::uint64_t inflatedBytes) {
    std::string png = "\x89PNG\r\n\x1A\n";
    std::string header;
    BigEndian(header, width);
    BigEndian(header, height);
    header += {static_cast<char>(bitDepth), 6, 0, 0, 0};  // RGBA, deflate, no filter set, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", DeflatedZeros(inflatedBytes));
    Chunk(png, "IEND", "");
    return png;
}

std::string ProgressiveJpeg(int scans) {
    std::string jpeg = "\xFF\xD8";
    // A quantisation table of ones.
    jpeg += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');
    // Progressive frame: 8 × 8, one component, no subsampling, table 0.
    jpeg += std::string("\xFF\xC2\x00\x0B\x08\x00\x08\x00\x08\x01\x01\x11\x00", 13);
    // A DC Huffman table with one code of length 1 for category 0.
    jpeg += std::string("\xFF\xC4\x00\x14\x00", 5) + std::string("\x01", 1) + std::string(15, '\x00') + std::string(1, '\x00');
    for (int scan = 0; scan < scans; ++scan) {
        // DC scan of component 1: spectral 0–0, successive approximation refinement after the first.
        jpeg += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00", 9);
        jpeg += static_cast<char>(scan == 0 ? 0x00 : 0x10);
        jpeg += '\x00';  // one byte of coded data
    }
    jpeg += "\xFF\xD9";
    return jpeg;
}

}  // namespace PictureTesting
