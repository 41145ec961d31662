// The programs the engine makes from its built-in shader modules:
// "singlepass" with each feature switch and with all of them, and the five
// effect passes. Engine builds each the way the engine does (the dialect
// compile for the driver, then the driver's compile and link through
// Program, reflection included); Driver compiles and links the same
// emitted texts with bare GL calls; Dialect is the dialect compile and
// printing alone. EnginePerDriver alternates both in one
// run and reports engine_per_driver, which should stay at or below 1.2
// for every program the engine makes (arg 2);
// ProgramPerDriver alternates Program's build from the printed texts with
// Driver and reports program_per_driver, what Program adds on its own;
// EngineParts splits the rest into our compile and the driver's slowdown.
// Arg 0 is the singlepass set, 1 the effects, 2 both: every program the
// engine makes from the library. The driver's shader cache is off, so that
// every link does the full work.
// Needs a display: run under xvfb-run -a -s '-screen 0 1280x720x24'.
#include "gl/extensions/arb_fragment_shader.h"
#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/extensions/ext_gpu_shader4.h"
#include "gl/programs/compiler/emit/formatter.h"
#include "gl/programs/compiler/program_compiler.h"
#include "gl/programs/compiler/syntax/syntax.h"
#include "gl/programs/program.h"
#include "gl/programs/shader.h"
#include "gl_screen.h"
#include "shaderlib_modules.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Orv::GL;
using Clock = std::chrono::steady_clock;

std::vector<std::string> program_set(std::int64_t which)
{
    std::vector<std::string> texts;
    if (which != 1) {
        for (unsigned set: Orv::Testing::each_switch_and_all())
            texts.push_back(Orv::Testing::singlepass_program(set));
    }
    if (which != 0) {
        for (const Orv::Testing::NamedProgram &effect: Orv::Testing::effect_programs())
            texts.push_back(effect.text);
    }
    return texts;
}

// One stage as the engine hands it to the driver.
struct EmittedStage {
    GLenum type;
    std::string text;
    std::map<std::string, std::uint32_t> locations;
};

std::vector<std::vector<EmittedStage>> emitted(const std::vector<std::string> &texts)
{
    std::vector<std::vector<EmittedStage>> programs;
    for (const std::string &text: texts) {
        ProgramCompiler compiler;
        compiler.compile(text, "main");
        auto &stages = programs.emplace_back();
        for (ProgramSyntax::Stage &stage: compiler.get_module()->stages) {
            ProgramCompiler::Formatter formatter(compiler.get_target());
            formatter.apply(stage);
            const GLenum type = stage.type == ProgramSyntax::VERTEX     ? GL_VERTEX_SHADER
                                : stage.type == ProgramSyntax::GEOMETRY ? GL_GEOMETRY_SHADER
                                                                        : GL_FRAGMENT_SHADER;
            stages.push_back({type, formatter.get_formatted(), {stage.locations.begin(), stage.locations.end()}});
        }
    }
    return programs;
}

void driver_build(const std::vector<std::vector<EmittedStage>> &programs);

bool open_screen(benchmark::State &state)
{
    // Before the first context: every link compiles afresh.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    Orv::Bench::screen();
    if (!ARB_shader_objects || !ARB_vertex_shader || !ARB_fragment_shader) {
        state.SkipWithError("no shaders");
        return false;
    }
    // The process's first driver compiles set up the driver's compiler,
    // and the first large blocks it frees raise the C library's thresholds
    // for mapping and trimming memory: until then every build takes
    // hundreds of page faults and runs about half as fast again. Every
    // program once, so that each benchmark starts from the state it reaches
    // in a long run, whichever ran before it.
    static const bool warmed = [] {
        driver_build(emitted(program_set(2)));
        return true;
    }();
    return warmed;
}

void engine_build(const std::vector<std::string> &texts)
{
    for (const std::string &text: texts) {
        Program program;
        ProgramCompiler compiler;
        compiler.compile(text, "main");
        compiler.add_shaders(program);
        program.link();
        benchmark::DoNotOptimize(program.is_linked());
    }
}

void driver_build(const std::vector<std::vector<EmittedStage>> &programs)
{
    for (const std::vector<EmittedStage> &stages: programs) {
        const GLuint program = glCreateProgram();
        std::vector<GLuint> shaders;
        for (const EmittedStage &stage: stages) {
            const GLuint shader = glCreateShader(stage.type);
            const char *text = stage.text.c_str();
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            GLint compiled = 0;
            glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
            benchmark::DoNotOptimize(compiled);
            glAttachShader(program, shader);
            shaders.push_back(shader);
            for (const auto &[name, index]: stage.locations) {
                if (stage.type == GL_VERTEX_SHADER)
                    glBindAttribLocation(program, index, name.c_str());
                else if (stage.type == GL_FRAGMENT_SHADER && EXT_gpu_shader4)
                    glBindFragDataLocation(program, index, name.c_str());
            }
        }
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        benchmark::DoNotOptimize(linked);
        for (GLuint shader: shaders)
            glDeleteShader(shader);
        glDeleteProgram(program);
    }
}

