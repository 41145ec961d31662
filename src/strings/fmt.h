#pragma once
// One conversion of a value to text, such as «08.3f» or «#x», as used by
// Orv::format, Orv::lexical_cast and every writer and reader of a value.

#include <cstdint>
#include <iosfwd>
#include <stdexcept>

namespace Orv {

// A malformed format text, a wrong number of format arguments, or an invalid
// conversion (then the text is the conversion's).
class format_error: public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A plain value; every field may be set directly.
struct Fmt {
    enum FloatMode { FIXED = 0, AUTOFLOAT = 1, SCIENTIFIC = 2 };
    enum Align { LEFT = 0, RIGHT = 1 };
    enum Type { NUMERIC = 0, CHAR = 1, STRING = 2 };

    std::uint32_t width = 0;
    std::uint32_t precision = 6;
    bool showpos = false;
    // '0' means zero fill between sign or prefix and digits; a padded text
    // uses the low 8 bits.
    std::uint16_t fill = ' ';
    // 2, 8, 10 or 16; 0 writes decimal and lets readers detect a prefix.
    std::int32_t base = 10;
    bool showbase = false;
    FloatMode floatmode = AUTOFLOAT;
    bool showpoint = false;
    Align align = RIGHT;
    bool uppercase = false;
    Type type = STRING;

    Fmt() = default;
    // The defaults, then parse(text).
    Fmt(const char *text);

    // Reads «[%][#0-+]*[width][.precision]letter» on top of the current
    // fields. Throws format_error with the whole text.
    void parse(const char *text);
    // The same for the conversion text from begin to end, which need not be
    // NUL-terminated.
    void parse(const char *begin, const char *end);

    // Sets the stream's flags (replaced as a whole), fill, width and
    // precision from this conversion.
    void apply(std::ostream &os) const;
};

} // namespace Orv
