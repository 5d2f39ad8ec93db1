/*
 * Builds a function that renders the screen, saves it as a numbered PNG and tells stderr whether
 * that worked.
 */
#include "ScreenShots.h"

#include "PictureFile.h"
#include "Platform/Gles/ScreenRenderer.h"
#include "Platform/Host/RunReport.h"

#include <cstdio>
#include <cctype>
#include <filesystem>
#include <memory>

namespace {

/// A file name from a shot's name: letters, digits, '-' and '_' kept, anything else becomes '_',
/// so a name can't leave the folder.
std::string FileNamePart(const std::string& name) {
    std::string part;
    for (char c : name)
        part += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    // An empty name becomes "shot", and a long one is cut to 80 characters.
    return part.empty() ? "shot" : part.substr(0, 80);
}

}  // namespace

std::function<void(const std::string& name)> ScreenShotsInto(const std::string& folder, RunReport* report) {
    // Copying a std::function copies its captures, so the count sits behind a shared pointer: all
    // copies continue one numbering.
    auto taken = std::make_shared<int>(0);
    return [folder, taken, report](const std::string& name) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        char number[16];
        // Counted before the write, so a picture that fails still uses up its number.
        std::snprintf(number, sizeof number, "%02d-", ++*taken);
        const std::string path = (std::filesystem::path(folder) / (number + FileNamePart(name) + ".png")).string();
        const Texture2D screen = ScreenRenderer::Render();
        PictureFile picture{screen.width(), screen.height(), screen.GetPixels32()};
        if (picture.Write(path)) {
            std::fprintf(stderr, "vontra: screenshot %s\n", path.c_str());
            // The pointer is kept uncounted, so the report must outlive the returned function.
            if (report)
                report->AddShot(name, path);
        } else
            std::fprintf(stderr, "vontra: could not write the screenshot %s\n", path.c_str());
    };
}
