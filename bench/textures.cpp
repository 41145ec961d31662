// Loading a 4096 x 3072 PNG into a mipmapped Texture2D, against the sum of
// decoding the same file and the bare GL calls on its pixels
// (glTexStorage2D, glTexSubImage2D, glGenerateMipmap on a new texture).
// Both end with glFinish, so that the GL work is done when the time stops.
// Needs a display: run under xvfb-run -a -s '-screen 0 1280x720x24'. The
// picture is made with ImageMagick's convert on the first run and kept in
// the temporary directory.
#include "gl/extensions/arb_texture_storage.h"
#include "gl/extensions/ext_framebuffer_object.h"
#include "gl/texture2d.h"
#include "gl_screen.h"
#include "images/image.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path folder = fs::temp_directory_path() / "orv_bench_textures";

std::string picture()
{
    const fs::path target = folder / "picture.png";
    if (fs::exists(target))
        return target.string();
    fs::create_directories(folder);
    if (std::system(("convert -size 4096x3072 -seed 7 plasma:fractal -blur 0x1 -depth 8 -type TrueColor " +
                     target.string())
                        .c_str()) != 0)
        return "";
    return target.string();
}

using Orv::Bench::screen;

void BM_Texture2D(benchmark::State &state)
{
    const std::string path = picture();
    if (path.empty()) {
        state.SkipWithError("cannot make the picture (is convert installed?)");
        return;
    }
    screen();
    for (auto _: state) {
        Orv::GL::Texture2D texture;
        texture.set_generate_mipmap(true);
        texture.load_image(path, false);
        ::glFinish();
    }
}

void BM_DecodeAndBareCalls(benchmark::State &state)
{
    const std::string path = picture();
    if (path.empty()) {
        state.SkipWithError("cannot make the picture (is convert installed?)");
        return;
    }
    screen();
    using namespace Orv::GL;
    if (!ARB_texture_storage || !EXT_framebuffer_object) {
        state.SkipWithError("no texture storage or framebuffer objects");
        return;
    }
    for (auto _: state) {
        Orv::Graphics::Image image;
        image.load_file(path);
        GLuint id;
        ::glGenTextures(1, &id);
        ::glBindTexture(GL_TEXTURE_2D, id);
        glTexStorage2D(GL_TEXTURE_2D, 13, GL_RGB8, 4096, 3072);
        ::glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        ::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4096, 3072, GL_RGB, GL_UNSIGNED_BYTE, image.get_pixels());
        glGenerateMipmap(GL_TEXTURE_2D);
        ::glFinish();
        ::glBindTexture(GL_TEXTURE_2D, 0);
        ::glDeleteTextures(1, &id);
    }
}

BENCHMARK(BM_Texture2D)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeAndBareCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
