/*
 * Records OpenGL calls for the tests. Each wrapped linked function and each watched entry point
 * turns its arguments into Values and passes them with its name to CallLog::record, which appends
 * a Call to every log open at that moment. A log joins the shared list when built and leaves it
 * when destroyed, then puts back the entry points it swapped. The __wrap_ functions record first
 * and then forward to the real function, either through linked_gl, whose pointers a test may
 * replace, or straight to the __real_ symbol. Array arguments are logged element by element, as
 * many as the parameter takes.
 */
#include "gl_harness.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace Orv::Testing {

namespace {

// Never destroyed: objects destroyed at exit (shared GL states unbinding
// themselves) still make wrapped calls.
std::vector<CallLog *> &open_logs()
{
    // Holds every log alive now, in order of construction; record appends to each of them.
    static auto *logs = new std::vector<CallLog *>;
    return *logs;
}

std::mutex &log_lock()
{
    // Guards both the list of open logs and each log's calls while a call is recorded; leaked for
    // the same reason as the list.
    static auto *lock = new std::mutex;
    return *lock;
}

} // namespace

// A float on either side makes it a comparison of doubles, so Value::of(1) equals Value::of(1.0f);
// otherwise only the integers count and the kind is ignored, so a GLenum 0xbe2 equals an int 3042.
bool Value::operator==(const Value &other) const
{
    if (kind == FLOAT || other.kind == FLOAT) {
        const double a = kind == FLOAT ? real : static_cast<double>(integer);
        const double b = other.kind == FLOAT ? other.real : static_cast<double>(other.integer);
        return a == b;
    }
    return integer == other.integer;
}

// An unsigned 0 prints as "0", since %#llx adds no prefix to zero: a bind of unit 2 to texture 0
// reads "glBindTextureUnit(0x2, 0)". A null pointer reads "0" too, and a buffer offset of 16 reads
// "0x10".
std::string Value::text() const
{
    // Large enough for each format: %lld needs at most 20 characters, %#llx 18, and %g at its
    // default precision stays short.
    char buffer[32];
    switch (kind) {
    case SIGNED:
        std::snprintf(buffer, sizeof buffer, "%lld", integer);
        break;
    case UNSIGNED:
        std::snprintf(buffer, sizeof buffer, "%#llx", static_cast<unsigned long long>(integer));
        break;
    case FLOAT:
        std::snprintf(buffer, sizeof buffer, "%g", real);
        break;
    case POINTER:
        // Compared unsigned, so every address from 0x10000 up reads "ptr" and the text is the same
        // from run to run.
        if (static_cast<unsigned long long>(integer) >= 0x10000)
            return "ptr";
        std::snprintf(buffer, sizeof buffer, "%#llx", static_cast<unsigned long long>(integer));
        break;
    }
    return buffer;
}

// Arguments are separated by ", "; a call without any reads "name()".
std::string Call::text() const
{
    std::string result = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i)
        result += (i ? ", " : "") + args[i].text();
    return result + ")";
}

// Registers under the lock, so a call recorded at the same moment on another thread either reaches
// this log or not, never half.
CallLog::CallLog()
{
    const std::lock_guard<std::mutex> hold(log_lock());
    open_logs().push_back(this);
}

CallLog::~CallLog()
{
    {
        const std::lock_guard<std::mutex> hold(log_lock());
        std::vector<CallLog *> &logs = open_logs();
        // The constructor put this log in the list, so find always succeeds here.
        logs.erase(std::find(logs.begin(), logs.end(), this));
    }
    // Restores run newest first; each puts the real pointer back only if the pointer still holds
    // its wrapper. A log that found a pointer already watched by an enclosing log pushed no
    // restore, so the enclosing log keeps the watch until it ends.
    for (auto i = restores.rbegin(); i != restores.rend(); ++i)
        (*i)();
}

std::string CallLog::text() const
{
    std::string result;
    for (const Call &call: log)
        result += (result.empty() ? "" : " ") + call.text();
    return result;
}

int CallLog::count_matching(std::string_view name, const std::vector<Value> &leading) const
{
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const Call &call) {
        // A call matches when its name is equal and its first arguments equal the given ones under
        // Value's ==; further arguments are ignored, and a call with fewer arguments than given
        // never matches. So count("glBindTextureUnit", 1u) counts the binds of unit 1 alone, and
        // count("glBindTextureUnit") every bind.
        return call.name == name && call.args.size() >= leading.size() &&
               std::equal(leading.begin(), leading.end(), call.args.begin());
    }));
}

