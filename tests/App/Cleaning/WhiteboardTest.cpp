/*
 * Exercises the drawing surfaces of the cleaning rooms: the pixel mask a board or decal owns, the
 * marker that blackens blocks of it, and the meter that turns black pixels into a percentage. Most
 * tests load a small scene from JSON, then either call DrawAt with a texture coordinate, which
 * skips the ray, or move the marker node and let a frame do the touching. Both ways share the
 * marker's stroke state (touchLastFrame and _lastTouchPos), so the order of calls within a test
 * matters. Results are read back from the mask's pixels, which makes the expected numbers exact.
 */
#include "App/Cleaning/PIxelPercentage.h"
#include "App/Cleaning/Whiteboard.h"
#include "App/Cleaning/WhiteboardDecal.h"
#include "App/Cleaning/WhiteboardMarker.h"

#include "App/AppTypes.h"
#include "App/TouchScene.h"
#include "Platform/Host/Host.h"
#include "Platform/Rendering/DecalProjector.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "Support/TempFolder.h"

#include <string>
#include <vector>

namespace {

using namespace AppTesting;

/// A board (tagged "Whiteboard", a 1 m box at z = 1 with a mask of `size` pixels) and a marker
/// looking along +z whose black tip (0.4 long) touches the board's face when the marker is at z = 0.4.
class WhiteboardFixture : public TouchFixture {
protected:
    // Both masks and pens are square here: `size` and `pen` are each written twice into the JSON.
    // `more` follows the Marker node directly, so it must begin with a comma when it adds nodes.
    // The marker starts at z = -5, out of reach of the board, so the frame run below opens no
    // stroke and a test's first DrawAt or MarkerAt is a first contact.
    void LoadBoard(int size, int pen, const std::string& more = "") {
        Load(R"({"name": "Board", "tag": "Whiteboard", "position": [0, 0, 1], "components": [{"type": "BoxCollider"},
                  {"type": "MeshRenderer", "material": "Board"}, {"type": "Whiteboard", "textureSize": [)" +
                 std::to_string(size) + "," + std::to_string(size) + R"(]}]},
                {"name": "Marker", "position": [0, 0, -5], "components": [{"type": "WhiteboardMarker", "tip": "/Marker/Tip", "penSizeX": )" +
                 std::to_string(pen) + R"(, "penSizeY": )" + std::to_string(pen) + R"(}],
                 "children": [{"name": "Tip", "scale": [0.05, 0.4, 0.05], "components": [{"type": "MeshRenderer", "material": "Pen"}]}]})" +
                 more,
             R"("materials": {"Board": {"color": "#FFFFFF"}, "Pen": {"color": "#000000"}},)");
        host.Frame();
        board = At<Whiteboard>("Board");
        marker = At<WhiteboardMarker>("Marker");
    }
    // Counts fully opaque pixels whose red is 0. The grey of a new texture has red 205, so an
    // untouched mask gives 0; green and blue are not looked at, which is enough for a black pen.
    int Inked() const {
        int count = 0;
        for (const Color32& pixel : board->texture->GetPixels32())
            count += pixel.r == 0 && pixel.a == 255 ? 1 : 0;
        return count;
    }
    // Each call runs exactly one frame. Because the first frame of a contact only records, a block
    // in one place takes two calls with the same position.
    void MarkerAt(float x, float y, float z = 0.4f) {
        Find("Marker")->SetPosition({x, y, z});
        host.Frame();
    }

    Whiteboard* board = nullptr;
    WhiteboardMarker* marker = nullptr;
};

TEST_F(WhiteboardFixture, TheBoardGetsItsOwnMaskOnItsMaterialInstance) {
    LoadBoard(10, 2);
    ASSERT_TRUE(board->texture);
    EXPECT_EQ(board->texture->width(), 10);
    EXPECT_EQ(At<MeshRenderer>("Board")->material->GetTexture("_Mask").picture, board->texture);
    // The suffix shows that the renderer now holds its own copy of the material, so the mask set
    // on it does not reach others that use "Board".
    EXPECT_EQ(At<MeshRenderer>("Board")->MaterialNameText(), "Board (Instance)");
}

TEST_F(WhiteboardFixture, PenBlocksLandAtTheirCornerAndOnlyFromTheSecondFrameOfAContact) {
    LoadBoard(10, 2);
    marker->DrawAt(*board, {0.5f, 0.5f});
    EXPECT_EQ(Inked(), 0) << "the first frame of a contact only records";
    // The corner is the touched pixel less half the pen: 0.5 * 10 - 2 / 2 = 4 on both axes. The 2
    // x 2 block then covers 4..5, which is why four pixels are inked below and (6, 6) stays as it
    // was.
    EXPECT_EQ(marker->_lastTouchPos, Vector2(4, 4));
    marker->DrawAt(*board, {0.5f, 0.5f});
    EXPECT_EQ(Inked(), 4);
    EXPECT_EQ(board->texture->GetPixel(4, 4).r, 0);
    EXPECT_EQ(board->texture->GetPixel(5, 5).r, 0);
    EXPECT_NE(board->texture->GetPixel(6, 6).r, 0);
}

TEST_F(WhiteboardFixture, BlocksOffTheMaskDrawNothingAndOnesAtTheEdgeAreClipped) {
    LoadBoard(10, 5);
    // Half of a pen of 5 counts as 2 in whole pixels, so the corner is 0 * 10 - 2 = -2. A negative
    // corner is refused as a whole instead of being clipped.
    marker->DrawAt(*board, {0.0f, 0.0f});
    EXPECT_FALSE(marker->touchLastFrame) << "corner (-2, -2): nothing recorded";
    // Within a stroke, a frame off the mask keeps the stroke as it was.
    marker->DrawAt(*board, {0.5f, 0.5f});
    marker->DrawAt(*board, {0.0f, 0.0f});
    EXPECT_TRUE(marker->touchLastFrame);
    // Still the corner of the previous call, 0.5 * 10 - 2 = 3, because the refused frame must not
    // move the point the next line would start from.
    EXPECT_EQ(marker->_lastTouchPos, Vector2(3, 3));
    EXPECT_EQ(Inked(), 0);
    // Ends the stroke by hand. Otherwise the next call would draw a line from (3, 3) to (8, 8) and
    // spoil the count of the clipped block.
    marker->touchLastFrame = false;
    marker->DrawAt(*board, {1.0f, 1.0f});  // corner (8, 8): inside, reaching past the edges
    marker->DrawAt(*board, {1.0f, 1.0f});
    EXPECT_EQ(Inked(), 4) << "only (8..9, 8..9) of the block lies on the mask";
    // 1.2 * 10 - 2 = 10 equals the width, one more than the last valid index 9. The count must
    // stay at 4 whether or not such a corner is accepted as a line's end.
    marker->DrawAt(*board, {1.2f, 1.2f});  // corner (10, 10): at the bound, not past it
    marker->DrawAt(*board, {1.2f, 1.2f});
    EXPECT_EQ(Inked(), 4 + 0) << "the line back to (8, 8) adds nothing new and nothing is written outside";
}

// Pen 5 on 400 pixels puts the corners at 102 - 2 = 100 and 202 - 2 = 200. The gap is 100 pixels,
// so one hundredth of it is one pixel and the first filled block starts at 101. The last block
// covers 200..204, giving 104 columns of 5 rows; row 102 is the middle one.
TEST_F(WhiteboardFixture, TwoTouchingFramesDrawAContinuousLine) {
    LoadBoard(400, 5);
    marker->DrawAt(*board, {102.0f / 400.0f, 102.0f / 400.0f});
    marker->DrawAt(*board, {202.0f / 400.0f, 102.0f / 400.0f});
    // Corners (100, 100) and (200, 100): the first contact frame only records, then the gap is
    // filled from one hundredth of the way on, so the line runs from 101 to the far block's end.
    for (int x = 101; x < 205; ++x)
        EXPECT_EQ(board->texture->GetPixel(x, 102).r, 0) << x;
    EXPECT_EQ(Inked(), 104 * 5) << "no hole and nothing beside the line";
}

// Goes through the marker's own frame update instead of DrawAt. The board is 1 m wide with 100
// pixels, so moving 0.4 m covers about 40 pixels; the bound of 3 * 30 leaves room for rounding at
// the ends.
TEST_F(WhiteboardFixture, AMarkerMovedAcrossTheBoardDrawsAndALiftStartsANewStroke) {
    LoadBoard(100, 3);
    MarkerAt(-0.2f, 0.2f);
    MarkerAt(0.2f, 0.2f);
    const int line = Inked();
    EXPECT_GT(line, 3 * 30) << "a line about 40 pixels long";
    EXPECT_TRUE(marker->Board());
    MarkerAt(0.2f, -0.2f, -1.0f);  // lifted: the tip ray misses
    EXPECT_FALSE(marker->touchLastFrame);
    EXPECT_FALSE(marker->Board());
    // The first call only records the new contact and the second inks the 3 x 3 block. It lies 0.4
    // m, or 40 pixels, from the old stroke, so its 9 pixels cannot overlap pixels already counted.
    MarkerAt(0.2f, -0.2f);
    MarkerAt(0.2f, -0.2f);
    EXPECT_EQ(Inked(), line + 9) << "one block, no line back to the old stroke";
}

// The size is in metres, so 1.5 x 0.294 becomes 150 x 29.4 and the fraction is dropped only when
// the texture is made. The second projector names the same material to show that setting the mask
// does not leak into it.
TEST_F(WhiteboardFixture, ADecalBoardGetsAMaskOfOnePixelPerCentimetreOnItsOwnMaterialOnItsFirstFrame) {
    Load(R"({"name": "Decal", "components": [{"type": "DecalProjector", "material": "Decal", "size": [1.5, 0.294, 1]},
                                             {"type": "WhiteboardDecal"}]},
            {"name": "Other", "components": [{"type": "DecalProjector", "material": "Decal"}]})",
         R"("materials": {"Decal": {"color": "#FFFFFF"}},)");
    auto* decal = At<WhiteboardDecal>("Decal");
    EXPECT_FALSE(decal->texture) << "made on the first frame";
    host.Frame();
    ASSERT_TRUE(decal->texture);
    EXPECT_FLOAT_EQ(decal->textureSize.x, 150.0f);
    EXPECT_FLOAT_EQ(decal->textureSize.y, 29.4f);
    EXPECT_EQ(decal->texture->width(), 150);
    EXPECT_EQ(decal->texture->height(), 29) << "truncated";
    auto* projector = At<DecalProjector>("Decal");
    EXPECT_EQ(projector->MaterialNameText(), "Decal (Instance)");
    EXPECT_EQ(projector->material->GetTexture("_Mask").picture, decal->texture);
    EXPECT_FALSE(At<DecalProjector>("Other")->material->GetTexture("_Mask")) << "the shared material is left alone";
}

// A clean board starts as the scene's picture file where it covers the mask, the rest the grey
// of a new texture.
TEST(WhiteboardOriginTest, TheMaskStartsAsThePictureFileWhereItFits) {
    // A PNG of 1 x 2 pixels: red above, blue below.
    const unsigned char redOverBlue[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x99, 0x81, 0xb6, 0x27, 0x00, 0x00, 0x00, 0x11, 0x49,
        0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x44, 0x0c, 0xff, 0xff, 0x03, 0x00, 0x11, 0xf8, 0x03,
        0xfd, 0x75, 0x02, 0x2e, 0x48, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // This test uses no fixture, so it registers the component types itself before a scene names
    // them. The picture is written beside the scene file that refers to it.
    RegisterAppTypes();
    TempFolder folder;
    folder.Write("board.png", std::string(reinterpret_cast<const char*>(redOverBlue), sizeof redOverBlue));
    folder.Write("board.scene.json", R"({"name": "Board", "materials": {"Board": {"color": "#FFFFFF"}}, "nodes": [
        {"name": "Board", "components": [{"type": "MeshRenderer", "material": "Board"},
         {"type": "Whiteboard", "textureSize": [2, 3], "textureOrigin": "board.png"}]}]})");
    Host host;
    // LoadSceneNow returns an error that is false on success. No frame is run afterwards: the
    // board's mask already exists once the scene is loaded.
    ASSERT_FALSE(host.LoadSceneNow((folder.path() / "board.scene.json").string()));
    const Texture2D& mask = *host.ActiveScene()->Find("Board")->GetComponent<Whiteboard>()->texture;
    // Row 0 of a texture is its bottom row while a PNG stores the top row first, so the lower blue
    // pixel lands at (0, 0) and red at (0, 1). The picture is 1 x 2 and the mask 2 x 3, which
    // leaves column 1 and row 2 grey.
    EXPECT_EQ(mask.GetPixel(0, 0), Color32(0, 0, 255, 255));
    EXPECT_EQ(mask.GetPixel(0, 1), Color32(255, 0, 0, 255));
    EXPECT_EQ(mask.GetPixel(1, 0), Color32(205, 205, 205, 255));
    EXPECT_EQ(mask.GetPixel(0, 2), Color32(205, 205, 205, 255));
}

