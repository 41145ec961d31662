#pragma once
// One vertex array and its index batches: the vertices in one vertex
// buffer, every buffered batch chained in one index buffer, and one vertex
// setup over both when the context has vertex array objects.
//
// Owns its vertices, batches, buffers and vertex setup. The buffers wait to
// be created ("dirty") until the first add_batch, use_buffers(true) or the
// construction of an asynchronous loader; without
// GL_ARB_vertex_buffer_object, or after use_buffers(false), the mesh draws
// from client memory and has neither buffers nor a vertex setup.
//
// bind makes the mesh current (Bindable<Mesh>): with a vertex setup it binds
// the setup once and uploads changed vertices; without one it applies the
// vertex array to generic attributes. Drawing through a renderer lets it
// bind the mesh with the rest of its state; draw () is the path without a
// renderer and needs a compatibility context for its fixed-function arrays. With a
// resource manager every draw reports its use, and a mesh that an
// asynchronous loader is filling draws nothing.
//
// GL thread only, but for steps 0 and 2 of an AsyncLoader. Errors:
// invalid_operation "Mesh::draw" when another mesh is current; what the
// vertex array, batches and buffers throw.

#include "datafile/object_loader.h"
#include "gl/batch.h"
#include "gl/bindable.h"
#include "gl/bufferable.h"
#include "gl/primitive_type.h"
#include "gl/render/winding_test.h"
#include "gl/resource.h"
#include "gl/vertex_array.h"
#include "gl/vertex_format.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Orv::GL {

class Buffer;
class Renderer;
class ResourceManager;
class VertexSetup;

class Mesh: public Bindable<Mesh>, public Resource {
public:
    class Loader;
    class AsyncLoader;

    // VERTEX3 vertices. With a manager, the mesh registers with it.
    explicit Mesh(ResourceManager *manager = nullptr);
    explicit Mesh(const VertexFormat &format, ResourceManager *manager = nullptr);
    ~Mesh() override;

    // Drops every vertex and batch; the buffers stay.
    void clear();
    // Appends the indices to the last batch when it takes the type, else a
    // copy of the batch after it.
    void add_batch(const Batch &batch);

    const VertexArray &get_vertices() const { return vertices; }
    // The batches keep their addresses while the mesh lives.
    const std::deque<Batch> &get_batches() const { return batches; }
    const Buffer *get_vertex_buffer() const { return vertex_buffer.get(); }
    const Buffer *get_index_buffer() const { return index_buffer.get(); }
    const VertexSetup *get_vertex_setup() const { return vertex_setup.get(); }
    unsigned get_n_vertices() const;
    // Vertex i for editing; uploaded at the next bind or draw.
    float *modify_vertex(unsigned i);
    // One of the shared WindingTest::clockwise and counterclockwise, or
    // null for no culling.
    void set_winding(const WindingTest *w) { winding = w; }
    const WindingTest *get_winding() const { return winding; }

    // true creates the buffers now; false moves everything to client
    // memory for good, deleting the buffers and the vertex setup.
    void use_buffers(bool use);

    // Every batch through the renderer, under the mesh's winding.
    void draw(Renderer &renderer) const;
    // Every batch count times through a setup that pairs the mesh's
    // vertices with per-instance data; std::invalid_argument
    // "Mesh::draw_instanced" when the setup is built on other vertices.
    void draw_instanced(Renderer &renderer, const VertexSetup &setup, unsigned count) const;

    // Draws every batch through the fixed-function arrays under the
    // mesh's winding; the element binding is restored and the winding
    // unbound afterwards, also when a batch throws.
    void draw();

    void bind();
    static void unbind();

    int get_load_priority() const override { return 1; }
    // A loader of the ".mesh" text in the stream; the collection is unused.
    Resource::AsyncLoader *load(IO::Seekable &stream, const Resources *collection) override;
    // The bytes of both buffers.
    std::uint64_t get_data_size() const override;
    // Drops vertices, batches and both buffers; the next load creates the
    // buffers again. The vertex setup stays.
    void unload() override;

private:
    // Appends to the vertices in place, and its primitives through
    // add_primitive.
    friend class MeshBuilder;

    // add_batch of a batch of that type holding the indices.
    void add_primitive(PrimitiveType type, const std::vector<unsigned> &indices);
    // append (Batch&) onto the last batch when it takes the type, else onto
    // a new one.
    template<class F>
    void add_indices(PrimitiveType type, const F &append);

    void create_buffers();
    // Takes the format of a "vertices" statement.
    void reformat(const VertexFormat &format);
    void detach_batches();

    VertexArray vertices;
    // A deque keeps the addresses that the buffer chain links.
    std::deque<Batch> batches;
    std::unique_ptr<Buffer> vertex_buffer;
    std::unique_ptr<Buffer> index_buffer;
    std::unique_ptr<VertexSetup> vertex_setup;
    bool dirty;
    bool disallow_rendering = false;
    const WindingTest *winding = nullptr;
    // While a loader's step 0 may run off the GL thread, a new vertex
    // layout waits for step 1 to reach the vertex setup.
    bool defer_setup_update = false;
    bool setup_update_pending = false;
};

// ".mesh" statements: "batch" with a PrimitiveType and "indices" inside,
// "vertices" with VertexComponents and vertex statements inside, "winding"
// with CLOCKWISE or COUNTERCLOCKWISE.
// std::invalid_argument "No vertex components" for "vertices" alone. Once
// the whole input is read, a batch statement with an index at or past the
// mesh's vertex count is refused with a data_error at its line (the driver
// would read past the vertex buffer): std::out_of_range "index 4 is not
// below the vertex count 4".
class Mesh::Loader: public DataFile::ObjectLoader<Mesh> {
public:
    explicit Loader(Mesh &mesh);

    void finish() override;

private:
    // A batch statement's largest index and where it stands; no source on
    // the binary form's direct path.
    struct LoadedBatch {
        unsigned largest;
        std::string source;
        int line;
    };

    void batch(PrimitiveType type);
    void vertices(const std::vector<VertexComponent> &components);
    void winding(FaceWinding w);

    // Vertices may follow the batches, so indices are checked at the end.
    std::vector<LoadedBatch> loaded_batches;
};

// Loads a mesh in four steps: 0 parses on the loading thread, 1 maps the
// buffers on the GL thread, 2 copies into them on the loading thread, 3
// unmaps on the GL thread. Step 0 makes no GL call: the constructor tests
// every extension that parsing consults and leaves neither the mesh nor its
// vertex array current. Without buffers the load ends after step 0. The
// mesh draws nothing from construction to destruction.
class Mesh::AsyncLoader: public Resource::AsyncLoader {
public:
    AsyncLoader(Mesh &mesh, IO::Seekable &stream);
    ~AsyncLoader() override;

    bool needs_sync() const override { return phase % 2 == 1; }
    bool process() override;

private:
    Mesh &mesh;
    IO::Seekable &stream;
    std::unique_ptr<Bufferable::AsyncUpdater> vertex_updater;
    std::unique_ptr<Bufferable::AsyncUpdater> index_updater;
    int phase = 0;
};

} // namespace Orv::GL
