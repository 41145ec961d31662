#pragma once

#include "datafile/collection_source.h"
#include "fs/path.h"

#include <list>
#include <map>
#include <string>

namespace Orv::DataFile {

// The files of directories on disk, served by their bare names.
//
// Each directory is listed once, when added: files made there later are not
// seen, and subdirectories are registered like files (opening one fails in
// the file layer). Keeps no open files: every open and load opens anew.
// Names are exact byte strings.
class DirectorySource: public CollectionSource {
public:
    DirectorySource();
    ~DirectorySource() override;

    // Registers every entry of the directory under its name, but for names
    // that a path cannot hold as one component (holding '\' or spelled
    // like a drive). A name registered from an earlier directory keeps its
    // path unless replace.
    // Orv::system_error "opendir" when the directory cannot be listed;
    // nothing is registered then.
    void add_directory(const FS::Path &directory, bool replace);
    // The path of a registered name, stored into path; false (and path
    // unchanged) for a name that is not registered.
    bool lookup_file(const std::string &name, FS::Path &path) const;

    // Whether the name is registered; the type is not asked.
    bool is_loadable(const CollectionItemTypeBase &type, const std::string &name) const override;
    // The registered names, in byte order, whose suffix marks the type.
    std::list<std::string> get_names(const CollectionItemTypeBase &type) const override;
    // Loads the file with the type's load_item; the full path is the source
    // name in messages. The file layer's errors pass on.
    void load(Collection &collection, const CollectionItemTypeBase &type, const std::string &name) override;
    // A new buffered file open for reading.
    IO::Seekable *open(const std::string &name) override;
    // The directories, in the order added.
    std::string get_location() const override;

private:
    std::map<std::string, FS::Path> files;
    std::list<std::string> directories;
};

} // namespace Orv::DataFile
