#pragma once
// Finding files by name: spelling a path as the directories spell it, and
// searching a program along a list of directories or "PATH".

#include "fs/path.h"

#include <list>
#include <string>

namespace Orv::FS {

// p with each component spelled as its directory's listing spells it,
// matched ignoring ASCII case; the first entry that matches wins. From the
// first component not found on, the rest is kept as written. Lists the
// directories on the way, so a component below a file throws system_error
// "opendir".
Path fix_case(const Path &p);

// The absolute Path of the first existing directory/name, trying the
// directories in order; the empty Path when none exists.
Path path_lookup(const std::string &name, const std::list<Path> &directories);
// The same along the directories of "PATH", split at ':' with empty fields
// dropped; the empty Path when "PATH" is not set.
Path path_lookup(const std::string &name);

} // namespace Orv::FS
