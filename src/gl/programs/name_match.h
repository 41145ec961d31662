#pragma once
// Name matching of the program builder's graph: a definition name against a
// variable name, where a "zzz" placeholder on either side stands for exactly
// three characters on the other, and a name matches its own indexed form.

#include <optional>
#include <string_view>

namespace Orv::GL {

struct NameMatch {
    // One side continues with "[" where the other ends.
    bool array_form = false;
    // Where the placeholder window opened (npos: none), and on which side
    // its "z" characters are.
    std::size_t window = std::string_view::npos;
    bool z_in_definition = false;
};

std::optional<NameMatch> match_names(std::string_view definition, std::string_view variable);

} // namespace Orv::GL
