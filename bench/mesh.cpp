// Loading a ".mesh" text of 200,000 NORMAL3, TEXCOORD2, VERTEX3 vertices and
// one TRIANGLES batch of 600,000 indices into a Mesh with its buffers
// uploaded, synchronously (the loader's steps run one after another) and
// through a ResourceManager (ticking until loaded), against the data-file
// parser reading the same text with a loader that only appends the numbers
// to vectors, plus glBufferData of the same bytes. Each ends with glFinish,
// and each runs once untimed first: whichever ran first would otherwise pay
// for growing the heap and the C library's thresholds for large blocks.
// Needs a display: run under xvfb-run -a -s '-screen 0 1280x720x24'.
#include "datafile/builtin_source.h"
#include "datafile/loader.h"
#include "datafile/parser.h"
#include "gl/extensions/arb_vertex_buffer_object.h"
#include "gl/resource_manager.h"
#include "gl/resources.h"
#include "gl/scene/mesh.h"
#include "gl_screen.h"
#include "io/memory.h"
#include "strings/format.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr unsigned vertex_count = 200000;
constexpr unsigned index_count = 600000;

const std::string &mesh_text()
{
    static const std::string text = [] {
        std::string t = "vertices NORMAL3 TEXCOORD2 VERTEX3\n{\n";
        for (unsigned i = 0; i < vertex_count; ++i) {
            const float f = float(i) * 0.001f;
            t += Orv::format("normal 0 %g 1;\ntexcoord %g %g;\nvertex %g %g 3.5;\n", f, f, 1.0f - f, f, 2.0f * f);
        }
        t += "};\nbatch TRIANGLES\n{\nindices";
        for (unsigned i = 0; i < index_count; ++i)
            t += Orv::format(" %u", (i * 7) % vertex_count);
        t += ";\n};\n";
        return t;
    }();
    return text;
}

using Orv::Bench::screen;

void BM_MeshLoad(benchmark::State &state)
{
    const std::string &text = mesh_text();
    screen();
    const auto run = [&text] {
        Orv::GL::Mesh mesh;
        Orv::IO::Memory in(text.data(), unsigned(text.size()));
        std::unique_ptr<Orv::GL::Resource::AsyncLoader> loader(mesh.load(in, nullptr));
        while (!loader->process()) {
        }
        loader.reset();
        ::glFinish();
        benchmark::DoNotOptimize(mesh.get_data_size());
    };
    run();
    for (auto _: state)
        run();
}

void BM_MeshAsyncLoad(benchmark::State &state)
{
    const std::string &text = mesh_text();
    screen();
    Orv::DataFile::BuiltinSource source;
    source.add_object("big.mesh", text.data(), unsigned(text.size()));
    Orv::GL::Resources resources;
    resources.add_source(source);
    Orv::GL::ResourceManager manager;
    manager.set_loading_policy(Orv::GL::ResourceManager::LOAD_MANUALLY);
    const auto run = [&] {
        Orv::GL::Mesh mesh(&manager);
        manager.set_resource_location(mesh, resources, "big.mesh");
        manager.load_resource(mesh);
        while (!mesh.is_loaded()) {
            // Wanted every frame, as a drawn mesh is: the manager drops
            // loads nobody has asked for lately.
            manager.resource_used(mesh);
            manager.tick();
            std::this_thread::yield();
        }
        ::glFinish();
        benchmark::DoNotOptimize(mesh.get_data_size());
    };
    run();
    for (auto _: state)
        run();
}

// Appends the numbers of the vertex statements.
class VertexPeer: public Orv::DataFile::Loader {
public:
    explicit VertexPeer(std::vector<float> &w) : words(w)
    {
        add("normal", &VertexPeer::three);
        add("vertex", &VertexPeer::three);
        add("texcoord", &VertexPeer::two);
    }

private:
    void three(float x, float y, float z) { words.insert(words.end(), {x, y, z}); }
    void two(float x, float y) { words.insert(words.end(), {x, y}); }

    std::vector<float> &words;
};

class IndexPeer: public Orv::DataFile::Loader {
public:
    explicit IndexPeer(std::vector<unsigned> &i) : indices(i) { add("indices", &IndexPeer::append); }

private:
    void append(const std::vector<unsigned> &list) { indices.insert(indices.end(), list.begin(), list.end()); }

    std::vector<unsigned> &indices;
};

class MeshPeer: public Orv::DataFile::Loader {
public:
    MeshPeer()
    {
        add("vertices", &MeshPeer::vertices);
        add("batch", &MeshPeer::batch);
    }

    std::vector<float> words;
    std::vector<unsigned> indices;

private:
    void vertices(const std::vector<Orv::GL::VertexComponent> &)
    {
        VertexPeer sub(words);
        load_sub_with(sub);
    }
    void batch(Orv::GL::PrimitiveType)
    {
        IndexPeer sub(indices);
        load_sub_with(sub);
    }
};

void BM_ParserAndBareCalls(benchmark::State &state)
{
    const std::string &text = mesh_text();
    screen();
    if (!Orv::GL::ARB_vertex_buffer_object) {
        state.SkipWithError("no buffer objects");
        return;
    }
    const auto run = [&text] {
        Orv::IO::Memory in(text.data(), unsigned(text.size()));
        Orv::DataFile::Parser parser(in, "peer");
        MeshPeer peer;
        peer.load(parser);
        GLuint ids[2];
        Orv::GL::glGenBuffers(2, ids);
        Orv::GL::glBindBuffer(GL_ARRAY_BUFFER, ids[0]);
        Orv::GL::glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(peer.words.size() * sizeof(float)), peer.words.data(),
                              GL_STATIC_DRAW);
        Orv::GL::glBindBuffer(GL_ARRAY_BUFFER, 0);
        Orv::GL::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ids[1]);
        Orv::GL::glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(peer.indices.size() * sizeof(unsigned)),
                              peer.indices.data(), GL_STATIC_DRAW);
        Orv::GL::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        ::glFinish();
        Orv::GL::glDeleteBuffers(2, ids);
    };
    run();
    for (auto _: state)
        run();
}

BENCHMARK(BM_MeshLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MeshAsyncLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParserAndBareCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
