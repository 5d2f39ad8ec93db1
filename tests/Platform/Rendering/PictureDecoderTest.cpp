/*
 * Feeds the picture decoder bytes built in memory and compares what comes back pixel by pixel, or
 * checks the reason given for refusing. Small writers turn one picture into several formats, and
 * generated PNG and JPEG data drives the limits. DecodePicture takes bytes and ReadPicture a path,
 * both with optional limits; either answers with a picture or an error, which Why turns into text.
 * The file tests write into the test folder and remove what they wrote.
 */
#include "Platform/Rendering/PictureDecoder.h"

#include "Support/HostilePictures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

/// Why a picture was refused; empty when it was decoded.
std::string Why(const Result<DecodedPicture>& picture) { return picture ? std::string() : picture.error().message; }

/// A 3 × 2 picture with a different colour in every pixel, top row first.
DecodedPicture SmallPicture() {
    DecodedPicture picture;
    picture.width = 3;
    picture.height = 2;
    picture.pixels = {Color32(255, 0, 0, 255),   Color32(0, 255, 0, 255),   Color32(0, 0, 255, 255),
                      Color32(10, 20, 30, 255),  Color32(200, 100, 50, 255), Color32(255, 255, 255, 255)};
    return picture;
}

// Binary PPM is a text header, one line break, then three bytes a pixel, top row first. For the 3
// × 2 picture that is 11 + 18 = 29 bytes. Alpha has no place in the format, so a picture must be
// opaque to come back equal.
Bytes Ppm(const DecodedPicture& picture) {
    const std::string header = "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
    Bytes bytes(header.begin(), header.end());
    for (const Color32& c : picture.pixels)
        bytes.insert(bytes.end(), {c.r, c.g, c.b});
    return bytes;
}

