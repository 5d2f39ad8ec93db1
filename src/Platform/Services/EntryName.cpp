/*
 * Checks a slash-separated name by its text alone, without looking at the disk, and turns down
 * forms that could climb out of the folder it is joined to.
 */
#include "Platform/Services/EntryName.h"

bool IsSafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;  // a drive letter
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Only a whole part counts: "a/../b" fails, "a..b/c" passes.
        if (part == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}
