#pragma once
// Loading one object that is no collection item (a sequence, a scene, a
// pack's index) from named data with its own loader class.

#include "datafile/collection.h"
#include "datafile/parser.h"
#include "io/buffered_file.h"
#include "io/file.h"

#include <memory>
#include <string>
#include <utility>

namespace Orv::DataFile {

// Loads the object from the data that the collection's first source holding
// the name opens: T::Loader is built on the object, then the collection when
// it takes one (cast to its collection class, std::bad_cast when it is not
// one), then the further arguments, and runs over the whole data, its
// finish included. Messages name the data by the name.
//
// IO::file_not_found with the name when no source holds it; the object is
// untouched then. An error in the data passes on as the loader reports it;
// statements run before it have taken effect. The stream, parser and loader
// live only for the call.
template<class T, class... A>
void load(T &object, Collection &collection, const std::string &name, A &&...args)
{
    std::unique_ptr<IO::Seekable> stream(collection.open_raw(name));
    if (!stream)
        throw IO::file_not_found(name);
    Parser parser(*stream, name);
    if constexpr (loader_takes_collection<T>) {
        typename T::Loader loader(object, dynamic_cast<typename T::Loader::CollectionClass &>(collection),
                                  std::forward<A>(args)...);
        loader.load(parser);
    } else {
        typename T::Loader loader(object, std::forward<A>(args)...);
        loader.load(parser);
    }
}

// Loads the object from a file read through a buffer, with T::Loader built
// on the object alone; messages name the file. The file's own errors
// (IO::file_not_found among them) and the loader's pass on.
template<class T>
void load(T &object, const std::string &filename)
{
    IO::BufferedFile file(filename, IO::M_READ);
    Parser parser(file, filename);
    typename T::Loader loader(object);
    loader.load(parser);
}

} // namespace Orv::DataFile
