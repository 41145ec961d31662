#pragma once
// Free functions over byte strings. Case and character classes are the C
// locale's applied to the byte value: only 'A'-'Z' and 'a'-'z' are letters
// and change case, only '0'-'9' are digits; bytes 0x80-0xFF are neither.

#include <string>

namespace Orv {

// C escape sequences resolved: \" \' \\ \a \b \f \n \r \t \v, octal \ooo
// (exactly three digits, at most \377) and hexadecimal \xhh (exactly two).
// Throws std::invalid_argument "c_unescape" for any other escape or a
// backslash at the end; a numeric escape cut short by the end is dropped.
std::string c_unescape(const std::string &s);

// The C-escaped form of s, always read back by c_unescape: named escapes
// where C has them, the quotes and the backslash escaped, other control
// bytes (and bytes 0x80-0xFF when escape_8bit) as three octal digits.
std::string c_escape(const std::string &s, bool escape_8bit);

} // namespace Orv
