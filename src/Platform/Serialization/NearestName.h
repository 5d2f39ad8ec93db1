#pragma once

#include <span>
#include <string>
#include <string_view>

/// The name among `names` nearest to `typed` by edits of single characters (a letter added,
/// dropped, changed or two swapped), when it is near enough to be the one meant: at most a third
/// of the typed name's length, and at least one edit. Empty when none is.
std::string NearestName(std::string_view typed, std::span<const std::string> names);
