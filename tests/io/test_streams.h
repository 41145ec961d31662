#pragma once
// Helpers for stream tests: the text of an exception, a seekable byte store that behaves like a file (it
// announces each seek), and a write sink that records its calls.

#include "io/exceptions.h"
#include "io/seekable.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace OrvTest {

// The text of what f throws.
template<class F>
std::string thrown_text(F f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return e.what();
    }
    return "(nothing thrown)";
}

// A file-like stream over a string: reads and writes at one position, a
// write past the end extends it, a seek emits signal_flush_required. Counts
// its seeks and its do_read and do_write calls; takes at most write_limit
// bytes per write.
class StringFile: public Orv::IO::Seekable {
public:
    explicit StringFile(std::string data = std::string(), Orv::IO::Mode m = Orv::IO::M_RDWR)
        : data(std::move(data))
    {
        mode = m;
    }

    std::string data;
    std::size_t pos = 0;
    int seeks = 0;
    std::vector<unsigned> reads;  // sizes asked for
    std::vector<std::string> writes;
    unsigned write_limit = ~0u;

    void set_block(bool) override {}
    void set_inherit(bool) override {}
    Orv::IO::Handle &get_handle(Orv::IO::Mode) override { throw std::logic_error("StringFile::get_handle"); }

    Orv::IO::SeekOffset seek(Orv::IO::SeekOffset offset, Orv::IO::SeekType type) override
    {
        signal_flush_required.emit();
        ++seeks;
        Orv::IO::SeekOffset target = offset;
        if (type == Orv::IO::S_CUR)
            target += static_cast<Orv::IO::SeekOffset>(pos);
        else if (type == Orv::IO::S_END)
            target += static_cast<Orv::IO::SeekOffset>(data.size());
        if (target < 0)
            throw Orv::IO::bad_seek(offset, type);
        pos = static_cast<std::size_t>(target);
        eof_flag = false;
        return target;
    }
    Orv::IO::SeekOffset tell() const override { return static_cast<Orv::IO::SeekOffset>(pos); }

protected:
    unsigned do_read(char *buffer, unsigned size) override
    {
        check_access(Orv::IO::M_READ);
        reads.push_back(size);
        if (size == 0)
            return 0;
        const std::size_t n = pos < data.size() ? std::min<std::size_t>(size, data.size() - pos) : 0;
        if (n == 0) {
            set_eof();
            return 0;
        }
        std::memcpy(buffer, data.data() + pos, n);
        pos += n;
        return static_cast<unsigned>(n);
    }
    unsigned do_write(const char *d, unsigned size) override
    {
        check_access(Orv::IO::M_WRITE);
        size = std::min(size, write_limit);
        writes.emplace_back(d, size);
        if (pos > data.size())
            data.resize(pos);
        data.replace(pos, std::min<std::size_t>(size, data.size() - pos), d, size);
        pos += size;
        return size;
    }
};

} // namespace OrvTest
