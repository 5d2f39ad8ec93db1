#pragma once

#include <map>
#include <string>
#include <string_view>

/// The line (from 1) on which each value of a JSON text starts, by its JSON pointer ("" for the
/// whole document, "/nodes/0/name"; an object member's line is its key's). A text that is no
/// valid JSON gives the lines of what comes before the fault.
std::map<std::string, int> JsonPointerLines(std::string_view text);

/// The line of the value at `pointer`, or of the nearest enclosing value that has one; 0 when
/// none does.
int LineOf(const std::map<std::string, int>& lines, std::string pointer);

/// A key as it stands in a JSON pointer ("a/b" is "a~1b", "~" is "~0").
std::string PointerToken(std::string_view key);
