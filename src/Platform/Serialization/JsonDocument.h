#pragma once

#include "Platform/Core/Error.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

/// Bounds on one JSON document read from outside: its size in bytes and how deep its lists and
/// objects nest.
struct JsonLimits {
    std::size_t maxBytes = 32u * 1024u * 1024u;
    int maxDepth = 256;
};

/// The one way documents from outside (scenes, templates, projects, play scripts, bundle
/// manifests, LMS answers) are parsed: every parser failure, a number JSON can't hold, a
/// document too large or nested too deep becomes an Error naming the document and the line,
/// never an exception.
namespace JsonDocument {

/// Parses `text`; the error's `where` is `displayPath` with the line and column.
Result<nlohmann::json> Parse(std::string_view text, const std::string& displayPath, const JsonLimits& limits = {});

/// Reads and parses a whole file; a file larger than the limit is refused before it is read.
Result<nlohmann::json> ReadFile(const std::filesystem::path& file, const JsonLimits& limits = {});

/// The value as a whole number when it is a JSON integer that fits; nothing otherwise.
std::optional<std::int64_t> Integer(const nlohmann::json& value);
/// Any JSON number as a double; nothing for other values.
std::optional<double> Number(const nlohmann::json& value);
/// A JSON number that a float holds (finite, within float's range); nothing otherwise.
std::optional<float> Float(const nlohmann::json& value);

}  // namespace JsonDocument