// One step of difference in blue or in alpha is enough to leave a pixel out, so only the first and
// last of the four count.
TEST(PIxelPercentageCountTest, OnlyTheExactColourCounts) {
    const std::vector<Color32> pixels = {{0, 0, 0, 255}, {0, 0, 1, 255}, {0, 0, 0, 254}, {0, 0, 0, 255}};
    EXPECT_EQ(PIxelPercentage::CountColour(pixels, Color{0, 0, 0, 1}), 2);
    EXPECT_EQ(PIxelPercentage::CountColour(pixels, Color{0, 0, 0.5f, 1}), 0) << "no byte is 0.5";
}

TEST_F(WhiteboardFixture, TheCoverageShowsTheGaugeAtOnceAndTheTextAfterTheWait) {
    struct Case {
        int size;
        int inked;
        float fill;
        const char* text;
    };
    for (const Case& c : {Case{3, 1, 1.0f / 3.0f, "33 %"}, Case{2, 4, 1.0f, "100 %"}, Case{2, 0, 0.0f, "0 %"}}) {
        LoadBoard(1, 1, R"(, {"name": "Gauge", "components": [{"type": "Image"}]}, {"name": "Label", "components": [{"type": "Text"}]})");
        Whiteboard* counted = board;
        // The height is 1, or 2 when the size is 2: three pixels for the first case and four for
        // the other two. One black pixel of three fills the gauge to 1/3 and reads "33 %", without
        // decimals.
        counted->texture = std::make_shared<Texture2D>(c.size, 1 + (c.size == 2));
        std::vector<Color32> pixels(counted->texture->GetPixels32().size(), Color32(255, 255, 255, 255));
        for (int i = 0; i < c.inked; ++i)
            pixels[static_cast<std::size_t>(i)] = Color32(0, 0, 0, 255);
        counted->texture->SetPixels32(pixels);
        // Added only after the mask has been replaced and filled, and wired before any frame runs,
        // so the meter's first count already sees the case's pixels and both of its outputs.
        auto* meter = Find("Board")->AddComponent<PIxelPercentage>();
        meter->proceduralImage = At<Image>("Gauge");
        meter->m_text = At<Text>("Label");
        host.Frame();
        EXPECT_FLOAT_EQ(At<Image>("Gauge")->GetFillAmount(), c.fill) << c.text;
        EXPECT_EQ(At<Text>("Label")->GetText(), "") << "the text waits for the frames";
        host.RunFrames(5);
        EXPECT_EQ(At<Text>("Label")->GetText(), c.text);
    }
}

