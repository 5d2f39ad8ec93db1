#pragma once

#include <string_view>

/// True when an archive entry name stays inside the archive: relative, no ".." part, no
/// backslash or drive letter. The same test keeps a name that scene data gives inside a folder.
bool IsSafeEntryName(std::string_view name);
