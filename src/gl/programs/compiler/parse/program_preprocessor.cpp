// Directives, stage sections and the rewrite of old-style stage markers.

#include "gl/programs/compiler/parse/program_parser.h"

#include "strings/format.h"
#include "strings/lexical.h"

namespace Orv::GL {

using namespace ProgramSyntax;

namespace {

const std::string stage_marker = "//////";

// Six slashes mark a stage: they and the rest of their line become
// "#pragma ORV stage(rest)". The rest is itself rewritten first when it
// holds another marker, and so on, which is what rewriting the first marker
// of the whole text again and again gives; done here in one pass per line,
// so that a text full of slashes costs no more than any other.
void rewrite_stage_markers(std::string &text)
{
    if (text.find(stage_marker) == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size());
    std::size_t line = 0;
    while (line < text.size()) {
        const std::size_t line_end = std::min(text.find('\n', line), text.size());
        std::size_t at = line;
        std::size_t markers = 0;
        for (std::size_t found; (found = text.find(stage_marker, at)) < line_end; at = found + stage_marker.size()) {
            out.append(text, at, found - at);
            out += "#pragma ORV stage(";
            ++markers;
        }
        out.append(text, at, line_end - at);
        out.append(markers, ')');
        if (line_end < text.size())
            out += '\n';
        line = line_end + 1;
    }
    text.swap(out);
}

} // namespace

void ProgramParser::begin_source()
{
    rewrite_stage_markers(source);
    module = std::make_unique<Module>();
    cur_stage = &module->shared;
    current_line = 1;
    at_line_start = true;
    pos = 0;
    end = source.size();
    lookahead.first = 0;
    lookahead.count = 0;
    declared_types.clear();
    depth = 0;
}

void ProgramParser::preprocess()
{
    expect("#");
    const std::size_t real_end = end;
    end = std::min(source.find('\n', pos), real_end);

    const std::string name = peek_token();
    if (name == "pragma")
        parse_pragma();
    else if (name == "version")
        parse_version();
    else if (name == "define" || name == "undef" || name == "if" || name == "ifdef" || name == "ifndef" ||
             name == "else" || name == "elif" || name == "endif" || name == "error" || name == "extension" ||
             name == "line")
        parse_error(format("Unsupported preprocessor directive '%s'", name));
    else if (!name.empty())
        syntax_error("a preprocessor directive");

    pos = end;
    end = real_end;
}

void ProgramParser::parse_pragma()
{
    expect("pragma");
    if (parse_token() == "ORV")
        parse_dialect_pragma();
}

void ProgramParser::parse_dialect_pragma()
{
    const std::string token = peek_token();
    if (token != "stage")
        parse_error(format("Unrecognized ORV pragma '%s'", token));
    parse_stage_pragma();
    if (!parse_token().empty())
        syntax_error("end of line");
}

void ProgramParser::parse_stage_pragma()
{
    if (!allow_stage_change)
        parse_error("Changing stage not allowed here");
    expect("stage");
    expect("(");
    const std::string name = expect_identifier();
    StageType type;
    if (name == "vertex")
        type = VERTEX;
    else if (name == "geometry")
        type = GEOMETRY;
    else if (name == "fragment")
        type = FRAGMENT;
    else
        syntax_error("stage identifier");
    expect(")");
    if (cur_stage->type >= type)
        parse_error(format("Stage '%s' not allowed here", name));

    Stage &stage = module->stages.emplace_back(type);
    if (cur_stage != &module->shared)
        stage.previous = cur_stage;
    cur_stage = &stage;
}

void ProgramParser::parse_version()
{
    expect("version");
    const unsigned number = lexical_cast<unsigned>(parse_token());
    cur_stage->required_version = Version(number / 100, number % 100);
    if (!parse_token().empty())
        syntax_error("end of line");
}

} // namespace Orv::GL
