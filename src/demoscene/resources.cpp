/*
 * Builds the production's resource collection. The default constructor sets the texture defaults
 * and adds the built-in source. The pack-file constructor delegates to it before adding the data,
 * so the built-ins are in place first. The UI font and technique are kept as unowned pointers into
 * the collection and checked on each access. The built-in source and the shared instance are
 * function-local statics.
 */
#include "demoscene/resources.h"

#include "datafile/builtin_source.h"
#include "datafile/data_errors.h"
#include "datafile/parser.h"
#include "demoscene/builtin_shaders.h"
#include "fs/file_system.h"
#include "fs/stat.h"
#include "gl/render/technique.h"
#include "gl/scene/font.h"
#include "io/buffered_file.h"

#include <stdexcept>

namespace Orv::DemoScene {

namespace {

const char data_dir[] = "data";

} // namespace

Resources::Resources()
{
    set_default_texture_anisotropy(8.0f);
    set_srgb_conversion(true);
    add_source(get_builtins());
}

Resources::Resources(const std::string &pack_file) : Resources()
{
    add_sources(pack_file);
}

Resources::~Resources() = default;

void Resources::add_sources(const std::string &pack_file)
{
    const FS::Path dir(data_dir);
    // Only a path that stats as a directory takes this branch; any other result falls to the pack
    // file.
    if (FS::stat(dir).type == FS::FILE_DIRECTORY) {
        dir_source.add_directory(dir, true);
        add_source(dir_source);
        // Their named items exist from construction on, as a pack's index
        // would offer them.
        for (const std::string &name: FS::list_filtered(dir, "\\.ovc$")) {
            // Each collection file is parsed into this collection through its own loader, in the
            // order list_filtered yields the names.
            const std::string path = (dir / name).str();
            IO::BufferedFile file(path, IO::M_READ);
            DataFile::Parser parser(file, path);
            DataFile::Collection::Loader loader(*this);
            loader.load(parser);
        }
    } else {
        pack_source.add_pack_file(pack_file);
        add_source(pack_source);
    }
}

void Resources::set_ui_font(const std::string &font_name, const std::string &technique_name)
{
    const GL::Font *font = get<GL::Font>(font_name);
    // The countdown draws with its atlas: a file that gives none is at fault.
    try {
        font->get_texture();
    } catch (const std::logic_error &e) {
        throw DataFile::data_error(font_name, 0, e);
    }
    const GL::Technique *technique = get<GL::Technique>(technique_name);
    // Both pointers are assigned only after both lookups and the texture check have succeeded, so
    // a failure leaves the earlier pair in place.
    ui_font = font;
    ui_text_technique = technique;
}

const GL::Font &Resources::get_ui_font() const
{
    if (!ui_font)
        throw std::runtime_error("no ui font");
    return *ui_font;
}

const GL::Technique &Resources::get_ui_text_technique() const
{
    if (!ui_text_technique)
        throw std::runtime_error("no ui text technique");
    return *ui_text_technique;
}

DataFile::BuiltinSource &Resources::get_builtins()
{
    static DataFile::BuiltinSource builtins;
    add_builtin_shaders(builtins);
    return builtins;
}

Resources &Resources::get_shared()
{
    static Resources shared;
    return shared;
}

} // namespace Orv::DemoScene
