/*
 * Checks that pixel writes are clipped to a small texture, and that a picture file's last row
 * becomes y = 0 when it is loaded.
 */
#include "Platform/Rendering/Texture.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextureTest, BlocksAreWrittenWithTheirPartOutsideThePictureLeftOut) {
    Texture2D texture(4, 4);
    const Color32 ink(1, 2, 3, 255);
    const std::vector<Color32> block(9, ink);
    EXPECT_TRUE(texture.SetPixels32(2, 2, 3, 3, block));
    int inked = 0;
    for (const Color32& pixel : texture.GetPixels32())
        inked += pixel.r == 1 ? 1 : 0;
    EXPECT_EQ(inked, 4) << "only (2..3, 2..3) lies inside";
    EXPECT_EQ(texture.GetPixel(3, 3).r, 1);
    EXPECT_FALSE(texture.SetPixels32(0, 0, 2, 2, block)) << "a block of the wrong size writes nothing";
    // The refused block would have covered this texel; 205 is the red an unwritten texel shows in
    // this test.
    EXPECT_EQ(texture.GetPixel(0, 0).r, 205);
    texture.SetPixel(-1, 0, ink);
    // Row 4 is one past the top. Clamping it instead of dropping it would ink (0, 3), the texel
    // read next.
    texture.SetPixel(0, 4, ink);
    EXPECT_EQ(texture.GetPixel(0, 3).r, 205);
}

TEST(TextureTest, APictureFileLoadsBottomRowFirst) {
    // The pixel bytes need the explicit count of 12, because a plain C string would end at the
    // first zero byte.
    TempFolder folder;
    // A 2 × 2 PPM: top row red, green; bottom row blue, white.
    folder.Write("mask.ppm", std::string("P6\n2 2\n255\n") + std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12));
    Texture2D texture(1, 1);
    Error loaded = texture.LoadImage(folder / "mask.ppm");
    ASSERT_FALSE(loaded) << loaded.message;
    EXPECT_EQ(texture.width(), 2);
    EXPECT_EQ(texture.GetPixel(0, 0).b, 255) << "bottom-left is blue";
    EXPECT_EQ(texture.GetPixel(0, 1).r, 255) << "top-left is red";
    Error missing = texture.LoadImage(folder / "missing.png");
    EXPECT_TRUE(missing);
    EXPECT_FALSE(missing.message.empty());
    EXPECT_EQ(texture.width(), 2) << "unchanged after a failure";
}

}  // namespace