// Each open log gets its own copy of the arguments with the caller's thread id; with no log open
// the call is dropped. The lock is held across the loop, so the call lands in every open log,
// while a log being built or destroyed waits.
void CallLog::record(const char *name, std::vector<Value> args)
{
    const std::lock_guard<std::mutex> hold(log_lock());
    for (CallLog *log: open_logs())
        log->log.push_back(Call{name, args, std::this_thread::get_id()});
}

int CallLog::count_off_thread(std::thread::id thread) const
{
    // Counts by the recorded thread id alone, whatever the call's name.
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const Call &call) { return call.thread != thread; }));
}

} // namespace Orv::Testing

// The directly linked functions; the program is linked with --wrap for each.
extern "C" {

// Under --wrap the linker resolves each __real_ name to the library's own function, while the
// program's calls of the plain name reach the __wrap_ function below.
void __real_glEnable(GLenum);
void __real_glDisable(GLenum);
void __real_glBlendFunc(GLenum, GLenum);
void __real_glPixelStorei(GLenum, GLint);
void __real_glDrawElements(GLenum, GLsizei, GLenum, const void *);
void __real_glGetIntegerv(GLenum, GLint *);

} // extern "C"

namespace Orv::Testing {

LinkedGL &linked_gl()
{
    // Filled with the real functions on first use. Since the same object is returned each time, a
    // function a test assigns to a member serves every later wrapped call until it is set back.
    static LinkedGL linked{__real_glEnable,     __real_glDisable,       __real_glBlendFunc,
                           __real_glPixelStorei, __real_glDrawElements, __real_glGetIntegerv};
    return linked;
}

} // namespace Orv::Testing

extern "C" {

using Orv::Testing::CallLog;
using Orv::Testing::Value;
using Orv::Testing::linked_gl;

void __wrap_glEnable(GLenum capability)
{
    // Records before forwarding, so the call is in the logs before it reaches GL or a test's own
    // function.
    CallLog::record("glEnable", {Value::of(capability)});
    linked_gl().glEnable(capability);
}

void __wrap_glDisable(GLenum capability)
{
    CallLog::record("glDisable", {Value::of(capability)});
    linked_gl().glDisable(capability);
}

void __wrap_glBlendFunc(GLenum source, GLenum destination)
{
    CallLog::record("glBlendFunc", {Value::of(source), Value::of(destination)});
    linked_gl().glBlendFunc(source, destination);
}

void __wrap_glPixelStorei(GLenum parameter, GLint value)
{
    CallLog::record("glPixelStorei", {Value::of(parameter), Value::of(value)});
    linked_gl().glPixelStorei(parameter, value);
}

void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices)
{
    CallLog::record("glDrawElements",
                    {Value::of(mode), Value::of(count), Value::of(type), Value::of(indices)});
    linked_gl().glDrawElements(mode, count, type, indices);
}

void __wrap_glGetIntegerv(GLenum parameter, GLint *value)
{
    // Logs the destination pointer, which usually reads "ptr", not the value GL writes there.
    CallLog::record("glGetIntegerv", {Value::of(parameter), Value::of(value)});
    linked_gl().glGetIntegerv(parameter, value);
}

} // extern "C"

// The texture functions are linked directly too; no test swaps them.
extern "C" {

// Unlike the functions above, these forward straight to the __real_ symbol and cannot be
// redirected through linked_gl.
void __real_glBindTexture(GLenum, GLuint);
void __real_glGenTextures(GLsizei, GLuint *);
void __real_glDeleteTextures(GLsizei, const GLuint *);
void __real_glTexParameteri(GLenum, GLenum, GLint);
void __real_glTexParameterf(GLenum, GLenum, GLfloat);
void __real_glTexParameteriv(GLenum, GLenum, const GLint *);
void __real_glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void *);
void __real_glTexSubImage2D(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void *);

void __wrap_glBindTexture(GLenum target, GLuint texture)
{
    CallLog::record("glBindTexture", {Value::of(target), Value::of(texture)});
    __real_glBindTexture(target, texture);
}

