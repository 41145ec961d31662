/*
 * Implements the mesh: vertices with index batches, lazy buffer creation, three drawing paths, the
 * resource interface, a text loader and a four-step asynchronous loader. create_buffers creates
 * whichever buffers are missing, chains every client-memory batch into the one index buffer in
 * list order, and points the vertex setup at both buffers. Drawing and binding consult the shared
 * flags dirty and disallow_rendering, and reformat consults the deferred-setup flags. An
 * AsyncLoader sets disallow_rendering and defer_setup_update for its lifetime, so parsing off the
 * GL thread neither draws nor touches the vertex setup. unload deletes the buffers but sets dirty,
 * so a later load or bind creates them again.
 */
#include "gl/scene/mesh.h"

#include "datafile/data_errors.h"
#include "datafile/parser.h"
#include "io/seekable.h"
#include "gl/bind_restore.h"
#include "gl/buffer.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_multitexture.h"
#include "gl/extensions/arb_vertex_array_object.h"
#include "gl/extensions/arb_vertex_buffer_object.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/extensions/nv_primitive_restart.h"
#include "gl/extensions/orv_legacy_features.h"
#include "gl/extensions/orv_primitive_restart.h"
#include "gl/render/renderer.h"
#include "gl/resource_manager.h"
#include "gl/vertex_setup.h"
#include "strings/format.h"

#include <stdexcept>

