/*
 * Matches shader variable names to definitions, where "zzz" in a name holds the place of a
 * three-letter space. It also works out array sizes and which expressions are written in place.
 * ShaderVariable objects form a graph through references and referenced_by. resolve binds a
 * variable to its definition. set_space spreads a chosen space through the graph, merge_into hands
 * users over to a canonical copy, resolve_array_size passes sizes down references, and
 * check_inline decides inlining. find_identifier scans GLSL text for the names these variables
 * come from.
 */
#include "gl/programs/name_match.h"
#include "gl/programs/program_builder.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace Orv::GL {

namespace {

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_word_char(char c)
{
    return is_letter(c) || (c >= '0' && c <= '9') || c == '_';
}

// Whether an inlined expression must be wrapped to keep its meaning inside
// a larger one: anything but a name, a member access or a call outside all
// parentheses.
bool needs_parentheses(const std::string &expression)
{
    // Parentheses only change the depth, so "a.b(c+d)" needs none while "a+b" does.
    int depth = 0;
    for (char c: expression) {
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (!depth && !is_word_char(c) && c != '.')
            return true;
    }
    return false;
}

} // namespace

std::optional<NameMatch> match_names(std::string_view definition, std::string_view variable)
{
    NameMatch match;
    std::size_t i = 0;
    // After the first difference, later positions may differ only within two characters of it, and
    // only where the side holding 'z' has 'z'. For example, definition "colorzzz" against variable
    // "colorabc" opens the window at 5, with z on the definition side.
    for (; i < definition.size() && i < variable.size(); ++i) {
        if (definition[i] == variable[i])
            continue;
        if (match.window == std::string_view::npos) {
            if (definition[i] == 'z')
                match.z_in_definition = true;
            else if (variable[i] != 'z')
                return std::nullopt;
            match.window = i;
        } else if (i > match.window + 2 || (match.z_in_definition ? definition[i] : variable[i]) != 'z')
            return std::nullopt;
    }
    // Equal lengths match outright. Otherwise the longer name must go on with '[', as "lights"
    // does against "lights[MAX_LIGHTS]", which marks the array form.
    if (i == definition.size() && i == variable.size())
        return match;
    const char next = i == definition.size() ? variable[i] : definition[i];
    if (next != '[')
        return std::nullopt;
    match.array_form = true;
    return match;
}

// Returns the start and length of the next name at or after start, and skips member names after a
// dot. A trailing "[]" or a bracketed single letter belongs to the name, so "color[i]" is one name
// of length 8.
std::optional<std::pair<std::size_t, std::size_t>> ProgramBuilder::find_identifier(const std::string &text, std::size_t start)
{
    std::size_t i = start;
    const std::size_t size = text.size();
    while (i < size) {
        if (text[i] == '.') {
            // A member name, not a variable.
            for (++i; i < size && (is_letter(text[i]) || text[i] == '_'); ++i) {}
            continue;
        }
        if (!is_letter(text[i]) && text[i] != '_') {
            ++i;
            continue;
        }
        const std::size_t begin = i;
        while (i < size && is_word_char(text[i]))
            ++i;
        if (i + 1 < size && text[i] == '[' && text[i + 1] == ']')
            i += 2;
        else if (i + 2 < size && text[i] == '[' && is_letter(text[i + 1]) && text[i + 2] == ']')
            i += 3;
        return std::make_pair(begin, i - begin);
    }
    return std::nullopt;
}

std::vector<std::string> ProgramBuilder::extract_identifiers(const std::string &text)
{
    std::vector<std::string> identifiers;
    std::size_t pos = 0;
    while (auto found = find_identifier(text, pos)) {
        identifiers.push_back(text.substr(found->first, found->second));
        pos = found->first + found->second;
    }
    return identifiers;
}

// Names containing "zzz" start fuzzy. The size text is what lies between the first '[' and the
// last character, so "lights[MAX_LIGHTS]" gives "MAX_LIGHTS".
ProgramBuilder::ShaderVariable::ShaderVariable(const std::string &n)
    : name(n), resolved_name(n), fuzzy(n.find("zzz") != std::string::npos)
{
    const std::size_t bracket = n.find('[');
    if (bracket != std::string::npos)
        array_size_text = n.substr(bracket + 1, n.size() - bracket - 2);
}

void ProgramBuilder::ShaderVariable::resolve(const VariableDefinition &definition)
{
    variable = &definition;
    std::string_view short_name = definition.name;
    // A definition named "block::name" records the block and matches only the part after the last
    // "::".
    const std::size_t colons = short_name.rfind("::");
    if (colons != std::string_view::npos) {
        block = short_name.substr(0, colons);
        short_name.remove_prefix(colons + 2);
    }
    const std::optional<NameMatch> match = match_names(short_name, resolved_name);
    if (!match)
        return;
    // The space is the three characters the window covers on the side without the placeholder.
    if (match->window != std::string_view::npos) {
        const std::string_view concrete = match->z_in_definition ? std::string_view(resolved_name) : short_name;
        set_space(std::string(concrete.substr(match->window, 3)));
    }
    // An array form without size text of its own accumulates. If it has size text and the
    // definition is a uniform whose type ends in a bracket, the type's text replaces it, so
    // "vec4[MAX_LIGHTS]" gives "MAX_LIGHTS".
    if (match->array_form) {
        const std::string_view type = definition.type;
        const std::size_t bracket = type.rfind('[');
        if (array_size_text.empty())
            accumulate = true;
        else if (definition.scope == UNIFORM && bracket != std::string_view::npos)
            array_size_text = type.substr(bracket + 1, type.size() - bracket - 2);
    }
}

