// Decoding a large PNG and JPEG into an Image, against the libraries' own
// command-line decoders (djpeg, pngtopnm) on the same files. The pictures
// (4096 x 3072, 8-bit RGB) are made with ImageMagick's convert on the first
// run and kept in the temporary directory. The tools' times include starting
// the process. Writing to /dev/null, a tool never holds the whole picture;
// the ToMemory runs write it to a file in /dev/shm, which, like the Image's
// new 37 MB block, has to be faulted in page by page.
#include "images/image.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path folder = fs::temp_directory_path() / "orv_bench_images";

// The path of the picture in the given format, made when missing; empty when
// it cannot be made.
std::string picture(const std::string &suffix)
{
    const fs::path source = folder / "picture.ppm";
    const fs::path target = folder / ("picture." + suffix);
    if (fs::exists(target))
        return target.string();
    fs::create_directories(folder);
    if (!fs::exists(source) &&
        std::system(("convert -size 4096x3072 -seed 7 plasma:fractal -blur 0x1 -depth 8 " + source.string())
                        .c_str()) != 0)
        return "";
    const std::string options = suffix == "jpg" ? "-quality 90 " : "-depth 8 ";
    if (std::system(("convert " + source.string() + " " + options + target.string()).c_str()) != 0)
        return "";
    return target.string();
}

void BM_Orv(benchmark::State &state, const std::string &suffix)
{
    const std::string path = picture(suffix);
    if (path.empty()) {
        state.SkipWithError("cannot make the picture (is convert installed?)");
        return;
    }
    for (auto _: state) {
        Orv::Graphics::Image image;
        image.load_file(path);
        benchmark::DoNotOptimize(image.get_pixels());
    }
    state.SetItemsProcessed(state.iterations() * 4096 * 3072);
}

void BM_Tool(benchmark::State &state, const std::string &suffix, const std::string &command,
             const std::string &output = "/dev/null")
{
    const std::string path = picture(suffix);
    if (path.empty()) {
        state.SkipWithError("cannot make the picture (is convert installed?)");
        return;
    }
    const std::string line = command + " " + path + " >" + output;
    for (auto _: state) {
        if (std::system(line.c_str()) != 0) {
            state.SkipWithError(("failed: " + line).c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * 4096 * 3072);
    if (output != "/dev/null")
        fs::remove(output);
}

const std::string shm_output = "/dev/shm/orv_bench_images.ppm";

BENCHMARK_CAPTURE(BM_Orv, Jpeg, "jpg")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Tool, Djpeg, "jpg", "djpeg")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Tool, Djpeg_ToMemory, "jpg", "djpeg", shm_output)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Orv, Png, "png")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Tool, Pngtopnm, "png", "pngtopnm")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Tool, Pngtopnm_ToMemory, "png", "pngtopnm", shm_output)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