// The engine's build from texts already printed: shader objects, locations,
// link and reflection through Program, without the dialect compile.
void program_build(const std::vector<std::vector<EmittedStage>> &programs)
{
    for (const std::vector<EmittedStage> &stages: programs) {
        Program program;
        for (const EmittedStage &stage: stages) {
            program.attach_shader_owned(new Shader(stage.type, stage.text));
            for (const auto &[name, index]: stage.locations) {
                if (stage.type == GL_VERTEX_SHADER)
                    program.bind_attribute(index, name);
                else if (stage.type == GL_FRAGMENT_SHADER && EXT_gpu_shader4)
                    program.bind_fragment_data(index, name);
            }
        }
        program.link();
        benchmark::DoNotOptimize(program.is_linked());
    }
}

void Engine(benchmark::State &state)
{
    if (!open_screen(state))
        return;
    const std::vector<std::string> texts = program_set(state.range(0));
    for (auto _: state)
        engine_build(texts);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(Engine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The dialect compile and printing alone, the engine's share of Engine.
void Dialect(benchmark::State &state)
{
    if (!open_screen(state))
        return;
    const std::vector<std::string> texts = program_set(state.range(0));
    for (auto _: state)
        benchmark::DoNotOptimize(emitted(texts));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(Dialect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void Driver(benchmark::State &state)
{
    if (!open_screen(state))
        return;
    const auto programs = emitted(program_set(state.range(0)));
    for (auto _: state)
        driver_build(programs);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(programs.size()));
}
BENCHMARK(Driver)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Alternates build with driver_build on the same programs; the iteration
// time is build's, and the counter ratio their time ratio.
template<class Build>
void alternate_with_driver(benchmark::State &state, const std::vector<std::vector<EmittedStage>> &programs,
                           Build build, const char *ratio)
{
    double build_total = 0;
    double driver_total = 0;
    for (auto _: state) {
        Clock::time_point start = Clock::now();
        build();
        const double built = seconds_since(start);
        state.SetIterationTime(built);
        build_total += built;

        start = Clock::now();
        driver_build(programs);
        driver_total += seconds_since(start);
    }
    state.counters["programs"] = static_cast<double>(programs.size());
    state.counters[ratio] = build_total / driver_total;
}

void EnginePerDriver(benchmark::State &state)
{
    if (!open_screen(state))
        return;
    const std::vector<std::string> texts = program_set(state.range(0));
    const auto programs = emitted(texts);
    alternate_with_driver(state, programs, [&] { engine_build(texts); }, "engine_per_driver");
}
BENCHMARK(EnginePerDriver)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// Program's own share: program_per_driver is 1 plus what Program adds.
void ProgramPerDriver(benchmark::State &state)
{
    if (!open_screen(state))
        return;
    const auto programs = emitted(program_set(state.range(0)));
    alternate_with_driver(state, programs, [&] { program_build(programs); }, "program_per_driver");
}
BENCHMARK(ProgramPerDriver)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// Where EnginePerDriver's excess goes: each program's dialect compile and
// printing, then the driver's compile and link of what it printed, timed
// apart and alternated with driver_build. compile_per_driver is our compile
// as it runs between two driver compiles, with caches the driver has
// filled; driver_after_compile is the driver's time after our compile over
// its time after its own.
void EngineParts(benchmark::State &state)
{
    if (!open_screen(state))
        return;
    const std::vector<std::string> texts = program_set(state.range(0));
    const auto programs = emitted(texts);
    double compile_total = 0;
    double after_total = 0;
    double driver_total = 0;
    for (auto _: state) {
        Clock::time_point start = Clock::now();
        for (const std::string &text: texts) {
            const auto one = emitted({text});
            const Clock::time_point compiled = Clock::now();
            compile_total += std::chrono::duration<double>(compiled - start).count();
            driver_build(one);
            start = Clock::now();
            after_total += std::chrono::duration<double>(start - compiled).count();
        }
        start = Clock::now();
        driver_build(programs);
        const double driver = seconds_since(start);
        state.SetIterationTime(driver);
        driver_total += driver;
    }
    state.counters["compile_per_driver"] = compile_total / driver_total;
    state.counters["driver_after_compile"] = after_total / driver_total;
}
BENCHMARK(EngineParts)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
