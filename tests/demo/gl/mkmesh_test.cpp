// The mkmesh tool: each shape loaded back through the mesh loader (counts,
// extents, normals and the winding they imply), the object file it writes
// beside a mesh, the same bytes for the same arguments, and the usage
// errors.

#include "gl_harness.h"

#include "datafile/builtin_source.h"
#include "datafile/directory_source.h"
#include "datafile/load.h"
#include "gl/resources.h"
#include "gl/scene/mesh.h"
#include "gl/scene/object.h"
#include "gl/vertex_format.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using MkMesh = Testing::GLTest;
using Vec = std::array<float, 3>;

// A scratch folder removed with the object.
class Scratch {
public:
    // mkdtemp replaces the Xs in the writable buffer in place and creates the folder. On failure,
    // path is left empty, and tests assert against that.
    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "mkmesh.XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    // Removes the tree only if a folder was made, so an empty path never reaches remove_all.
    ~Scratch()
    {
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
    // Joins a file name under the folder, for example "stderr.txt".
    std::string operator/(const std::string &name) const { return path + "/" + name; }

    std::string path;
};

// The tool's exit status and everything it wrote to stderr.
struct Outcome {
    int status;
    std::string error;
};

// Runs mkmesh with the arguments (a shell word list) in the folder.
Outcome mkmesh(const Scratch &dir, const std::string &args)
{
    // The cd makes relative output names land in the scratch folder. The arguments are pasted
    // unquoted so the shell splits them, while quoted names such as 'Amiga ball.mesh' stay one
    // word. stderr goes to a file that is read back below.
    const std::string command = "cd '" + dir.path + "' && '" ORV_MKMESH "' " + args + " 2>stderr.txt";
    const int raw = std::system(command.c_str());
    std::ifstream in(dir / "stderr.txt");
    std::stringstream error;
    error << in.rdbuf();
    // A process that did not exit normally, for example one killed by a signal, reports -1, which
    // matches neither 0 nor 1.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, error.str()};
}

// Reads the whole file in binary mode so byte comparisons are exact.
std::string read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fields in the order vertices_of fills them, not in the mesh's layout order.
struct Vertex {
    Vec normal;
    Vec position;
    float s, t;
};

Vec sub(const Vec &a, const Vec &b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

Vec cross(const Vec &a, const Vec &b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float dot(const Vec &a, const Vec &b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

float length(const Vec &a)
{
    return std::sqrt(dot(a, a));
}

// Assumes the layout NORMAL3, TEXCOORD2, VERTEX3, which the test asserts first. Floats 0-2 are the
// normal, 3-4 the texture coordinates and 5-7 the position. The stride counts floats, since it is
// added to a float pointer, so with stride 8 vertex 2 starts at float 16.
std::vector<Vertex> vertices_of(const Mesh &mesh)
{
    const VertexArray &array = mesh.get_vertices();
    const unsigned stride = array.get_stride();
    std::vector<Vertex> out;
    for (unsigned i = 0; i < mesh.get_n_vertices(); ++i) {
        const float *v = array.get_data() + std::size_t(i) * stride;
        out.push_back({{v[0], v[1], v[2]}, {v[5], v[6], v[7]}, v[3], v[4]});
    }
    return out;
}

// The expected vertex and triangle counts and the bounding box of one mkmesh command line.
struct Shape {
    const char *args;
    unsigned vertices;
    unsigned triangles;
    Vec low, high;
    // How a vertex's normal follows from its position, or null for face
    // normals along one axis.
    Vec (*normal)(const Vec &p);
};

// The unit direction from the z axis in the xy plane. For example, (0.5, 0, z) gives (1, 0, 0).
Vec radial(const Vec &p)
{
    const float r = std::hypot(p[0], p[1]);
    return {p[0] / r, p[1] / r, 0};
}

// The unit direction from the origin, for example (0, 2, 0) gives (0, 1, 0).
Vec spherical(const Vec &p)
{
    const float r = length(p);
    return {p[0] / r, p[1] / r, p[2] / r};
}

// The panel "curved 2 1 0.5 8": an arc of radius 1.25 about (0, y, -0.75).
Vec bowed(const Vec &p)
{
    // At (0, y, 0.5) this gives (0, 0, 1). At the edge (1, y, 0) it gives (0.8, 0, 0.6), whose
    // length is 1.
    return {p[0] / 1.25f, 0, (p[2] + 0.75f) / 1.25f};
}

TEST_F(MkMesh, ShapesLoadWithTheirCountsExtentsAndNormals)
{
    // Worked counts: bevel_box has 24 + 48 + 24 = 96 vertices and 12 + 24 + 8 = 44 triangles. The
    // sphere has 7 by 13 = 91 vertices and 12 by 10 = 120 triangles.
    const Shape shapes[] = {
        {"box 2 4 6", 24, 12, {-1, -2, -3}, {1, 2, 3}, nullptr},
        {"plane 3 5", 4, 2, {-1.5f, -2.5f, 0}, {1.5f, 2.5f, 0}, nullptr},
        // 6 faces and 12 edge strips of 4 vertices, 8 corners of 3.
        {"bevel_box 2 4 6 0.5", 6 * 4 + 12 * 4 + 8 * 3, 6 * 2 + 12 * 2 + 8, {-1, -2, -3}, {1, 2, 3}, nullptr},
        // Two per column.
        {"curved 2 1 0.5 8", 2 * 9, 2 * 8, {-1, -0.5f, 0}, {1, 0.5f, 0.5f}, &bowed},
        // Sides: two per column with the seam twice; caps: a centre and N.
        {"cylinder 0.5 2 8", 4 * 8 + 4, 4 * 8, {-0.5f, -0.5f, -1}, {0.5f, 0.5f, 1}, &radial},
        // (RINGS + 1)(N + 1) vertices; one triangle per segment at a pole.
        {"sphere 2 6 12", 7 * 13, 12 * (2 * 6 - 2), {-2, -2, -2}, {2, 2, 2}, &spherical},
    };
    Scratch dir;
    // Without a folder, every later path would be wrong.
    ASSERT_FALSE(dir.path.empty());
    for (const Shape &shape: shapes) {
        SCOPED_TRACE(shape.args);
        // Each shape overwrites the same file.
        const Outcome run = mkmesh(dir, std::string(shape.args) + " -o shape.mesh");
        ASSERT_EQ(run.status, 0) << run.error;

        Mesh mesh;
        DataFile::load(mesh, dir / "shape.mesh");
        const VertexFormat &format = mesh.get_vertices().get_format();
        // Checked before vertices_of, which reads floats by this layout.
        ASSERT_EQ(format.size(), 3u);
        EXPECT_EQ(format[0], NORMAL3);
        EXPECT_EQ(format[1], TEXCOORD2);
        EXPECT_EQ(format[2], VERTEX3);
        ASSERT_EQ(mesh.get_n_vertices(), shape.vertices);
        // A single TRIANGLES batch, so indices come three per triangle.
        ASSERT_EQ(mesh.get_batches().size(), 1u);
        const Batch &batch = mesh.get_batches().front();
        EXPECT_EQ(batch.get_type(), TRIANGLES);
        ASSERT_EQ(batch.size(), 3 * shape.triangles);

        const std::vector<Vertex> vertices = vertices_of(mesh);
        // Extents start from the first vertex rather than from infinities.
        Vec low = vertices[0].position, high = low;
        for (const Vertex &v: vertices) {
            for (int i = 0; i < 3; ++i) {
                low[i] = std::min(low[i], v.position[i]);
                high[i] = std::max(high[i], v.position[i]);
            }
            EXPECT_NEAR(length(v.normal), 1, 1e-5);
            EXPECT_TRUE(v.s >= 0 && v.s <= 1 && v.t >= 0 && v.t <= 1);
            // Side vertices of a cylinder point away from the axis, those
            // on a sphere's equator away from the centre, all of a curved
            // panel's away from its arc's centre.
            if (shape.normal && (std::fabs(v.normal[2]) < 1e-6f || shape.normal == &bowed)) {
                const Vec expected = shape.normal(v.position);
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(v.normal[i], expected[i], 1e-4);
            }
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(low[i], shape.low[i], 1e-5);
            EXPECT_NEAR(high[i], shape.high[i], 1e-5);
        }

        // Counter-clockwise seen from outside: each triangle's face normal
        // points the way its vertex normals do, and a box's faces are flat.
        for (unsigned k = 0; k < batch.size(); k += 3) {
            const Vertex &a = vertices[batch.get_index(k)];
            const Vertex &b = vertices[batch.get_index(k + 1)];
            const Vertex &c = vertices[batch.get_index(k + 2)];
            const Vec face = cross(sub(b.position, a.position), sub(c.position, a.position));
            // Stops this shape at the first zero-area triangle, because the unit normal below
            // divides by the length.
            ASSERT_GT(length(face), 0) << "a degenerate triangle at index " << k;
            for (const Vertex *v: {&a, &b, &c})
                EXPECT_GT(dot(face, v->normal), 0) << "triangle at index " << k;
            // Flat-shaded shapes only: the normalised face normal must equal the vertex normal.
            if (!shape.normal) {
                const Vec unit = {face[0] / length(face), face[1] / length(face), face[2] / length(face)};
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(unit[i], a.normal[i], 1e-5);
            }
        }
    }
}

// A unit box has its faces at 0.5 from the centre, stored as four vertices per face.
TEST_F(MkMesh, BoxFacesPointAlongTheSixAxes)
{
    Scratch dir;
    ASSERT_EQ(mkmesh(dir, "box 1 1 1 -o box.mesh").status, 0);
    Mesh mesh;
    DataFile::load(mesh, dir / "box.mesh");
    const std::vector<Vertex> vertices = vertices_of(mesh);
    std::vector<Vec> normals;
    for (unsigned i = 0; i < vertices.size(); i += 4) {
        for (unsigned k = 1; k < 4; ++k)
            EXPECT_EQ(vertices[i + k].normal, vertices[i].normal) << "face " << i / 4;
        // The face lies where its normal points.
        for (unsigned k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(dot(vertices[i + k].position, vertices[i].normal), 0.5f);
        normals.push_back(vertices[i].normal);
    }
    // std::array sorts lexicographically, so the six normals must come out exactly in the order of
    // axes.
    std::sort(normals.begin(), normals.end());
    const std::vector<Vec> axes = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    EXPECT_EQ(normals, axes);
}

// The object file takes the mesh's name with ".object" and refers to the mesh and the technique by
// name.
TEST_F(MkMesh, ObjectNamesTheMeshAndTechnique)
{
    Scratch dir;
    // (4 + 1) rings by (8 + 1) segments gives the 45 vertices checked below.
    const Outcome run = mkmesh(dir, "sphere 1 4 8 -o 'Amiga ball.mesh' --object plain.tech");
    ASSERT_EQ(run.status, 0) << run.error;

    const std::string technique = "pass \"\" { };";
    DataFile::BuiltinSource builtins;
    // mkmesh only names the technique, so the test supplies it from memory.
    builtins.add_object("plain.tech", technique.data(), static_cast<unsigned>(technique.size()));
    DataFile::DirectorySource files;
    files.add_directory(FS::Path(dir.path), false);
    Resources resources;
    resources.add_source(builtins);
    resources.add_source(files);
    const Object &object = *resources.get<Object>("Amiga ball.object");
    ASSERT_NE(object.get_mesh(0), nullptr);
    EXPECT_EQ(object.get_mesh(0), resources.get<Mesh>("Amiga ball.mesh"));
    EXPECT_EQ(object.get_technique(0), resources.get<Technique>("plain.tech"));
    EXPECT_EQ(object.get_mesh(0)->get_n_vertices(), 5u * 9u);
    // Every vertex lies at radius 1, so the bounding sphere is at least that, allowing for
    // rounding.
    EXPECT_GE(object.get_bounding_sphere()->radius, 1 - 1e-4);
}

// Swapping the order of -o and --object must not change the mesh bytes.
TEST_F(MkMesh, SameArgumentsGiveTheSameBytes)
{
    Scratch dir;
    for (const char *args: {"cylinder 1.5 3 24", "sphere 0.75 16 32", "box 0.1 0.2 0.3", "plane 10 12"}) {
        SCOPED_TRACE(args);
        ASSERT_EQ(mkmesh(dir, std::string(args) + " -o a.mesh --object x.tech").status, 0);
        ASSERT_EQ(mkmesh(dir, std::string(args) + " --object x.tech -o b.mesh").status, 0);
        const std::string first = read(dir / "a.mesh");
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(first, read(dir / "b.mesh"));
        const std::string object = read(dir / "a.object");
        // The object names the mesh by its bare file name and the technique exactly as given.
        EXPECT_NE(object.find("mesh \"a.mesh\";\ntechnique \"x.tech\";\n"), std::string::npos) << object;
    }
}

TEST_F(MkMesh, BadArgumentsExitWithTheUsage)
{
    // Cases include a missing shape or -o, wrong argument counts, zero, non-numeric or NaN sizes,
    // out-of-range counts, an unknown shape, a wrong extension, --object without a value, and an
    // unknown option.
    const char *const cases[] = {
        "",
        "box 1 2 3",
        "box 1 2 -o a.mesh",
        "box 1 2 3 4 -o a.mesh",
        "box 1 0 3 -o a.mesh",
        "box 1 x 3 -o a.mesh",
        "box 1 nan 3 -o a.mesh",
        "plane 1 -o a.mesh",
        "cylinder 1 1 2 -o a.mesh",
        "cylinder 1 1 2.5 -o a.mesh",
        "sphere 1 1 8 -o a.mesh",
        "sphere 1 4 100000 -o a.mesh",
        "cone 1 2 -o a.mesh",
        "bevel_box 1 2 3 0.5 -o a.mesh",
        "bevel_box 1 2 3 -o a.mesh",
        "curved 1 1 0.5 8 -o a.mesh",
        "curved 1 1 0.2 0 -o a.mesh",
        "box 1 2 3 -o a.obj",
        "box 1 2 3 -o a.mesh --object",
        "box 1 2 3 -o a.mesh --shading flat",
    };
    Scratch dir;
    for (const char *args: cases) {
        const Outcome run = mkmesh(dir, args);
        EXPECT_EQ(run.status, 1) << args;
        EXPECT_NE(run.error.find("usage: mkmesh SHAPE ARGS... -o FILE.mesh [--object TECH]\n"), std::string::npos)
            << args << ": " << run.error;
        // Checked after every case, so no refused command leaves a mesh behind for a later case to
        // hide.
        EXPECT_FALSE(std::filesystem::exists(dir / "a.mesh")) << args;
    }
}

} // namespace
} // namespace Orv::GL
