#pragma once
// Checks GLSL texts with glslangValidator, the reference front end: whether
// each compiles for its stage, and what it said.
//
// A text without "#version" is read as desktop GLSL 1.10 (-d), not as
// ES 1.00. The validator lacks GL_EXT_gpu_shader4 and GL_EXT_texture_array
// and refuses "sample" under GL_ARB_gpu_shader5: compare such texts as text.
// Each call starts one process, which is slow on a busy machine: check the
// texts of a test in one call.

#include "support/temp_dir.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace Orv::Testing {

struct GlslText {
    // "vert", "geom" or "frag".
    std::string stage;
    std::string text;
};

struct GlslCheck {
    bool valid = false;
    // The validator's messages about the text ("ERROR: 1:7: 'x' : ...").
    std::string log;
};

// One check per text, in order, from one run of the validator.
inline std::vector<GlslCheck> validate_glsl(const std::vector<GlslText> &texts)
{
    TempDir dir;
    std::vector<std::string> names;
    std::string command = "cd '" + dir.path() + "' && glslangValidator -d";
    for (const GlslText &text: texts) {
        names.push_back(std::to_string(names.size()) + "." + text.stage);
        std::ofstream(dir / names.back(), std::ios::binary) << text.text;
        command += " " + names.back();
    }
    command += " 2>&1";

    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("popen glslangValidator");
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int status = ::pclose(pipe);

    // The validator names each file on a line of its own, then its messages.
    std::vector<GlslCheck> checks(texts.size());
    std::size_t next = 0;
    GlslCheck *current = nullptr;
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t end = std::min(output.find('\n', at), output.size());
        const std::string line = output.substr(at, end - at);
        at = end + 1;
        if (next < names.size() && line == names[next]) {
            current = &checks[next++];
            current->valid = true;
        } else if (current && !line.empty()) {
            current->log += line + "\n";
            if (line.starts_with("ERROR: "))
                current->valid = false;
        }
    }
    // A lone text that compiles is not named: the validator says nothing.
    const bool silent = WIFEXITED(status) && WEXITSTATUS(status) == 0 && output.empty() && names.size() == 1;
    if (silent)
        checks.front().valid = true;
    // A run that did not reach every text (no validator, a bad option)
    // passes none and shows all it said.
    const bool finished = next == names.size() || silent;
    const bool exited = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 2);
    if (!finished || !exited) {
        for (GlslCheck &check: checks)
            check = GlslCheck{false, "glslangValidator failed:\n" + output};
    }
    return checks;
}

inline GlslCheck validate_glsl(const std::string &stage, const std::string &text)
{
    return validate_glsl({GlslText{stage, text}}).front();
}

} // namespace Orv::Testing
