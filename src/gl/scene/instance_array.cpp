/*
 * Keeps the instance list and, on the instanced path, a buffer-backed row of matrix data per
 * instance. The constructor finds the attribute location shared by the level-0 passes and builds
 * the instance array, buffer and vertex setup when the three extensions are present. append,
 * remove and Instance::set_matrix keep rows matched to instances by index through write_row;
 * render then uploads dirty data and draws all instances at once, or falls back to render_each.
 */
#include "gl/scene/instance_array.h"

#include "core/exceptions.h"
#include "gl/buffer.h"
#include "gl/extensions/arb_draw_instanced.h"
#include "gl/extensions/arb_instanced_arrays.h"
#include "gl/extensions/arb_vertex_array_object.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/render/pushed_state.h"
#include "gl/render/render_pass.h"
#include "gl/render/renderer.h"
#include "gl/render/technique.h"
#include "gl/require.h"
#include "gl/scene/mesh.h"
#include "gl/scene/object.h"
#include "gl/vertex_array.h"
#include "gl/vertex_setup.h"

#include <algorithm>
#include <stdexcept>

namespace Orv::GL {

InstanceArray::InstanceArray(const Object &o): object(o)
{
    const Technique *technique = object.get_technique(0);
    if (!technique)
        throw std::invalid_argument("InstanceArray::InstanceArray");
    for (const auto &[tag, pass]: technique->get_passes()) {
        const Program *program = pass.get_shader_program();
        if (!program)
            throw std::invalid_argument("InstanceArray::InstanceArray");
        const int location = program->get_attribute_location("instance_transform");
        // The first pass sets the location, and each later one must give the same.
        if (matrix_location < 0)
            matrix_location = location;
        else if (location != matrix_location)
            throw std::invalid_argument("InstanceArray::InstanceArray");
    }

    if (ARB_vertex_array_object && ARB_instanced_arrays && ARB_draw_instanced) {
        const Mesh *mesh = object.get_mesh(0);
        if (!mesh || !mesh->get_index_buffer())
            throw std::invalid_argument("InstanceArray::InstanceArray");
        const unsigned l = unsigned(matrix_location);
        // Three four-float attributes at consecutive locations make a row of 12 floats, the
        // matrix's first three rows.
        instance_data = std::make_unique<VertexArray>((ATTRIB4, l, ATTRIB4, l + 1, ATTRIB4, l + 2));
        matrix_offset = 0;
        instance_buffer = std::make_unique<Buffer>(ARRAY_BUFFER);
        instance_data->use_buffer(instance_buffer.get());
        vertex_setup = std::make_unique<VertexSetup>();
        vertex_setup->set_vertex_array(mesh->get_vertices());
        vertex_setup->set_index_buffer(*mesh->get_index_buffer());
        vertex_setup->set_instance_array(instance_data.get());
    } else {
        Require vertex_shader(ARB_vertex_shader);
    }
}

InstanceArray::~InstanceArray()
{
    for (ObjectInstance *instance: instances)
        delete instance;
    // The setup refers to the data, the data to the buffer.
    vertex_setup.reset();
    instance_data.reset();
    instance_buffer.reset();
}

void InstanceArray::append(ObjectInstance *instance)
{
    instances.push_back(instance);
    if (!instance_data)
        return;
    // A row is added only when rows number fewer than instances.
    if (instance_data->size() / instance_data->get_stride() < instances.size())
        instance_data->append();
    write_row(size() - 1);
}

void InstanceArray::remove(ObjectInstance &instance)
{
    const auto i = std::find(instances.begin(), instances.end(), &instance);
    if (i == instances.end())
        throw key_error(static_cast<const void *>(&instance));
    // Removing index 1 of 5 moves the instance at 4 into slot 1, sets its Slot index to 1,
    // rewrites row 1 and truncates to 4 rows; removing the last moves nothing.
    const unsigned index = unsigned(i - instances.begin());
    *i = instances.back();
    instances.pop_back();
    delete &instance;
    if (index < instances.size()) {
        // Instances without a Slot, such as plain ones passed in by pointer, keep no index to
        // update.
        if (auto *slot = dynamic_cast<Slot *>(instances[index]))
            slot->index = index;
        write_row(index);
    }
    if (instance_data)
        instance_data->truncate(size());
}

void InstanceArray::update_instance_matrix(unsigned index)
{
    write_row(index);
}

void InstanceArray::write_row(unsigned index)
{
    if (!instance_data)
        return;
    const Matrix &m = instances.at(index)->get_matrix();
    float *row = instance_data->modify(index) + matrix_offset;
    // Row r, column c takes m[c * 4 + r], row r of the column-major matrix; the fourth row is not
    // stored. at throws for an index past the instances.
    for (unsigned r = 0; r < 3; ++r)
        for (unsigned c = 0; c < 4; ++c)
            row[r * 4 + c] = m[c * 4 + r];
}

void InstanceArray::render(Renderer &renderer, const Tag &tag) const
{
    if (instances.empty())
        return;
    if (!instance_data) {
        render_each(renderer, tag);
        return;
    }
    const RenderPass *pass = object.get_pass(tag, 0);
    const Mesh *mesh = object.get_mesh(0);
    if (!pass || !mesh)
        return;
    // The mesh's vertices are drawn through this setup, which a mesh bind
    // (where they would go up otherwise) never reaches.
    auto &vertices = const_cast<VertexArray &>(mesh->get_vertices());
    if (vertices.is_dirty() && vertices.get_buffer())
        vertices.update_buffer();
    if (instance_data->is_dirty())
        instance_data->update_buffer();
    PushedState pushed(renderer);
    pass->apply(renderer);
    mesh->draw_instanced(renderer, *vertex_setup, size());
}

void InstanceArray::render_each(Renderer &renderer, const Tag &tag) const
{
    const RenderPass *pass = object.get_pass(tag, 0);
    const Mesh *mesh = object.get_mesh(0);
    if (!pass || !mesh)
        return;
    const GLuint l = GLuint(matrix_location);
    // Each instance gets its own pass application and object setup, in the renderer state pushed
    // for it.
    for (const ObjectInstance *instance: instances) {
        const Matrix &m = instance->get_matrix();
        for (GLuint r = 0; r < 3; ++r)
            glVertexAttrib4f(l + r, m[r], m[4 + r], m[8 + r], m[12 + r]);
        PushedState pushed(renderer);
        pass->apply(renderer);
        object.setup_render(renderer, tag);
        mesh->draw(renderer);
        object.finish_render(renderer, tag);
    }
}

} // namespace Orv::GL
