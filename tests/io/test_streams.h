#pragma once
// Helpers for stream tests: the text of an exception, a temporary directory
// with whole-file reads and writes, and a seekable byte store that behaves
// like a file and records its calls.

#include "support/temp_dir.h"
#include "support/thrown.h"
#include "io/exceptions.h"
#include "io/seekable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace OrvTest {

template<class F>
std::string thrown_text(F f)
{
    return Orv::Testing::thrown_text<std::exception>(f);
}

using Orv::Testing::TempDir;

// A whole file's bytes, read behind the engine's back.
inline std::string slurp(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void spit(const std::string &name, const std::string &data)
{
    std::ofstream(name, std::ios::binary) << data;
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
