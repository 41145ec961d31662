/*
 * Builds a pack as one index text followed by the members' bytes. The index gives each member a
 * slice (offset and length counted from base_offset) and, for a collection, one object line per
 * item. pack_index settles base_offset by rendering the index again until its length fits within
 * the value it states. write_pack writes that index and then each member through write_all.
 * collection_items supplies a Member's objects from its parsed top-level statements.
 */
#include "mkpack/pack_writer.h"

#include "datafile/parser.h"
#include "io/memory.h"
#include "strings/format.h"
#include "strings/string_utils.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace MkPack {

namespace {

std::string quoted(const std::string &text)
{
    return "\"" + Orv::c_escape(text, false) + "\"";
}

// Slice offsets run on from one member to the next. For example, members of 10 and 4 bytes get
// "slice 0 10" and "slice 10 4".
std::string index_text(std::int64_t base_offset, const std::vector<Member> &members)
{
    std::string text = Orv::format("base_offset %d;\n", base_offset);
    std::int64_t offset = 0;
    for (const Member &member: members) {
        const auto length = static_cast<std::int64_t>(member.data.size());
        text += Orv::format("file %s\n{\n\tslice %d %d;\n", quoted(member.name), offset, length);
        for (const auto &[name, keyword]: member.objects)
            text += Orv::format("\tobject %s %s;\n", quoted(name), quoted(keyword));
        text += "};\n";
        offset += length;
    }
    return text + "__end;\n";
}

void write_all(Orv::IO::Base &out, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Each call passes at most 1 MiB, since write takes an unsigned count. After a partial
        // write the loop goes on from the first byte not taken.
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        const unsigned n = out.write(bytes.data() + done, chunk);
        if (n == 0)
            throw std::runtime_error("short write");
        done += n;
    }
}

} // namespace

std::vector<std::pair<std::string, std::string>> collection_items(const std::string &data,
                                                                  const std::string &source)
{
    Orv::IO::Memory stream(data.data(), static_cast<unsigned>(data.size()));
    Orv::DataFile::Parser parser(stream, source);
    std::vector<std::pair<std::string, std::string>> items;
    for (;;) {
        const Orv::DataFile::Statement st = parser.parse();
        // An invalid statement is how the parser reports the end of input, so the items collected
        // so far are the result.
        if (!st.valid)
            return items;
        if (st.args.empty() || st.args[0].type != 's')
            throw std::runtime_error(Orv::format("%s: an item needs its name", st.get_location()));
        items.emplace_back(st.args[0].get<std::string>(), st.keyword);
    }
}

std::string pack_index(const std::vector<Member> &members)
{
    // The length only grows with the value, so the value settles within a
    // few rounds; a round that comes out shorter than the value is padded.
    std::int64_t base_offset = 0;
    for (;;) {
        std::string text = index_text(base_offset, members);
        const auto length = static_cast<std::int64_t>(text.size());
        // Trace: if the text with "base_offset 0" is 98 bytes, the next round uses 98 and, with
        // one more digit, comes out at 99. The round after uses 99, gets 99 bytes, and returns
        // with no padding.
        if (length <= base_offset) {
            text.append(static_cast<std::size_t>(base_offset - length), '\n');
            return text;
        }
        base_offset = length;
    }
}

void write_pack(Orv::IO::Base &out, const std::vector<Member> &members)
{
    // The index goes first because every slice offset is counted from base_offset, the index's
    // padded length.
    write_all(out, pack_index(members));
    for (const Member &member: members)
        write_all(out, member.data);
}

} // namespace MkPack
