#pragma once
// The rendering context of one frame, or of one off-screen rendering, over
// one camera.
//
// Renderables push a state, set what they need (textures, material,
// program and shader data, model matrix, mesh), draw batches through the
// renderer and pop. States are plain records on a stack; the renderer keeps
// a standard set of uniforms (camera and object matrices, lighting, clip
// planes) and a stack of per-scope uniform sets, and binds lazily at each
// draw: eight change flags say what must be uploaded again, and every bound
// class skips a bind of its current object. A draw takes the legacy path
// (fixed-function material, lighting, clipping and matrices) when the state
// has no program or one reading "gl_" variables, else the shader path
// (uniforms only).
//
// Holds everything it is given by pointer or reference without owning it:
// cameras, textures, materials, lightings, clippings, programs, meshes and
// vertex setups must outlive their use in a draw, and every ProgramData
// added must live until the next end, since reuse on the shader-data stack
// compares addresses. Owns the standard data.
//
// The change flags assume that nothing else rebinds programs, lightings,
// clippings or the fixed-function matrices between its draws. The first
// legacy draw pushes the fixed-function model-view and projection stacks
// and end pops them, so the caller's matrices come back.
//
// Ordinary nesting allocates nothing: 16 states and 32 data entries are
// reserved. GL thread only.
//
// Errors: stack_underflow "Renderer::pop_state" on the last state;
// invalid_operation "Renderer::end" with more than one state (nothing is
// reset); LinAl::not_invertible from a shader-path draw with a singular
// model-view (the object matrices are tried again at the next draw); what
// the bound objects throw passes through.

#include "gl/matrix.h"
#include "gl/programs/program_data.h"

#include <cstdint>
#include <set>
#include <vector>

namespace Orv::GL {

class Batch;
class Camera;
class Clipping;
class Lighting;
class Material;
class Mesh;
class Program;
class Renderable;
struct Tag;
class Texture;
class Texturing;
class VertexSetup;
class WindingTest;

class Renderer {
public:
    struct State {
        const Camera *camera = nullptr;
        // Object to eye.
        Matrix modelview;
        // Unit 0; at most one of texture and texturing is set.
        const Texture *texture = nullptr;
        const Texturing *texturing = nullptr;
        // Effects reserve units from the top down.
        int lowest_effect_texunit = 0;
        const Material *material = nullptr;
        const Lighting *lighting = nullptr;
        // The model-view when the lighting was set.
        Matrix lighting_matrix;
        const Clipping *clipping = nullptr;
        Matrix clipping_matrix;
        const Program *shprog = nullptr;
        // Entries of the shader-data stack that belong to this state.
        std::uint32_t shdata_count = 0;
        const Mesh *mesh = nullptr;
        const VertexSetup *vertex_setup = nullptr;
        const WindingTest *winding_test = nullptr;
        bool reverse_winding = false;
        std::uint32_t object_lod = 0;

        // Its lowest reserved unit is the number of texture units.
        State();
    };

    // Without a camera, identity projection and world-to-eye matrices.
    explicit Renderer(const Camera *camera = nullptr);
    // Never throws: states left on the stack are dropped and the renderer
    // ends, and an error of end is lost. Call end for the error.
    ~Renderer();
    Renderer(const Renderer &) = delete;
    Renderer &operator=(const Renderer &) = delete;

    // Back to a new renderer on the constructor's camera, leaving nothing
    // of its own bound in GL.
    void end();
    // end, then set_camera with the camera when given.
    void begin(const Camera *camera);

    // Drops any model transform: the model-view becomes the view matrix.
    void set_camera(const Camera &camera);
    void set_matrix(const Matrix &matrix);
    // model-view = model-view × matrix.
    void transform(const Matrix &matrix);
    void set_texture(const Texture *texture);
    void set_texturing(const Texturing *texturing);
    // The next unit down from the top; released with the state.
    unsigned reserve_effect_texture_unit();
    void set_material(const Material *material);
    // Under the current model-view.
    void set_lighting(const Lighting *lighting);
    void set_clipping(const Clipping *clipping);
    // With both, data is added as by add_shader_data.
    void set_shader_program(const Program *program, const ProgramData *data = nullptr);
    // Reuses the entry at this depth when it is the same object.
    void add_shader_data(const ProgramData &data);
    // Drops stack entries above the state's count; uploads nothing.
    void trim_shader_data();
    void set_mesh(const Mesh *mesh);
    void set_vertex_setup(const VertexSetup *setup);
    void set_winding_test(const WindingTest *winding);
    void set_reverse_winding(bool reverse);
    void set_object_lod(unsigned lod);

    const Camera *get_camera() const { return state->camera; }
    const Matrix &get_matrix() const { return state->modelview; }
    unsigned get_object_lod() const { return state->object_lod; }
    // The uniforms every program of the renderer gets.
    const ProgramData &get_standard_data() const { return standard; }

    void push_state();
    void pop_state();

    // Excluded renderables are skipped by render until include or end.
    void exclude(const Renderable &renderable);
    void include(const Renderable &renderable);
    void render(const Renderable &renderable, const Tag &tag);

    void draw(const Batch &batch);
    void draw_instanced(const Batch &batch, unsigned count);

private:
    enum Flag : unsigned {
        LEGACY_MATRIX = 0x01,
        MATRIX = 0x02,
        LEGACY_LIGHTING = 0x04,
        LEGACY_CLIPPING = 0x08,
        SHADER_DATA = 0x10,
        MATERIAL = 0x20,
        STANDARD = 0x40,
        LEGACY_PROJECTION = 0x80
    };

    void apply_state();
    void apply_legacy(bool &program_changed);
    void apply_shader(bool &program_changed);
    void apply_geometry(bool legacy);
    void write_camera(const Camera *camera);
    void pop_legacy_matrices();

    const Camera *default_camera;
    unsigned changed = 0;
    bool legacy_matrices_pushed = false;
    std::vector<State> stack;
    State *state;
    ProgramData standard;
    std::vector<const ProgramData *> shdata_stack;
    std::set<const Renderable *> excluded;
};

} // namespace Orv::GL
