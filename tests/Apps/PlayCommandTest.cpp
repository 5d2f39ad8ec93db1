// vontra play in a window on a virtual X display (xvfb-run), used through X's own input events
// (xdotool): the click reaches the button, typed text the field, Escape closes the window, and
// the window shows what the screen renderer draws.
#include "Platform/Core/Error.h"
#include "Platform/Rendering/Texture.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

/// A picture of a window as xwd writes it: 24-bit true colour, 32 bits a pixel, rows from the top.
struct WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;

    Color32 At(int x, int yFromTop) const { return pixels[static_cast<std::size_t>(yFromTop) * width + x]; }

    static Result<WindowPicture> Read(const std::string& bytes) {
        auto field = [&](int index) {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 4 * index;
            return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
        };
        auto refused = [](const char* why) { return Error{ErrorCode::InvalidInput, why, {}}; };
        if (bytes.size() < 100)
            return refused("the file is shorter than an XWD header");
        const std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5),
                            byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12),
                            redMask = field(14), greenMask = field(15), blueMask = field(16), colours = field(19);
        if (format != 2 || bitsPerPixel != 32 || redMask != 0xFF0000 || greenMask != 0xFF00 || blueMask != 0xFF)
            return refused("not a 32-bit true-colour picture");
        const std::size_t start = headerSize + std::size_t(colours) * 12;
        if (width > 10000 || height > 10000 || bytes.size() < start + std::size_t(bytesPerLine) * height)
            return refused("the pixels are cut short");
        WindowPicture picture{int(width), int(height), {}};
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x) {
                const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + start + y * bytesPerLine + 4 * x;
                const std::uint32_t value = byteOrder == 0 ? std::uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0]
                                                           : std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
                picture.pixels.emplace_back(value >> 16 & 0xFF, value >> 8 & 0xFF, value & 0xFF, 255);
            }
        return picture;
    }
};

bool Near(Color32 a, Color32 b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Describe(Color32 c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

/// Where one window was seen: the screen's size and the X display's, and the window's size there.
struct WindowCase {
    const char* name;
    int screenWidth, screenHeight;
    const char* display;
    int windowWidth, windowHeight;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class PlayCommandTest : public testing::TestWithParam<WindowCase> {};

TEST_P(PlayCommandTest, AWindowPlaysTheSceneWithTheMouseAndTheKeyboard) {
    if (!OnPath("xvfb-run"))
        GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb): no X display to open the window on";
    ASSERT_TRUE(OnPath("xdotool") && OnPath("xwd")) << "the test drives the window with xdotool and xwd (deps/apt.txt)";
    const WindowCase& c = GetParam();

    TempFolder out;
    const std::string data = std::string(VONTRA_SOURCE_DIR) + "/tests/Apps/data/play";
    // The X libraries that SDL loads leave allocations behind that LeakSanitizer can't place
    // (SDL has unloaded them by the exit), so a sanitized vontra is checked for leaks elsewhere.
    const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" timeout 120 xvfb-run -a -s '-screen 0 " +
                                std::string(c.display) + "' sh '" + data + "/drive-window.sh' '" + VONTRA_PROGRAM +
                                "' '" + data + "/window.scene.json' " + std::to_string(c.screenWidth) + " " +
                                std::to_string(c.screenHeight) + " '" + out.path().string() + "'";
    // Tests started together may pick the same free display number; the server that loses
    // doesn't start, nor does vontra: try again then.
    int status = -1;
    for (int attempt = 0; attempt < 3 && !std::filesystem::exists(out / "play.log"); ++attempt)
        status = std::system(command.c_str());
    const std::string log = out.Read("play.log");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\nvontra printed:\n" << log;

    // Each line once: the click went to the button, the second click opened the field, the
    // typed text and Enter reached it.
    for (const char* line : {"[info] the button was clicked\n", "[info] editing the field\n",
                             "[info] [screen] /Canvas/Field/Label: abc\n", "[info] abc\n"}) {
        const std::size_t at = log.find(line);
        EXPECT_NE(at, std::string::npos) << line << "in\n" << log;
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << line << "twice in\n" << log;
    }
    EXPECT_EQ(out.Read("status"), "0\n") << log;  // Escape closed it as a run that went through

    Result<WindowPicture> window = WindowPicture::Read(out.Read("window.xwd"));
    ASSERT_TRUE(window) << window.error().message;
    ASSERT_EQ(window->width, c.windowWidth);
    ASSERT_EQ(window->height, c.windowHeight);
    // Rows from the top: the banner the click showed, the button, the light grey around them.
    EXPECT_TRUE(Near(window->At(160, 50), Color32(0x20, 0xC0, 0x40, 255))) << Describe(window->At(160, 50));
    EXPECT_TRUE(Near(window->At(80, 150), Color32(0x20, 0x60, 0xE0, 255))) << Describe(window->At(80, 150));
    EXPECT_TRUE(Near(window->At(5, 5), Color32(217, 217, 217, 255))) << Describe(window->At(5, 5));

    // The window showed the picture the screen renderer draws, the right way up: each of its
    // pixels is the mean of the screen's pixels it stands for.
    Texture2D shot(1, 1);
    Error loaded = shot.LoadImage(out / "shots/02-end.png");
    ASSERT_FALSE(loaded) << loaded.message;
    ASSERT_EQ(shot.width(), c.screenWidth);
    ASSERT_EQ(shot.height(), c.screenHeight);
    const int k = c.screenWidth / c.windowWidth;
    int different = 0;
    for (int y = 0; y < c.windowHeight; ++y)
        for (int x = 0; x < c.windowWidth; ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < k; ++dy)
                for (int dx = 0; dx < k; ++dx) {
                    const Color32 p = shot.GetPixel(k * x + dx, c.screenHeight - 1 - (k * y + dy));
                    r += p.r, g += p.g, b += p.b;
                }
            const Color32 mean(std::uint8_t(r / (k * k)), std::uint8_t(g / (k * k)), std::uint8_t(b / (k * k)), 255);
            different += !Near(window->At(x, y), mean);
        }
    EXPECT_EQ(different, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlayCommandTest,
                         testing::Values(WindowCase{"ScreenSize", 320, 200, "640x480x24", 320, 200},
                                         WindowCase{"HalfSizeOnASmallDesktop", 640, 400, "480x360x24", 320, 200}),
                         [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

}  // namespace
