#pragma once
// The error of a malformed regular expression.

#include <stdexcept>
#include <string>

namespace Orv {

// Its text is the reason, a line break, then up to 60 bytes of the pattern
// around the fault with a caret under the offending byte on the next line:
//     invalid bound
//     a{3,2}
//      ^
class bad_regex: public std::logic_error {
public:
    bad_regex(const std::string &reason, const std::string &pattern,
              std::string::const_iterator position);

private:
    static std::string make_excerpt(const std::string &pattern,
                                    std::string::const_iterator position);
};

} // namespace Orv
