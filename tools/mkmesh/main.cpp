// mkmesh SHAPE ARGS... -o FILE.mesh [--object TECH]
//
// Writes a simple shape as a mesh file: vertices NORMAL3 TEXCOORD2 VERTEX3,
// one TRIANGLES batch, every face wound counter-clockwise seen from
// outside. Shapes, centred on the origin with z as their axis:
//   box W H D          W along x, H along y, D along z; 6 faces of 4
//                      vertices with face normals, texcoords 0-1 per face
//                      (t up the z axis on the four side faces)
//   bevel_box W H D B  the box with its edges and corners cut off B deep:
//                      6 faces, 12 edge strips and 8 corner triangles, all
//                      with face normals
//   curved W H B N     a panel W wide (x) and H high (y) bowed B towards
//                      +z along a circular arc of N columns; s runs 0-1
//                      across x, t up y, smooth normals
//   plane W D          W along x, D along y, facing +z
//   cylinder R H N     N segments, smooth sides, flat caps
//   sphere R RINGS N   UV sphere of RINGS bands and N segments, u around z
//                      and v from the -z pole to the +z one
// --object TECH also writes FILE.object naming the mesh (by its base name)
// and the technique. The same arguments give the same bytes. Bad arguments
// exit with status 1 and the usage line, failed writes with 1 and the file.

#include "core/exceptions.h"
#include "core/getopt.h"
#include "io/console.h"
#include "io/file.h"
#include "io/print.h"
#include "strings/format.h"
#include "strings/lexical.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Orv;

const char usage_text[] = "usage: mkmesh SHAPE ARGS... -o FILE.mesh [--object TECH]\n"
                          "  box W H D | bevel_box W H D B | plane W D | curved W H B N |\n"
                          "  cylinder R H N | sphere R RINGS N\n";

// Counts of segments and rings, up to a size a scene could draw.
const unsigned max_count = 1024;

struct Options {
    std::string shape;
    std::vector<std::string> args;
    std::string output;
    std::string technique;
    bool object = false;
};

struct Vertex {
    double normal[3];
    double texcoord[2];
    double position[3];
};

struct Shape {
    std::vector<Vertex> vertices;
    std::vector<unsigned> indices;
};

class usage: public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

double length(const std::string &text)
{
    double value = 0;
    try {
        value = lexical_cast<double>(text);
    } catch (const std::exception &) {
        throw usage(format("'%s' is not a number", text));
    }
    if (!(value > 0) || !std::isfinite(value))
        throw usage(format("'%s' is not a positive size", text));
    return value;
}

unsigned count(const std::string &text, unsigned least)
{
    unsigned value = 0;
    try {
        value = lexical_cast<unsigned>(text);
    } catch (const std::exception &) {
        throw usage(format("'%s' is not a whole number", text));
    }
    if (value < least || value > max_count)
        throw usage(format("'%s' is not a count from %d to %d", text, least, max_count));
    return value;
}

