#pragma once

#include "datafile/collection_source.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Orv::DataFile {

// Data files compiled into the program, served by name.
//
// Holds only pointers to the data, which must outlive the source (static
// data as a rule). Every open and load reads the bytes in place through a
// new memory stream; nothing is copied. Names are exact byte strings.
class BuiltinSource: public CollectionSource {
public:
    BuiltinSource();
    ~BuiltinSource() override;

    // Registers a NUL-terminated text (without its NUL) under the name,
    // replacing an earlier object of the name.
    void add_object(std::string_view name, const char *text);
    // Registers size bytes from data under the name, replacing an earlier
    // object of the name.
    void add_object(std::string_view name, const char *data, unsigned size);

    // Whether the name is registered; the type is not asked.
    bool is_loadable(const CollectionItemTypeBase &type, const std::string &name) const override;
    // The registered names, in byte order, whose suffix marks the type.
    std::list<std::string> get_names(const CollectionItemTypeBase &type) const override;
    // Loads the object with the type's load_item; the object's name is the
    // source name in messages.
    void load(Collection &collection, const CollectionItemTypeBase &type, const std::string &name) override;
    // A new read-only memory stream over the object's bytes.
    IO::Seekable *open(const std::string &name) override;

private:
    struct Object {
        const char *data;
        std::uint32_t size;
    };

    const Object *find(const std::string &name) const;

    // Found by a view: registering an object again makes no string.
    std::map<std::string, Object, std::less<>> objects;
};

} // namespace Orv::DataFile
