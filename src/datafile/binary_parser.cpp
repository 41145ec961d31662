/*
 * Reads statements from the binary form of the data language. Each statement begins with a keyword
 * id, looked up in tables that the stream itself fills through control statements: __kwd defines a
 * keyword with its signature, __str a shared string, and __flt the float width. The signature
 * letters then decide how each argument is read, and a count of nested statements follows. The
 * parse path builds whole Statement trees. The peek and parse_and_load path puts one statement's
 * arguments into an ArgumentStore for an action. It tracks open blocks in sub_remaining, with one
 * remaining count per nesting level, so a caller walks the tree level by level.
 */
#include "datafile/binary_parser.h"

#include "datafile/argument_store.h"
#include "datafile/data_errors.h"
#include "datafile/float_bits.h"
#include "datafile/input.h"
#include "datafile/loader_action.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace Orv::DataFile {

namespace {

// The arguments of a control statement, which a stream may give any
// signature by defining the keyword itself.
void check_signature(const Statement &st, const char *signature)
{
    // The whole signature text is compared, so extra or missing arguments fail too.
    if (st.get_signature() != signature)
        throw bad_definition(st.keyword);
}

int definition_id(const Statement &st)
{
    // Ids start at 1. Negative keyword ids belong to the built-in control statements, and a
    // negative string length names a string id, so id 0 could never be referenced.
    const long long id = st.args[0].get<long long>();
    if (id < 1 || id > INT_MAX)
        throw bad_definition(st.keyword);
    return static_cast<int>(id);
}

} // namespace

BinaryParser::BinaryParser(Input &in, const std::string &src): ParserMode(in, src)
{
    // The control keywords are predefined, so a stream can define its own keywords and strings
    // from its first statement on.
    keywords[-1] = std::make_shared<const StatementInfo>("__kwd", "iss");
    keywords[-2] = std::make_shared<const StatementInfo>("__str", "is");
    keywords[-3] = std::make_shared<const StatementInfo>("__flt", "i");
}

[[noreturn]] void BinaryParser::input_ended()
{
    throw parse_error("");
}

namespace {

// What the stream defined under an id; undefined_id names the kind.
template<class Map>
const typename Map::mapped_type &defined(const Map &map, const typename Map::key_type &id, const char *kind)
{
    const auto it = map.find(id);
    if (it == map.end())
        throw undefined_id(kind, id);
    return it->second;
}

// Two's complement over the bits read; from 64 bits up the low 64 bits
// already are.
long long varint_value(std::uint64_t value, unsigned bits)
{
    // Sign-extends from the top bit read. One byte 0x7F gives 127 in 7 bits; bit 6 is set, so the
    // result is 127 − 128 = −1, while 0x3F stays 63.
    if (bits < 64 && ((value >> (bits - 1)) & 1))
        value -= std::uint64_t(1) << bits;
    return static_cast<long long>(value);
}

unsigned count_newlines(const char *begin, const char *end)
{
    return static_cast<unsigned>(std::count(begin, end, '\n'));
}

// The bytes of a word equal to a line feed.
unsigned newlines_in_word(std::uint64_t word)
{
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Fu;
    // Exact for every byte, because masking to seven bits before adding 0x7F keeps carries inside
    // each byte. Byte 0x0A gives x byte 0, t byte 0x7F and a match; byte 0x8A gives x byte 0x80, t
    // byte 0xFF and no match.
    const std::uint64_t x = word ^ 0x0A0A0A0A0A0A0A0Au;
    // Bit 7 of each byte of t: that byte of x is not zero.
    const std::uint64_t t = ((x & low7) + low7) | x;
    const std::uint64_t matches = ~t & ~low7;
    // Rare in the data: no bit count for the common case.
    return matches ? static_cast<unsigned>(std::popcount(matches)) : 0;
}

} // namespace

