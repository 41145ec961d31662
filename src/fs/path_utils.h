#pragma once
// Parts of file names and relations between paths. Pure computations on
// the texts: nothing here touches the file system. Components compare
// exactly, byte by byte, unlike Path's own comparisons.

#include "fs/path.h"

#include <string>

namespace Orv::FS {

// The last component; "" for the empty Path.
std::string basename(const Path &p);
// p without its last component: "." for a lone "." or "..", the root or
// drive itself for a lone root or drive.
Path dirname(const Path &p);

// The text before the last '.', or all of it when it has none.
std::string basepart(const std::string &name);
// The text from the last '.' on, '.' included; "" when it has none.
std::string extpart(const std::string &name);

// The Path leading from base to p; empty when they are equal. Throws
// std::invalid_argument "FS::relative" when only one of them is absolute.
Path relative(const Path &p, const Path &base);
// The longest common leading part of a and b; empty when even the first
// components differ.
Path common_ancestor(const Path &a, const Path &b);
// How many components p lies below ancestor (0 when equal), or -1 when it
// does not lie below it. Throws std::invalid_argument
// "FS::descendant_depth" when only one of them is absolute.
int descendant_depth(const Path &p, const Path &ancestor);

// Whether a directory entry's name stays one component when joined below its
// directory. On Linux a name may hold a backslash or be spelled like a drive
// ("C:"), which would make the joined path point elsewhere.
bool is_single_component(const std::string &name);

} // namespace Orv::FS
