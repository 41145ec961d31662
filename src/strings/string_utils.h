#pragma once
// Free functions over byte strings. Case and character classes are the C
// locale's applied to the byte value: only 'A'-'Z' and 'a'-'z' are letters
// and change case, only '0'-'9' are digits; bytes 0x80-0xFF are neither.

#include <string>
#include <vector>

namespace Orv {

// 0 when a and b are equal ignoring case. Otherwise, at the first
// difference, the lower-cased byte of a minus that of b, both taken as
// signed 8-bit values (so bytes 0x80-0xFF sort before ASCII); when one
// string merely extends the other, the longer one's next byte (not
// lower-cased) as a signed value, negated when it is b's.
int strcasecmp(const std::string &a, const std::string &b);

std::string tolower(const std::string &s);
std::string toupper(const std::string &s);

// Whether every byte is a digit, a letter, or either; true for "".
bool isnumrc(const std::string &s);
bool isalpha(const std::string &s);
bool isalnum(const std::string &s);

// The value of c as a digit of a base up to 16 ('0'-'9', 'a'-'f', 'A'-'F'),
// and 16, above any such base, for every other byte.
int digit_value(char c);

// Each byte as two upper-case hexadecimal digits, separated by spaces
// («89 50 4E 47»); "" for "".
std::string hex_bytes(const std::string &bytes);

// s without leading and trailing spaces, tabs, carriage returns and line
// feeds (vertical tab and form feed stay).
std::string strip(const std::string &s);

// C escape sequences resolved: \" \' \\ \a \b \f \n \r \t \v, octal \ooo
// (exactly three digits, at most \377) and hexadecimal \xhh (exactly two).
// Throws std::invalid_argument "c_unescape" for any other escape or a
// backslash at the end; a numeric escape cut short by the end is dropped.
std::string c_unescape(const std::string &s);

// The C-escaped form of s, always read back by c_unescape: named escapes
// where C has them, the quotes and the backslash escaped, other control
// bytes (and bytes 0x80-0xFF when escape_8bit) as three octal digits.
std::string c_escape(const std::string &s, bool escape_8bit);

// Splitting. max_split -1 means no limit; with k >= 0, once k fields have
// been produced the next field is the whole rest of s, separators included.
// An empty s gives no field.

// The non-empty fields between bytes of the set seps.
std::vector<std::string> split(const std::string &s, const std::string &seps, int max_split = -1);
std::vector<std::string> split(const std::string &s, char sep, int max_split = -1);

// The non-empty fields between occurrences of the whole of sep. An empty
// sep splits nothing.
std::vector<std::string> split_long(const std::string &s, const std::string &sep,
                                    int max_split = -1);

// Every field between occurrences of the whole of sep, empty ones included:
// n occurrences give n + 1 fields. An empty sep splits nothing.
std::vector<std::string> split_fields(const std::string &s, const std::string &sep,
                                      int max_split = -1);
std::vector<std::string> split_fields(const std::string &s, char sep, int max_split = -1);

} // namespace Orv
