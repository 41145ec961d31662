#pragma once
// What the data-file targets do with one input: parse it whole into
// statements and read every argument, or load it through a small test
// loader, so that keyword dispatch runs too. A data error of any kind is
// the expected end of bad input; anything else leaving the parser or the
// loader is a fault.

#include "datafile/data_errors.h"
#include "datafile/parser.h"
#include "invariant.h"
#include "io/memory.h"

// The loaders of the data-file tests.
#include "../tests/datafile/shape.h"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace OrvFuzz {

// Reads each argument through its own kind and through the others a loader
// may ask for; a wrong kind must be refused with an exception, not read.
inline void read_arguments(const Orv::DataFile::Statement &st, unsigned depth)
{
    if (st.get_signature().size() != st.args.size())
        broken("signature length");
    st.get_location();
    for (const Orv::DataFile::Value &arg: st.args) {
        switch (arg.type) {
        case 'i':
            arg.get<long long>();
            arg.get<float>();
            break;
        case 'f':
            arg.get<double>();
            break;
        case 's':
            arg.get<std::string>();
            break;
        case 'b':
            arg.get<bool>();
            break;
        case 'e':
            // A word read as a number, as an enumeration's reader does.
            try {
                arg.get<Orv::DataFile::Symbol>().get<int>();
            } catch (const Orv::lexical_error &) {
            }
            break;
        default:
            broken("argument kind");
        }
        try {
            arg.get<std::string>();
        } catch (const Orv::type_mismatch &) {
        }
    }
    if (depth > Orv::DataFile::ParserMode::max_depth)
        broken("nesting depth");
    for (const Orv::DataFile::Statement &sub: st.sub)
        read_arguments(sub, depth + 1);
}

inline void parse_statements(const char *data, std::size_t size, bool raw)
{
    Orv::IO::Memory stream(data, static_cast<unsigned>(size));
    Orv::DataFile::Parser parser(stream, "fuzz");
    try {
        // "__end" leaves the parser not good, and in raw mode comes back as
        // a statement of its own.
        while (parser.good()) {
            const Orv::DataFile::Statement st = parser.parse(raw);
            if (!st.valid)
                break;
            // Copies are deep.
            const Orv::DataFile::Statement copy = st;
            read_arguments(copy, 0);
        }
    } catch (const Orv::DataFile::data_error &) {
        if (parser.good())
            broken("good after an error");
    }
}

// Runs f, which loads bad data: the errors that such data raises end it.
template<class F>
void loading_data(F f)
{
    try {
        f();
    } catch (const std::runtime_error &) {
        // A data_error on the statement path; the direct path lets the
        // parser's and the loader's own errors pass.
    } catch (const std::out_of_range &) {
        // A count or id of the binary form that does not fit.
    } catch (const Orv::DataFile::nesting_error &) {
        // Blocks nested too deep.
    }
}

// Loads the input into a test shape: a parent loader with blocks (a child
// shape, its own block again, a block left unread) and the shape's own
// loader as auxiliary, whose keywords take functions of 0 to 5 parameters,
// sequences, members and an enumeration. Text streams into the actions,
// JSON goes statement by statement, the binary form directly. Strict, a
// block left unread is an error too. Where it loads, the same input parsed
// into whole statements first must load the same shapes.
inline void load_shape(const char *data, std::size_t size, bool strict)
{
    struct Load {
        DataFileTest::Shape shape;
        DataFileTest::Parent parent{shape};
        DataFileTest::Shape::Loader shape_loader{shape};
        bool loaded = false;

        explicit Load(bool strict)
        {
            parent.add_auxiliary_loader(shape_loader);
            parent.check_sub_loads = strict;
        }
    };

    Orv::IO::Memory stream(data, static_cast<unsigned>(size));
    Orv::DataFile::Parser parser(stream, "fuzz");
    Load streamed(strict);
    loading_data([&] {
        streamed.parent.load(parser);
        streamed.loaded = true;
    });

    Orv::IO::Memory whole_stream(data, static_cast<unsigned>(size));
    Orv::DataFile::Parser whole_parser(whole_stream, "fuzz");
    Load whole(strict);
    loading_data([&] {
        while (whole_parser) {
            const Orv::DataFile::Statement st = whole_parser.parse();
            if (!st.valid)
                break;
            whole.parent.load_statement(st);
        }
        whole.parent.finish();
        whole.loaded = true;
    });
    if (streamed.loaded && whole.loaded && (streamed.shape != whole.shape || streamed.parent.child != whole.parent.child))
        broken("streamed and whole loads differ");
}

} // namespace OrvFuzz
