#pragma once
// The one check that a name taken from a data file, a plan or a caller stays
// inside the folder it is joined to.
#include <string_view>

// subfolders false: a single name, with no path separator, no drive colon and
// no ".." anywhere (an empty name leads nowhere and passes). subfolders true: a
// relative path, not empty, with no leading separator, no drive colon and no
// ".." component.
constexpr bool NameStaysInFolder(std::string_view name, bool subfolders) {
    if (name.find(':') != std::string_view::npos) return false;
    if (!subfolders)
        return name.find_first_of("/\\") == std::string_view::npos &&
               name.find("..") == std::string_view::npos;
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}
