#pragma once
// The base of every texture kind: one GL texture object of a fixed target
// and the engine's own copy of its sampling parameters.
//
// A parameter change is stored first. It reaches GL at once through direct
// state access, or through the unit that already holds the texture (the
// active one, else the first that does, which is then activated); on no unit
// it waits in a pending mask that the next bind sends. Binding keeps the
// unit records of TexUnit, so binding what a unit already holds costs no GL
// call, and on fixed-function units it keeps the enabled target up to date.
//
// Edits that need the texture bound (every upload and storage call without
// direct state access) bind it on unit 0, make unit 0 active, and give unit
// 0 its earlier texture back afterwards, also when they throw.
//
// Owns its GL name, made at construction (with a resource manager: when
// the manager loads the texture) and deleted by the destructor, which first
// unbinds every unit that holds the texture. Needs a current
// context throughout; GL errors are not queried. GL thread only.

#include "gl/bind_restore.h"
#include "gl/pixel_format.h"
#include "gl/pixel_store.h"
#include "gl/predicate.h"
#include "gl/resource.h"
#include "gl/texture_filter.h"
#include "datafile/collection_object_loader.h"

#include <string>

namespace Orv::Graphics {
class Image;
}

namespace Orv::GL {

class Texture;

// The edit scope's binding: a texture is bound for editing on unit 0, with
// its fixed-function enable.
template<>
struct BindRule<Texture> {
    static const Texture *current();
    static void bind(const Texture *texture);
};

class Texture: public Resource {
public:
    class Loader;

    ~Texture() override;

    // A stepped load; the kinds that load only at once return null.
    AsyncLoader *load(IO::Seekable &stream, const Resources *collection) override = 0;
    std::uint64_t get_data_size() const override { return 0; }
    void unload() override = 0;
    // Decodes the file and gives the picture to image(img, srgb).
    virtual void load_image(const std::string &filename, bool srgb);
    // The whole picture becomes the texture's content; without storage, the
    // picture's size sets it, with the full mipmap chain when the min filter
    // samples mipmaps (limited by the mipmap levels), else one level.
    virtual void image(const Graphics::Image &img, bool srgb) = 0;

    void set_min_filter(TextureFilter filter);
    void set_mag_filter(TextureFilter filter);
    // Min filter f; mag filter NEAREST for NEAREST, else LINEAR.
    void set_filter(TextureFilter filter);
    // Levels that sampling may use; 0 is no limit.
    void set_mipmap_levels(unsigned levels);
    // std::invalid_argument "Texture::set_max_anisotropy" below 1;
    // above 1 requires GL_EXT_texture_filter_anisotropic.
    void set_max_anisotropy(float anisotropy);
    // S and T, and R too when GL_EXT_texture3D is there.
    void set_wrap(TextureWrap wrap);
    void set_wrap_s(TextureWrap wrap);
    void set_wrap_t(TextureWrap wrap);
    // Requires GL_EXT_texture3D.
    void set_wrap_r(TextureWrap wrap);
    // With framebuffer objects the texture regenerates its levels after
    // every upload to level 0; without, GL's own GL_GENERATE_MIPMAP does
    // (true requires GL_SGIS_generate_mipmap).
    void set_generate_mipmap(bool generate);
    static bool can_generate_mipmap();
    // Require GL_ARB_shadow.
    void set_compare_enabled(bool compare);
    void set_compare_func(Predicate func);

    // Requires GL_EXT_framebuffer_object.
    void generate_mipmap();

    // Binds the texture on the unit (legacy: enable its target for the
    // fixed-function pipeline where the unit has one) and sends pending
    // parameters. No GL call when the unit's record already says so. A
    // texture without GL name unbinds the unit instead; with a manager it
    // first counts as used, which may load it. A bind that changes the unit
    // counts as a use too. std::out_of_range
    // "TexUnit::get_unit" for a unit beyond the count.
    void bind_to(unsigned unit, bool legacy = true) const;
    static void unbind_from(unsigned unit);
    // unbind_from in the shape of a scope guard's callback; the pointer is
    // ignored.
    template<unsigned unit>
    static void unbind_from_unit(const Texture *)
    {
        unbind_from(unit);
    }
    // The texture the unit's record holds, or null.
    static const Texture *query_binding(unsigned unit);

    GLuint get_id() const { return id; }
    GLenum get_target() const { return target; }
    // The storage's internal format.
    PixelFormat get_format() const { return format; }
    TextureFilter get_min_filter() const { return min_filter; }
    TextureFilter get_mag_filter() const { return mag_filter; }
    float get_max_anisotropy() const { return max_anisotropy; }

protected:
    // Parameter bits, in the order update_parameter sends them.
    enum Parameter: unsigned {
        MIN_FILTER = 0x001,
        MAG_FILTER = 0x002,
        MAX_ANISOTROPY = 0x100,
        WRAP_S = 0x004,
        WRAP_T = 0x008,
        WRAP_R = 0x010,
        GENERATE_MIPMAP = 0x020,
        COMPARE_MODE = 0x040,
        COMPARE_FUNC = 0x080,
        SWIZZLE = 0x200,
        MAX_LEVEL = 0x400,
        ALL_PARAMETERS = 0x7FF,
    };

