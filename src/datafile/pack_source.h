#pragma once

#include "core/ref_ptr.h"
#include "datafile/collection_source.h"
#include "datafile/object_loader.h"
#include "io/types.h"

#include <list>
#include <map>
#include <string>

namespace Orv::DataFile {

// The members of pack files (".ovp"): an index in the data language ended by
// "__end", then the members' bytes from the index's base_offset on. A member
// is a plain data file (one item under its file name) or a collection file
// whose index entry names its items; a request for any of those loads the
// whole file.
//
// Each pack's index is read once, when the pack is first added; member bytes
// are read only when a member is opened, through a window into the pack
// without copying. The members of a pack added by file name each open the
// file anew; those of a pack added as a stream share it (the stream is not
// owned and must outlive the source). When packs hold the same name, the
// pack added last serves it. Not locked: filled first, then read from one
// thread.
class PackSource: public CollectionSource {
public:
    struct File;
    struct Pack;

    // One item of a member: a collection file's item with the keyword of its
    // type, or the member itself under its file name with no keyword.
    struct Object {
        File *file = nullptr;
        std::string name;
        std::string keyword;
    };

    struct File {
        class Loader;

        Pack *pack = nullptr;
        std::string filename;
        // From the pack's base offset.
        IO::SeekOffset offset = 0;
        IO::SeekOffset length = 0;
        // The index declared objects for it.
        bool collection = false;
        std::list<Object> objects;
    };

    struct Pack {
        class Loader;

        std::string filename;
        // Null for a pack added by file name.
        IO::Seekable *io = nullptr;
        // Where the member data begins in the pack.
        IO::SeekOffset base_offset = 0;
        std::list<File> files;
    };

    // A member as list_files reports it.
    struct FileInfo {
        std::string name;
        IO::SeekOffset length;
    };

    PackSource();
    // The streams given to add_pack_io are left as they are.
    ~PackSource() override;

    // Adds the members of the pack file that the pattern selects (every
    // member for an empty pattern, else those whose name the regular
    // expression matches). A pack added before under the name is not read
    // again. Failures to open the file, a bad index or a bad pattern throw
    // and register nothing; a pack whose index failed is forgotten.
    void add_pack_file(const std::string &filename, const std::string &pattern = std::string());
    // The same for a pack read from a stream, from where it stands; the
    // name is the pack's name in messages. A pack added before under the
    // name or over the stream is not read again.
    void add_pack_io(IO::Seekable *io, const std::string &filename, const std::string &pattern = std::string());

    // Whether an object of the name is registered whose keyword is empty or
    // the type's.
    bool is_loadable(const CollectionItemTypeBase &type, const std::string &name) const override;
    // The object names, in byte order, that carry the type's keyword, or
    // have none and end with one of the type's suffixes.
    std::list<std::string> get_names(const CollectionItemTypeBase &type) const override;
    // Loads the object's member, named "pack/member" in messages: a
    // collection file whole, adding all its items; any other member with
    // the type's load_item. The keyword is not checked here.
    void load(Collection &collection, const CollectionItemTypeBase &type, const std::string &name) override;
    // A new stream over the member of that file name (collection items are
    // not members), owned by the caller.
    IO::Seekable *open(const std::string &name) override;
    // The packs' names, in the order added.
    std::string get_location() const override;

    // A new window over the member. std::invalid_argument "Slice" for a
    // window before the start of the pack or beyond the largest offset;
    // data_error "<pack>/<member>: std::out_of_range (PackSource::open_file)"
    // for one that ends past the end of the pack.
    RefPtr<IO::Seekable> open_file(const File &file) const;
    // The pack's members that the pattern selects, by file name (of a name
    // listed twice, the last).
    std::map<std::string, File *> collect_files(Pack &pack, const std::string &pattern) const;
    // Every registered member, in name order.
    std::list<FileInfo> list_files() const;

private:
    // The pack added before under the name (or over the stream), else a new
    // one with its index read from the stream, or from the file when there
    // is none; a pack whose index fails is dropped.
    Pack &find_or_read(const std::string &filename, IO::Seekable *io);
    void register_files(Pack &pack, const std::string &pattern);
    const Object *find_object(const std::string &name) const;

    std::list<Pack> packs;
    std::map<std::string, File *> files;
    std::map<std::string, Object *> objects;
};

class PackSource::Pack::Loader: public ObjectLoader<Pack> {
public:
    explicit Loader(Pack &pack);

private:
    void file(const std::string &filename);
};

class PackSource::File::Loader: public ObjectLoader<File> {
public:
    explicit Loader(File &file);

    // A member that declared no object is its own object.
    void finish() override;

private:
    void object(const std::string &name, const std::string &keyword);
};

} // namespace Orv::DataFile