long long BinaryParser::parse_long_int()
{
    // Straight from the input's window when it holds the whole number.
    const char *p = in.window_begin();
    const char *const end = in.window_end();
    // Bytes carry seven bits each, most significant group first, and a clear top bit ends the
    // number: 0x81 0x00 reads as 128 in 14 bits.
    std::uint64_t value = 0;
    unsigned bits = 0;
    while (p != end) {
        const unsigned b = static_cast<unsigned char>(*p++);
        value = (value << 7) | (b & 0x7F);
        bits += 7;
        if (!(b & 0x80)) {
            // Only the last byte can be a line feed.
            in.skip(p, b == '\n');
            return varint_value(value, bits);
        }
    }
    // The number runs past the window. Nothing was consumed yet, since p is local, so the bytes
    // are read again from the start through parse_byte.
    value = 0;
    bits = 0;
    int b;
    do {
        b = parse_byte();
        value = (value << 7) | static_cast<unsigned>(b & 0x7F);
        bits += 7;
    } while (b & 0x80);
    return varint_value(value, bits);
}

int BinaryParser::parse_int32()
{
    const long long value = parse_int();
    // Ids, lengths and counts pass through here, so a value beyond int range fails before any
    // narrowing cast.
    if (value < INT_MIN || value > INT_MAX)
        throw std::out_of_range("BinaryParser::parse_int32");
    return static_cast<int>(value);
}

unsigned BinaryParser::parse_long_count()
{
    const int count = parse_int32();
    // Read as a signed int, so a negative count is refused instead of becoming a huge unsigned
    // one.
    if (count < 0)
        throw std::out_of_range("BinaryParser::parse_count");
    return static_cast<unsigned>(count);
}

bool BinaryParser::parse_bool()
{
    return parse_byte() != 0;
}

double BinaryParser::parse_float()
{
    std::uint64_t bits = 0;
    // Floats take whole bytes in big-endian order: a 24-bit width reads 3 bytes, 32 reads 4.
    const unsigned size = (float_precision + 7) / 8;
    const char *const p = in.window_begin();
    if (size == 8 && in.window_end() - p >= 8) {
        std::memcpy(&bits, p, 8);
        in.skip(p + 8, newlines_in_word(bits));
        if constexpr (std::endian::native == std::endian::little)
            bits = __builtin_bswap64(bits);
    } else if (size == 4 && in.window_end() - p >= 4) {
        std::uint32_t word;
        std::memcpy(&word, p, 4);
        // The high half is filled with 0xFF bytes, so only the four bytes read can count as line
        // feeds.
        in.skip(p + 4, newlines_in_word(word | 0xFFFFFFFF00000000u));
        if constexpr (std::endian::native == std::endian::little)
            word = __builtin_bswap32(word);
        bits = word;
    } else if (in.window_end() - p >= static_cast<std::ptrdiff_t>(size)) {
        for (unsigned i = 0; i < size; ++i)
            bits = (bits << 8) | static_cast<unsigned char>(p[i]);
        in.skip(p + size, count_newlines(p, p + size));
    } else {
        for (unsigned n = size; n > 0; --n)
            bits = (bits << 8) | static_cast<unsigned>(parse_byte());
    }
    // The IEEE widths convert exactly by the hardware, but for the zero and
    // all-ones exponents, whose readings differ.
    if (float_precision == 32) {
        const std::uint32_t exponent = (bits >> 23) & 0xFF;
        if (exponent != 0 && exponent != 0xFF)
            return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    } else if (float_precision == 64) {
        const std::uint64_t exponent = (bits >> 52) & 0x7FF;
        if (exponent != 0 && exponent != 0x7FF)
            return std::bit_cast<double>(bits);
    }
    // Zeros, subnormals, infinities, NaNs and non-IEEE widths go through FloatBits with the width
    // and exponent size that the last __flt set.
    return FloatBits::decompose(bits, float_precision, float_exponent_bits).to_double();
}

const std::string &BinaryParser::find_string(unsigned id) const
{
    return defined(strings, id, "string");
}