    // Binds the texture on unit 0 and makes unit 0 active for the life of
    // the scope (also when unit 0 held it already), then gives unit 0 its
    // earlier texture back.
    class EditScope {
    public:
        explicit EditScope(const Texture &texture);

    private:
        BindRestore<Texture> restore;
    };

    // Makes the pixel store current for the life of the scope, then the one
    // current before (the default one when none was).
    class UnpackScope {
    public:
        explicit UnpackScope(const PixelStore &store);
        ~UnpackScope();
        UnpackScope(const UnpackScope &) = delete;
        UnpackScope &operator=(const UnpackScope &) = delete;

    private:
        const PixelStore *previous;
    };

    // Without a manager the GL name is made at once.
    Texture(GLenum target, ResourceManager *manager = nullptr);

    // The sized format storage uses; luminance formats become R8 or RG8
    // with a swizzle where GL can emulate them. unsupported_extension when
    // the format needs what the context lacks; std::invalid_argument
    // "get_sized_pixelformat" for a format without a sized form.
    void set_internal_format(PixelFormat fmt);
    // Sends the parameters of the mask, or keeps them pending.
    void update_parameter(unsigned mask) const;

    // Whether edits go by GL name (GL_ARB_direct_state_access), decided
    // once per run.
    static bool direct_access();
    // Bytes GL reads for a width × height × depth block of the format and
    // type under the current unpack state (the last row needs no padding).
    // Depth 0 stands for a two-dimensional upload, which skips no images.
    static std::uint64_t upload_size(unsigned width, unsigned height, unsigned depth, PixelFormat fmt,
                                     GLenum type);

    // The transfer format of raw level-0 bytes (the storage's base format),
    // once they are known to fill a width × height × depth level (depth 0:
    // a two-dimensional one):
    // invalid_operation without storage (width 0), incompatible_data when
    // GL would read past their end; both with the operation's text.
    PixelFormat raw_data_format(const std::string &bytes, unsigned width, unsigned height, unsigned depth,
                                const char *operation) const;

    // Makes the GL name.
    void create_id();
    // Unbinds every unit that holds the texture, then deletes the GL name.
    void delete_id();

    // The format data travels in: luminance sent as red (and green) under
    // the emulation.
    GLenum transfer_format(PixelFormat fmt) const;
    // The level count a picture upload gives new storage.
    unsigned image_levels() const;
    // Run after an upload to level 0.
    void uploaded_level_zero();
    bool generates_mipmaps() const { return auto_mipmap == 1; }

    // Levels of the full chain of the largest dimension (at least 1 level).
    static unsigned full_chain(unsigned largest);
    // The level count of a storage request: the full chain for 0 or more.
    static unsigned level_count(unsigned levels, unsigned largest);
    // The bits of levels 0 to count - 1.
    static unsigned level_bits(unsigned count);

    GLuint id = 0;
    GLenum target;
    PixelFormat format = RGB;

private:
    void send(unsigned mask) const;

    unsigned swizzle = 0;
    TextureFilter min_filter = NEAREST_MIPMAP_LINEAR;
    TextureFilter mag_filter = LINEAR;
    unsigned mipmap_levels = 0;
    float max_anisotropy = 1.0f;
    TextureWrap wrap_s = REPEAT;
    TextureWrap wrap_t = REPEAT;
    TextureWrap wrap_r = REPEAT;
    unsigned char auto_mipmap = 0;
    bool compare = false;
    Predicate compare_func = LEQUAL;

protected:
    mutable unsigned pending = 0;
};

// The keywords every texture file understands. The sRGB flag is that of the
// collection when it is the GL resources, else off. Statements apply in file
// order: filters and mipmap levels before the image shape its storage.
class Texture::Loader: public DataFile::CollectionObjectLoader<Texture> {
public:
    explicit Loader(Texture &texture);
    Loader(Texture &texture, DataFile::Collection &collection);

    bool get_srgb() const { return srgb; }

protected:
    // The picture of the collection's item: no_collection without a
    // collection, IO::file_not_found with the name when no source has it.
    void read_image(const std::string &name, Graphics::Image &img) const;
    // The picture whose file bytes are given.
    static void decode_image(const std::string &bytes, Graphics::Image &img);

private:
    void bind();

    void external_image(const std::string &name);
    void image_data(const std::string &bytes);
    void filter(TextureFilter f);
    void generate_mipmap(bool g);
    void mag_filter(TextureFilter f);
    void max_anisotropy(float a);
    void min_filter(TextureFilter f);
    void mipmap_levels(unsigned n);
    void wrap(TextureWrap w);
    void wrap_r(TextureWrap w);
    void wrap_s(TextureWrap w);
    void wrap_t(TextureWrap w);

    bool srgb = false;
};

} // namespace Orv::GL
