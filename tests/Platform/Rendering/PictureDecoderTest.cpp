/*
 * Checks that pictures are decoded from their bytes alone, and that a failure leaves a reason. The
 * helpers write the same small picture in several formats, partly by hand, so the decoder is not
 * tested only against the project's own encoder. Decoded pixels are compared exactly, top row
 * first, whichever order the format stores them in. Reading from a file is tested last, together
 * with the wording for a missing file and for a folder.
 */
#include "Platform/Rendering/PictureDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

/// A 3 × 2 picture with a different colour in every pixel, top row first.
DecodedPicture SmallPicture() {
    DecodedPicture picture;
    picture.width = 3;
    picture.height = 2;
    // Every pixel is opaque because the PPM and BMP helpers write no alpha; the comparison expects
    // 255 back from them.
    picture.pixels = {Color32(255, 0, 0, 255),   Color32(0, 255, 0, 255),   Color32(0, 0, 255, 255),
                      Color32(10, 20, 30, 255),  Color32(200, 100, 50, 255), Color32(255, 255, 255, 255)};
    return picture;
}

// Writes the binary form of PPM: a text header with the size and the highest channel value, then
// three bytes a pixel in the picture's own row order.
Bytes Ppm(const DecodedPicture& picture) {
    const std::string header = "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
    Bytes bytes(header.begin(), header.end());
    for (const Color32& c : picture.pixels)
        bytes.insert(bytes.end(), {c.r, c.g, c.b});
    return bytes;
}

// Writes the lowest byte first, as BMP headers need: 54 in four bytes becomes 54, 0, 0, 0. The
// size must be at most 4, since shifting a 32-bit value by 32 or more is undefined.
void Put(Bytes& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

/// An uncompressed 24-bit BMP, bottom row first, rows padded to four bytes.
Bytes Bmp(const DecodedPicture& picture) {
    // Rounds the row up to a multiple of four: 3 pixels take 9 bytes, and (9 + 3) / 4 * 4 = 12.
    const int rowSize = (picture.width * 3 + 3) / 4 * 4;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(rowSize * picture.height);
    Bytes bytes{'B', 'M'};
    // The file's whole size: 54 bytes of headers and, for the 3 × 2 picture, 2 * 12 = 24 bytes of
    // pixels, 78 in all.
    Put(bytes, 54 + dataSize, 4);
    Put(bytes, 0, 4);
    Put(bytes, 54, 4);
    Put(bytes, 40, 4);
    Put(bytes, static_cast<std::uint32_t>(picture.width), 4);
    // A positive height tells a BMP reader that the bottom row comes first, which the loop below
    // must match.
    Put(bytes, static_cast<std::uint32_t>(picture.height), 4);
    Put(bytes, 1, 2);
    Put(bytes, 24, 2);
    Put(bytes, 0, 4);
    Put(bytes, dataSize, 4);
    Put(bytes, 2835, 4);
    Put(bytes, 2835, 4);
    Put(bytes, 0, 4);
    Put(bytes, 0, 4);
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const Color32& c = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
            // BMP keeps blue first, so the channels are turned round here.
            bytes.insert(bytes.end(), {c.b, c.g, c.r});
        }
        // Fills the row with zeros up to its padded size, 12 - 9 = 3 bytes here; without them the
        // next row would be read from the wrong place.
        bytes.resize(bytes.size() + static_cast<std::size_t>(rowSize - picture.width * 3), 0);
    }
    return bytes;
}

/// A GIF of the picture's first two pixels' colours: a 2 × 1 picture, uncompressed LZW codes.
Bytes Gif() {
    Bytes bytes{'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0};
    bytes.insert(bytes.end(), {255, 0, 0, 0, 0, 255});  // palette: red, blue
    bytes.insert(bytes.end(), {0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0});
    // Minimum code size 2: clear (4), 0, 1, end (5), three bits each.
    bytes.insert(bytes.end(), {2, 2, 0x44, 0x0A, 0, 0x3B});
    return bytes;
}

void ExpectSamePixels(const DecodedPicture& decoded, const DecodedPicture& expected) {
    // The sizes come first because an index means the same place only at the same width: 3 × 2 and
    // 2 × 3 both have six pixels. A failed ASSERT leaves this helper, not the test that called it.
    ASSERT_EQ(decoded.width, expected.width);
    ASSERT_EQ(decoded.height, expected.height);
    for (std::size_t i = 0; i < expected.pixels.size(); ++i)
        EXPECT_EQ(decoded.pixels[i], expected.pixels[i]) << "pixel " << i;
}

TEST(PictureDecoderTest, OpensEveryKindByItsBytesTopRowFirst) {
    const DecodedPicture picture = SmallPicture();
    struct Case {
        const char* kind;
        Bytes bytes;
    };
    // The WebP is encoded with true as its second argument, and the exact comparison below
    // requires that mode to keep every pixel unchanged.
    const Case cases[] = {{"PPM", Ppm(picture)}, {"BMP", Bmp(picture)}, {"WebP", EncodeWebP(picture, true)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::string reason;
        std::optional<DecodedPicture> decoded = DecodePicture(c.bytes, reason);
        ASSERT_TRUE(decoded) << reason;
        ExpectSamePixels(*decoded, picture);
    }

    std::string reason;
    // Apart from the loop because its picture is a different one, two pixels wide and one high.
    std::optional<DecodedPicture> gif = DecodePicture(Gif(), reason);
    ASSERT_TRUE(gif) << reason;
    ExpectSamePixels(*gif, DecodedPicture{2, 1, {Color32(255, 0, 0, 255), Color32(0, 0, 255, 255)}});
}

TEST(PictureDecoderTest, NamesWhyBytesAreNoPicture) {
    Bytes webp = EncodeWebP(SmallPicture(), false, 80.0f);
    // Makes sure there are more than 40 bytes, so that the cut below stays inside the vector and
    // really drops something.
    ASSERT_GT(webp.size(), 40u);
    Bytes truncatedWebP(webp.begin(), webp.begin() + 40);
    const std::string text = "not a picture at all";
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {{"empty", {}},
                          {"text", Bytes(text.begin(), text.end())},
                          {"truncated WebP", truncatedWebP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new string for each case, so a reason found in it can't be left over from the case
        // before.
        std::string reason;
        EXPECT_FALSE(DecodePicture(c.bytes, reason));
        EXPECT_FALSE(reason.empty());
    }
}

TEST(PictureDecoderTest, ReadsFilesAndNamesMissingOnesAndFolders) {
    const std::filesystem::path folder = testing::TempDir();
    const std::filesystem::path file = folder / "picture-decoder-test.webp";
    const Bytes webp = EncodeWebP(SmallPicture(), true);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is read. Binary mode keeps the bytes from being changed on platforms that
    // translate line ends.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(webp.data()),
                                                static_cast<std::streamsize>(webp.size()));
    std::string reason;
    std::optional<DecodedPicture> decoded = ReadPicture(file, reason);
    ASSERT_TRUE(decoded) << reason;
    ExpectSamePixels(*decoded, SmallPicture());
    std::filesystem::remove(file);

    // The same string is used again, so each failure must replace the old reason: the exact
    // comparisons would fail if it were only added to.
    EXPECT_FALSE(ReadPicture(folder / "no-such-picture.png", reason));
    EXPECT_EQ(reason, "no such file");
    EXPECT_FALSE(ReadPicture(folder, reason));
    EXPECT_EQ(reason, "it is a folder, not a picture file");
}

}  // namespace
