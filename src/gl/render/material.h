#pragma once
// The surface colours of the lighting model, for both drawing paths.
//
// On the fixed-function path `bind` sets them for front and back faces
// (four glMaterialfv and one glMaterialf); binding the bound material again
// makes no call, and a setter of a bound material re-sends only its own
// parameter. The class-wide `unbind` binds the default material, which
// restores the fixed-function defaults. A bound material that is destroyed
// binds the default material first; the default material itself lives from
// its first use to exit, and its destruction only clears the record. GL
// thread only.
//
// For shader programs it keeps its values as uniforms in a ProgramData of
// its own, tied to no program: "material.ambient", ".diffuse", ".specular",
// ".emission", ".shininess" and "reflectivity", all six from construction
// on. A copy has its own data.
//
// Loaded from ".mat" files by Material::Loader, which converts colours from
// sRGB to linear when its collection is a Resources with sRGB conversion on.

#include "datafile/collection_object_loader.h"
#include "gl/bindable.h"
#include "gl/color.h"
#include "gl/programs/program_data.h"

namespace Orv::DataFile {
class Collection;
}

namespace Orv::GL {

class Material: public Bindable<Material> {
public:
    class Loader;

    // The parameters update_parameter takes.
    enum Parameter : unsigned {
        AMBIENT = 1,
        DIFFUSE = 2,
        SPECULAR = 4,
        EMISSION = 8,
        SHININESS = 0x10
    };

    // Ambient (0.2, 0.2, 0.2, 1), diffuse (0.8, 0.8, 0.8, 1), specular and
    // emission (0, 0, 0, 1), shininess and reflectivity 0.
    Material();
    Material(const Material &) = default;
    Material &operator=(const Material &) = default;
    ~Material();

    const Color &get_ambient() const { return ambient; }
    const Color &get_diffuse() const { return diffuse; }
    const Color &get_specular() const { return specular; }
    const Color &get_emission() const { return emission; }
    float get_shininess() const { return shininess; }
    float get_reflectivity() const { return reflectivity; }
    const ProgramData &get_shader_data() const { return shader_data; }

    void set_ambient(const Color &color);
    void set_diffuse(const Color &color);
    void set_specular(const Color &color);
    void set_emission(const Color &color);
    void set_shininess(float value);
    // No fixed-function counterpart: never sent.
    void set_reflectivity(float value);

    // Re-sends the parameters of the mask (Parameter bits) when this material
    // is bound; nothing otherwise.
    void update_parameter(unsigned mask) const;

    // unsupported_extension "GL_ORV_legacy_features" without the
    // fixed-function API, on every call; the record is unchanged then.
    void bind() const;
    static void unbind();

    // The constructor's values; made on first use, destroyed at exit.
    static const Material &get_default();

private:
    Color ambient{0.2f, 0.2f, 0.2f, 1};
    Color diffuse{0.8f, 0.8f, 0.8f, 1};
    Color specular{0, 0, 0, 1};
    Color emission{0, 0, 0, 1};
    float shininess = 0;
    float reflectivity = 0;
    ProgramData shader_data;
};

class Material::Loader: public DataFile::CollectionObjectLoader<Material, DataFile::Collection> {
public:
    explicit Loader(Material &material);
    // Reads the collection's sRGB setting now, not per statement.
    Loader(Material &material, DataFile::Collection &collection);

    // The colour as stored: red, green and blue converted from sRGB to
    // linear when conversion is on, alpha as given.
    Color make_color(float r, float g, float b, float a) const;

private:
    void init();

    void ambient(float r, float g, float b, float a);
    void diffuse(float r, float g, float b, float a);
    void specular(float r, float g, float b, float a);
    void emission(float r, float g, float b, float a);
    void shininess(float value);
    void reflectivity(float value);

    bool srgb = false;
};

} // namespace Orv::GL
