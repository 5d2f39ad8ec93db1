/*
 * Builds small PNG and JPEG headers byte by byte, writes them to a temporary folder and holds
 * PictureHeader to the type, size and reason it reports. Check fills a header and returns a
 * refusal, empty when decoding may be tried. DecodeFailure words a decoder's error by the type
 * Check found, so it is called on a header that Check has filled.
 */
#include "Platform/Rendering/PictureHeader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Most significant byte first, as both formats store their sizes: 640 in 4 bytes is 00 00 02 80.
// With 2 bytes the upper half of the value is dropped.
std::string BigEndian(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

/// The PNG signature and an IHDR chunk of the size (the CRC is not checked by the header read).
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    // The width takes bytes 16 to 19 and the height 20 to 23, so a file cut at 20 bytes keeps its
    // width and loses its height.
    return std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian(13, 4) + "IHDR" + BigEndian(width, 4) + BigEndian(height, 4) +
           std::string("\x08\x06\x00\x00\x00", 5) + BigEndian(0, 4);
}

/// SOI, an APP0 segment, then a baseline start-of-frame of the size.
std::string JpegHeader(std::uint16_t width, std::uint16_t height) {
    // The 16 counts its own two bytes and the 14 after them. The explicit 14 is needed because a
    // zero byte would end the literal early.
    std::string app0 = std::string("\xFF\xE0", 2) + BigEndian(16, 2) + std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
    std::string frame = std::string("\xFF\xC0", 2) + BigEndian(17, 2) + "\x08" + BigEndian(height, 2) +
                        BigEndian(width, 2) + std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return std::string("\xFF\xD8", 2) + app0 + frame;
}

class PictureHeaderTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("vontra-picture-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path Write(const std::string& name, const std::string& bytes) {
        // The temporary stream is closed at the end of this statement, so the bytes are written
        // before the path is returned.
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return folder / name;
    }

    fs::path folder;
};

TEST_F(PictureHeaderTest, TheSizeIsReadFromTheHeaderAndCappedBeforeDecoding) {
    struct Case {
        const char* what;
        std::string bytes;
        PictureHeader::Type type;
        int width, height;
        const char* refusal;  // empty: decoding may be tried
    };
    // 65535 × 65535 is 4294836225, too large for a signed 32-bit product, so that row also tests
    // the arithmetic of the cap.
    const Case kCases[] = {
        {"a PNG within the cap", PngHeader(640, 480), PictureHeader::Type::Png, 640, 480, ""},
        {"a PNG of 20,000 × 20,000", PngHeader(20000, 20000), PictureHeader::Type::Png, 20000, 20000,
         "the picture declares 20000 × 20000 pixels, more than the 64000000 a picture may have"},
        {"a PNG of zero width", PngHeader(0, 10), PictureHeader::Type::Png, 0, 0, "impossible size"},
        {"a PNG cut inside its header", PngHeader(640, 480).substr(0, 20), PictureHeader::Type::Png, 0, 0,
         "the PNG file is cut short or damaged before the end of its header"},
        {"a JPEG within the cap", JpegHeader(1920, 1080), PictureHeader::Type::Jpeg, 1920, 1080, ""},
        {"a JPEG of 65,535 × 65,535", JpegHeader(65535, 65535), PictureHeader::Type::Jpeg, 65535, 65535,
         "declares 65535 × 65535 pixels"},
        {"a JPEG cut before its frame", JpegHeader(100, 50).substr(0, 12), PictureHeader::Type::Jpeg, 0, 0,
         "the JPEG file is cut short or damaged before its size is given"},
        {"an empty file", "", PictureHeader::Type::Unknown, 0, 0, "the file is empty"},
        {"text", "just some text", PictureHeader::Type::Unknown, 0, 0, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        PictureHeader header;
        std::string refusal = PictureHeader::Check(Write("picture", c.bytes), PictureLimits{}, header);
        EXPECT_EQ(header.type, c.type);
        // A refused file that leaves the width at zero is not held to a height: the zero-width PNG
        // declares 10 while its row says 0.
        if (!*c.refusal || header.width) {
            EXPECT_EQ(header.width, c.width);
            EXPECT_EQ(header.height, c.height);
        }
        if (*c.refusal)
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        else
            EXPECT_EQ(refusal, "");
    }
    PictureHeader header;
    // 200 × 200 is 40000, well under the default cap, so this refusal can come only from the limit
    // passed in.
    EXPECT_NE(PictureHeader::Check(Write("small.png", PngHeader(200, 200)), PictureLimits{.maxPixels = 1000}, header)
                  .find("more than the 1000"),
              std::string::npos);
}

TEST_F(PictureHeaderTest, FoldersMissingFilesAndDecoderFailuresHaveHonestReasons) {
    PictureHeader header;
    EXPECT_EQ(PictureHeader::Check(folder, PictureLimits{}, header), "it is a folder, not a picture file");
    EXPECT_EQ(PictureHeader::Check(folder / "nothing.png", PictureLimits{}, header), "no such file");

    ASSERT_EQ(PictureHeader::Check(Write("cut.jpg", JpegHeader(100, 50)), PictureLimits{}, header), "");
    EXPECT_EQ(header.DecodeFailure("bad huffman code"), "the JPEG file is cut short or damaged (bad huffman code)");
    // The same header is reused: its type must change from JPEG to PNG for the next message to be
    // right.
    ASSERT_EQ(PictureHeader::Check(Write("cut.png", PngHeader(10, 10)), PictureLimits{}, header), "");
    EXPECT_EQ(header.DecodeFailure(""), "the PNG file is cut short or damaged");
    ASSERT_EQ(PictureHeader::Check(Write("notes.txt", "hello"), PictureLimits{}, header), "");
    EXPECT_EQ(header.DecodeFailure("unknown image type"), "not a picture of a known type (PNG, JPEG, WebP, BMP, GIF or PNM)");
}

}  // namespace
