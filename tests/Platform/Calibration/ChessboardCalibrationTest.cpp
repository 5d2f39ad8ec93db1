/*
 * Tests lens calibration against pictures it renders itself: ideal chessboards at known tilts are
 * bent by a known lens, and the calibration has to find that lens again. Further tests cover
 * picture sets that must be refused, and the lens on its own: its file, its two opposite mappings
 * and its scaling.
 */
#include "Platform/Calibration/ChessboardCalibration.h"
#include "Platform/Calibration/LensCalibration.h"
#include "Platform/Math/Quaternion.h"
#include "Platform/Math/Vector3.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kColumns = 8;  // inner corners
constexpr int kRows = 5;

/// A chessboard of unit squares (`kColumns` + 1 by `kRows` + 1, on a white sheet)
/// seen by an ideal pinhole of focal length `focal` centred on a `width` × `height` picture
/// (x right, y down, looking along +z), the board's corner (0, 0) at `origin`, its axes turned
/// by `rotation`. Two by two samples a pixel.
std::vector<Color32> IdealChessboard(int width, int height, double focal, Vector3 origin, Quaternion rotation) {
    // The board's axes and its normal in view space. They have unit length, so the dot products
    // below give positions in squares.
    const Vector3 u = rotation * Vector3(1, 0, 0);
    const Vector3 v = rotation * Vector3(0, 1, 0);
    const Vector3 n = Vector3::Cross(u, v);
    std::vector<Color32> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int s = 0; s < 4; ++s) {
                // The four samples lie at 0.25 and 0.75 of the pixel in each direction;
                // subtracting half the picture size puts the view axis in the middle.
                const Vector3 ray(static_cast<float>((x + 0.25 + 0.5 * (s % 2) - width * 0.5) / focal),
                                  static_cast<float>((y + 0.25 + 0.5 * (s / 2) - height * 0.5) / focal), 1.0f);
                // The ray meets the board's plane where (ray * t - origin) has no part along n. A
                // ray parallel to the board would make the divisor zero, so the board must not be
                // turned edge-on.
                const float t = Vector3::Dot(origin, n) / Vector3::Dot(ray, n);
                const Vector3 hit = ray * t - origin;
                const double bx = Vector3::Dot(hit, u);
                const double by = Vector3::Dot(hit, v);
                int level = 120;  // the wall behind the board
                if (bx >= -2 && bx < kColumns + 2 && by >= -2 && by < kRows + 2) {
                    level = 235;  // the sheet
                    // The squares reach from -1 to kColumns because position 0 is the first inner
                    // corner. Rounding must go down: a plain cast would turn -0.5 into 0 and merge
                    // squares -1 and 0. At (-0.5, -0.5) the sum is -2, which is even, so the
                    // square is dark.
                    if (bx >= -1 && bx < kColumns && by >= -1 && by < kRows &&
                        ((static_cast<int>(std::floor(bx)) + static_cast<int>(std::floor(by))) & 1) == 0)
                        level = 20;
                }
                sum += level;
            }
            // Averaging leaves grey edges: two samples of 20 and two of 235 give 510 / 4 = 127.
            const auto level = static_cast<std::uint8_t>(sum / 4);
            pixels[static_cast<std::size_t>(y) * width + x] = Color32(level, level, level, 255);
        }
    return pixels;
}

// The optical centre lies 4 pixels off the picture's middle (200, 150) on both axes, so it does
// not coincide with the centre of the ideal pictures.
LensCalibration TrueLens() {
    LensCalibration lens;
    lens.width = 400;
    lens.height = 300;
    lens.fx = lens.fy = 330.0;
    lens.cx = 204.0;
    lens.cy = 146.0;
    lens.k1 = -0.22;
    lens.k2 = 0.06;
    return lens;
}