std::string BinaryParser::parse_string()
{
    // A negative length names a string defined by __str: −3 reads strings[3].
    const int length = parse_int32();
    if (length < 0)
        return find_string(0u - static_cast<unsigned>(length));
    const char *const p = in.window_begin();
    // A zero length skips the window path; the loop below then runs no times and gives an empty
    // string.
    if (length > 0 && in.window_end() - p >= length) {
        std::string text(p, static_cast<std::size_t>(length));
        in.skip(p + length, count_newlines(p, p + length));
        return text;
    }
    // Grows with the bytes read, not with the declared length.
    std::string text;
    for (int i = 0; i < length; ++i)
        text += static_cast<char>(parse_byte());
    return text;
}

std::string BinaryParser::parse_symbol()
{
    // Symbols are string ids. Zero and negative ids can never have been defined, because
    // definition_id takes only 1 to INT_MAX, so they throw undefined_id.
    return find_string(static_cast<unsigned>(parse_int32()));
}

BinaryParser::InfoPtr BinaryParser::parse_keyword(bool required)
{
    // A clean end before a keyword ends the stream. A required keyword, as inside a block whose
    // count promised more, turns that end into a parse error.
    if (in.peek() < 0) {
        if (required)
            throw parse_error("");
        return nullptr;
    }
    return find_keyword(parse_int32());
}

template<class Put>
void BinaryParser::parse_args(const std::string &signature, Put put)
{
    // The letters are those __kwd accepts. put receives the slot index, the letter and the value
    // in its read type.
    for (unsigned i = 0; i < signature.size(); ++i) {
        const char letter = signature[i];
        switch (letter) {
        case 'b':
            put(i, letter, parse_bool());
            break;
        case 'e':
            put(i, letter, parse_symbol());
            break;
        case 'f':
            put(i, letter, parse_float());
            break;
        case 'i':
            put(i, letter, parse_int());
            break;
        case 's':
            put(i, letter, parse_string());
            break;
        }
    }
}

Statement BinaryParser::parse()
{
    return parse_next(false);
}

Statement BinaryParser::parse_next(bool required)
{
    // A keyword that peek already read is taken first and cleared, so it is consumed exactly once.
    InfoPtr info = std::move(cur_info);
    cur_info.reset();
    if (!info && !(info = parse_keyword(required)))
        return Statement();
    Statement st = parse_statement(*info, 1);
    // Counts this statement against the innermost block opened by parse_and_load, so that peek
    // sees when that block is done.
    if (!sub_remaining.empty() && sub_remaining.back() > 0)
        --sub_remaining.back();
    return st;
}

Statement BinaryParser::parse_statement(const StatementInfo &info, unsigned depth)
{
    Statement st;
    parse_statement(st, info, depth);
    return st;
}

void BinaryParser::parse_statement(Statement &st, const StatementInfo &info, unsigned depth)
{
    st.keyword = info.key.keyword;
    st.valid = true;
    st.source = src;
    st.args.reserve(info.key.signature.size());
    parse_args(info.key.signature, [&st](unsigned, char letter, auto value) {
        if constexpr (std::is_same_v<decltype(value), std::string>) {
            if (letter == 'e') {
                st.args.emplace_back('e', Symbol(std::move(value)));
                return;
            }
        }
        st.args.emplace_back(letter, std::move(value));
    });
    // Nested statements follow the parent's arguments, each with its own keyword id. Depth is
    // checked only when children exist, so a leaf statement never trips it.
    const unsigned count = parse_count();
    if (count > 0)
        check_depth(depth);
    for (unsigned i = 0; i < count; ++i) {
        // Filled in place: no copy of the nested statements.
        Statement &sub = st.sub.emplace_back();
        parse_statement(sub, keyword_info(), depth + 1);
    }
}

const BinaryParser::InfoPtr &BinaryParser::find_keyword(int id) const
{
    // A negative id, cast to unsigned, lies past indexed_keywords, so control keywords are found
    // in the map. Ids below max_indexed_id skip the map search once defined; an undefined one
    // falls through to undefined_id.
    const auto index = static_cast<unsigned>(id);
    if (index < indexed_keywords.size() && indexed_keywords[index])
        return *indexed_keywords[index];
    return defined(keywords, id, "keyword");
}

const StatementInfo &BinaryParser::find_keyword_info()
{
    if (in.peek() < 0)
        throw parse_error("");
    return *find_keyword(parse_int32());
}