namespace Orv::GL {

Mesh::Mesh(ResourceManager *manager) : Mesh(VertexFormat(VERTEX3), manager) {}

// dirty starts true only when the context offers ARB_vertex_buffer_object. Without it, no path
// that tests dirty creates buffers, and the mesh draws from client memory.
Mesh::Mesh(const VertexFormat &format, ResourceManager *manager)
    : vertices(format), dirty(ARB_vertex_buffer_object)
{
    if (manager)
        set_manager(manager);
}

Mesh::~Mesh()
{
    // The manager may still finish a load and unload this mesh.
    set_manager(nullptr);
    // Unbinding before the setup and buffers are freed keeps the current-mesh record from naming a
    // destroyed mesh.
    if (current() == this)
        unbind();
    vertex_setup.reset();
    // The batches leave the index buffer chain before that buffer is reset.
    detach_batches();
    vertices.use_buffer(nullptr);
    vertex_buffer.reset();
    index_buffer.reset();
}

void Mesh::clear()
{
    vertices.clear();
    // The batches are unlinked before they are destroyed, so none stays in a buffer's chain. The
    // buffers themselves are kept.
    detach_batches();
    batches.clear();
}

void Mesh::detach_batches()
{
    for (auto i = batches.rbegin(); i != batches.rend(); ++i)
        i->unlink();
}

template<class F>
void Mesh::add_indices(PrimitiveType type, const F &append)
{
    // The first batch added while dirty creates the buffers, so the new batch can join the index
    // buffer at once.
    if (dirty)
        create_buffers();
    // When can_append accepts the type, the indices join the last batch and no new batch or chain
    // link is made.
    if (!batches.empty() && batches.back().can_append(type)) {
        append(batches.back());
        return;
    }
    // The previous batch is taken before emplace_back. The deque keeps its address valid, and the
    // new batch is linked after it in the index buffer's chain.
    Batch *previous = batches.empty() ? nullptr : &batches.back();
    Batch &added = batches.emplace_back(type);
    append(added);
    // In client memory there is no index buffer, so the batch stays unlinked.
    if (index_buffer)
        added.use_buffer(index_buffer.get(), previous);
}

void Mesh::add_batch(const Batch &batch)
{
    add_indices(batch.get_type(), [&batch](Batch &to) { to.append(batch); });
}

void Mesh::add_primitive(PrimitiveType type, const std::vector<unsigned> &indices)
{
    add_indices(type, [&indices](Batch &to) { to.append_joined(indices); });
}

unsigned Mesh::get_n_vertices() const
{
    const unsigned stride = vertices.get_stride();
    // The stride is counted in floats per vertex; for example, 24 floats at stride 3 give 8
    // vertices. A zero stride gives 0 rather than a division by zero.
    return stride ? vertices.size() / stride : 0;
}

float *Mesh::modify_vertex(unsigned i)
{
    return vertices.modify(i);
}

void Mesh::create_buffers()
{
    // dirty is cleared first. Buffers already present are kept, and only missing ones are created.
    dirty = false;
    bool new_vertex_buffer = false;
    if (!vertex_buffer) {
        vertex_buffer = std::make_unique<Buffer>(ARRAY_BUFFER);
        new_vertex_buffer = true;
    }
    vertices.use_buffer(vertex_buffer.get());
    bool new_index_buffer = false;
    if (!index_buffer) {
        index_buffer = std::make_unique<Buffer>(ELEMENT_ARRAY_BUFFER);
        new_index_buffer = true;
        // Batches kept in client memory join the new buffer in list order.
        Batch *previous = nullptr;
        for (Batch &b: batches) {
            // A batch already on a buffer is skipped, but it still becomes the previous link for
            // the next batch.
            if (!b.get_buffer())
                b.use_buffer(index_buffer.get(), previous);
            previous = &b;
        }
    }
    // Without vertex array objects there is no setup, and bind applies the vertex array directly.
    if (!ARB_vertex_array_object)
        return;
    if (!vertex_setup) {
        vertex_setup = std::make_unique<VertexSetup>();
        vertex_setup->set_vertex_array(vertices);
        vertex_setup->set_index_buffer(*index_buffer);
    } else {
        // An existing setup is repointed only at buffers created in this call, for example after
        // unload reset both.
        if (new_vertex_buffer)
            vertex_setup->set_vertex_array(vertices);
        if (new_index_buffer)
            vertex_setup->set_index_buffer(*index_buffer);
    }
}

void Mesh::use_buffers(bool use)
{
    if (use) {
        // This path calls create_buffers regardless of dirty.
        create_buffers();
        return;
    }
    if (current() == this)
        unbind();
    vertex_setup.reset();
    vertices.use_buffer(nullptr);
    detach_batches();
    vertex_buffer.reset();
    index_buffer.reset();
    // With dirty false, no later add_batch or bind recreates the buffers, so the move to client
    // memory lasts.
    dirty = false;
}

void Mesh::reformat(const VertexFormat &format)
{
    vertices.reset(format);
    if (!vertex_setup)
        return;
    // While an asynchronous step 0 may be running off the GL thread, the setup is not touched. The
    // change is recorded instead and applied in step 1 or by the loader's destructor.
    if (defer_setup_update)
        setup_update_pending = true;
    else
        vertex_setup->set_vertex_array(vertices);
}

void Mesh::draw()
{
    const Mesh *bound = current();
    // Drawing while another mesh is current would use that mesh's arrays, so it is refused. No
    // binding, or this mesh's own binding, is accepted.
    if (bound && bound != this)
        throw invalid_operation("Mesh::draw");
    // Use is reported even when rendering is disallowed, before the early return.
    if (ResourceManager *manager = get_manager())
        manager->resource_used(*this);
    if (disallow_rendering)
        return;
    // When no mesh is bound, the arrays are applied with apply(true) for the fixed-function path,
    // unlike bind's apply(false).
    if (!bound)
        vertices.apply(true);
    // The element binding is restored when this object leaves scope, including when a batch
    // throws.
    BindRestore<Buffer> element_binding(index_buffer.get(), ELEMENT_ARRAY_BUFFER);
    // With no winding, any winding test still bound is unbound, so no culling applies.
    if (!winding) {
        WindingTest::unbind();
        for (Batch &b: batches)
            b.draw();
        return;
    }
    winding->bind();
    // The winding is unbound on the normal path and on a throw, then the exception is rethrown.
    try {
        for (Batch &b: batches)
            b.draw();
    } catch (...) {
        WindingTest::unbind();
        throw;
    }
    WindingTest::unbind();
}

void Mesh::draw(Renderer &renderer) const
{
    if (ResourceManager *manager = get_manager())
        manager->resource_used(*this);
    if (disallow_rendering)
        return;
    // The renderer binds the mesh together with its other state, and then draws each batch.
    renderer.set_mesh(this);
    renderer.set_winding_test(winding);
    for (const Batch &b: batches)
        renderer.draw(b);
}

void Mesh::draw_instanced(Renderer &renderer, const VertexSetup &setup, unsigned count) const
{
    // Only a setup built on this mesh's own vertex array is accepted.
    if (setup.get_vertex_array() != &vertices)
        throw std::invalid_argument("Mesh::draw_instanced");
    if (ResourceManager *manager = get_manager())
        manager->resource_used(*this);
    if (disallow_rendering)
        return;
    // A mesh left in the state would be bound in place of the setup.
    renderer.set_mesh(nullptr);
    renderer.set_vertex_setup(&setup);
    renderer.set_winding_test(winding);
    for (const Batch &b: batches)
        renderer.draw_instanced(b, count);
}

void Mesh::bind()
{
    // An unloaded mesh's setup still names the deleted buffers.
    if (dirty && vertex_setup)
        create_buffers();
    if (vertex_setup) {
        if (!set_current(this))
            return;
        vertex_setup->bind();
        // Changed vertices are copied only when there is a vertex buffer. This is where
        // modify_vertex edits reach the GL on the setup path.
        if (vertex_buffer && vertices.is_dirty())
            vertices.update_buffer();
        return;
    }
    // Without a setup, any current mesh is released before the vertex array is applied to generic
    // attributes.
    unbind();
    vertices.apply(false);
}

void Mesh::unbind()
{
    // unbind is static: it releases whichever mesh is current, and it does nothing when none is.
    if (!current())
        return;
    set_current(nullptr);
    VertexSetup::unbind();
}

Resource::AsyncLoader *Mesh::load(IO::Seekable &stream, const Resources *)
{
    // Constructing the loader already prepares the mesh for step 0.
    return new AsyncLoader(*this, stream);
}

std::uint64_t Mesh::get_data_size() const
{
    // Only existing buffers are counted, so a mesh in client memory reports 0 bytes.
    std::uint64_t size = 0;
    if (vertex_buffer)
        size += vertex_buffer->get_size();
    if (index_buffer)
        size += index_buffer->get_size();
    return size;
}

void Mesh::unload()
{
    // A bound setup holds the element binding, which the deleted index
    // buffer would have to give up.
    if (current() == this)
        unbind();
    vertices.clear();
    vertices.use_buffer(nullptr);
    detach_batches();
    batches.clear();
    // dirty is set only when buffers existed, so a mesh that was in client memory stays there
    // after unload.
    if (vertex_buffer || index_buffer)
        dirty = true;
    vertex_buffer.reset();
    index_buffer.reset();
}

Mesh::Loader::Loader(Mesh &mesh) : ObjectLoader(mesh)
{
    add("batch", &Loader::batch);
    add("vertices", &Loader::vertices);
    add("winding", &Loader::winding);
}

void Mesh::Loader::winding(FaceWinding w)
{
    // Any value other than CLOCKWISE selects counterclockwise.
    obj->set_winding(w == CLOCKWISE ? &WindingTest::clockwise() : &WindingTest::counterclockwise());
}

void Mesh::Loader::batch(PrimitiveType type)
{
    // The batch is read into a local first. An empty batch records nothing to check, but it still
    // goes to add_batch.
    Batch batch(type);
    load_sub(batch);
    if (!batch.empty()) {
        // largest keeps get_max_index for the check in finish. source and line stay empty and 0
        // unless the statement is found.
        LoadedBatch &loaded = loaded_batches.emplace_back(LoadedBatch{batch.get_max_index(), std::string(), 0});
        try {
            const DataFile::Statement &statement = get_statement();
            loaded.source = statement.source;
            loaded.line = statement.line;
        } catch (const std::logic_error &) {
            // Read directly: no statement to name.
        }
    }
    obj->add_batch(batch);
}

void Mesh::Loader::finish()
{
    const unsigned n_vertices = obj->get_n_vertices();
    for (const LoadedBatch &b: loaded_batches) {
        // For example, with 4 vertices an index of 3 passes and an index of 4 fails. The first
        // failing batch in statement order is the one that throws.
        if (b.largest < n_vertices)
            continue;
        const std::out_of_range error(format("index %u is not below the vertex count %u", b.largest, n_vertices));
        // With no source there is nothing to locate, so the out_of_range error is thrown on its
        // own.
        if (b.source.empty())
            throw error;
        throw DataFile::data_error(b.source, b.line, error);
    }
}

void Mesh::Loader::vertices(const std::vector<VertexComponent> &components)
{
    if (components.empty())
        throw std::invalid_argument("No vertex components");
    VertexFormat format;
    // The comma operator adds each component to the format in statement order.
    for (VertexComponent c: components)
        format = (format, c);
    // The vertex array takes the new format before the vertex statements are read into it. During
    // an asynchronous load, the setup update is deferred.
    obj->reformat(format);
    load_sub(obj->vertices);
}

Mesh::AsyncLoader::AsyncLoader(Mesh &m, IO::Seekable &s) : mesh(m), stream(s)
{
    // Extension objects test themselves on first use, without a lock and
    // with GL queries: every one that step 0 consults is tested here.
    for (const Extension *e: {&ORV_primitive_restart, &NV_primitive_restart, &ORV_legacy_features, &ARB_multitexture,
                              &ARB_vertex_shader, &ARB_vertex_buffer_object, &ARB_vertex_array_object})
        static_cast<void>(e->get_level());
    // Step 0 re-formats the vertex array, which unbinds it when current.
    if (current() == &mesh)
        Mesh::unbind();
    if (VertexArray::current() == &mesh.vertices)
        VertexArray::unbind();
    // Both flags stay set until the destructor, whichever step the load ends at.
    mesh.disallow_rendering = true;
    mesh.defer_setup_update = true;
    // The buffers are created here, before step 0, so parsing only fills the vertex array and the
    // batches.
    if (mesh.dirty)
        mesh.create_buffers();
}

Mesh::AsyncLoader::~AsyncLoader()
{
    vertex_updater.reset();
    index_updater.reset();
    mesh.defer_setup_update = false;
    // If step 1 never ran, the deferred layout reaches the setup here.
    if (mesh.setup_update_pending && mesh.vertex_setup) {
        mesh.setup_update_pending = false;
        try {
            mesh.vertex_setup->set_vertex_array(mesh.vertices);
        } catch (...) {
            // A failed load leaves an unloaded mesh; the next load sends it.
            mesh.setup_update_pending = true;
        }
    }
    mesh.disallow_rendering = false;
}

bool Mesh::AsyncLoader::process()
{
    // Phases 1 and 3 are odd, so needs_sync runs them on the GL thread, while 0 and 2 run on the
    // loading thread. Returning true ends the load.
    switch (phase) {
    case 0: {
        // Statements parsed here carry the source name "async".
        DataFile::Parser parser(stream, "async");
        Loader loader(mesh);
        loader.load(parser);
        phase = 1;
        // Without buffers there is nothing to map or upload, so phase jumps to 4 and the load
        // ends.
        if (!mesh.vertex_buffer && !mesh.index_buffer) {
            phase = 4;
            return true;
        }
        return false;
    }
    case 1:
        // Step 1 applies any layout deferred during parsing, then ends the deferral, since it now
        // runs on the GL thread.
        if (mesh.setup_update_pending && mesh.vertex_setup) {
            mesh.setup_update_pending = false;
            mesh.vertex_setup->set_vertex_array(mesh.vertices);
        }
        mesh.defer_setup_update = false;
        vertex_updater = mesh.vertices.refresh_async();
        // An updater is requested only from the front batch, because the buffered batches share
        // one index buffer through their chain.
        if (!mesh.batches.empty())
            index_updater = mesh.batches.front().refresh_async();
        phase = 2;
        return false;
    case 2:
        // Step 2 copies the data into the buffers that step 1 prepared.
        if (vertex_updater)
            vertex_updater->upload_data();
        if (index_updater)
            index_updater->upload_data();
        phase = 3;
        return false;
    case 3:
        // Destroying the updaters on the GL thread finishes the upload that step 1 started.
        vertex_updater.reset();
        index_updater.reset();
        phase = 4;
        return true;
    default:
        // Past step 3, each call only advances phase and reports completion.
        ++phase;
        return true;
    }
}

} // namespace Orv::GL
