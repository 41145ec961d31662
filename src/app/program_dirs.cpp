/*
 * Finds the program's own directories from the recorded startup path. locate_program resolves the
 * executable, and get_bin_dir caches that executable's directory. The get_sys_* functions map an
 * installed layout, with bin or sbin under a prefix, onto its etc, share or lib directories. A
 * bundle's MacOS directory maps to Resources; any other layout uses the executable's own
 * directory.
 */
#include "app/program_dirs.h"

#include "app/application.h"
#include "fs/file_system.h"
#include "fs/lookup.h"
#include "fs/path_utils.h"

#include <stdexcept>

namespace Orv::FS {

namespace {

// The directory of the recorded startup path.
Path startup_dir()
{
    const char *argv0 = Application::get_argv0();
    if (!argv0)
        throw std::logic_error("no startup command");
    return get_bin_dir(argv0);
}

bool is_bin(const Path &dir)
{
    // Index -1 is the last path component.
    const std::string last = dir[-1];
    return last == "bin" || last == "sbin";
}

} // namespace

Path locate_program(const std::string &name)
{
    Path found;
    // Only a name with no slash or backslash is searched along PATH; when nothing is found, the
    // name itself is resolved with realpath.
    if (name.find_first_of("/\\") == std::string::npos)
        found = path_lookup(name);
    return found.empty() ? realpath(Path(name)) : found;
}

const Path &get_bin_dir(const std::string &command)
{
    static std::string last_command;
    static Path dir;
    // The result is recomputed only when the command differs from the last one. The reference
    // returned points into the static, so a later call with another command changes what earlier
    // callers see.
    if (command != last_command) {
        Path found = dirname(locate_program(command));
        last_command = command;
        dir = found;
    }
    return dir;
}

Path get_sys_conf_dir()
{
    Path d = startup_dir();
    if (!is_bin(d))
        return d;
    d /= Path("..");
    // A bin directory under usr steps up once more: for /usr/bin the result is etc beside usr,
    // while /opt/x/bin gives /opt/x/bin/../etc.
    if (d[-1] == "usr")
        d /= Path("..");
    return d / Path("etc");
}

Path get_sys_data_dir()
{
    const Path d = startup_dir();
    // For /usr/bin and the name "game" this gives /usr/bin/../share/game.
    if (is_bin(d))
        return d / Path("..") / Path("share") / Path(Application::get_name());
    if (d[-1] == "MacOS")
        return d / Path("..") / Path("Resources");
    return d;
}

Path get_sys_lib_dir()
{
    const Path d = startup_dir();
    if (is_bin(d))
        return d / Path("..") / Path("lib") / Path(Application::get_name());
    return d;
}

} // namespace Orv::FS
