#pragma once

#include <string>
#include <string_view>

namespace Lms {

/// A PNG picture (8-bit grey) of a QR code that holds `text` in UTF-8: black modules on white,
/// a quiet zone of four modules, `scale` pixels per module. Empty when the text does not fit.
std::string QrCodePng(std::string_view text, int scale = 6);

}  // namespace Lms
