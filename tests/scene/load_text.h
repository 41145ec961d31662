#pragma once
// Runs an object's Loader over statements given as text.

#include "datafile/parser.h"
#include "io/memory.h"

#include <string>

namespace Orv::Testing {

template<class T>
void load_text(T &object, const std::string &text)
{
    IO::Memory in(text.data(), static_cast<unsigned>(text.size()));
    DataFile::Parser parser(in, "text");
    typename T::Loader loader(object);
    loader.load(parser);
}

} // namespace Orv::Testing
