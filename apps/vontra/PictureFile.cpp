#include "PictureFile.h"

#include "Platform/Rendering/PictureDecoder.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <iostream>
#include <iterator>

std::optional<PictureFile> PictureFile::Read(const std::string& path, std::string& error) {
    std::optional<DecodedPicture> decoded;
    if (path == "-") {
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(std::cin)),
                                              std::istreambuf_iterator<char>());
        decoded = DecodePicture(bytes, error);
    } else {
        decoded = ReadPicture(path, error);
    }
    if (!decoded)
        return std::nullopt;
    PictureFile picture;
    picture.width = decoded->width;
    picture.height = decoded->height;
    picture.pixels.resize(decoded->pixels.size());
    // Files store the top row first.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(&picture.pixels[static_cast<std::size_t>(picture.height - 1 - y) * picture.width],
                    &decoded->pixels[static_cast<std::size_t>(y) * picture.width],
                    static_cast<std::size_t>(picture.width) * sizeof(Color32));
    return picture;
}

bool PictureFile::Write(const std::string& path) const {
    std::vector<Color32> topFirst(pixels.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&topFirst[static_cast<std::size_t>(y) * width],
                    &pixels[static_cast<std::size_t>(height - 1 - y) * width], static_cast<std::size_t>(width) * 4);
    if (std::filesystem::path(path).extension() == ".webp") {
        const std::vector<std::uint8_t> bytes = EncodeWebP(DecodedPicture{width, height, std::move(topFirst)}, true);
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return !bytes.empty() && file.good();
    }
    return stbi_write_png(path.c_str(), width, height, 4, topFirst.data(), width * 4) != 0;
}