// Here the pictures are described inline by size and fill instead of by file name. The 2 x 2 black
// origin covers (0..1, 0..1) of the 4 x 3 mask. The meter sits on a node without a board, so its
// figure can only come from its own texture, and it is on a scale of 100, not 0 to 1 like the
// gauge.
TEST_F(WhiteboardFixture, TheInitialMaskAndTheCountedPictureAreReadFromTheScene) {
    Load(R"({"name": "Board", "components": [{"type": "Whiteboard", "textureSize": [4, 3],
                "textureOrigin": {"texture": [2, 2], "fill": "#000000FF"}}]},
            {"name": "Meter", "components": [{"type": "PIxelPercentage", "refreshRate": 1,
                "whiteboardTexture": {"texture": [4, 1], "fill": "#000000FF"}}]})");
    host.Frame();
    board = At<Whiteboard>("Board");
    ASSERT_TRUE(board->texture);
    EXPECT_EQ(board->texture->GetPixel(1, 1), Color32(0, 0, 0, 255)) << "copied from the initial mask";
    EXPECT_EQ(board->texture->GetPixel(2, 2), Color32(205, 205, 205, 255)) << "outside the initial mask";
    EXPECT_FLOAT_EQ(At<PIxelPercentage>("Meter")->percentageOfBlackPixel, 100.0f) << "counts the configured picture";
}

}  // namespace
