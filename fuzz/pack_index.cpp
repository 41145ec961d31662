// Pack files read from a stream: the index is loaded, then every member it
// lists is opened and read through its window into the pack. A bad index
// may only end in the errors of bad data; a member outside the pack in
// std::invalid_argument "Slice" or the stream's own errors; what a window
// delivers never exceeds the member's length.

#include "datafile/pack_source.h"
#include "datafile_driver.h"
#include "invariant.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Orv::IO::Memory io(reinterpret_cast<const char *>(data), static_cast<unsigned>(size));
    Orv::DataFile::PackSource source;
    bool read = false;
    OrvFuzz::loading_data([&] {
        source.add_pack_io(&io, "fuzz.ovp");
        read = true;
    });
    if (!read) {
        if (!source.list_files().empty())
            OrvFuzz::broken("a pack whose index failed is listed");
        return 0;
    }
    static char buffer[4096];
    for (const Orv::DataFile::PackSource::FileInfo &info: source.list_files()) {
        try {
            const std::unique_ptr<Orv::IO::Seekable> member(source.open(info.name));
            if (!member)
                OrvFuzz::broken("a listed member does not open");
            std::uint64_t total = 0;
            while (const unsigned n = member->read(buffer, sizeof buffer))
                total += n;
            if (total > static_cast<std::uint64_t>(info.length))
                OrvFuzz::broken("a window delivers more than its member's length");
        } catch (const std::invalid_argument &) {
        } catch (const std::runtime_error &) {
        }
    }
    return 0;
}
