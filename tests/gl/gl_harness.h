#pragma once
// The shared harness of the GL tests: a log of chosen OpenGL calls with their
// arguments, and a window whose core or compatibility context is current.
//
// Declaring a program and its scenarios (tests/gl/extra.cmake):
//
//     orv_gl_test_program(orv_gl_things_tests ${dir}/things/a_test.cpp ...)
//     orv_gl_scenarios(orv_gl_things_tests
//         PLAIN         "Things.NeedNoContext"
//         CORE          "Things.Bind"
//                       "Things.BindWithoutX\;ORVGL_DISABLE_EXTENSIONS=GL_X_y"
//         COMPATIBILITY "Things.Legacy")
//
// Each scenario is a test name and the environment it sets; it runs alone in
// a process of its own, because versions, extensions and bound-object
// records are kept for the life of a process. CORE and COMPATIBILITY
// scenarios run under xvfb-run and tell the GLTest fixture which context to
// open; DISPLAY ones run under xvfb-run and open their own; PLAIN ones have no
// display. The program links orv_gl_harness, which wraps the directly linked
// functions below and the texture ones (glBindTexture, glGenTextures,
// glDeleteTextures, glTexParameteri/f/iv, glTexImage2D, glTexSubImage2D),
// glViewport, glClear, glDepthFunc, glDepthMask, glScissor,
// glFrontFace, glClipPlane, glMaterialfv, glMaterialf, glLightfv, glLightf,
// glLightModelfv, glFogi, glFogf and glFogfv with -Wl,--wrap= so that the
// log sees them.
//
// In a test:
//
//     using ThingState = Orv::Testing::GLTest;   // the suite name
//     TEST_F(ThingState, Bind)
//     {
//         CallLog log;                              // records until destroyed
//         ORV_GL_WATCH(log, glBlendEquation);       // an engine entry point
//         ...
//         EXPECT_EQ(log.count("glEnable", GL_BLEND), 1);
//         EXPECT_EQ(log.text(), "glEnable(0xbe2) glBlendFunc(0x302, 0x303)");
//     }
//
// The fixture checks glGetError when the test ends.

#include "gl_testing.h"

#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_vertex_buffer_object.h"
#include "gl/matrix.h"

#include "graphics/display.h"
#include "graphics/gl_context.h"
#include "graphics/gl_options.h"
#include "graphics/window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

namespace Orv::Testing {

// One argument of a logged call. Integers and pointers compare by value,
// floats as doubles.
struct Value {
    enum Kind { SIGNED, UNSIGNED, FLOAT, POINTER };

    Kind kind = SIGNED;
    long long integer = 0;
    double real = 0;

    template<class T>
    static Value of(T value)
    {
        Value v;
        if constexpr (std::is_pointer_v<T>) {
            v.kind = POINTER;
            v.integer = static_cast<long long>(reinterpret_cast<std::uintptr_t>(value));
        } else if constexpr (std::is_floating_point_v<T>) {
            v.kind = FLOAT;
            v.real = value;
        } else {
            v.kind = std::is_signed_v<T> ? SIGNED : UNSIGNED;
            v.integer = static_cast<long long>(value);
        }
        return v;
    }

    bool operator==(const Value &other) const;
    // Signed integers in decimal, unsigned ones (enums, names) in hex,
    // pointers below 64 KiB (buffer offsets) in hex and others as "ptr",
    // since addresses change from run to run.
    std::string text() const;
};

struct Call {
    std::string name;
    std::vector<Value> args;
    // The thread that made the call: a GL call off the GL thread has no
    // context.
    std::thread::id thread;

    // "glBlendFunc(0x302, 0x303)"
    std::string text() const;
};

// Records the calls of the wrapped linked functions and of the watched
// engine entry points made while it exists, from any thread (recording is
// locked; read the log once the other threads are done); logs may nest, and
// each sees every call made during its life.
class CallLog {
public:
    CallLog();
    ~CallLog();
    CallLog(const CallLog &) = delete;
    CallLog &operator=(const CallLog &) = delete;

    const std::vector<Call> &calls() const { return log; }
    void clear() { log.clear(); }

    // Calls of that name whose leading arguments equal the ones given.
    template<class... A>
    int count(std::string_view name, A... leading) const
    {
        return count_matching(name, {Value::of(leading)...});
    }
    // The calls' texts joined by blanks; "" when none.
    std::string text() const;
    // Calls made by other threads than the given one.
    int count_off_thread(std::thread::id thread) const;

