/*
 * Registers named byte ranges of built-in data and serves them as a collection source. add_object
 * stores only a pointer and a size, find looks a name up, and load and open each wrap the bytes in
 * a fresh memory stream. load parses that stream under the object's name and leaves building the
 * item to the type's load_item. An unknown name makes load do nothing and open return null.
 */
#include "datafile/builtin_source.h"

#include "datafile/collection.h"
#include "datafile/offered_names.h"
#include "datafile/parser.h"
#include "io/memory.h"

#include <cstring>

namespace Orv::DataFile {

BuiltinSource::BuiltinSource() = default;

BuiltinSource::~BuiltinSource() = default;

void BuiltinSource::add_object(std::string_view name, const char *text)
{
    // The length stops before the terminating NUL, so the NUL is never part of the object.
    add_object(name, text, static_cast<unsigned>(std::strlen(text)));
}

void BuiltinSource::add_object(std::string_view name, const char *data, unsigned size)
{
    if (auto it = objects.find(name); it != objects.end())
        it->second = Object{data, size};
    else
        objects.emplace(name, Object{data, size});
}

const BuiltinSource::Object *BuiltinSource::find(const std::string &name) const
{
    auto it = objects.find(name);
    return it == objects.end() ? nullptr : &it->second;
}

bool BuiltinSource::is_loadable(const CollectionItemTypeBase &, const std::string &name) const
{
    return find(name) != nullptr;
}

std::list<std::string> BuiltinSource::get_names(const CollectionItemTypeBase &type) const
{
    return offered_names(objects, type);
}

void BuiltinSource::load(Collection &collection, const CollectionItemTypeBase &type, const std::string &name)
{
    const Object *object = find(name);
    // Nothing is added for an unknown name, so Collection::get_var finds no item and moves on to
    // its next source.
    if (!object)
        return;
    IO::Memory stream(object->data, object->size);
    Parser parser(stream, name);
    type.load_item(collection, parser, name);
}

IO::Seekable *BuiltinSource::open(const std::string &name)
{
    const Object *object = find(name);
    if (!object)
        return nullptr;
    // The caller owns the new stream, which reads the registered bytes in place.
    return new IO::Memory(object->data, object->size);
}

} // namespace Orv::DataFile
