/*
 * Shape is a plain record of every field a test loader can set, plus counters (resets,
 * sequence_calls, finished) that show how often actions ran, and its defaulted == lets a test
 * compare a loaded shape with loaded_shape() in one check. Shape::Loader registers each keyword
 * with add on ObjectLoader, either as a member function whose parameters give the arguments, or as
 * one or two member pointers the arguments are stored into. Parent adds block keywords that load a
 * nested block into child, into its own shape, or not at all. shape_statements and shape_text hold
 * the same input, as statements and as text.
 */
#pragma once
// A loadable test object whose loader binds keywords to functions of 0 to 5
// parameters, to sequences and to stores into one and two members.

#include "datafile/object_loader.h"

#include "face.h"
#include "statements.h"

#include <string>
#include <vector>

namespace DataFileTest {

struct Shape {
    int resets = 0;
    unsigned count = 0;
    float x = 0, y = 0, z = 0;
    float r = 0, g = 0, b = 0, a = 0;
    std::string label;
    std::string name;
    float width = 0, height = 0;
    bool visible = false;
    Face face = Face::LEFT;
    long long id = 0;
    int offset = 0;
    std::vector<unsigned> indices;
    std::vector<Face> faces;
    // Raised only by set_indices and set_faces, so 2 after the input shows that each sequence
    // statement ran once.
    int sequence_calls = 0;
    int finished = 0;

    // Compares every member, floats with ==, so the loaded values must match loaded_shape()
    // exactly.
    bool operator==(const Shape &) const = default;

    class Loader;
};

class Shape::Loader: public Orv::DataFile::ObjectLoader<Shape> {
public:
    explicit Loader(Shape &shape): ObjectLoader(shape)
    {
        add("reset", &Loader::reset);
        add("count", &Loader::set_count);
        // One keyword holds two actions, with two and with three floats; the input uses both, and
        // the later three-float statement decides x, y and z in loaded_shape().
        add("at", &Loader::at2);
        add("at", &Loader::at3);
        add("tint", &Loader::tint);
        add("paint", &Loader::paint);
        // Sequence actions: set_indices takes its vector by const reference and set_faces by
        // value, so both ways of taking a sequence are bound.
        add("indices", &Loader::set_indices);
        add("faces", &Loader::set_faces);
        add("name", &Shape::name);
        // Two member pointers: the first argument goes to width, the second to height.
        add("size", &Shape::width, &Shape::height);
        add("visible", &Shape::visible);
        add("face", &Shape::face);
        add("id", &Shape::id);
        add("offset", &Shape::offset);
    }

    // Called once per load; loaded_shape() expects finished to be 1.
    void finish() override { ++get_object().finished; }

private:
    void reset() { ++get_object().resets; }
    void set_count(unsigned count) { get_object().count = count; }
    // The two-float form sets z to 0.
    void at2(float x, float y) { at3(x, y, 0); }
    void at3(float x, float y, float z)
    {
        get_object().x = x;
        get_object().y = y;
        get_object().z = z;
    }
    void tint(float r, float g, float b, float a)
    {
        get_object().r = r;
        get_object().g = g;
        get_object().b = b;
        get_object().a = a;
    }
    void paint(const std::string &label, float r, float g, float b, float a)
    {
        get_object().label = label;
        // paint overwrites what tint set, so after the input r, g, b and a are 1, 0, 0, 0.5 and
        // not tint's values.
        tint(r, g, b, a);
    }
    void set_indices(const std::vector<unsigned> &indices)
    {
        get_object().indices = indices;
        ++get_object().sequence_calls;
    }
    void set_faces(std::vector<Face> faces)
    {
        get_object().faces = std::move(faces);
        ++get_object().sequence_calls;
    }
};

// A loader with blocks: "group" loads its block into a child shape,
// "group_of" too (naming it), "same" runs its block itself, "ignore" leaves
// its block unread.
class Parent: public Orv::DataFile::ObjectLoader<Shape> {
public:
    explicit Parent(Shape &shape): ObjectLoader(shape)
    {
        add("group", &Parent::group);
        add("group_of", &Parent::group_of);
        add("same", &Parent::same);
        add("ignore", &Parent::ignore);
        add("reset", &Parent::reset);
    }

    Shape child;

private:
    void group()
    {
        // The block is loaded into child through its own Shape::Loader, while this loader keeps
        // the parent shape.
        Shape::Loader sub_loader(child);
        load_sub_with(sub_loader);
    }
    void group_of(const std::string &name)
    {
        // The name goes into child.label before the block loads, so a "paint" inside the block
        // would replace it.
        child.label = name;
        load_sub(child);
    }
    // The block is run with this loader, so its statements act on the parent's shape; a "reset"
    // inside it counts on the parent.
    void same() { load_sub_with(*this); }
    // The body is empty, so the block is never loaded.
    void ignore() {}
    void reset() { ++get_object().resets; }
};

// One input for a shape loader that runs every kind of action: as
// statements, and the same as text.
inline Orv::DataFile::Statement shape_statements()
{
    // Integers such as arg(1) are given where floats are taken, as in the text "at 1 2.5"; "id"
    // uses a value beyond 32 bits that only the long long member holds.
    return block({
        statement("reset"),
        statement("count", {arg(7)}),
        statement("at", {arg(1), arg(2.5)}),
        statement("at", {arg(1.5), arg(-2), arg(3)}),
        statement("tint", {arg(0.25), arg(0.5), arg(0.75), arg(1)}),
        statement("paint", {arg("red"), arg(1), arg(0), arg(0), arg(0.5)}),
        statement("indices", {arg(3), arg(1), arg(4)}),
        statement("faces", {word("RIGHT"), word("LEFT"), word("LEFT"), word("RIGHT"), word("RIGHT")}),
        statement("name", {arg("box")}),
        statement("size", {arg(2), arg(0.5)}),
        statement("visible", {arg(true)}),
        statement("face", {word("RIGHT")}),
        statement("id", {arg(-5000000000LL)}),
        statement("offset", {arg(-3)}),
    });
}

inline const char *const shape_text = R"(reset;
count 7;
at 1 2.5;
at 1.5 -2 3;
tint 0.25 0.5 0.75 1;
paint "red" 1 0 0 0.5;
indices 3 1 4;
faces RIGHT LEFT LEFT RIGHT RIGHT;
name "box";
size 2 0.5;
visible true;
face RIGHT;
id -5000000000;
offset -3;
)";

// The shape the input makes, finished once.
inline Shape loaded_shape()
{
    // Later statements win: x, y and z come from the three-float "at", the colour comes from
    // "paint", and resets, sequence_calls and finished count the calls.
    Shape shape;
    shape.resets = 1;
    shape.count = 7;
    shape.x = 1.5f, shape.y = -2, shape.z = 3;
    shape.label = "red";
    shape.r = 1, shape.g = 0, shape.b = 0, shape.a = 0.5f;
    shape.indices = {3, 1, 4};
    shape.faces = {Face::RIGHT, Face::LEFT, Face::LEFT, Face::RIGHT, Face::RIGHT};
    shape.sequence_calls = 2;
    shape.name = "box";
    shape.width = 2, shape.height = 0.5f;
    shape.visible = true;
    shape.face = Face::RIGHT;
    shape.id = -5000000000LL;
    shape.offset = -3;
    shape.finished = 1;
    return shape;
}

} // namespace DataFileTest
