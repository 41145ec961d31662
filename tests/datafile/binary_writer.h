/*
 * Builds byte streams in the binary data form so tests can feed it to the reader. The stream
 * starts with a header. Each write() first emits a one-time 64-bit real width, then definition
 * records for any new keyword signatures and symbol texts, and then the statement itself.
 * Definition records start with a negative tag (-1 keyword, -2 text, -3 real width) and end with a
 * zero varint. The keyword and text id tables are shared between define() and put(), so
 * definitions must be written before the statement that uses them.
 */
#pragma once
// A writer of the binary data form, built from its layout, for the tests:
// the system itself only reads the form.

#include "datafile/statement.h"
#include "datafile/statement_key.h"

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>

namespace DataFileTest {

// Builds a string from raw byte values, so tests can spell out binary input byte by byte.
inline std::string bytes(std::initializer_list<unsigned char> list)
{
    return std::string(list.begin(), list.end());
}

class BinaryWriter {
public:
    // The stream so far, from the text "__bin;" and a newline on.
    std::string bytes = "__bin;\n";

    // The fewest bytes that hold v.
    static std::string varint(long long v)
    {
        // Grows n until v fits in n signed 7-bit groups. For example, 100 is outside -64..63, so n
        // becomes 2, which covers -8192..8191.
        int n = 1;
        while (n < 10 && (v < -(1LL << (7 * n - 1)) || v >= (1LL << (7 * n - 1))))
            ++n;
        std::string out;
        // Groups go most significant first, and every group but the last has 0x80 set. So 100
        // becomes 0x80 0x64, and -1 becomes the single byte 0x7F.
        for (int i = n - 1; i >= 0; --i) {
            const long long group = (v >> (7 * i)) & 0x7F;
            out += static_cast<char>(group | (i > 0 ? 0x80 : 0));
        }
        return out;
    }

    // A length varint followed by the raw text.
    static std::string string(const std::string &text) { return varint(static_cast<long long>(text.size())) + text; }

    void kwd(int id, const std::string &keyword, const std::string &signature)
    {
        // A keyword record: tag -1, id, keyword, signature, and a closing zero.
        bytes += varint(-1) + varint(id) + string(keyword) + string(signature) + varint(0);
    }

    void str(int id, const std::string &text) { bytes += varint(-2) + varint(id) + string(text) + varint(0); }

    void flt(int width) { bytes += varint(-3) + varint(width) + varint(0); }

    // Writes st after defining what it needs: keywords (at the top level, where
    // definitions take effect), symbol texts, and reals in 64 bits.
    void write(const Orv::DataFile::Statement &st)
    {
        if (!wide_reals) {
            flt(64);
            wide_reals = true;
        }
        define(st);
        put(st);
    }

private:
    // Recurses into sub-statements, so every keyword and symbol in the tree is defined before
    // put() writes any of it.
    void define(const Orv::DataFile::Statement &st)
    {
        const Orv::DataFile::StatementKey key{st.keyword, st.get_signature()};
        if (!keywords.count(key)) {
            // Ids are handed out from 1 in order of first use. A key seen before writes nothing.
            const int id = static_cast<int>(keywords.size()) + 1;
            keywords[key] = id;
            kwd(id, key.keyword, key.signature);
        }
        // Only symbols ('e') enter the text table here. Plain texts are never added to it.
        for (const Orv::DataFile::Value &arg: st.args)
            if (arg.type == 'e')
                table_id(arg.get<Orv::DataFile::Symbol>().name);
        for (const Orv::DataFile::Statement &sub: st.sub)
            define(sub);
    }

    int table_id(const std::string &text)
    {
        auto it = strings.find(text);
        if (it != strings.end())
            return it->second;
        const int id = static_cast<int>(strings.size()) + 1;
        strings[text] = id;
        str(id, text);
        return id;
    }

    void put(const Orv::DataFile::Statement &st)
    {
        // Uses at() because define() has already filled in the key; an undefined key would throw.
        bytes += varint(keywords.at({st.keyword, st.get_signature()}));
        for (const Orv::DataFile::Value &arg: st.args) {
            switch (arg.type) {
            case 'i':
                bytes += varint(arg.get<long long>());
                break;
            case 'f': {
                // The real's 64 bits go out most significant byte first.
                const auto bits = std::bit_cast<std::uint64_t>(arg.get<double>());
                for (int shift = 56; shift >= 0; shift -= 8)
                    bytes += static_cast<char>(bits >> shift);
                break;
            }
            case 'b':
                // A bool is one raw byte.
                bytes += static_cast<char>(arg.get<bool>());
                break;
            case 's': {
                // Texts that are in the table already go by reference.
                const std::string &text = arg.get<std::string>();
                auto it = strings.find(text);
                // A plain text that matches an earlier symbol is written as the negated table id.
                // For example, with id 3 it is written as varint(-3). Otherwise the
                // length-prefixed text is written inline.
                bytes += it != strings.end() ? varint(-it->second) : string(text);
                break;
            }
            case 'e':
                // Symbols are written as their positive table id, which define() has already
                // assigned.
                bytes += varint(strings.at(arg.get<Orv::DataFile::Symbol>().name));
                break;
            }
        }
        // The sub-statement count comes before the sub-statements themselves, so an empty body is
        // a single zero varint.
        bytes += varint(static_cast<long long>(st.sub.size()));
        for (const Orv::DataFile::Statement &sub: st.sub)
            put(sub);
    }

    std::map<Orv::DataFile::StatementKey, int> keywords;
    std::map<std::string, int> strings;
    // Makes write() emit the 64-bit real width only once per writer.
    bool wide_reals = false;
};

} // namespace DataFileTest
