#pragma once
// What the data-file targets do with one input: parse it whole into
// statements and read every argument as a loader would, or load it directly
// at every level when the form allows. A data error of any kind is the
// expected end of bad input; anything else leaving the parser is a fault.

#include "datafile/argument_store.h"
#include "datafile/data_errors.h"
#include "datafile/loader_action.h"
#include "datafile/parser.h"
#include "invariant.h"
#include "io/memory.h"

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

// Reads every argument slot of a directly loaded statement, then loads its
// block at the next level, as a loader whose actions load blocks does.
class BlockAction: public Orv::DataFile::LoaderAction {
public:
    BlockAction(Orv::DataFile::Parser &parser, unsigned level): parser(parser), level(level) {}

    void execute(Orv::DataFile::Loader &, const Orv::DataFile::Statement &) const override
    {
        broken("statement path in a direct load");
    }

    void execute(Orv::DataFile::Loader &loader, const Orv::DataFile::ArgumentStore &args) const override
    {
        const std::string &signature = args.get_info().key.signature;
        for (unsigned i = 0; i < signature.size(); ++i) {
            switch (signature[i]) {
            case 'i':
                args.get<long long>(i);
                break;
            case 'f':
                args.get<double>(i);
                break;
            case 'b':
                args.get<bool>(i);
                break;
            default:
                args.get<std::string>(i);
                break;
            }
        }
        load(parser, level + 1, loader);
    }

    std::string get_signature() const override { return "*"; }

    static void load(Orv::DataFile::Parser &parser, unsigned level, Orv::DataFile::Loader &loader)
    {
        const BlockAction action(parser, level);
        while (parser.peek(level))
            parser.parse_and_load(level, loader, action);
    }

private:
    Orv::DataFile::Parser &parser;
    unsigned level;
};

inline void load_directly(const char *data, std::size_t size)
{
    // The actions never touch their loader: the parser only hands it on.
    alignas(std::max_align_t) static char no_loader[64];
    Orv::IO::Memory stream(data, static_cast<unsigned>(size));
    Orv::DataFile::Parser parser(stream, "fuzz");
    try {
        BlockAction::load(parser, 0, *reinterpret_cast<Orv::DataFile::Loader *>(no_loader));
    } catch (const std::runtime_error &) {
        // Errors of the direct load come unwrapped: parse_error,
        // bad_definition, key_error and the stream's own.
    } catch (const std::out_of_range &) {
        // A count or id that does not fit.
    }
}

} // namespace OrvFuzz