// Writes the low byte first, as BMP wants it: 54 in four bytes becomes 54, 0, 0, 0. The size may
// be at most 4, because shifting a 32-bit value by 32 or more is undefined.
void Put(Bytes& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

/// An uncompressed 24-bit BMP, bottom row first, rows padded to four bytes.
Bytes Bmp(const DecodedPicture& picture) {
    // Rounds the row up to a multiple of four: 3 pixels take 9 bytes, and (9 + 3) / 4 * 4 = 12.
    // Two such rows make 24 bytes of data.
    const int rowSize = (picture.width * 3 + 3) / 4 * 4;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(rowSize * picture.height);
    Bytes bytes{'B', 'M'};
    // 54 is the 14-byte file header plus the 40-byte information header, so it is both added to
    // the file's size and given as the place where the pixels start. For the 3 × 2 picture the
    // size is 78.
    Put(bytes, 54 + dataSize, 4);
    Put(bytes, 0, 4);
    Put(bytes, 54, 4);
    Put(bytes, 40, 4);
    Put(bytes, static_cast<std::uint32_t>(picture.width), 4);
    Put(bytes, static_cast<std::uint32_t>(picture.height), 4);
    Put(bytes, 1, 2);
    Put(bytes, 24, 2);
    Put(bytes, 0, 4);
    Put(bytes, dataSize, 4);
    Put(bytes, 2835, 4);
    Put(bytes, 2835, 4);
    Put(bytes, 0, 4);
    Put(bytes, 0, 4);
    // A positive height in the header announces bottom-up rows, so the top-first picture is walked
    // backwards, each pixel as blue, green, red.
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const Color32& c = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
            bytes.insert(bytes.end(), {c.b, c.g, c.r});
        }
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

Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The sizes are asserted first, because the loop indexes the decoded pixels by the expected count.
// ASSERT leaves just this function, so a caller carries on after a mismatch.
void ExpectSamePixels(const DecodedPicture& decoded, const DecodedPicture& expected) {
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
    const Case cases[] = {{"PPM", Ppm(picture)}, {"BMP", Bmp(picture)}, {"WebP", EncodeWebP(picture, true)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Result<DecodedPicture> decoded = DecodePicture(c.bytes);
        ASSERT_TRUE(decoded) << Why(decoded);
        ExpectSamePixels(*decoded, picture);
    }

    Result<DecodedPicture> gif = DecodePicture(Gif());
    ASSERT_TRUE(gif) << Why(gif);
    ExpectSamePixels(*gif, DecodedPicture{2, 1, {Color32(255, 0, 0, 255), Color32(0, 0, 255, 255)}});
}

TEST(PictureDecoderTest, NamesWhyBytesAreNoPicture) {
    Bytes webp = EncodeWebP(SmallPicture(), false, 80.0f);
    // The cut below takes 40 bytes, so the file must be longer, both to stay within the vector and
    // to lose something.
    ASSERT_GT(webp.size(), 40u);
    Bytes truncatedWebP(webp.begin(), webp.begin() + 40);
    const std::string text = "not a picture at all";
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The literal is split after \x03 because a hex escape would swallow the digit 3 that follows.
    // The explicit length is 3 + 3 + 8 = 14 characters.
    const std::string zeroWide = std::string("P6\n\x01\x02\x03" "3 2\n255\n", 14) + std::string(18, '\x05');
    // A PPM maximum of 257 means two bytes a sample, so 3 × 2 pixels need 36 bytes and 13 are
    // there. The Huffman table's 16 counts of 255 add up to the 4080 codes; its literal contains
    // zero bytes, hence the explicit length of 7.
    const Case cases[] = {{"empty", {}},
                          {"text", Bytes(text.begin(), text.end())},
                          {"a PPM whose header reads as no pixels", Bytes(zeroWide.begin(), zeroWide.end())},
                          {"a 16-bit PPM, cut short", AsBytes(std::string("P6\n3 2\n257\n") + std::string(13, '\x01'))},
                          {"a JPEG whose Huffman table declares 4080 codes",
                           AsBytes(std::string("\xFF\xD8\xFF\xC4\x00\x13\x00", 7) + std::string(16, '\xFF') + "\xFF\xD9")},
                          {"truncated WebP", truncatedWebP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<DecodedPicture> decoded = DecodePicture(c.bytes);
        EXPECT_FALSE(decoded);
        EXPECT_FALSE(Why(decoded).empty());
    }
}

TEST(PictureDecoderTest, ReadsFilesAndNamesMissingOnesAndFolders) {
    const std::filesystem::path folder = testing::TempDir();
    const std::filesystem::path file = folder / "picture-decoder-test.webp";
    const Bytes webp = EncodeWebP(SmallPicture(), true);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(webp.data()),
                                                static_cast<std::streamsize>(webp.size()));
    Result<DecodedPicture> decoded = ReadPicture(file);
    ASSERT_TRUE(decoded) << Why(decoded);
    ExpectSamePixels(*decoded, SmallPicture());
    std::filesystem::remove(file);

    Result<DecodedPicture> missing = ReadPicture(folder / "no-such-picture.png");
    EXPECT_FALSE(missing);
    EXPECT_EQ(Why(missing), "no such file");
    Result<DecodedPicture> inFolder = ReadPicture(folder);
    EXPECT_FALSE(inFolder);
    EXPECT_EQ(Why(inFolder), "it is a folder, not a picture file");
}

TEST(PictureDecoderTest, EachLimitRefusesJustPastItsValueAndNamesItself) {
    using namespace PictureTesting;
    const PictureLimits kDefaults;
    struct Case {
        const char* what;
        std::string bytes;
        PictureLimits limits;
        const char* refusal;  // empty: decoded
    };
    // Limits that a case leaves out keep their defaults. 100 × 100 = 10000 pixels pass at a limit
    // of 10000 and not at 9999. The 1 × 1 PNG shows that memory is judged by what the data
    // inflates to, 8388608 bytes against 1048576, whatever size is declared; 16-bit samples double
    // the bytes of the same 256 × 256 picture.
    const Case kCases[] = {
        {"pixels at the limit", ZeroPng(100, 100, 8, PngRawBytes(100, 100, 8)), {.maxPixels = 10000}, ""},
        {"pixels one over the limit", ZeroPng(100, 100, 8, PngRawBytes(100, 100, 8)), {.maxPixels = 9999},
         "the picture declares 100 × 100 pixels, more than the 9999 a picture may have (picture.maxPixels)"},
        {"a 1 × 1 PNG whose data inflates to 8 MiB", ZeroPng(1, 1, 8, 8u << 20), {.maxDecodeBytes = 1u << 20},
         "decoding the picture needs more than the 1048576 bytes of memory a picture may take (picture.maxDecodeBytes)"},
        {"a 1 × 1 PNG whose data inflates to 8 MiB, with the default budget", ZeroPng(1, 1, 8, 8u << 20), kDefaults, ""},
        {"an 8-bit 256 × 256 PNG within a 1 MiB budget", ZeroPng(256, 256, 8, PngRawBytes(256, 256, 8)),
         {.maxDecodeBytes = 1u << 20}, ""},
        {"a 16-bit 256 × 256 PNG past a 1 MiB budget", ZeroPng(256, 256, 16, PngRawBytes(256, 256, 16)),
         {.maxDecodeBytes = 1u << 20}, "(picture.maxDecodeBytes)"},
        {"a JPEG of 5 scans, one over the scan limit", ProgressiveJpeg(5), {.maxJpegScans = 4},
         "the JPEG file has more than the 4 scans a picture may have (picture.maxJpegScans)"},
        {"a JPEG of 10,000 scans", ProgressiveJpeg(10000), kDefaults, "more than the 256 scans"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Result<DecodedPicture> decoded = DecodePicture(AsBytes(c.bytes), c.limits);
        if (*c.refusal) {
            EXPECT_FALSE(decoded);
            EXPECT_NE(Why(decoded).find(c.refusal), std::string::npos) << Why(decoded);
        } else {
            EXPECT_TRUE(decoded) << Why(decoded);
        }
    }
    // At the scan limit the scans are no reason: the decoder judges the data.
    for (int scans : {3, 4}) {
        // Why is empty for a decoded picture, so this holds whether the data is decoded or refused
        // for another reason.
        const std::string reason = Why(DecodePicture(AsBytes(ProgressiveJpeg(scans)), {.maxJpegScans = 4}));
        EXPECT_EQ(reason.find("picture.maxJpegScans"), std::string::npos) << reason;
    }
}

TEST(PictureDecoderTest, APipeOrAnOversizedFileIsRefusedWithoutReadingIt) {
    const std::filesystem::path pipe = std::filesystem::path(testing::TempDir()) / "picture-decoder-pipe.png";
    // mkfifo fails when the path exists, so a pipe left by an earlier run is removed first.
    std::filesystem::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    Result<DecodedPicture> fromPipe = ReadPicture(pipe);  // returns: nothing waits for a writer
    EXPECT_FALSE(fromPipe);
    EXPECT_NE(Why(fromPipe).find("not a regular file"), std::string::npos) << Why(fromPipe);
    std::filesystem::remove(pipe);

    const std::filesystem::path big = std::filesystem::path(testing::TempDir()) / "picture-decoder-big.png";
    const std::string png = PictureTesting::ZeroPng(10, 10, 8, PictureTesting::PngRawBytes(10, 10, 8));
    std::ofstream(big, std::ios::binary) << png;
    // The file's own size counts against the memory budget: a budget one byte smaller refuses it,
    // while the same file decodes below with 1 MiB, so its contents are not the cause.
    Result<DecodedPicture> tooBig = ReadPicture(big, {.maxDecodeBytes = png.size() - 1});
    EXPECT_FALSE(tooBig);
    EXPECT_NE(Why(tooBig).find("more than the " + std::to_string(png.size() - 1) + " a picture may take"),
              std::string::npos)
        << Why(tooBig);
    Result<DecodedPicture> within = ReadPicture(big, {.maxDecodeBytes = 1u << 20});
    EXPECT_TRUE(within) << Why(within);
    std::filesystem::remove(big);
}

}  // namespace
