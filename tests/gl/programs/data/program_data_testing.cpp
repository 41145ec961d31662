/*
 * Helpers for the program data tests. watch_apply_calls hooks every GL call that applying a set
 * can make into a call log: uniform uploads, buffer uploads and uniform buffer bindings. The three
 * counters then add up, by function name, what the log recorded. Call watch_apply_calls before the
 * code under test so the log sees its calls.
 */
#include "program_data_testing.h"

#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_uniform_buffer_object.h"
#include "gl/extensions/arb_vertex_buffer_object.h"

namespace Orv::GL::Testing {

namespace {

const char *const uniform_functions[] = {
    "glUniform1iv", "glUniform2iv", "glUniform3iv", "glUniform4iv", "glUniform1fv", "glUniform2fv",
    "glUniform3fv", "glUniform4fv", "glUniformMatrix2fv", "glUniformMatrix3fv", "glUniformMatrix4fv"};

} // namespace

void watch_apply_calls(Orv::Testing::CallLog &log)
{
    Orv::Testing::watch_uniform_uploads(log);
    ORV_GL_WATCH(log, glBindBuffer);
    Orv::Testing::watch_buffer_uploads(log);
    ORV_GL_WATCH(log, glBindBufferRange);
    ORV_GL_WATCH(log, glBindBufferBase);
}

int uniform_calls(const Orv::Testing::CallLog &log)
{
    int n = 0;
    for (const char *name: uniform_functions)
        n += log.count(name);
    return n;
}

int upload_calls(const Orv::Testing::CallLog &log)
{
    // Both the bound form and the direct state access form of the upload count.
    return log.count("glBufferSubData") + log.count("glNamedBufferSubData");
}

int binding_calls(const Orv::Testing::CallLog &log)
{
    return log.count("glBindBufferRange") + log.count("glBindBufferBase") + log.count("glBindBuffer");
}

} // namespace Orv::GL::Testing