void __wrap_glGenTextures(GLsizei n, GLuint *textures)
{
    // Only the count and the pointer are logged, not the names GL writes.
    CallLog::record("glGenTextures", {Value::of(n), Value::of(textures)});
    __real_glGenTextures(n, textures);
}

void __wrap_glDeleteTextures(GLsizei n, const GLuint *textures)
{
    CallLog::record("glDeleteTextures", {Value::of(n), Value::of(textures)});
    __real_glDeleteTextures(n, textures);
}

void __wrap_glTexParameteri(GLenum target, GLenum name, GLint value)
{
    CallLog::record("glTexParameteri", {Value::of(target), Value::of(name), Value::of(value)});
    __real_glTexParameteri(target, name, value);
}

void __wrap_glTexParameterf(GLenum target, GLenum name, GLfloat value)
{
    CallLog::record("glTexParameterf", {Value::of(target), Value::of(name), Value::of(value)});
    __real_glTexParameterf(target, name, value);
}

void __wrap_glTexParameteriv(GLenum target, GLenum name, const GLint *values)
{
    CallLog::record("glTexParameteriv", {Value::of(target), Value::of(name), Value::of(values)});
    __real_glTexParameteriv(target, name, values);
}

void __wrap_glTexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height,
                         GLint border, GLenum format, GLenum type, const void *data)
{
    CallLog::record("glTexImage2D", {Value::of(target), Value::of(level), Value::of(internal_format),
                                     Value::of(width), Value::of(height), Value::of(border), Value::of(format),
                                     Value::of(type), Value::of(data)});
    __real_glTexImage2D(target, level, internal_format, width, height, border, format, type, data);
}

void __wrap_glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                            GLenum format, GLenum type, const void *data)
{
    CallLog::record("glTexSubImage2D", {Value::of(target), Value::of(level), Value::of(x), Value::of(y),
                                        Value::of(width), Value::of(height), Value::of(format), Value::of(type),
                                        Value::of(data)});
    __real_glTexSubImage2D(target, level, x, y, width, height, format, type, data);
}

} // extern "C"

// Framebuffer state, linked directly as well.
extern "C" {

void __real_glViewport(GLint, GLint, GLsizei, GLsizei);
void __real_glClear(GLbitfield);

void __wrap_glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    CallLog::record("glViewport", {Value::of(x), Value::of(y), Value::of(width), Value::of(height)});
    __real_glViewport(x, y, width, height);
}

void __wrap_glClear(GLbitfield mask)
{
    CallLog::record("glClear", {Value::of(mask)});
    __real_glClear(mask);
}

} // extern "C"

// Depth, scissor, winding, clip-plane and material state, linked directly as
// well. Array arguments are logged by value: glClipPlane's four doubles and
// glMaterialfv's values (four, or one for GL_SHININESS).
extern "C" {

void __real_glDepthFunc(GLenum);
void __real_glDepthMask(GLboolean);
void __real_glScissor(GLint, GLint, GLsizei, GLsizei);
void __real_glFrontFace(GLenum);
void __real_glClipPlane(GLenum, const GLdouble *);
void __real_glMaterialfv(GLenum, GLenum, const GLfloat *);
void __real_glMaterialf(GLenum, GLenum, GLfloat);

void __wrap_glDepthFunc(GLenum function)
{
    CallLog::record("glDepthFunc", {Value::of(function)});
    __real_glDepthFunc(function);
}

void __wrap_glDepthMask(GLboolean flag)
{
    // GLboolean is unsigned, so glDepthMask(GL_TRUE) reads "glDepthMask(0x1)".
    CallLog::record("glDepthMask", {Value::of(flag)});
    __real_glDepthMask(flag);
}

void __wrap_glScissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    CallLog::record("glScissor", {Value::of(x), Value::of(y), Value::of(width), Value::of(height)});
    __real_glScissor(x, y, width, height);
}

void __wrap_glFrontFace(GLenum mode)
{
    CallLog::record("glFrontFace", {Value::of(mode)});
    __real_glFrontFace(mode);
}

