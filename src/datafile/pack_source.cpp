/*
 * Serves the members of pack files through two lookup maps. Adding a pack reads its index once,
 * from the stream or by file name, and forgets the pack if that fails; register_files then enters
 * the selected members in files and their objects in objects, by name, overwriting earlier
 * entries. Queries and loads go only through those maps, and each open builds a new Slice window
 * over the pack. The nested loaders read the index, and File::Loader's finish makes a member
 * without objects its own object.
 */
#include "datafile/pack_source.h"

#include "datafile/collection.h"
#include "datafile/data_errors.h"
#include "datafile/load.h"
#include "datafile/parser.h"
#include "io/buffered_file.h"
#include "io/slice.h"
#include "strings/format.h"
#include "strings/regex.h"

#include <memory>
#include <optional>
#include <stdexcept>

namespace Orv::DataFile {

namespace {

// Where a member's window starts in the pack. An index can hold any
// offsets: a window whose start or end lies beyond the largest offset is
// refused like one before the start of the pack.
IO::SeekOffset window_start(IO::SeekOffset base_offset, const PackSource::File &file)
{
    // end is computed only to catch overflow and is then dropped; for base_offset 100, offset 20
    // and length 30, start is 120 and end 150.
    IO::SeekOffset start, end;
    if (__builtin_add_overflow(base_offset, file.offset, &start) ||
        __builtin_add_overflow(start, file.length, &end))
        throw std::invalid_argument("Slice");
    return start;
}

// A member's window must lie inside the pack as it is now: a pack cut short
// would otherwise give its last members as short or empty files.
void check_window_end(IO::Seekable &pack_stream, IO::SeekOffset start, const PackSource::File &file)
{
    // Windows before the start are the slice's to refuse.
    if (start < 0 || file.length < 0)
        return;
    // The length is found by seeking to the end and back under the stream's lock, so the stream is
    // left at the position it stood at.
    IO::SeekOffset pack_length;
    {
        IO::Base::Synchronize lock(pack_stream);
        const IO::SeekOffset here = pack_stream.tell();
        pack_length = pack_stream.seek(0, IO::S_END);
        pack_stream.seek(here, IO::S_SET);
    }
    // This sum cannot overflow, since window_start already formed it; with a 140-byte pack, start
    // 120 and length 30 end at 150 and are refused.
    if (start + file.length > pack_length)
        throw data_error(Orv::format("%s/%s", file.pack->filename, file.filename), 0,
                         std::out_of_range("PackSource::open_file"));
}

} // namespace

PackSource::PackSource() = default;

PackSource::~PackSource() = default;

void PackSource::add_pack_file(const std::string &filename, const std::string &pattern)
{
    register_files(find_or_read(filename, nullptr), pattern);
}

void PackSource::add_pack_io(IO::Seekable *io, const std::string &filename, const std::string &pattern)
{
    register_files(find_or_read(filename, io), pattern);
}

PackSource::Pack &PackSource::find_or_read(const std::string &filename, IO::Seekable *io)
{
    // A pack matches by name, or by stream when one is given; add_pack_file passes no stream, so
    // it matches by name only.
    for (Pack &pack: packs)
        if (pack.filename == filename || (io && pack.io == io))
            return pack;
    // packs is a std::list, so adding a pack leaves the addresses in File::pack and in the maps
    // valid.
    Pack &pack = packs.emplace_back();
    pack.filename = filename;
    pack.io = io;
    try {
        if (io) {
            Parser parser(*io, filename);
            Pack::Loader loader(pack);
            loader.load(parser);
        } else {
            DataFile::load(pack, filename);
        }
    } catch (...) {
        // A half-read index would be reused as if it were whole.
        packs.pop_back();
        throw;
    }
    return pack;
}

std::map<std::string, PackSource::File *> PackSource::collect_files(Pack &pack, const std::string &pattern) const
{
    std::optional<Regex> filter;
    // An empty pattern builds no Regex and selects every member.
    if (!pattern.empty())
        filter.emplace(pattern);
    std::map<std::string, File *> selected;
    for (File &file: pack.files)
        if (!filter || filter->match(file.filename))
            selected[file.filename] = &file;
    return selected;
}

void PackSource::register_files(Pack &pack, const std::string &pattern)
{
    for (const auto &[name, file]: collect_files(pack, pattern)) {
        // Assignment overwrites entries of the same name from earlier packs; an object name shared
        // by two members of one pack goes to the member later in name order.
        files[name] = file;
        for (Object &object: file->objects)
            objects[object.name] = &object;
    }
}

const PackSource::Object *PackSource::find_object(const std::string &name) const
{
    auto it = objects.find(name);
    return it == objects.end() ? nullptr : it->second;
}

bool PackSource::is_loadable(const CollectionItemTypeBase &type, const std::string &name) const
{
    const Object *object = find_object(name);
    // An object with no keyword, a plain member, passes for any type.
    return object && (object->keyword.empty() || object->keyword == type.get_keyword());
}

std::list<std::string> PackSource::get_names(const CollectionItemTypeBase &type) const
{
    std::list<std::string> names;
    for (const auto &[name, object]: objects) {
        // Keyword-less objects are chosen by suffix, the others by keyword alone, whatever their
        // names end with.
        if (object->keyword.empty() ? type.match_name(name) : object->keyword == type.get_keyword())
            names.push_back(name);
    }
    return names;
}

void PackSource::load(Collection &collection, const CollectionItemTypeBase &type, const std::string &name)
{
    const Object *object = find_object(name);
    if (!object)
        return;
    const File &file = *object->file;
    RefPtr<IO::Seekable> stream = open_file(file);
    Parser parser(*stream, Orv::format("%s/%s", file.pack->filename, file.filename));
    // A collection member is read whole into the collection, whichever of its items was asked for,
    // so its other items are loaded too.
    if (file.collection) {
        Collection::Loader loader(collection);
        loader.load(parser);
    } else {
        type.load_item(collection, parser, name);
    }
}

IO::Seekable *PackSource::open(const std::string &name)
{
    auto it = files.find(name);
    if (it == files.end())
        return nullptr;
    // The RefPtr gives up the stream, which the caller then owns.
    return open_file(*it->second).release();
}

std::string PackSource::get_location() const
{
    std::string names;
    for (const Pack &pack: packs)
        append_location(names, pack.filename);
    return names;
}

RefPtr<IO::Seekable> PackSource::open_file(const File &file) const
{
    const Pack &pack = *file.pack;
    const IO::SeekOffset start = window_start(pack.base_offset, file);
    if (pack.io) {
        check_window_end(*pack.io, start, file);
        // Every window of a stream-added pack reads the one shared stream.
        return RefPtr<IO::Seekable>(new IO::Slice(*pack.io, start, file.length));
    }
    // Each member gets its own handle on the pack, which its window frees.
    auto parent = std::make_unique<IO::BufferedFile>(pack.filename, IO::M_READ);
    // Until the release below, the unique_ptr frees the file if the length check or the Slice
    // constructor throws.
    check_window_end(*parent, start, file);
    auto slice = std::make_unique<IO::Slice>(*parent, start, file.length);
    slice->signal_deleted.connect([owned = parent.get()] { delete owned; });
    // Released only after the handler is connected, so the file always has an owner.
    parent.release();
    return RefPtr<IO::Seekable>(slice.release());
}

std::list<PackSource::FileInfo> PackSource::list_files() const
{
    std::list<FileInfo> infos;
    for (const auto &[name, file]: files)
        infos.push_back({name, file->length});
    return infos;
}

PackSource::Pack::Loader::Loader(Pack &pack): ObjectLoader(pack)
{
    add("file", &Loader::file);
    add("base_offset", &Pack::base_offset);
}

void PackSource::Pack::Loader::file(const std::string &filename)
{
    Pack &pack = get_object();
    // files is a std::list, so this File's address, kept in Object::file and in the maps, stays
    // valid as members are added.
    File &file = pack.files.emplace_back();
    file.pack = &pack;
    file.filename = filename;
    File::Loader loader(file);
    load_sub_with(loader);
}

PackSource::File::Loader::Loader(File &file): ObjectLoader(file)
{
    // Two arguments, offset then length, both counted from the pack's base_offset.
    add("slice", &File::offset, &File::length);
    add("object", &Loader::object);
}

void PackSource::File::Loader::object(const std::string &name, const std::string &keyword)
{
    File &file = get_object();
    file.objects.push_back({&file, name, keyword});
    // Any object statement makes the member a collection file, which load then reads through
    // Collection::Loader.
    file.collection = true;
}

void PackSource::File::Loader::finish()
{
    File &file = get_object();
    // Runs after the member's block, so every object statement has been seen; the member's own
    // object has an empty keyword and matches by suffix.
    if (!file.collection)
        file.objects.push_back({&file, file.filename, std::string()});
}

} // namespace Orv::DataFile