TEST(ChessboardCalibrationTest, RecoversTheLensOfRenderedChessboards) {
    const LensCalibration lens = TrueLens();
    std::vector<CalibrationPicture> pictures;
    // The views have to differ in tilt: from a head-on board alone, a longer focal length looks
    // the same as a shorter distance.
    const float tilts[][2] = {{0, 0}, {25, 0}, {-25, 0}, {0, 28}, {0, -28}, {18, 20}, {-20, -18}};
    for (const auto& tilt : tilts) {
        const Quaternion rotation = Quaternion::Euler(tilt[0], tilt[1], 4.0f);
        // The board's middle on the view axis, 13 squares away.
        const Vector3 middle = rotation * Vector3(kColumns * 0.5f, kRows * 0.5f, 0.0f);
        // Origin plus the turned middle is (0.3, -0.2, 13) for every tilt, so the board turns
        // about its own middle and does not move away.
        const Vector3 origin = Vector3(0.3f, -0.2f, 13.0f) - middle;
        const std::vector<Color32> ideal = IdealChessboard(lens.width, lens.height, 330.0, origin, rotation);
        // The focal length must be the one the ideal picture was rendered with.
        pictures.push_back({lens.width, lens.height, lens.DistortPicture(ideal, 330.0)});
    }
    pictures.push_back({lens.width, lens.height, std::vector<Color32>(400u * 300u, Color32(90, 90, 90, 255))});

    Result<ChessboardCalibration> found = ChessboardCalibration::FromPictures(pictures, kColumns, kRows);
    ASSERT_TRUE(found) << found.error().ToString();
    EXPECT_EQ(found->picturesUsed, 7);
    EXPECT_EQ(found->picturesTried, 8) << "the picture without a board is left out";
    const LensCalibration& measured = found->lens;
    // Two percent of 330 allows 6.6 pixels.
    EXPECT_NEAR(measured.fx, lens.fx, lens.fx * 0.02);
    EXPECT_NEAR(measured.fy, lens.fy, lens.fy * 0.02);
    EXPECT_NEAR(measured.cx, lens.cx, 4.0);
    EXPECT_NEAR(measured.cy, lens.cy, 4.0);
    EXPECT_NEAR(measured.k1, lens.k1, 0.03);
    EXPECT_LT(measured.reprojectionError, 0.5);
    // Where the boards were seen, the measured lens maps a point as the true one does.
    const Vector2 corner(110.0f, 80.0f);
    // Undistorting with the measured lens and distorting with the true one must return to within a
    // pixel, which tests all the coefficients together.
    EXPECT_LT(Vector2::Distance(lens.Distort(measured.Undistort(corner)), corner), 1.0f);
}

TEST(ChessboardCalibrationTest, TooFewBoardsOrMixedSizesAreRefused) {
    std::vector<CalibrationPicture> blank(3, {64, 48, std::vector<Color32>(64u * 48u, Color32(200, 200, 200, 255))});
    Result<ChessboardCalibration> none = ChessboardCalibration::FromPictures(blank, kColumns, kRows);
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().message.find("found in 0 of 3 pictures"), std::string::npos) << none.error().message;
    // The added picture is 32 wide and the others 64. The size is what must be reported, although
    // no picture shows a board either.
    blank.push_back({32, 48, std::vector<Color32>(32u * 48u)});
    Result<ChessboardCalibration> mixed = ChessboardCalibration::FromPictures(blank, kColumns, kRows);
    ASSERT_FALSE(mixed);
    EXPECT_NE(mixed.error().message.find("differ in size"), std::string::npos);
}

TEST(LensCalibrationTest, AFileKeepsEveryFieldAndAnIncompleteOneIsRefused) {
    TempFolder folder;
    LensCalibration lens = TrueLens();
    // TrueLens leaves these fields unset; with values of their own, a field lost on the way
    // through the file shows.
    lens.p1 = 0.001;
    lens.p2 = -0.002;
    lens.k3 = 0.01;
    lens.reprojectionError = 0.21;
    // Write returns an error that tests as true, so false means the file was written.
    ASSERT_FALSE(lens.Write(folder.path() / "lens.json"));
    Result<LensCalibration> read = LensCalibration::Read(folder.path() / "lens.json");
    ASSERT_TRUE(read) << read.error().ToString();
    // Compared exactly: the file must not round the numbers.
    EXPECT_EQ(read->fx, lens.fx);
    EXPECT_EQ(read->cy, lens.cy);
    EXPECT_EQ(read->p2, lens.p2);
    EXPECT_EQ(read->k3, lens.k3);
    EXPECT_EQ(read->height, 300);
    EXPECT_EQ(read->reprojectionError, 0.21);
    // cy is among the fields left out. The file name is passed only so that the error can mention
    // it.
    Result<LensCalibration> partial = LensCalibration::Parse(R"({"fx": 300, "fy": 300, "cx": 1})", "lens.json");
    ASSERT_FALSE(partial);
    EXPECT_NE(partial.error().ToString().find("lens.json"), std::string::npos);
    // Distort and Undistort are each other's inverse; a smaller picture scales the lens.
    const Vector2 p(311.0f, 41.0f);
    EXPECT_LT(Vector2::Distance(lens.Distort(lens.Undistort(p)), p), 0.01f);
    // Half of 400 by 300, so fx goes from 330 to 165 and cx from 204 to 102.
    const LensCalibration half = lens.ScaledTo(200, 150);
    EXPECT_EQ(half.fx, 165.0);
    EXPECT_EQ(half.cx, 102.0);
}

}  // namespace
