/*
 * Maps bare file names to full paths across the directories added, listing each directory once
 * when it is added. Lookups, loading and opening all go through that map and never look at the
 * disk again. load opens the file anew and parses it with the type's load_item, and open gives the
 * caller a new file to own.
 */
#include "datafile/directory_source.h"

#include "datafile/collection.h"
#include "datafile/offered_names.h"
#include "fs/path_utils.h"
#include "datafile/parser.h"
#include "fs/file_system.h"
#include "io/buffered_file.h"

#include <algorithm>

namespace Orv::DataFile {

DirectorySource::DirectorySource() = default;

DirectorySource::~DirectorySource() = default;

void DirectorySource::add_directory(const FS::Path &directory, bool replace)
{
    for (const std::string &name: FS::list_files(directory)) {
        // Leaves out names that a path cannot hold as one component, such as those holding '\'.
        if (!FS::is_single_component(name))
            continue;
        // With replace, a later directory wins. Without it, try_emplace keeps the first path:
        // "a.png" in X and then Y stays X/a.png.
        if (replace)
            files[name] = directory / name;
        else
            files.try_emplace(name, directory / name);
    }
    // A directory added twice is named once in get_location, though its files are listed again.
    if (std::find(directories.begin(), directories.end(), directory.str()) == directories.end())
        directories.push_back(directory.str());
}

bool DirectorySource::lookup_file(const std::string &name, FS::Path &path) const
{
    auto it = files.find(name);
    if (it == files.end())
        return false;
    path = it->second;
    return true;
}

bool DirectorySource::is_loadable(const CollectionItemTypeBase &, const std::string &name) const
{
    // The type plays no part here, so any registered name counts.
    return files.count(name) > 0;
}

std::list<std::string> DirectorySource::get_names(const CollectionItemTypeBase &type) const
{
    return offered_names(files, type);
}

void DirectorySource::load(Collection &collection, const CollectionItemTypeBase &type, const std::string &name)
{
    FS::Path path;
    // A name this source does not hold is none of its business, so it returns quietly as
    // CollectionSource requires.
    if (!lookup_file(name, path))
        return;
    IO::BufferedFile file(path.str(), IO::M_READ);
    // The full path is the source name that data_error messages show.
    Parser parser(file, path.str());
    type.load_item(collection, parser, name);
}

IO::Seekable *DirectorySource::open(const std::string &name)
{
    FS::Path path;
    if (!lookup_file(name, path))
        return nullptr;
    // The caller owns the returned file.
    return new IO::BufferedFile(path.str(), IO::M_READ);
}

std::string DirectorySource::get_location() const
{
    std::string names;
    for (const std::string &directory: directories)
        append_location(names, directory);
    return names;
}

} // namespace Orv::DataFile
