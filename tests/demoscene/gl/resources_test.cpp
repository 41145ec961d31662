// The production's resource collection in a working directory of its own:
// the data directory against the pack, the built-ins ahead of both, image
// texture defaults, the UI font, and the shared instance's programs.

#include "gl_harness.h"

#include "core/exceptions.h"
#include "datafile/builtin_source.h"
#include "datafile/data_errors.h"
#include "demoscene/resources.h"
#include "fs/file_system.h"
#include "gl/programs/program.h"
#include "gl/render/technique.h"
#include "gl/scene/camera.h"
#include "gl/scene/font.h"
#include "gl/texture2d.h"
#include "gl/texunit.h"
#include "io/file.h"
#include "io/seekable.h"
#include "support/read_all.h"
#include "support/temp_dir.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Orv::DemoScene {
namespace {

using Orv::Testing::read_all;
using Orv::Testing::thrown_text;

const char probe_ovc[] = "camera \"probe_cam\" { position 1 2 3; };\n";
const char note_text[] = "a note\nof two lines\n";

std::string raw(const DataFile::Collection &collection, const std::string &name)
{
    std::unique_ptr<IO::Seekable> io(collection.open_raw(name));
    return io ? read_all(*io) : "(none)";
}

std::string builtin_text(const std::string &name)
{
    std::unique_ptr<IO::Seekable> io(Resources::get_builtins().open(name));
    return read_all(*io);
}

void write_file(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A temporary working directory for the test's life.
class WorkingDirectory: public Orv::Testing::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous);
        GLTest::TearDown();
    }

    // data/ with a note, a collection file, a garbage "fade.glsl" and a
    // picture; a garbage pack beside it.
    void make_data_directory()
    {
        std::filesystem::create_directory(dir / "data");
        write_file(dir / "data/note.txt", note_text);
        write_file(dir / "data/probe.ovc", probe_ovc);
        write_file(dir / "data/fade.glsl", "this is no shader {");
        std::filesystem::copy_file(ORV_SOURCE_DIR "/tests/gl/textures/files/gradient.png", dir / "data/gradient.png");
        write_file(dir / "quendrix.ovp", "garbage {{{");
    }

    Orv::Testing::TempDir dir;
    std::filesystem::path previous;
};

using DemoResources = WorkingDirectory;
using SharedResources = Orv::Testing::GLTest;

void expect_probe_camera(Resources &res)
{
    const GL::Camera *camera = res.get<GL::Camera>("probe_cam");
    EXPECT_EQ(camera->get_position().x, 1.0f);
    EXPECT_EQ(camera->get_position().y, 2.0f);
    EXPECT_EQ(camera->get_position().z, 3.0f);
}

TEST_F(DemoResources, DataDirectoryBeatsThePack)
{
    make_data_directory();
    // The garbage pack would fail if it were opened.
    Resources res("quendrix.ovp");
    // Read at construction, not on request.
    EXPECT_EQ(res.get_status("probe_cam", *res.get_type<GL::Camera>("probe_cam")), 1);
    expect_probe_camera(res);
    EXPECT_EQ(raw(res, "note.txt"), note_text);
    EXPECT_EQ(raw(res, "probe.ovc"), probe_ovc);
    // The built-in comes first and compiles.
    EXPECT_EQ(raw(res, "fade.glsl"), builtin_text("fade.glsl"));
    EXPECT_TRUE(res.get<GL::Program>("fade.glsl")->is_linked());
    EXPECT_EQ(raw(res, "missing.txt"), "(none)");
}

TEST_F(DemoResources, PicturesAreAnisotropicAndSrgb)
{
    make_data_directory();
    Resources res("quendrix.ovp");
    const GL::Texture2D *texture = res.get<GL::Texture2D>("gradient.png");
    texture->bind_to(0, false);
    GL::TexUnit::get_unit(0).activate();
    GLfloat anisotropy = 0;
    ::glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, &anisotropy);
    GLint format = 0;
    ::glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(anisotropy, 8.0f);
    EXPECT_EQ(format, GL_SRGB8);
}

TEST_F(DemoResources, CollectionFilesMayNotRepeatAnItem)
{
    make_data_directory();
    write_file(dir / "data/again.ovc", probe_ovc);
    // The collection's key_error, placed by the data-file layer.
    EXPECT_EQ(thrown_text<DataFile::data_error>([] { Resources res("quendrix.ovp"); }),
              ".\\data\\probe.ovc:1: Orv::key_error (\"probe_cam\")");
}

