/*
 * Keeps a stack of draw states and binds GL state only at draw time. Setters write the top State
 * and mark bits in changed. pop_state restores the state below and rewrites the camera, lighting
 * and clipping uniforms it needs. draw runs apply_state, which binds texturing, then takes the
 * legacy or the shader path, replays stacked program data, binds geometry and winding, and clears
 * the bits it handled. end resets to one clean state.
 */
#include "gl/render/renderer.h"

#include "core/matrix.h"
#include "gl/batch.h"
#include "gl/buffer.h"
#include "gl/exceptions.h"
#include "gl/matrix_stack.h"
#include "gl/programs/program.h"
#include "gl/render/clipping.h"
#include "gl/render/lighting.h"
#include "gl/render/material.h"
#include "gl/render/renderable.h"
#include "gl/render/tag.h"
#include "gl/render/winding_test.h"
#include "gl/scene/camera.h"
#include "gl/scene/mesh.h"
#include "gl/texture.h"
#include "gl/texturing.h"
#include "gl/texunit.h"
#include "gl/vertex_array.h"
#include "gl/vertex_setup.h"

#include <string>
#include <type_traits>

namespace Orv::GL {

namespace {

// Kept as strings so that a write per draw builds no name.
const std::string projection_name = "projection_matrix";
const std::string eye_world_name = "eye_world_matrix";
const std::string eye_obj_name = "eye_obj_matrix";
const std::string eye_obj_normal_name = "eye_obj_normal_matrix";

} // namespace

// push_state copies states bytewise, with no allocation.
static_assert(std::is_trivially_copyable_v<Renderer::State>);

Renderer::State::State() : lowest_effect_texunit(static_cast<int>(TexUnit::get_n_units())) {}

Renderer::Renderer(const Camera *camera) : default_camera(camera)
{
    // state points into the vector, so push_state re-reads it after each push, since growth past
    // capacity moves the elements.
    stack.reserve(16);
    stack.emplace_back();
    state = &stack.back();
    shdata_stack.reserve(32);
    if (camera)
        set_camera(*camera);
    else
        write_camera(nullptr);
}

Renderer::~Renderer()
{
    // A throwing destructor ends the program, at once while an exception
    // unwinds.
    try {
        // Drops states a caller left pushed, so end's single-state check passes.
        stack.resize(1);
        state = &stack.back();
        end();
    } catch (...) {
    }
}

void Renderer::end()
{
    // With states still pushed, end throws before changing anything.
    if (stack.size() != 1)
        throw invalid_operation("Renderer::end");
    *state = State();
    if (default_camera)
        set_camera(*default_camera);
    else
        write_camera(nullptr);
    shdata_stack.clear();
    excluded.clear();

    Mesh::unbind();
    Texturing::unbind();
    Texture::unbind_from(0);
    Material::unbind();
    Lighting::unbind();
    Clipping::unbind();
    Program::unbind();
    VertexSetup::unbind();
    Buffer::unbind_from(ELEMENT_ARRAY_BUFFER);
    WindingTest::unbind();
    // Gives back the caller's legacy matrices, pushed by the first legacy draw.
    if (legacy_matrices_pushed)
        pop_legacy_matrices();
}

void Renderer::pop_legacy_matrices()
{
    legacy_matrices_pushed = false;
    // Both stacks are popped even when the first upload fails.
    try {
        // The flag is cleared first, so a failure never causes a second pop; if projection throws,
        // modelview is still popped before rethrowing.
        MatrixStack::projection().pop();
    } catch (...) {
        MatrixStack::modelview().pop();
        throw;
    }
    MatrixStack::modelview().pop();
}

void Renderer::begin(const Camera *camera)
{
    // Without a camera the default one set by end stays.
    end();
    if (camera)
        set_camera(*camera);
}

void Renderer::write_camera(const Camera *camera)
{
    if (camera) {
        standard.uniform(projection_name, camera->get_projection_matrix());
        standard.uniform(eye_world_name, camera->get_view_matrix());
    } else {
        standard.uniform(projection_name, identity_matrix);
        standard.uniform(eye_world_name, identity_matrix);
        // Without a camera nothing sets the model-view flag, so a first draw
        // with no transform would read object matrices never written.
        LinAl::Matrix<float, 3, 3> normal;
        for (unsigned i = 0; i < 3; ++i)
            normal(i, i) = 1;
        standard.uniform(eye_obj_name, identity_matrix);
        standard.uniform(eye_obj_normal_name, normal);
    }
}

void Renderer::set_camera(const Camera &camera)
{
    state->camera = &camera;
    write_camera(&camera);
    // The view matrix becomes the model-view, so later transforms build on camera space.
    state->modelview = camera.get_view_matrix();
    changed |= LEGACY_PROJECTION | STANDARD | MATRIX | LEGACY_MATRIX;
}

void Renderer::set_matrix(const Matrix &matrix)
{
    state->modelview = matrix;
    changed |= MATRIX | LEGACY_MATRIX;
}

void Renderer::transform(const Matrix &matrix)
{
    state->modelview *= matrix;
    changed |= MATRIX | LEGACY_MATRIX;
}

void Renderer::set_texture(const Texture *texture)
{
    // The single texture and the texturing exclude each other; setting one clears the other.
    state->texture = texture;
    state->texturing = nullptr;
}

void Renderer::set_texturing(const Texturing *texturing)
{
    state->texturing = texturing;
    state->texture = nullptr;
}

unsigned Renderer::reserve_effect_texture_unit()
{
    // Counts down from the unit count: with 8 units the first call returns 7, the next 6. Popping
    // the state gives the units back, since the count lives in the state.
    return static_cast<unsigned>(--state->lowest_effect_texunit);
}

void Renderer::set_material(const Material *material)
{
    state->material = material;
    changed |= MATERIAL;
}

void Renderer::set_lighting(const Lighting *lighting)
{
    state->lighting = lighting;
    // The model-view at this call is stored with the lighting, so lights stay where they were
    // placed as later transforms change; pop_state reuses it.
    state->lighting_matrix = state->modelview;
    if (lighting) {
        lighting->update_shader_data(standard, state->lighting_matrix);
        changed |= STANDARD;
    }
    changed |= LEGACY_LIGHTING;
}

void Renderer::set_clipping(const Clipping *clipping)
{
    state->clipping = clipping;
    state->clipping_matrix = state->modelview;
    if (clipping) {
        clipping->update_shader_data(standard, state->clipping_matrix);
        changed |= STANDARD;
    }
    changed |= LEGACY_CLIPPING;
}

void Renderer::set_shader_program(const Program *program, const ProgramData *data)
{
    state->shprog = program;
    // Data without a program is ignored.
    if (program && data)
        add_shader_data(*data);
}

void Renderer::add_shader_data(const ProgramData &data)
{
    // shdata_count is how many stack entries the current state uses; entries above it were left by
    // a popped state. If the next entry is this data it is reused with nothing marked; otherwise
    // the rest is cut before pushing. Stack [A, B] with count 1: adding B gives count 2, adding C
    // gives [A, C].
    const std::uint32_t depth = state->shdata_count;
    if (shdata_stack.size() > depth) {
        if (shdata_stack[depth] == &data) {
            state->shdata_count = depth + 1;
            return;
        }
        shdata_stack.resize(depth);
    }
    shdata_stack.push_back(&data);
    state->shdata_count = static_cast<std::uint32_t>(shdata_stack.size());
    changed |= SHADER_DATA;
}

void Renderer::trim_shader_data()
{
    if (shdata_stack.size() > state->shdata_count)
        shdata_stack.resize(state->shdata_count);
}

void Renderer::set_mesh(const Mesh *mesh)
{
    state->mesh = mesh;
}

void Renderer::set_vertex_setup(const VertexSetup *setup)
{
    state->vertex_setup = setup;
}

void Renderer::set_winding_test(const WindingTest *winding)
{
    state->winding_test = winding;
}

void Renderer::set_reverse_winding(bool reverse)
{
    state->reverse_winding = reverse;
}

void Renderer::set_object_lod(unsigned lod)
{
    state->object_lod = lod;
}

void Renderer::push_state()
{
    // A bytewise copy; state is re-pointed because push_back may move the elements.
    stack.push_back(*state);
    state = &stack.back();
}

void Renderer::pop_state()
{
    if (stack.size() == 1)
        throw stack_underflow("Renderer::pop_state");
    // Kept to compare with the restored state's after the pop.
    const Camera *camera = state->camera;
    const Lighting *lighting = state->lighting;
    const Clipping *clipping = state->clipping;
    stack.pop_back();
    state = &stack.back();
    // Always marked, since the popped state may have changed the model-view.
    changed |= MATRIX | LEGACY_MATRIX;

    const bool camera_changed = state->camera != camera;
    if (camera_changed) {
        write_camera(state->camera);
        changed |= LEGACY_PROJECTION | STANDARD;
    }
    // A camera change moves the lights too, so their uniforms are rewritten from the restored
    // state's stored matrix.
    if (camera_changed || state->lighting != lighting) {
        if (state->lighting) {
            state->lighting->update_shader_data(standard, state->lighting_matrix);
            changed |= STANDARD;
        }
        changed |= LEGACY_LIGHTING;
    }
    if (camera_changed || state->clipping != clipping) {
        if (state->clipping) {
            state->clipping->update_shader_data(standard, state->clipping_matrix);
            changed |= STANDARD;
        }
        changed |= LEGACY_CLIPPING;
    }
}

void Renderer::exclude(const Renderable &renderable)
{
    excluded.insert(&renderable);
}

void Renderer::include(const Renderable &renderable)
{
    excluded.erase(&renderable);
}

void Renderer::render(const Renderable &renderable, const Tag &tag)
{
    // Looked up only when something is excluded.
    if (!excluded.empty() && excluded.count(&renderable))
        return;
    renderable.render(*this, tag);
}

void Renderer::draw(const Batch &batch)
{
    apply_state();
    // Drawing uploads pending index changes, a cache of the batch's contents.
    const_cast<Batch &>(batch).draw();
}

void Renderer::draw_instanced(const Batch &batch, unsigned count)
{
    apply_state();
    const_cast<Batch &>(batch).draw_instanced(count);
}

void Renderer::apply_state()
{
    const State &s = *state;
    // No program, or one reading legacy built-in variables, uses the fixed-function matrices,
    // material and lighting.
    const bool legacy = !s.shprog || s.shprog->uses_legacy_variables();

    if (s.texturing)
        s.texturing->bind(!s.shprog);
    else {
        Texturing::unbind();
        if (s.texture)
            s.texture->bind_to(0, !s.shprog);
        else
            Texture::unbind_from(0);
    }

    bool program_changed = false;
    if (legacy)
        apply_legacy(program_changed);
    else
        apply_shader(program_changed);

    if (s.shprog) {
        // Entries above the state's count are dropped, and the whole stack is reapplied when data
        // was added, entries were dropped, or another program was bound.
        const bool stale = shdata_stack.size() > s.shdata_count;
        if ((changed & SHADER_DATA) || stale || program_changed) {
            if (stale)
                shdata_stack.resize(s.shdata_count);
            for (const ProgramData *d: shdata_stack)
                d->apply();
            changed &= ~SHADER_DATA;
        }
    }

    apply_geometry(legacy);

    if (s.winding_test)
        (s.reverse_winding ? s.winding_test->get_reverse() : *s.winding_test).bind();
    else
        WindingTest::unbind();

    if (legacy) {
        // Uploaded last, after lighting or clipping may have loaded their own matrix into
        // modelview and set LEGACY_MATRIX.
        if (changed & LEGACY_PROJECTION) {
            MatrixStack::projection() = s.camera ? s.camera->get_projection_matrix() : identity_matrix;
            changed &= ~LEGACY_PROJECTION;
        }
        if (changed & LEGACY_MATRIX) {
            MatrixStack::modelview() = s.modelview;
            changed &= ~LEGACY_MATRIX;
        }
    }
}

void Renderer::apply_legacy(bool &program_changed)
{
    const State &s = *state;
    // Pushed before the lighting or clipping loads its own matrix, so that
    // end gives back the caller's.
    if (!legacy_matrices_pushed) {
        MatrixStack::modelview().push();
        MatrixStack::projection().push();
        legacy_matrices_pushed = true;
    }

    if (s.material)
        s.material->bind();
    else
        Material::unbind();

    if (changed & LEGACY_LIGHTING) {
        if (s.lighting) {
            // The lighting binds under its stored matrix; LEGACY_MATRIX then makes apply_state
            // load the draw's own model-view again.
            MatrixStack::modelview() = s.lighting_matrix;
            s.lighting->bind();
            changed = (changed & ~LEGACY_LIGHTING) | LEGACY_MATRIX;
        } else
            Lighting::unbind();
    }

    // Unbound whenever absent, but rebound only when LEGACY_CLIPPING is marked.
    if (!s.clipping)
        Clipping::unbind();
    else if (changed & LEGACY_CLIPPING) {
        MatrixStack::modelview() = s.clipping_matrix;
        s.clipping->bind(true);
        changed = (changed & ~LEGACY_CLIPPING) | LEGACY_MATRIX;
    }

    if (!s.shprog) {
        Program::unbind();
        return;
    }
    // Comparing with the bound program tells whether stacked data, material and standard uniforms
    // must be reapplied.
    const Program *before = Program::current();
    s.shprog->bind();
    program_changed = before != s.shprog;
}

void Renderer::apply_shader(bool &program_changed)
{
    const State &s = *state;
    if (s.clipping)
        s.clipping->bind(false);
    else
        Clipping::unbind();

    const Program *before = Program::current();
    s.shprog->bind();
    program_changed = before != s.shprog;

    if (changed & MATRIX) {
        // The normal matrix is the inverse transpose of the model-view's upper 3×3, keeping
        // normals perpendicular under non-uniform scale: a scale of 2 on x gives 0.5 on x.
        LinAl::Matrix<float, 3, 3> inverse;
        for (unsigned c = 0; c < 3; ++c)
            for (unsigned r = 0; r < 3; ++r)
                inverse(r, c) = s.modelview(r, c);
        inverse.invert();
        LinAl::Matrix<float, 3, 3> normal;
        for (unsigned c = 0; c < 3; ++c)
            for (unsigned r = 0; r < 3; ++r)
                normal(r, c) = inverse(c, r);
        standard.uniform(eye_obj_name, s.modelview);
        standard.uniform(eye_obj_normal_name, normal);
        changed = (changed & ~MATRIX) | STANDARD;
    }

    // Without a material, MATERIAL stays marked until one is set.
    if (s.material && ((changed & MATERIAL) || program_changed)) {
        s.material->get_shader_data().apply();
        changed &= ~MATERIAL;
    }

    // Applied last, so camera, matrix, lighting and clipping writes above reach the program in one
    // upload.
    if (program_changed || (changed & STANDARD)) {
        standard.apply();
        changed &= ~STANDARD;
    }
}

void Renderer::apply_geometry(bool legacy)
{
    const State &s = *state;
    if (s.mesh) {
        // Binding uploads pending vertex changes, a cache of the mesh.
        Mesh &mesh = const_cast<Mesh &>(*s.mesh);
        // The legacy path applies the mesh's vertex array and index buffer directly instead of
        // binding the mesh.
        if (legacy) {
            Mesh::unbind();
            const_cast<VertexArray &>(mesh.get_vertices()).apply(true);
            if (const Buffer *indices = mesh.get_index_buffer())
                indices->bind_to(ELEMENT_ARRAY_BUFFER);
            else
                Buffer::unbind_from(ELEMENT_ARRAY_BUFFER);
        } else
            mesh.bind();
        return;
    }
    // With no mesh, a bare vertex setup may still supply the vertices.
    Mesh::unbind();
    if (s.vertex_setup)
        s.vertex_setup->bind();
    else
        VertexSetup::unbind();
}

} // namespace Orv::GL