    // Swaps an engine entry-point pointer for a recording wrapper until the
    // log ends. The pointer must already be loaded (test the extension that
    // loads it first): a null one is left alone and false is returned.
    template<auto &pointer>
    bool watch(const char *name);

    // Used by the wrappers.
    static void record(const char *name, std::vector<Value> args);

private:
    int count_matching(std::string_view name, const std::vector<Value> &leading) const;

    std::vector<Call> log;
    std::vector<std::function<void()>> restores;
};

#define ORV_GL_WATCH(log, function) (log).watch<::Orv::GL::function>(#function)

namespace Detail {

template<auto &pointer, class F = std::remove_reference_t<decltype(pointer)>>
struct Watcher;

template<auto &pointer, class R, class... A>
struct Watcher<pointer, R (*)(A...)> {
    static inline R (*real)(A...) = nullptr;
    static inline const char *name = nullptr;

    static R call(A... args)
    {
        CallLog::record(name, {Value::of(args)...});
        return real(args...);
    }
};

} // namespace Detail

template<auto &pointer>
bool CallLog::watch(const char *name)
{
    using W = Detail::Watcher<pointer>;
    if (!pointer)
        return false;
    if (pointer == &W::call) // an enclosing log watches it already
        return true;
    W::real = pointer;
    W::name = name;
    pointer = &W::call;
    restores.push_back([] {
        if (pointer == &W::call)
            pointer = W::real;
    });
    return true;
}

// Watches every glUniform*v upload that uniform values and blocks make.
inline void watch_uniform_uploads(CallLog &log)
{
    ORV_GL_WATCH(log, glUniform1iv);
    ORV_GL_WATCH(log, glUniform2iv);
    ORV_GL_WATCH(log, glUniform3iv);
    ORV_GL_WATCH(log, glUniform4iv);
    ORV_GL_WATCH(log, glUniform1fv);
    ORV_GL_WATCH(log, glUniform2fv);
    ORV_GL_WATCH(log, glUniform3fv);
    ORV_GL_WATCH(log, glUniform4fv);
    ORV_GL_WATCH(log, glUniformMatrix2fv);
    ORV_GL_WATCH(log, glUniformMatrix3fv);
    ORV_GL_WATCH(log, glUniformMatrix4fv);
}

// Watches every upload into a buffer, bound or by name.
inline void watch_buffer_uploads(CallLog &log)
{
    ORV_GL_WATCH(log, glBufferData);
    ORV_GL_WATCH(log, glBufferSubData);
    ORV_GL_WATCH(log, glNamedBufferData);
    ORV_GL_WATCH(log, glNamedBufferSubData);
}

// What the wrappers of the linked functions call after recording: the
// system's functions unless a test swaps in its own (a made-up driver).
struct LinkedGL {
    void (*glEnable)(GLenum);
    void (*glDisable)(GLenum);
    void (*glBlendFunc)(GLenum, GLenum);
    void (*glPixelStorei)(GLenum, GLint);
    void (*glDrawElements)(GLenum, GLsizei, GLenum, const void *);
    void (*glGetIntegerv)(GLenum, GLint *);
};
LinkedGL &linked_gl();

// A window of 64×48 pixels (or of the size given) with its context
// current.
struct GLScreen {
    explicit GLScreen(const Graphics::GLOptions &options, unsigned width = 64, unsigned height = 48);

    // Maps the window and waits for its first expose: only then does it keep
    // what a swap puts on it.
    bool show();
    // A pixel of the window as the X server shows it, 0xRRGGBB.
    unsigned long window_pixel(int x, int y);

    Graphics::Display display;
    Graphics::Window window;
    Graphics::GLContext context;
};

// A 3.2 core profile request (the driver may give a later version).
Graphics::GLOptions core_options();
// A request without a version: a compatibility context.
Graphics::GLOptions compatibility_options();

// Opens the context that the scenario names (ORV_GL_TEST_CONTEXT, set by
// orv_gl_scenarios) and tests every extension object, so that their entry
// points are loaded (and can be watched) and their queries stay out of call
// logs; expects no GL error at the end of the test.
class GLTest: public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    bool is_core() const { return core; }
    GLScreen &screen() { return *opened; }

private:
    bool core = false;
    std::unique_ptr<GLScreen> opened;
};

// A fixed-function matrix (GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX) as
// the context holds it.
inline GL::Matrix read_matrix(GLenum which)
{
    float values[16];
    ::glGetFloatv(which, values);
    return GL::Matrix(values);
}

} // namespace Orv::Testing