void __wrap_glClipPlane(GLenum plane, const GLdouble *equation)
{
    // The equation is read as four doubles from the caller's array and shown with %g: (0, 1, 0,
    // -2.5) on GL_CLIP_PLANE0 reads "glClipPlane(0x3000, 0, 1, 0, -2.5)".
    CallLog::record("glClipPlane", {Value::of(plane), Value::of(equation[0]), Value::of(equation[1]),
                                    Value::of(equation[2]), Value::of(equation[3])});
    __real_glClipPlane(plane, equation);
}

void __wrap_glMaterialfv(GLenum face, GLenum parameter, const GLfloat *values)
{
    std::vector<Value> args{Value::of(face), Value::of(parameter)};
    // GL_SHININESS is logged as one value; every other parameter is read as four floats from the
    // caller's array.
    const int n = parameter == GL_SHININESS ? 1 : 4;
    for (int i = 0; i < n; ++i)
        args.push_back(Value::of(values[i]));
    CallLog::record("glMaterialfv", args);
    __real_glMaterialfv(face, parameter, values);
}

void __wrap_glMaterialf(GLenum face, GLenum parameter, GLfloat value)
{
    CallLog::record("glMaterialf", {Value::of(face), Value::of(parameter), Value::of(value)});
    __real_glMaterialf(face, parameter, value);
}

} // extern "C"

// Light and fog state, linked directly as well. Array arguments are logged
// by value: four floats, three for GL_SPOT_DIRECTION, and one for the
// scalar parameters the same functions take.
extern "C" {

void __real_glLightfv(GLenum, GLenum, const GLfloat *);
void __real_glLightf(GLenum, GLenum, GLfloat);
void __real_glLightModelfv(GLenum, const GLfloat *);
void __real_glFogi(GLenum, GLint);
void __real_glFogf(GLenum, GLfloat);
void __real_glFogfv(GLenum, const GLfloat *);

namespace {

// Appends the first n floats of values in order; the caller chooses n from the parameter.
void append_floats(std::vector<Orv::Testing::Value> &args, const GLfloat *values, int n)
{
    for (int i = 0; i < n; ++i)
        args.push_back(Value::of(values[i]));
}

// The colors and the position take four floats, the spot direction three, and every other
// parameter, such as GL_SPOT_EXPONENT, one.
int light_value_count(GLenum parameter)
{
    switch (parameter) {
    case GL_AMBIENT:
    case GL_DIFFUSE:
    case GL_SPECULAR:
    case GL_POSITION:
        return 4;
    case GL_SPOT_DIRECTION:
        return 3;
    default:
        return 1;
    }
}

} // namespace

void __wrap_glLightfv(GLenum light, GLenum parameter, const GLfloat *values)
{
    std::vector<Value> args{Value::of(light), Value::of(parameter)};
    append_floats(args, values, light_value_count(parameter));
    CallLog::record("glLightfv", args);
    __real_glLightfv(light, parameter, values);
}

void __wrap_glLightf(GLenum light, GLenum parameter, GLfloat value)
{
    CallLog::record("glLightf", {Value::of(light), Value::of(parameter), Value::of(value)});
    __real_glLightf(light, parameter, value);
}

void __wrap_glLightModelfv(GLenum parameter, const GLfloat *values)
{
    std::vector<Value> args{Value::of(parameter)};
    // Only GL_LIGHT_MODEL_AMBIENT is logged as four floats; any other parameter logs its first
    // value alone.
    append_floats(args, values, parameter == GL_LIGHT_MODEL_AMBIENT ? 4 : 1);
    CallLog::record("glLightModelfv", args);
    __real_glLightModelfv(parameter, values);
}

void __wrap_glFogi(GLenum parameter, GLint value)
{
    CallLog::record("glFogi", {Value::of(parameter), Value::of(value)});
    __real_glFogi(parameter, value);
}

void __wrap_glFogf(GLenum parameter, GLfloat value)
{
    CallLog::record("glFogf", {Value::of(parameter), Value::of(value)});
    __real_glFogf(parameter, value);
}

void __wrap_glFogfv(GLenum parameter, const GLfloat *values)
{
    std::vector<Value> args{Value::of(parameter)};
    // Only GL_FOG_COLOR is logged as four floats; any other parameter logs its first value alone.
    append_floats(args, values, parameter == GL_FOG_COLOR ? 4 : 1);
    CallLog::record("glFogfv", args);
    __real_glFogfv(parameter, values);
}

} // extern "C"
