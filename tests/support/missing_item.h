#pragma once
// The text with which a collection reports an item that none of its sources
// holds, when they are folders: the folders in the order they were added,
// each in the engine's path form whatever form the test gave it in, then
// the name quoted (a name with nothing to escape).

#include "fs/path.h"

#include <initializer_list>
#include <string>

namespace Orv::Testing {

inline std::string missing_item_text(std::initializer_list<FS::Path> folders, const std::string &name)
{
    std::string where;
    for (const FS::Path &folder: folders)
        where += (where.empty() ? "" : ", ") + folder.str();
    return where + ": no item \"" + name + "\"";
}

} // namespace Orv::Testing