TEST_F(DemoResources, PackWithoutDataDirectory)
{
    // The same files as the data directory, packed.
    write_file(dir / "note.txt", note_text);
    write_file(dir / "probe.ovc", probe_ovc);
    write_file(dir / "fade.glsl", "this is no shader {");
    const std::string command = std::string("'") + ORV_MKPACK + "' quendrix.ovp note.txt probe.ovc fade.glsl";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    Resources res("quendrix.ovp");
    expect_probe_camera(res);
    EXPECT_EQ(raw(res, "note.txt"), note_text);
    EXPECT_EQ(raw(res, "fade.glsl"), builtin_text("fade.glsl"));
    EXPECT_TRUE(res.get<GL::Program>("fade.glsl")->is_linked());

    write_file(dir / "garbage.ovp", "garbage {{{");
    EXPECT_NE(thrown_text<DataFile::data_error>([] { Resources bad("garbage.ovp"); }), Orv::Testing::nothing_thrown);
    EXPECT_NE(thrown_text<IO::file_not_found>([] { Resources missing("missing.ovp"); }), Orv::Testing::nothing_thrown);

    // A pack of no bytes holds nothing, and says so.
    write_file(dir / "empty.ovp", "");
    Resources empty("empty.ovp");
    EXPECT_EQ(thrown_text<key_error>([&] { empty.get<GL::Font>("pallimo.font"); }),
              "empty.ovp: no item \"pallimo.font\"");
}

TEST_F(DemoResources, UiFontAndTechnique)
{
    std::filesystem::create_directory(dir / "data");
    // An atlas of its own: a picture would generate mipmaps, which draws.
    write_file(dir / "data/ui.font", "ascent 16; descent -4; texture { storage RGB 1 1; };\n");
    write_file(dir / "data/bare.font", "ascent 16; descent -4;\n");
    write_file(dir / "data/empty.font", "");
    write_file(dir / "data/ui.tech", "pass \"\" { };\n");
    Resources res("quendrix.ovp");
    EXPECT_EQ(thrown_text<std::runtime_error>([&] { res.get_ui_font(); }), "no ui font");
    EXPECT_EQ(thrown_text<std::runtime_error>([&] { res.get_ui_text_technique(); }), "no ui text technique");

    // Either name missing, or a font with no atlas to draw from, leaves
    // both unset; the error names the folder or the font file.
    EXPECT_EQ(thrown_text<key_error>([&] { res.set_ui_font("missing.font", "ui.tech"); }),
              ".\\data: no item \"missing.font\"");
    EXPECT_EQ(thrown_text<key_error>([&] { res.set_ui_font("ui.font", "missing.tech"); }),
              ".\\data: no item \"missing.tech\"");
    for (const char *font: {"bare.font", "empty.font"})
        EXPECT_EQ(thrown_text<DataFile::data_error>([&] { res.set_ui_font(font, "ui.tech"); }),
                  std::string(font) + ": std::logic_error (No texture)");
    EXPECT_EQ(thrown_text<std::runtime_error>([&] { res.get_ui_font(); }), "no ui font");
    EXPECT_EQ(thrown_text<std::runtime_error>([&] { res.get_ui_text_technique(); }), "no ui text technique");

    res.set_ui_font("ui.font", "ui.tech");
    EXPECT_EQ(&res.get_ui_font(), res.get<GL::Font>("ui.font"));
    EXPECT_EQ(&res.get_ui_text_technique(), res.get<GL::Technique>("ui.tech"));
}

// Member names of a uniform block, by offset.
std::vector<std::string> block_members(const GL::Program &program, const std::string &block)
{
    std::vector<std::string> names;
    for (const GL::Program::UniformInfo *info: program.get_uniform_block_info(block).uniforms)
        names.push_back(info->name);
    return names;
}

// The process ends after the fixture has destroyed the context, with the
// shared instance and its programs still alive: their destruction then must
// not fail.
void ProgramsLinkAndOutliveTheContext()
{
    Resources &shared = Resources::get_shared();
    EXPECT_EQ(&Resources::get_shared(), &shared);
    for (const char *name: {"fade.glsl", "vignette.glsl", "filmgrain.glsl"}) {
        const GL::Program *program = shared.get<GL::Program>(name);
        EXPECT_TRUE(program->is_linked()) << name;
        EXPECT_EQ(program->get_attribute_location("vertex"), 0) << name;
        EXPECT_EQ(shared.get<GL::Program>(name), program) << name;
    }
    const GL::Program &fade = *shared.get<GL::Program>("fade.glsl");
    EXPECT_EQ(fade.get_uniform_info("color").type, GLenum(GL_FLOAT_VEC4));
    const GL::Program &vignette = *shared.get<GL::Program>("vignette.glsl");
    EXPECT_EQ(block_members(vignette, "Vignette"),
              (std::vector<std::string>{"coord_scale", "optical", "optical_range", "natural"}));
    const GL::Program &grain = *shared.get<GL::Program>("filmgrain.glsl");
    EXPECT_EQ(block_members(grain, "GrainParams"), (std::vector<std::string>{"coarseness", "strength"}));
    EXPECT_EQ(grain.get_uniform_info("grain").type, GLenum(GL_SAMPLER_2D_ARRAY));
    EXPECT_EQ(grain.get_uniform_info("grain_layer").type, GLenum(GL_INT));
}

TEST_F(SharedResources, ProgramsLinkAndOutliveTheContextCore45) { ProgramsLinkAndOutliveTheContext(); }
TEST_F(SharedResources, ProgramsLinkAndOutliveTheContextCore32) { ProgramsLinkAndOutliveTheContext(); }

} // namespace
} // namespace Orv::DemoScene