void BinaryParser::process_control_statement(const Statement &st)
{
    if (st.keyword == "__kwd") {
        check_signature(st, "iss");
        const int id = definition_id(st);
        const std::string &signature = st.args[2].get<std::string>();
        if (signature.find_first_not_of("befis") != std::string::npos)
            throw bad_definition(st.keyword);
        // A store of the old definition may be alive: it keeps it.
        InfoPtr &info = keywords[id];
        info = std::make_shared<const StatementInfo>(st.args[1].get<std::string>(), signature);
        // The vector points at the map's own shared_ptr, so redefining the id updates both. The
        // pointer stays valid while entries are only added or reassigned.
        if (static_cast<unsigned>(id) < max_indexed_id) {
            if (static_cast<unsigned>(id) >= indexed_keywords.size())
                indexed_keywords.resize(static_cast<unsigned>(id) + 1);
            indexed_keywords[static_cast<unsigned>(id)] = &info;
        }
    } else if (st.keyword == "__str") {
        check_signature(st, "is");
        // A later __str with the same id replaces the text. Strings already read were returned as
        // copies and stay as they were.
        strings[static_cast<unsigned>(definition_id(st))] = st.args[1].get<std::string>();
    } else if (st.keyword == "__flt") {
        check_signature(st, "i");
        const long long width = st.args[0].get<long long>();
        if (width < long(FloatBits::min_width) || width > long(FloatBits::max_width))
            throw bad_definition(st.keyword);
        float_precision = static_cast<unsigned>(width);
        // The exponent width follows from the total width alone.
        float_exponent_bits = FloatBits::exponent_bits(float_precision);
    }
}

const StatementKey *BinaryParser::peek(unsigned level)
{
    // Level 0 reads the top level, and level n reads inside the n-th open block. Asking deeper
    // than the open blocks is a nesting error.
    if (level > sub_remaining.size())
        throw nesting_error("bad level");
    // The stream's faults name the place, as on the statement path.
    return at_place(src, in, [&]() -> const StatementKey * {
        // Blocks deeper than level are drained: their remaining statements are parsed and dropped,
        // then the block is closed. A caller may therefore leave a block unread.
        while (sub_remaining.size() > level) {
            while (sub_remaining.back() > 0)
                parse_next(true);
            cur_info.reset();
            sub_remaining.pop_back();
        }
        // An exhausted block ends its level with nullptr. The block stays on the stack until a
        // peek at a lower level pops it.
        if (level > 0 && sub_remaining.back() == 0) {
            cur_info.reset();
            return nullptr;
        }
        // Within an open block the input must hold what its count promised.
        if (!cur_info)
            cur_info = parse_keyword(level > 0);
        return cur_info ? &cur_info->key : nullptr;
    });
}

bool BinaryParser::parse_and_load(unsigned level, Loader &loader, const LoaderAction &action)
{
    // A keyword already peeked is used; otherwise peek reads one, and at an end the call returns
    // false.
    if (!cur_info && !peek(level))
        return false;
    // Held here: the action may redefine this keyword, or a "__bin" in its
    // block may even replace this mode; nothing of *this is used after it.
    const InfoPtr info = std::move(cur_info);
    cur_info.reset();
    // Made before reading, so the arguments go straight into its slots.
    ArgumentStore store(*info);
    // The action's own errors pass as they are.
    at_place(src, in, [&] {
        parse_args(info->key.signature, [&store](unsigned i, char, auto value) { store.set(i, std::move(value)); });
        // Counted before its own block opens, so the decrement hits the enclosing block. The
        // statement's child count then becomes the new innermost level.
        if (!sub_remaining.empty() && sub_remaining.back() > 0)
            --sub_remaining.back();
        const unsigned count = parse_count();
        check_depth(static_cast<unsigned>(sub_remaining.size()) + 1);
        sub_remaining.push_back(count);
    });
    // Any of this block's statements that the action leaves unread are skipped by the next peek at
    // this level.
    action.execute(loader, store);
    return true;
}

} // namespace Orv::DataFile