// A space chosen anywhere spreads through every connected placeholder:
// up through the users of a placeholder, down through placeholder
// references of anything.
void ProgramBuilder::ShaderVariable::set_space(const std::string &new_space)
{
    // Clearing fuzzy before recursing keeps the climb through users from coming back here. The
    // descent into references only enters those still fuzzy, so the recursion ends on cycles too.
    if (fuzzy) {
        space = new_space;
        const std::size_t placeholder = resolved_name.find("zzz");
        if (placeholder != std::string::npos)
            resolved_name.replace(placeholder, 3, new_space);
        fuzzy = false;
        for (ShaderVariable *user: referenced_by)
            user->set_space(new_space);
    }
    for (ShaderVariable *reference: references)
        if (reference->fuzzy)
            reference->set_space(new_space);
}

// Each user then points at canonical in both of its lists, and canonical takes over the user list.
// A still-fuzzy variable passes canonical's space on to its users.
void ProgramBuilder::ShaderVariable::merge_into(ShaderVariable &canonical)
{
    for (ShaderVariable *user: referenced_by) {
        std::replace(user->references.begin(), user->references.end(), this, &canonical);
        std::replace(user->referenced_by.begin(), user->referenced_by.end(), this, &canonical);
        if (fuzzy && !canonical.fuzzy && !canonical.space.empty())
            user->set_space(canonical.space);
    }
    canonical.referenced_by.insert(canonical.referenced_by.end(), referenced_by.begin(), referenced_by.end());
}

bool ProgramBuilder::ShaderVariable::resolve_array_size(unsigned inherited, const StandardFeatures &features)
{
    if (array_size || (!accumulate && array_size_text.empty()))
        return false;
    // A name without '[' stays whole, because the min turns npos into the name's length.
    if (!array_size_text.empty())
        resolved_name.erase(std::min(resolved_name.find('['), resolved_name.size()));
    if (scope() == UNIFORM) {
        // Only uniforms read size text. The two feature limits go by name, and anything else must
        // be decimal digits up to 0xFFFFFFFF, so "8" gives 8 while "8u" and empty text throw.
        if (array_size_text == "MAX_LIGHTS")
            array_size = features.max_lights;
        else if (array_size_text == "MAX_CLIP_PLANES")
            array_size = features.max_clip_planes;
        else {
            // Decimal digits of an unsigned number, nothing else.
            std::uint64_t value = 0;
            for (char c: array_size_text) {
                if (c < '0' || c > '9' || (value = value * 10 + (c - '0')) > 0xFFFFFFFFU)
                    throw invalid_variable_definition("invalid array size");
            }
            if (array_size_text.empty())
                throw invalid_variable_definition("invalid array size");
            array_size = static_cast<unsigned>(value);
        }
    }
    // Without a size of its own, the variable takes the first sized reference's size, then the
    // inherited one. With neither it stays unsized and returns false.
    if (!array_size) {
        for (const ShaderVariable *reference: references)
            if (reference->array_size) {
                array_size = reference->array_size;
                break;
            }
        if (!array_size)
            array_size = inherited;
        if (!array_size)
            return false;
    }
    // A size found here goes down as the inherited size to references that have size text but no
    // size yet.
    for (ShaderVariable *reference: references)
        if (!reference->array_size_text.empty() && !reference->array_size)
            reference->resolve_array_size(array_size, features);
    return true;
}

// A depth-first walk over references with a seen set. A variable that references itself counts as
// on a cycle.
bool ProgramBuilder::ShaderVariable::is_on_cycle() const
{
    std::vector<const ShaderVariable *> pending(references.begin(), references.end());
    std::set<const ShaderVariable *> seen;
    while (!pending.empty()) {
        const ShaderVariable *next = pending.back();
        pending.pop_back();
        if (next == this)
            return true;
        if (seen.insert(next).second)
            pending.insert(pending.end(), next->references.begin(), next->references.end());
    }
    return false;
}

void ProgramBuilder::ShaderVariable::check_inline(bool legacy_builtins, bool keep_variables)
{
    if (!variable || !variable->expression)
        return;
    const int own_scope = variable->scope;
    const std::string expression = variable->expression;
    // Types, functions, accumulating arrays of more than one element, gl_ built-ins unless legacy,
    // and unused variables keep their own declaration.
    if (own_scope == TYPE || own_scope == FUNCTION || (accumulate && array_size > 1)
        || (!legacy_builtins && expression.starts_with("gl_")) || referenced_by.empty())
        return;
    // Written into itself, a variable would never end.
    if (is_on_cycle())
        return;

    const auto identifier = find_identifier(expression);
    // An expression that is exactly one identifier, such as "color[i]", is inlined whatever
    // keep_variables says.
    if (identifier && identifier->first == 0 && identifier->second == expression.size()) {
        inlined = true;
        return;
    }
    if (keep_variables)
        return;

    per_element = array_size > 1 && std::all_of(referenced_by.begin(), referenced_by.end(), [&](const ShaderVariable *user) {
        return user->scope() == own_scope && user->array_size == array_size;
    });
    unsigned uses = 0;
    unsigned own_scope_uses = 0;
    for (const ShaderVariable *user: referenced_by) {
        // Users count by their array size unless per_element. For example, a plain user and an
        // array user of size 4 make 5 uses, so the expression is not inlined if either shares its
        // scope.
        const unsigned count = !per_element && user->array_size ? user->array_size : 1;
        uses += count;
        if (user->scope() == own_scope)
            own_scope_uses += count;
    }
    inlined = uses == 1 || !own_scope_uses;
    if (inlined && !inline_parentheses)
        inline_parentheses = needs_parentheses(expression);
}

} // namespace Orv::GL
