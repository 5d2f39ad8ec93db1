#pragma once

#include <string>
#include <string_view>

/// `text` fit to stand in an HTML page, as text or inside a quoted attribute: &, <, >, " and '
/// become character references, and bytes that are not UTF-8 (and NUL) become U+FFFD.
std::string HtmlEscape(std::string_view text);
/// `bytes` in base64 with padding (RFC 4648), as a data: URI carries a picture.
std::string Base64(std::string_view bytes);
