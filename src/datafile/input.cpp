#include "datafile/input.h"

#include "io/zlib_compressed.h"

namespace Orv::DataFile {

Input::Input(IO::Base &in): in(&in) {}

Input::~Input()
{
    while (!decompressors.empty())
        decompressors.pop_back();
}

void Input::start_decompression()
{
    decompressors.push_back(std::make_unique<IO::ZlibCompressed>(*in, IO::M_READ, 9));
    in = decompressors.back().get();
}

} // namespace Orv::DataFile
