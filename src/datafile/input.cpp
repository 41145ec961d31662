#include "datafile/input.h"

#include "io/zlib_compressed.h"

namespace Orv::DataFile {

Input::Input(IO::Base &in): in(&in) {}

Input::~Input()
{
    sync();
    while (!decompressors.empty())
        decompressors.pop_back();
}

void Input::sync()
{
    if (pos != taken) {
        in->consume_buffered(static_cast<std::size_t>(pos - taken));
        taken = pos;
    }
}

int Input::refill()
{
    sync();
    const std::string_view bytes = in->buffered_bytes();
    if (bytes.empty()) {
        taken = pos = end = nullptr;
        return in->get();
    }
    taken = bytes.data();
    pos = taken + 1;
    end = taken + bytes.size();
    return static_cast<unsigned char>(*taken);
}

void Input::start_decompression()
{
    sync();
    taken = pos = end = nullptr;
    decompressors.push_back(std::make_unique<IO::ZlibCompressed>(*in, IO::M_READ, 9));
    in = decompressors.back().get();
}

} // namespace Orv::DataFile
