#include "datafile/input.h"

namespace Orv::DataFile {

Input::Input(IO::Base &in): in(&in) {}

Input::~Input()
{
    while (!decompressors.empty())
        decompressors.pop_back();
}

void Input::start_decompression()
{
    // needs the zlib stream
}

} // namespace Orv::DataFile
