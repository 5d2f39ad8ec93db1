/*
 * Turns text into grids of QR modules with ZXing's writer, and finds filler text that lands on a
 * chosen version. TextForVersion probes one text length after another by calling Encode and
 * reading the version back from the grid's width through VersionOf. An empty matrix is the shared
 * signal that a text could not be encoded.
 */
#include "Platform/Qr/QrEncoder.h"

#define ZX_USE_UTF8
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <exception>

namespace {

int WriterLevel(QrErrorCorrection level) {
    // The writer takes 0–8 and maps 0–2 to L, 3–4 to M, 5–6 to Q and 7–8 to H.
    switch (level) {
        case QrErrorCorrection::L: return 1;
        case QrErrorCorrection::M: return 3;
        case QrErrorCorrection::Q: return 5;
        case QrErrorCorrection::H: return 7;
    }
    return 1;
}

}  // namespace

namespace QrEncoder {

BitMatrix Encode(std::string_view text, QrErrorCorrection level) {
    ZXing::BitMatrix modules;
    try {
        // Size 0 by 0 and margin 0 leave the writer at its smallest output, one pixel per module,
        // so the width can be taken as the symbol's dimension.
        modules = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                      .setEncoding(ZXing::CharacterSet::UTF8)
                      .setEccLevel(WriterLevel(level))
                      .setMargin(0)
                      .encode(std::string(text), 0, 0);
    } catch (const std::exception&) {
        return {};
    }
    BitMatrix result(modules.width(), modules.height());
    for (int y = 0; y < modules.height(); ++y)
        for (int x = 0; x < modules.width(); ++x)
            result.set(x, y, modules.get(x, y));
    return result;
}

int VersionOf(int dimension) {
    // Each version adds 4 modules per side: 21 gives 1, 25 gives 2 and 177 gives 40, while 23
    // leaves a remainder of 2 and gives 0.
    if (dimension < 21 || dimension > 177 || (dimension - 17) % 4 != 0)
        return 0;
    return (dimension - 17) / 4;
}

std::string TextForVersion(int version, QrErrorCorrection level, std::string_view prefix) {
    if (version < 1 || version > 40)
        return {};
    auto versionOfLength = [&](int length) {
        std::string text(prefix);
        for (int i = static_cast<int>(text.size()); i < length; ++i)
            text.push_back(static_cast<char>('a' + i % 26));
        BitMatrix modules = Encode(text, level);
        // A text that can't be encoded ranks as 41, above the real versions, so the search moves
        // to shorter texts.
        return std::pair{modules.empty() ? 41 : VersionOf(modules.width()), text};
    };
    // The version only grows with the length: find the shortest text that needs `version`.
    int low = static_cast<int>(prefix.size());
    int high = 7100;
    if (versionOfLength(low).first > version)
        return {};
    while (low < high) {
        int middle = low + (high - low) / 2;
        if (versionOfLength(middle).first >= version)
            high = middle;
        else
            low = middle + 1;
    }
    // The search ends on the shortest length that reaches at least `version`, so an exact match
    // still has to be checked.
    auto [found, text] = versionOfLength(low);
    return found == version ? text : std::string{};
}

}  // namespace QrEncoder