// A quad of corners c ± a ± b, counter-clockwise seen from a × b.
void add_face(Shape &s, const double (&n)[3], const double (&c)[3], const double (&a)[3], const double (&b)[3])
{
    const unsigned first = static_cast<unsigned>(s.vertices.size());
    const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto &k: corners) {
        Vertex v = {{n[0], n[1], n[2]}, {(k[0] + 1) / 2, (k[1] + 1) / 2}, {}};
        for (int i = 0; i < 3; ++i)
            v.position[i] = c[i] + k[0] * a[i] + k[1] * b[i];
        s.vertices.push_back(v);
    }
    s.indices.insert(s.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

// The six faces of a box, each `outer` from the centre along its normal and
// reaching `inner` along the others (both the half-sides for a plain box):
// normal, centre, s half-axis, t half-axis, so that pictures stand up.
void add_box_faces(Shape &s, const double (&o)[3], const double (&i)[3])
{
    add_face(s, {1, 0, 0}, {o[0], 0, 0}, {0, i[1], 0}, {0, 0, i[2]});
    add_face(s, {-1, 0, 0}, {-o[0], 0, 0}, {0, -i[1], 0}, {0, 0, i[2]});
    add_face(s, {0, 1, 0}, {0, o[1], 0}, {-i[0], 0, 0}, {0, 0, i[2]});
    add_face(s, {0, -1, 0}, {0, -o[1], 0}, {i[0], 0, 0}, {0, 0, i[2]});
    add_face(s, {0, 0, 1}, {0, 0, o[2]}, {i[0], 0, 0}, {0, i[1], 0});
    add_face(s, {0, 0, -1}, {0, 0, -o[2]}, {i[0], 0, 0}, {0, -i[1], 0});
}

Shape box(double w, double h, double d)
{
    const double half[3] = {w / 2, h / 2, d / 2};
    Shape s;
    add_box_faces(s, half, half);
    return s;
}

double dot3(const double (&a)[3], const double (&b)[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void cross3(const double (&a)[3], const double (&b)[3], double (&out)[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// As add_face, with the t half-axis turned round when a × b points away
// from the normal.
void add_facing(Shape &s, const double (&n)[3], const double (&c)[3], const double (&a)[3], double (&b)[3])
{
    double ab[3];
    cross3(a, b, ab);
    if (dot3(ab, n) < 0)
        for (double &v: b)
            v = -v;
    add_face(s, n, c, a, b);
}

Shape bevel_box(double w, double h, double d, double bevel)
{
    const double outer[3] = {w / 2, h / 2, d / 2};
    const double inner[3] = {outer[0] - bevel, outer[1] - bevel, outer[2] - bevel};
    Shape s;
    add_box_faces(s, outer, inner);
    // The edge strips: between the faces of axes i and j, along axis k.
    for (int i = 0; i < 3; ++i) {
        for (int j = i + 1; j < 3; ++j) {
            const int k = 3 - i - j;
            for (const double si: {1.0, -1.0}) {
                for (const double sj: {1.0, -1.0}) {
                    double n[3] = {0, 0, 0}, c[3] = {0, 0, 0}, a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
                    n[i] = si * std::numbers::sqrt2 / 2;
                    n[j] = sj * std::numbers::sqrt2 / 2;
                    c[i] = si * (outer[i] + inner[i]) / 2;
                    c[j] = sj * (outer[j] + inner[j]) / 2;
                    a[i] = si * bevel / 2;
                    a[j] = -sj * bevel / 2;
                    b[k] = inner[k];
                    add_facing(s, n, c, a, b);
                }
            }
        }
    }
    // The corner triangles.
    for (const double sx: {1.0, -1.0}) {
        for (const double sy: {1.0, -1.0}) {
            for (const double sz: {1.0, -1.0}) {
                const double sign[3] = {sx, sy, sz};
                const double n[3] = {sx / std::numbers::sqrt3, sy / std::numbers::sqrt3, sz / std::numbers::sqrt3};
                Vertex corner[3];
                for (int i = 0; i < 3; ++i) {
                    for (int k = 0; k < 3; ++k) {
                        corner[i].normal[k] = n[k];
                        corner[i].position[k] = sign[k] * (k == i ? outer[k] : inner[k]);
                    }
                    corner[i].texcoord[0] = i == 1 ? 1 : 0;
                    corner[i].texcoord[1] = i == 2 ? 1 : 0;
                }
                double e1[3], e2[3], face[3];
                for (int k = 0; k < 3; ++k) {
                    e1[k] = corner[1].position[k] - corner[0].position[k];
                    e2[k] = corner[2].position[k] - corner[0].position[k];
                }
                cross3(e1, e2, face);
                const unsigned first = static_cast<unsigned>(s.vertices.size());
                s.vertices.insert(s.vertices.end(), corner, corner + 3);
                if (dot3(face, n) > 0)
                    s.indices.insert(s.indices.end(), {first, first + 1, first + 2});
                else
                    s.indices.insert(s.indices.end(), {first, first + 2, first + 1});
            }
        }
    }
    return s;
}

// A bowed panel: the arc through the panel's two side edges (at z = 0) and
// its middle (at z = B), seen from +z.
Shape curved(double w, double h, double bow, unsigned n)
{
    if (!(bow < w / 2))
        throw usage("The bow must be less than half the width");
    const double radius = (w * w / 4 + bow * bow) / (2 * bow);
    const double half_angle = std::asin(w / 2 / radius);
    Shape s;
    for (unsigned j = 0; j <= n; ++j) {
        const double u = double(j) / n;
        const double angle = (2 * u - 1) * half_angle;
        const double sn = std::sin(angle), c = std::cos(angle);
        const double x = radius * sn, z = radius * c - (radius - bow);
        s.vertices.push_back({{sn, 0, c}, {u, 0}, {x, -h / 2, z}});
        s.vertices.push_back({{sn, 0, c}, {u, 1}, {x, h / 2, z}});
    }
    for (unsigned j = 0; j < n; ++j) {
        const unsigned b0 = 2 * j, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        s.indices.insert(s.indices.end(), {b0, b1, t1, b0, t1, t0});
    }
    return s;
}

Shape plane(double w, double d)
{
    Shape s;
    add_face(s, {0, 0, 1}, {0, 0, 0}, {w / 2, 0, 0}, {0, d / 2, 0});
    return s;
}

Shape cylinder(double r, double h, unsigned n)
{
    Shape s;
    const double z = h / 2;
    // The sides: a bottom and a top vertex per column, the seam twice.
    for (unsigned j = 0; j <= n; ++j) {
        const double phi = 2 * std::numbers::pi * j / n;
        const double c = std::cos(phi), sn = std::sin(phi);
        const double u = double(j) / n;
        s.vertices.push_back({{c, sn, 0}, {u, 0}, {r * c, r * sn, -z}});
        s.vertices.push_back({{c, sn, 0}, {u, 1}, {r * c, r * sn, z}});
    }
    for (unsigned j = 0; j < n; ++j) {
        const unsigned b0 = 2 * j, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        s.indices.insert(s.indices.end(), {b0, b1, t1, b0, t1, t0});
    }
    // The caps: a centre and a ring each.
    for (const double side: {1.0, -1.0}) {
        const unsigned centre = static_cast<unsigned>(s.vertices.size());
        s.vertices.push_back({{0, 0, side}, {0.5, 0.5}, {0, 0, side * z}});
        for (unsigned j = 0; j < n; ++j) {
            const double phi = 2 * std::numbers::pi * j / n;
            const double c = std::cos(phi), sn = std::sin(phi);
            s.vertices.push_back({{0, 0, side}, {0.5 + 0.5 * c, 0.5 + 0.5 * side * sn}, {r * c, r * sn, side * z}});
        }
        for (unsigned j = 0; j < n; ++j) {
            const unsigned a = centre + 1 + j, b = centre + 1 + (j + 1) % n;
            if (side > 0)
                s.indices.insert(s.indices.end(), {centre, a, b});
            else
                s.indices.insert(s.indices.end(), {centre, b, a});
        }
    }
    return s;
}

Shape sphere(double r, unsigned rings, unsigned n)
{
    Shape s;
    for (unsigned i = 0; i <= rings; ++i) {
        const double theta = std::numbers::pi * i / rings;
        const double z = -std::cos(theta), ring = std::sin(theta);
        for (unsigned j = 0; j <= n; ++j) {
            const double phi = 2 * std::numbers::pi * j / n;
            const double nx = ring * std::cos(phi), ny = ring * std::sin(phi);
            s.vertices.push_back({{nx, ny, z}, {double(j) / n, double(i) / rings}, {r * nx, r * ny, r * z}});
        }
    }
    // The bands at the poles meet in a point: one triangle per segment.
    const auto at = [n](unsigned i, unsigned j) { return i * (n + 1) + j; };
    for (unsigned i = 0; i < rings; ++i) {
        for (unsigned j = 0; j < n; ++j) {
            if (i > 0)
                s.indices.insert(s.indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1)});
            if (i + 1 < rings)
                s.indices.insert(s.indices.end(), {at(i, j), at(i + 1, j + 1), at(i + 1, j)});
        }
    }
    return s;
}

Shape make_shape(const Options &o)
{
    const auto expect = [&o](std::size_t n) {
        if (o.args.size() != n)
            throw usage(format("%s takes %d numbers", o.shape, static_cast<unsigned>(n)));
    };
    if (o.shape == "box") {
        expect(3);
        return box(length(o.args[0]), length(o.args[1]), length(o.args[2]));
    }
    if (o.shape == "bevel_box") {
        expect(4);
        const double w = length(o.args[0]), h = length(o.args[1]), d = length(o.args[2]);
        const double bevel = length(o.args[3]);
        if (!(2 * bevel < std::min({w, h, d})))
            throw usage("The bevel must be less than half the smallest side");
        return bevel_box(w, h, d, bevel);
    }
    if (o.shape == "curved") {
        expect(4);
        return curved(length(o.args[0]), length(o.args[1]), length(o.args[2]), count(o.args[3], 1));
    }
    if (o.shape == "plane") {
        expect(2);
        return plane(length(o.args[0]), length(o.args[1]));
    }
    if (o.shape == "cylinder") {
        expect(3);
        return cylinder(length(o.args[0]), length(o.args[1]), count(o.args[2], 3));
    }
    if (o.shape == "sphere") {
        expect(3);
        return sphere(length(o.args[0]), count(o.args[1], 2), count(o.args[2], 3));
    }
    throw usage(format("Unknown shape '%s'", o.shape));
}

// Six significant digits, without the sine and cosine noise around zero.
std::string number(double value)
{
    if (std::fabs(value) < 1e-9)
        value = 0;
    return format("%.6g", value);
}

std::string mesh_text(const Shape &s, const std::string &comment)
{
    std::string text = comment + "vertices NORMAL3 TEXCOORD2 VERTEX3\n{\n";
    for (const Vertex &v: s.vertices) {
        text += format("\tnormal %s %s %s; texcoord %s %s; vertex %s %s %s;\n", number(v.normal[0]),
                       number(v.normal[1]), number(v.normal[2]), number(v.texcoord[0]), number(v.texcoord[1]),
                       number(v.position[0]), number(v.position[1]), number(v.position[2]));
    }
    text += "};\nbatch TRIANGLES\n{\n";
    for (std::size_t i = 0; i < s.indices.size(); i += 24) {
        text += "\tindices";
        for (std::size_t k = i; k < i + 24 && k < s.indices.size(); ++k)
            text += format(" %d", s.indices[k]);
        text += ";\n";
    }
    return text + "};\n";
}

std::string base_name(const std::string &path)
{
    const std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void write_file(const std::string &name, const std::string &data)
{
    try {
        IO::File file(name, IO::M_WRITE);
        file.write(data.data(), static_cast<unsigned>(data.size()));
    } catch (const std::exception &e) {
        throw std::runtime_error(name + ": " + e.what());
    }
}

Options parse_options(int argc, char **argv)
{
    Options o;
    GetOpt getopt;
    unsigned outputs = 0;
    unsigned objects = 0;
    getopt.add_option('o', "output", GetOpt::SimpleStore<std::string>(o.output), GetOpt::REQUIRED_ARGUMENT)
        .set_help("the mesh file to write", "FILE.mesh")
        .bind_seen_count(outputs);
    getopt.add_option(0, "object", GetOpt::SimpleStore<std::string>(o.technique), GetOpt::REQUIRED_ARGUMENT)
        .set_help("also write FILE.object with this technique", "TECH")
        .bind_seen_count(objects);
    getopt.add_argument("SHAPE", GetOpt::SimpleStore<std::string>(o.shape), GetOpt::REQUIRED_ARGUMENT);
    getopt.add_argument("ARGS", GetOpt::SimpleStore<std::vector<std::string>>(o.args), GetOpt::OPTIONAL_ARGUMENT);
    try {
        getopt(static_cast<unsigned>(argc), argv);
    } catch (const usage_error &e) {
        throw usage(e.what());
    }
    if (!outputs || o.output.size() <= 5 || !o.output.ends_with(".mesh"))
        throw usage("The output must be a file name ending in .mesh");
    if (objects && o.technique.empty())
        throw usage("The technique needs a name");
    o.object = objects != 0;
    return o;
}

std::string command_line(const Options &o)
{
    std::string text = "// Written by mkmesh: " + o.shape;
    for (const std::string &a: o.args)
        text += " " + a;
    return text + "\n";
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    Shape shape;
    try {
        options = parse_options(argc, argv);
        shape = make_shape(options);
    } catch (const usage &e) {
        Orv::IO::print(Orv::IO::cerr, "mkmesh: %s\n%s", e.what(), usage_text);
        return 1;
    }
    try {
        const std::string comment = command_line(options);
        write_file(options.output, mesh_text(shape, comment));
        if (options.object) {
            const std::string stem = options.output.substr(0, options.output.size() - 5);
            write_file(stem + ".object", Orv::format("%smesh \"%s\";\ntechnique \"%s\";\n", comment,
                                                     base_name(options.output), options.technique));
        }
    } catch (const std::exception &e) {
        Orv::IO::print(Orv::IO::cerr, "mkmesh: %s\n", e.what());
        return 1;
    }
    return 0;
}
