// The shading-language compiler against the reference front end. Compile
// compiles every dialect fixture program (at 1.20 those without a
// geometry stage) and the programs the engine makes from its built-in
// shader modules for GLSL 4.50 or 1.20 and prints every stage, the whole road from source to driver text. Validator times
// glslangValidator checking the printed stages of both targets in one
// process, less its start-up (one run on an empty stage); it also compiles
// the same set in each iteration and reports compile_per_check, our time
// over the validator's, which should stay below 1. Needs glslangValidator
// on the path.
#include "dialect_fixtures.h"
#include "shaderlib_modules.h"

#include "gl/programs/compiler/emit/formatter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Orv::GL::ProgramCompiler;
using Clock = std::chrono::steady_clock;

ProgramCompiler::Target target(int version)
{
    return ProgramCompiler::Target(Orv::GL::OPENGL, Orv::GL::Version(version / 100, version % 100));
}

// The built-in modules' programs that a target takes: "singlepass" with
// each switch, all of them, and all with two clip planes (clip distances
// from 1.30 on), the effect passes (the ambient occlusion combine pass
// from 1.30 on) and the mains over the library modules.
std::vector<std::string> module_programs(int version)
{
    using namespace Orv::Testing;
    std::vector<std::string> texts;
    for (unsigned set: each_switch_and_all())
        texts.push_back(singlepass_program(set));
    if (version >= 130)
        texts.push_back(singlepass_program(all_switches(), 2));
    for (const auto *list: {&effect_programs(), &library_mains()})
        for (const NamedProgram &program: *list)
            if (version >= 130 || program.name != "ambientocclusion_combine")
                texts.push_back(program.text);
    return texts;
}

// The dialect fixture programs that a target takes: geometry stages need
// 1.50.
std::vector<std::string> fixture_programs(int version)
{
    std::vector<std::string> programs;
    for (const std::string &program: DialectFixtures::programs()) {
        const std::string text = DialectFixtures::read(DialectFixtures::directory() / program);
        if (version >= 150 || text.find("stage(geometry)") == std::string::npos)
            programs.push_back(program);
    }
    return programs;
}

void print_stages(const ProgramCompiler &compiler, std::vector<std::pair<std::string, std::string>> &texts)
{
    for (Orv::GL::ProgramSyntax::Stage &stage: compiler.get_module()->stages) {
        ProgramCompiler::Formatter formatter(compiler.get_target());
        formatter.apply(stage);
        const char *suffix = stage.type == Orv::GL::ProgramSyntax::VERTEX     ? "vert"
                             : stage.type == Orv::GL::ProgramSyntax::GEOMETRY ? "geom"
                                                                              : "frag";
        texts.emplace_back(suffix, formatter.get_formatted());
    }
}

// Every stage of every program, printed; the validator's file suffix with
// each.
std::vector<std::pair<std::string, std::string>> compile_set(const std::vector<std::string> &programs, int version)
{
    std::vector<std::pair<std::string, std::string>> texts;
    const ProgramCompiler::Target t = target(version);
    for (const std::string &program: programs) {
        DialectFixtures::Compiled compiled(program, t);
        print_stages(compiled.compiler, texts);
    }
    for (const std::string &text: module_programs(version)) {
        ProgramCompiler compiler(t);
        compiler.compile(text, "main");
        print_stages(compiler, texts);
    }
    return texts;
}

void Compile(benchmark::State &state)
{
    const int version = static_cast<int>(state.range(0));
    const std::vector<std::string> programs = fixture_programs(version);
    for (auto _: state)
        benchmark::DoNotOptimize(compile_set(programs, version));
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(programs.size() + module_programs(version).size()));
}
BENCHMARK(Compile)->Arg(450)->Arg(120)->Unit(benchmark::kMillisecond);

double seconds_of(const std::string &command)
{
    const Clock::time_point start = Clock::now();
    if (std::system(command.c_str()) == -1)
        return 0;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Validator(benchmark::State &state)
{
    const std::vector<std::string> programs[] = {fixture_programs(450), fixture_programs(120)};
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orv_bench_glsl";
    std::filesystem::create_directories(dir);
    std::string files;
    unsigned n = 0;
    for (int version: {450, 120}) {
        for (const auto &[suffix, text]: compile_set(programs[version == 120], version)) {
            const std::string name = std::to_string(n++) + "." + suffix;
            std::ofstream(dir / name, std::ios::binary) << text;
            files += " " + name;
        }
    }
    std::ofstream(dir / "empty.vert") << "void main() {}\n";
    const std::string cd = "cd '" + dir.string() + "' && glslangValidator -d";
    if (std::system((cd + " empty.vert >/dev/null 2>&1").c_str()) != 0) {
        state.SkipWithError("glslangValidator does not run");
        return;
    }

    double compile_total = 0;
    double check_total = 0;
    for (auto _: state) {
        const double full = seconds_of(cd + files + " >/dev/null 2>&1");
        const double startup = seconds_of(cd + " empty.vert >/dev/null 2>&1");
        const double check = std::max(full - startup, 1e-9);
        state.SetIterationTime(check);
        check_total += check;

        const Clock::time_point start = Clock::now();
        for (int version: {450, 120})
            benchmark::DoNotOptimize(compile_set(programs[version == 120], version));
        compile_total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["stages"] = n;
    state.counters["compile_per_check"] = compile_total / check_total;
    std::filesystem::remove_all(dir);
}
BENCHMARK(Validator)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
