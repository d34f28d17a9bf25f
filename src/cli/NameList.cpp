/*
 * Takes one name off the front of the bytes at each pass, until none are left.
 */
#include "NameList.h"

std::vector<std::string> SplitNameList(std::string_view bytes, bool nullSeparated)
{
    const char end = nullSeparated ? '\0' : '\n';
    std::vector<std::string> names;
    while (!bytes.empty()) {
        const std::size_t stop = bytes.find(end);
        std::string_view name = bytes.substr(0, stop);
        bytes.remove_prefix(stop == std::string_view::npos ? bytes.size() : stop + 1);
        if (!nullSeparated && !name.empty() && name.back() == '\r')
            name.remove_suffix(1);
        // Tested after the CR is dropped, so that a blank Windows line is skipped too.
        if (!name.empty())
            names.emplace_back(name);
    }
    return names;
}
