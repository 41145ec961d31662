#pragma once
// The resource collection of a production: every GL item type, the
// framework's built-in shaders, and the production's data from the "data"
// directory of the working directory or, when there is none, from one pack
// file. Also keeps the font and text technique of the countdown screen.
//
// Sources are asked in this order: the engine's shader modules, the
// framework's shaders, then the data, so a data file never shadows a
// built-in of the same name. Image textures get anisotropy 8 and sRGB
// conversion. Items load synchronously on first request, but collection
// files (".ovc") of a data directory are read whole at construction.
//
// A shared built-in-only instance (get_shared) holds the programs of the
// framework's post-processors; it lives until exit and may then outlive the
// GL context, which deleting its programs tolerates. Needs a current
// context to be built. GL thread only, not locked.

#include "datafile/directory_source.h"
#include "datafile/pack_source.h"
#include "gl/resources.h"

#include <string>

namespace Orv::DataFile {
class BuiltinSource;
}

namespace Orv::GL {
class Font;
class Technique;
} // namespace Orv::GL

namespace Orv::DemoScene {

class Resources: public GL::Resources {
public:
    // Built-ins only; a subclass calls add_sources itself once its own
    // setup is done.
    Resources();
    // The data directory or the pack file. Errors of the pack (missing:
    // IO::file_not_found; bad index) and of the collection files pass on.
    explicit Resources(const std::string &pack_file);
    ~Resources() override;

    // "data" when it is a directory (every file under its bare name, its
    // ".ovc" files loaded now in listing order), else the pack file, which
    // is then opened. Call once.
    void add_sources(const std::string &pack_file);

    // Loads both items now; on a lookup error neither is set, nor for a
    // font without a texture (DataFile::data_error "<font>: std::logic_error
    // (No texture)").
    void set_ui_font(const std::string &font_name, const std::string &technique_name);
    // std::runtime_error "no ui font" / "no ui text technique" before
    // set_ui_font.
    const GL::Font &get_ui_font() const;
    const GL::Technique &get_ui_text_technique() const;

    // The framework's shaders "fade.glsl", "vignette.glsl" and
    // "filmgrain.glsl". Made on first call and kept until exit; every call
    // registers the texts again, undoing any replacement.
    static DataFile::BuiltinSource &get_builtins();
    // Made on the first call (which needs a current context), destroyed at
    // exit.
    static Resources &get_shared();

private:
    DataFile::DirectorySource dir_source;
    DataFile::PackSource pack_source;
    const GL::Font *ui_font = nullptr;
    const GL::Technique *ui_text_technique = nullptr;
};

} // namespace Orv::DemoScene
