#pragma once

#include "Platform/Qr/BitMatrix.h"
#include "Platform/Serialization/EnumNames.h"

#include <string>
#include <string_view>

/// Error-correction level of a QR symbol, from the least to the most redundant.
enum class QrErrorCorrection { L, M, Q, H };
VONTRA_ENUM_NAMES(QrErrorCorrection, L, M, Q, H)

/// Makes QR symbols (for synthetic pictures and tests).
namespace QrEncoder {

/// The modules of the smallest symbol that holds `text` at `level`, one pixel per module
/// and no quiet zone; black is a dark module. Empty when the text does not fit any version.
BitMatrix Encode(std::string_view text, QrErrorCorrection level);

/// The version (1–40) of a symbol of `dimension` modules per side; 0 when no version has it.
int VersionOf(int dimension);
/// The dimension (21–177) of a symbol of `version`.
constexpr int DimensionOf(int version) { return 17 + 4 * version; }

/// `prefix` followed by filler letters, just long enough to be encoded in exactly `version`
/// at `level`; empty when `prefix` alone needs a larger version or `version` is not 1–40.
std::string TextForVersion(int version, QrErrorCorrection level, std::string_view prefix = {});

}  // namespace QrEncoder
