/*
 * Turns the custom definitions of a ProgramBuilder's features into variable rows whose strings
 * point into the builder's own copy of the text, and sets the scope mask and texture renames those
 * features call for. The constructor builds the feature string and then parses, so a bad
 * definition throws invalid_variable_definition out of the constructor. Each statement is cut at
 * its semicolon and takes its scope from its first word. Its type, name and expression are ended
 * in place by zero bytes, so the rows depend on that text never being reallocated.
 */
#include "gl/programs/program_builder.h"

#include <cstring>

namespace Orv::GL {

namespace {

bool is_blank(char c)
{
    // A carriage return is not blank: it stays inside a word.
    return c == ' ' || c == '\t' || c == '\n';
}

bool is_standard_name(const char *name)
{
    // The table ends at the first row whose scope is 0.
    for (const ProgramBuilder::VariableDefinition *row = ProgramBuilder::standard_variables; row->scope; ++row)
        if (!std::strcmp(row->name, name))
            return true;
    return false;
}

int scope_of_keyword(const std::string &keyword)
{
    if (keyword == "uniform")
        return ProgramBuilder::UNIFORM;
    if (keyword == "attribute")
        return ProgramBuilder::ATTRIBUTE;
    if (keyword == "vertex")
        return ProgramBuilder::VERTEX;
    if (keyword == "fragment")
        return ProgramBuilder::FRAGMENT;
    if (keyword == "function")
        return ProgramBuilder::FUNCTION;
    // 0 is never a scope, so the caller reads it as an unknown keyword.
    return 0;
}

} // namespace

invalid_variable_definition::invalid_variable_definition(const std::string &message): invalid_argument(message) {}

ProgramBuilder::ProgramBuilder(const StandardFeatures &f) : features(f)
{
    feature_flags = create_features_string();
    parse_custom_definitions();
    // Geometry-scope definitions are dropped from the enabled scopes when the features have no
    // geometry stage.
    if (!features.geometry)
        enabled_scopes &= ~(1U << GEOMETRY);
    if (features.legacy)
        renames["shadow2D"] = "shadow2D(...).r";
    else
        for (const char *name: {"texture1D", "texture2D", "texture3D", "textureCube", "shadow2D"})
            renames[name] = "texture";
}

// Each definition is "keyword type name [= expression];" or, for a
// function, "function type name (parameters);". The texts are cut out of the
// builder's copy by terminating zeros.
void ProgramBuilder::parse_custom_definitions()
{
    std::string &text = features.custom;
    char *data = text.data();
    const std::size_t end = text.size();
    std::size_t pos = 0;
    for (;;) {
        while (pos < end && is_blank(data[pos]))
            ++pos;
        if (pos >= end)
            return;
        const std::size_t semicolon = text.find(';', pos);
        if (semicolon == std::string::npos)
            throw invalid_variable_definition(text.substr(pos));
        // A lone ";" or ";;" is skipped without a definition.
        if (semicolon == pos) {
            ++pos;
            continue;
        }
        // An '=' found after the semicolon belongs to a later statement, so has_equals stays false
        // for this one.
        const std::size_t equals = text.find('=', pos);
        const bool has_equals = equals < semicolon;
        const std::size_t words_end = has_equals ? equals : semicolon;

        std::vector<std::pair<std::size_t, std::size_t>> words;
        // Words are split only up to the '=': "uniform vec4 tint = vec4(1.0);" gives the words
        // uniform, vec4 and tint, and the expression "vec4(1.0)".
        for (std::size_t i = pos; i < words_end;) {
            if (is_blank(data[i])) {
                ++i;
                continue;
            }
            const std::size_t begin = i;
            while (i < words_end && !is_blank(data[i]))
                ++i;
            words.emplace_back(begin, i);
        }
        if (words.empty())
            throw invalid_variable_definition("no name");
        const std::string keyword = text.substr(words[0].first, words[0].second - words[0].first);
        VariableDefinition definition{scope_of_keyword(keyword), nullptr, nullptr, nullptr, nullptr};
        if (!definition.scope)
            throw invalid_variable_definition(keyword);

        // Only words before a parameter list can name the function.
        std::size_t name_words = words.size();
        if (definition.scope == FUNCTION) {
            std::size_t list_word = 1;
            // The list must be its own word starting with '(': "function float f (float x);" finds
            // it at word 3, but "f(float x)" gives "no argument list".
            while (list_word < words.size() && data[words[list_word].first] != '(')
                ++list_word;
            if (has_equals)
                throw invalid_variable_definition("function with expression");
            if (list_word == words.size())
                throw invalid_variable_definition("no argument list");
            const std::size_t open = words[list_word].first;
            const std::size_t close = text.find(')', open);
            if (close == std::string::npos || close > semicolon)
                throw invalid_variable_definition("no argument list");
            // Zeroing the ')' ends the expression, so "function float f (float x);" keeps "float
            // x" as its parameter text.
            data[close] = 0;
            definition.expression = data + open + 1;
            name_words = list_word;
        } else if (!has_equals && (definition.scope == VERTEX || definition.scope == FRAGMENT)) {
            // A stage variable is an assignment: without a value the
            // driver would refuse the text.
            throw invalid_variable_definition("no expression");
        } else if (has_equals) {
            std::size_t start = equals + 1;
            // Leading blanks are skipped but trailing ones stay, since the zero goes at the
            // semicolon.
            while (start < semicolon && is_blank(data[start]))
                ++start;
            if (start == semicolon)
                throw invalid_variable_definition("no expression");
            data[semicolon] = 0;
            definition.expression = data + start;
        }
        // Words after the third are ignored, so "uniform vec4 a b;" defines a.
        if (name_words < 3)
            throw invalid_variable_definition("no name");

        // A word's end may fall on the '=' or the semicolon. Zeroing it there is harmless, because
        // the expression starts after it and pos moves past the semicolon.
        for (unsigned i = 0; i < 3; ++i)
            data[words[i].second] = 0;
        definition.type = data + words[1].first;
        definition.name = data + words[2].first;
        // "o" is no feature letter: it marks a replacement of a standard
        // variable, taken where the table reaches that name.
        if (is_standard_name(definition.name))
            definition.condition = "o";
        // Inserting at the front puts later definitions ahead of earlier ones.
        custom_variables.insert(custom_variables.begin(), definition);
        pos = semicolon + 1;
    }
}

} // namespace Orv::GL
