#pragma once
// Where the program lies, and the directories that belong to it.

#include "fs/path.h"

#include <string>

namespace Orv::FS {

// The executable path for a program name as given on a command line: a name
// without a directory part (neither '/' nor '\') is looked up along "PATH";
// a name with one, or one not found there, is made absolute against the
// current directory.
Path locate_program(const std::string &name);

// The directory holding the program started as command. The last result is
// kept: the same command again does no work. The empty command, before any
// other, gives the empty Path.
const Path &get_bin_dir(const std::string &command);

// Derived from the directory of the recorded startup path, with the
// application name: "x\bin" (or "x\sbin") gives "x\etc" ("\etc" for
// "\usr\bin"), "x\share\<name>" and "x\lib\<name>"; a data directory
// "x\MacOS" gives "x\Resources"; any other directory is its own
// configuration, data and library directory. std::logic_error "no startup
// command" before the startup path is recorded.
Path get_sys_conf_dir();
Path get_sys_data_dir();
Path get_sys_lib_dir();

} // namespace Orv::FS
