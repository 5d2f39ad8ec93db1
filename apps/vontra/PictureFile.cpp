/*
 * Converts between the top-first rows of picture files and the bottom-first rows that PictureFile
 * holds. Read decodes and flips, Write flips into a copy and encodes, so a picture that is read
 * and written again keeps its orientation.
 */
#include "PictureFile.h"

#include "Platform/Rendering/PictureDecoder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <iostream>
#include <iterator>

Result<PictureFile> PictureFile::Read(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    // A pipe has no path to open, so standard input is read to its end and decoded from memory.
    if (path == "-")
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    Result<DecodedPicture> decoded = path == "-" ? DecodePicture(bytes) : ReadPicture(path);
    if (!decoded)
        return decoded.error();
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
    // With a height of 4, output row 0 comes from stored row 3.
    for (int y = 0; y < height; ++y)
        std::memcpy(&topFirst[static_cast<std::size_t>(y) * width],
                    &pixels[static_cast<std::size_t>(height - 1 - y) * width], static_cast<std::size_t>(width) * 4);
    DecodedPicture picture{width, height, std::move(topFirst)};
    // The comparison is case-sensitive: "a.WEBP" gets PNG data.
    const std::vector<std::uint8_t> bytes =
        std::filesystem::path(path).extension() == ".webp" ? EncodeWebP(picture, true) : EncodePng(picture);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // No bytes means the encoder failed; the stream state covers a failed open or write.
    return !bytes.empty() && file.good();
}
