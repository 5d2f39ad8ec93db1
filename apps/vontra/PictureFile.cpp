#include "PictureFile.h"

#include "Platform/Rendering/PictureHeader.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstring>

std::optional<PictureFile> PictureFile::Read(const std::string& path, std::string& error) {
    // The size is checked from the header, before any pixel is decoded.
    PictureHeader header;
    if (std::string refused = PictureHeader::Check(path, PictureLimits::FromSettings(), header); !refused.empty()) {
        error = refused;
        return std::nullopt;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        error = header.DecodeFailure(stbi_failure_reason());
        return std::nullopt;
    }
    PictureFile picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    // Files store the top row first.
    for (int y = 0; y < height; ++y)
        std::memcpy(&picture.pixels[static_cast<std::size_t>(height - 1 - y) * width],
                    data + static_cast<std::size_t>(y) * width * 4, static_cast<std::size_t>(width) * 4);
    stbi_image_free(data);
    return picture;
}

bool PictureFile::WritePng(const std::string& path) const {
    std::vector<Color32> topFirst(pixels.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&topFirst[static_cast<std::size_t>(y) * width],
                    &pixels[static_cast<std::size_t>(height - 1 - y) * width], static_cast<std::size_t>(width) * 4);
    return stbi_write_png(path.c_str(), width, height, 4, topFirst.data(), width * 4) != 0;
}
