// Program data without a context: the values each setter makes, slots and
// names, the checks of names, removal, copies, and the loader's statements
// with their errors.

#include "program_data_testing.h"

#include "core/exceptions.h"
#include "datafile/parser.h"
#include "gl/exceptions.h"
#include "gl/programs/uniform.h"
#include "io/memory.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Orv::Testing::nothing_thrown;
using Orv::Testing::thrown_text;
using Names = std::vector<std::string>;

// Every bit of the change mask. The tests expect it after a new name, after a removal, and after a
// change to a slot of 32 or more.
constexpr std::uint32_t ALL = 0xFFFFFFFF;

// Copies a uniform's values out when it has type U, and returns an empty vector otherwise, so a
// wrong type fails the comparison instead of crashing. A U with size() yields size × components
// values.
template<class U>
std::vector<typename U::BaseType> values_of(const Uniform &value)
{
    const U *typed = dynamic_cast<const U *>(&value);
    if (!typed)
        return {};
    unsigned n = U::components;
    if constexpr (requires { typed->size(); })
        n = typed->size() * U::components;
    return std::vector<typename U::BaseType>(typed->get_values(), typed->get_values() + n);
}

template<class U>
std::vector<typename U::BaseType> values_of(const ProgramData &data, const std::string &name)
{
    return values_of<U>(data.get_uniform(name));
}

// The same for arrays of E: size × E::components values, for example nine floats for three vec3
// elements.
template<class E>
std::vector<typename E::BaseType> array_values(const ProgramData &data, const std::string &name)
{
    const auto *array = dynamic_cast<const UniformArray<E> *>(&data.get_uniform(name));
    if (!array)
        return {};
    return std::vector<typename E::BaseType>(array->get_values(), array->get_values() + array->size() * E::components);
}

using F = std::vector<float>;
using I = std::vector<int>;

TEST(ProgramDataValues, EachSetterMakesItsType)
{
    ProgramData data;
    const float nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const int ints[4] = {7, 8, 9, 10};
    LinAl::Matrix<float, 3, 3> m3;
    m3(0, 1) = 5; // column 1, row 0
    // Matrices index (row, column) and store by column. m2(1, 0) lands at index 1, giving {0, 3,
    // 0, 0}, and m3(0, 1) lands at index 3.
    LinAl::Matrix<float, 2, 2> m2;
    m2(1, 0) = 3;
    Matrix m4 = Matrix::translation(1, 2, 3);

    data.uniform("i", 4);
    data.uniform("f", 0.5f);
    data.uniform("i2", 1, 2);
    data.uniform("f2", 1.0f, 2.0f);
    data.uniform("i3", 1, 2, 3);
    data.uniform("f3", 1.0f, 2.0f, 3.0f);
    data.uniform("v3", LinAl::Vector<float, 3>(4, 5, 6));
    data.uniform("i4", 1, 2, 3, 4);
    data.uniform("f4", 1.0f, 2.0f, 3.0f, 4.0f);
    data.uniform("v4", LinAl::Vector<float, 4>(4, 5, 6, 7));
    data.uniform("color", Color(0.1f, 0.2f, 0.3f, 0.4f));
    data.uniform("m2", m2);
    data.uniform("m3", m3);
    data.uniform("m4", m4);
    // Pointer setters read only as many values as their type holds: uniform2 takes 7, 8 from ints,
    // uniform3 takes 1, 2, 3 from nine, and uniform_matrix2 takes the first four of nine.
    data.uniform2("p2", ints);
    data.uniform3("p3", nine);
    data.uniform4("p4i", ints);
    data.uniform_matrix3("nine", nine);
    data.uniform_matrix2("n4", nine);
    // Array setters take a count of elements, not of values. Two vec2 elements read all four ints,
    // and three vec3 elements read all nine floats.
    data.uniform_matrix4_array("ms", 1, m4.data());
    data.uniform1_array("a1", 3, nine);
    data.uniform2_array("a2i", 2, ints);
    data.uniform3_array("a3", 3, nine);
    data.uniform_matrix3_array("am3", 1, nine);
    // Storing an existing uniform makes a separate copy, which the address check at the end of the
    // test confirms.
    data.uniform("clone", data.get_uniform("f3"));

    EXPECT_EQ(values_of<UniformScalar<int>>(data, "i"), I{4});
    EXPECT_EQ(values_of<UniformScalar<float>>(data, "f"), F{0.5f});
    EXPECT_EQ((values_of<UniformVector<int, 2>>(data, "i2")), (I{1, 2}));
    EXPECT_EQ((values_of<UniformVector<float, 2>>(data, "f2")), (F{1, 2}));
    EXPECT_EQ((values_of<UniformVector<int, 3>>(data, "i3")), (I{1, 2, 3}));
    EXPECT_EQ((values_of<UniformVector<float, 3>>(data, "f3")), (F{1, 2, 3}));
    EXPECT_EQ((values_of<UniformVector<float, 3>>(data, "v3")), (F{4, 5, 6}));
    EXPECT_EQ((values_of<UniformVector<int, 4>>(data, "i4")), (I{1, 2, 3, 4}));
    EXPECT_EQ((values_of<UniformVector<float, 4>>(data, "f4")), (F{1, 2, 3, 4}));
    EXPECT_EQ((values_of<UniformVector<float, 4>>(data, "v4")), (F{4, 5, 6, 7}));
    EXPECT_EQ((values_of<UniformVector<float, 4>>(data, "color")), (F{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ((values_of<UniformMatrix<float, 2, 2>>(data, "m2")), (F{0, 3, 0, 0})) << "a new matrix is all zeros";
    EXPECT_EQ((values_of<UniformMatrix<float, 3, 3>>(data, "m3")), (F{0, 0, 0, 5, 0, 0, 0, 0, 0}));
    EXPECT_EQ((values_of<UniformMatrix<float, 4, 4>>(data, "m4")), F(m4.data(), m4.data() + 16));
    EXPECT_EQ((values_of<UniformVector<int, 2>>(data, "p2")), (I{7, 8}));
    EXPECT_EQ((values_of<UniformVector<float, 3>>(data, "p3")), (F{1, 2, 3}));
    EXPECT_EQ((values_of<UniformVector<int, 4>>(data, "p4i")), (I{7, 8, 9, 10}));
    EXPECT_EQ((values_of<UniformMatrix<float, 3, 3>>(data, "nine")), F(nine, nine + 9));
    EXPECT_EQ((values_of<UniformMatrix<float, 2, 2>>(data, "n4")), (F{1, 2, 3, 4}));
    EXPECT_EQ((array_values<UniformMatrix<float, 4, 4>>(data, "ms")), F(m4.data(), m4.data() + 16));
    EXPECT_EQ(array_values<UniformScalar<float>>(data, "a1"), (F{1, 2, 3}));
    EXPECT_EQ((array_values<UniformVector<int, 2>>(data, "a2i")), (I{7, 8, 9, 10}));
    EXPECT_EQ((array_values<UniformVector<float, 3>>(data, "a3")), F(nine, nine + 9));
    EXPECT_EQ((array_values<UniformMatrix<float, 3, 3>>(data, "am3")), F(nine, nine + 9));
    EXPECT_EQ((values_of<UniformVector<float, 3>>(data, "clone")), (F{1, 2, 3}));
    EXPECT_NE(&data.get_uniform("clone"), &data.get_uniform("f3"));
}

TEST(ProgramDataValues, SlotsNamesAndReplacement)
{
    ProgramData data;
    EXPECT_EQ(ProgramDataInspector::changes(data), 0u);
    // Slots follow the order of first use (b 0, a 1, B 2), while the names list is sorted by
    // bytes, so upper case comes first.
    data.uniform("b", 1);
    data.uniform("a", 2);
    data.uniform("B", 3);
    EXPECT_EQ(data.get_uniform_names(), (Names{"B", "a", "b"})) << "byte-wise order";
    EXPECT_EQ(ProgramDataInspector::slot(data, "b"), 0u);
    EXPECT_EQ(ProgramDataInspector::slot(data, "B"), 2u);
    EXPECT_EQ(ProgramDataInspector::changes(data), ALL) << "new names";

    // A replacement keeps the slot and marks only it; it may change the type.
    ProgramData fresh(data);
    EXPECT_EQ(ProgramDataInspector::changes(fresh), 0u);
    fresh.uniform("a", 2.5f);
    EXPECT_EQ(ProgramDataInspector::changes(fresh), 2u);
    EXPECT_EQ(ProgramDataInspector::slot(fresh, "a"), 1u);
    EXPECT_EQ(values_of<UniformScalar<float>>(fresh, "a"), F{2.5f});
    EXPECT_EQ(fresh.get_uniform_names().size(), 3u);

    // An unknown name throws key_error whose text contains the name; a known name throws nothing.
    EXPECT_NE(thrown_text<key_error>([&] { data.get_uniform("c"); }).find("c"), std::string::npos);
    EXPECT_EQ(thrown_text<key_error>([&] { data.get_uniform("a"); }), nothing_thrown);
}

TEST(ProgramDataValues, SlotsFromThirtyTwoUpMarkEverything)
{
    ProgramData data;
    // Thirty-three names take slots 0 to 32. u131 is slot 31, the last slot with its own bit,
    // while u132 in slot 32 marks every bit.
    for (int i = 0; i < 33; ++i)
        data.uniform("u" + std::to_string(100 + i), i);
    ProgramData copy(data);
    copy.uniform("u131", 5);
    EXPECT_EQ(ProgramDataInspector::changes(copy), 1u << 31);
    ProgramData other(data);
    other.uniform("u132", 5);
    EXPECT_EQ(ProgramDataInspector::slot(other, "u132"), 32u);
    EXPECT_EQ(ProgramDataInspector::changes(other), ALL);
}

TEST(ProgramDataValues, UntiedNamesEndingInABracketAreRefused)
{
    struct Case {
        const char *name;
        bool accepted;
    };
    // Only names whose last character is ']' are refused. An opening bracket at the end, brackets
    // inside the name, and the empty name all pass.
    const Case cases[] = {
        {"lights[0]", false},
        {"]", false},
        {"light_sources[0].position", true},
        {"clip_planes[1].equation", true},
        {"a[", true},
        {"", true},
    };
    for (const Case &c: cases) {
        ProgramData data;
        data.uniform("kept", 1);
        // A copy, so the mask starts at 0 and a refusal can be checked to mark nothing.
        ProgramData clean(data);
        // The refused value is deleted: the leak checker would see it.
        std::string text = thrown_text<std::invalid_argument>([&] { clean.uniform(c.name, new UniformScalar<float>(1)); });
        if (c.accepted) {
            EXPECT_EQ(text, nothing_thrown) << c.name;
            EXPECT_EQ(clean.get_uniform_names().size(), 2u) << c.name;
        } else {
            // A refusal throws invalid_argument with the function name as its text, and leaves the
            // names and the mask as they were.
            EXPECT_EQ(text, "ProgramData::uniform") << c.name;
            EXPECT_EQ(clean.get_uniform_names(), Names{"kept"}) << c.name;
            EXPECT_EQ(ProgramDataInspector::changes(clean), 0u) << c.name;
        }
    }
}

TEST(ProgramDataValues, RemoveMovesLaterSlotsDown)
{
    ProgramData data;
    data.uniform("a", 1);
    data.uniform("b", 2);
    data.uniform("c", 3);
    ProgramData copy(data);
    copy.remove_uniform("zzz");
    EXPECT_EQ(ProgramDataInspector::changes(copy), 0u) << "an unknown name changes nothing";
    EXPECT_EQ(copy.get_uniform_names(), (Names{"a", "b", "c"}));

    // Removing slot 0 shifts every later slot down by one, so all bits are marked rather than one.
    copy.remove_uniform("a");
    EXPECT_EQ(ProgramDataInspector::changes(copy), ALL);
    EXPECT_EQ(copy.get_uniform_names(), (Names{"b", "c"}));
    EXPECT_EQ(ProgramDataInspector::slot(copy, "b"), 0u);
    EXPECT_EQ(ProgramDataInspector::slot(copy, "c"), 1u);
    // Values move with their names: c keeps 3 in its new slot.
    EXPECT_EQ(values_of<UniformScalar<int>>(copy, "c"), I{3});
    copy.uniform("d", 4);
    EXPECT_EQ(ProgramDataInspector::slot(copy, "d"), 2u) << "slots stay dense";
}

TEST(ProgramDataValues, CopiesAndAssignment)
{
    ProgramData data;
    data.uniform("a", 1.0f, 2.0f);
    data.uniform("b", 3);

    ProgramData copy(data);
    // A copy is tied to no program and owns its own uniform objects.
    EXPECT_EQ(copy.get_program(), nullptr);
    EXPECT_EQ(copy.get_uniform_names(), data.get_uniform_names());
    EXPECT_NE(&copy.get_uniform("a"), &data.get_uniform("a"));
    EXPECT_EQ((values_of<UniformVector<float, 2>>(copy, "a")), (F{1, 2}));

    ProgramData assigned;
    assigned.uniform("old", 1);
    // Assignment drops the old names and, like a copy, starts with no changes marked.
    assigned = data;
    EXPECT_EQ(assigned.get_uniform_names(), (Names{"a", "b"}));
    EXPECT_EQ(ProgramDataInspector::changes(assigned), 0u);
    data.uniform("a", 5.0f, 6.0f);
    EXPECT_EQ((values_of<UniformVector<float, 2>>(assigned, "a")), (F{1, 2})) << "deep";

    // Itself: nothing is deleted before it is cloned.
    ProgramData &same = assigned;
    assigned = same;
    EXPECT_EQ(assigned.get_uniform_names(), (Names{"a", "b"}));
    EXPECT_EQ((values_of<UniformVector<float, 2>>(assigned, "a")), (F{1, 2}));
}

TEST(ProgramDataValues, ApplyNeedsACurrentProgram)
{
    ProgramData data;
    data.uniform("a", 1);
    EXPECT_EQ(thrown_text<invalid_operation>([&] { data.apply(); }), "ProgramData::apply");
}

// Feeds the text to a loader through an in-memory parser. x.prog is the source name that the error
// texts below begin with.
void load(ProgramData &data, const std::string &text)
{
    IO::Memory in(text.data(), static_cast<unsigned>(text.size()));
    DataFile::Parser parser(in, "x.prog");
    ProgramData::Loader loader(data);
    loader.load(parser);
}

std::string load_error(const std::string &text)
{
    ProgramData data;
    // The text of whatever the load throws, in the form source:line: type (message).
    return thrown_text([&] { load(data, text); });
}

TEST(ProgramDataLoader, UniformPicksItsTypeByTheArguments)
{
    ProgramData data;
    // Plain uniform picks float when any argument is written as a decimal, as for f2 from 1 2.5,
    // and integer otherwise. The typed forms fix the type, so uniform2f with 1 2 gives floats.
    load(data, "uniform \"i\" 1;\n"
               "uniform \"f\" 1.5;\n"
               "uniform \"i2\" 1 2;\n"
               "uniform \"f2\" 1 2.5;\n"
               "uniform2f \"t2\" 1 2;\n"
               "uniform \"i3\" 1 2 3;\n"
               "uniform \"f3\" 1 2 3.5;\n"
               "uniform \"i4\" 1 2 3 4;\n"
               "uniform \"f4\" 0.5 2 3 4;\n"
               "uniform1f \"t1\" 7;\n"
               "uniform1i \"n1\" 7;\n"
               "uniform2i \"n2\" 7 8;\n"
               "uniform3i \"n3\" 7 8 9;\n"
               "uniform3f \"t3\" 7 8 9;\n"
               "uniform4i \"n4\" 7 8 9 10;\n"
               "uniform4f \"t4\" 7 8 9 10;\n");
    EXPECT_EQ(values_of<UniformScalar<int>>(data, "i"), I{1});
    EXPECT_EQ(values_of<UniformScalar<float>>(data, "f"), F{1.5f});
    EXPECT_EQ((values_of<UniformVector<int, 2>>(data, "i2")), (I{1, 2}));
    EXPECT_EQ((values_of<UniformVector<float, 2>>(data, "f2")), (F{1, 2.5f}));
    EXPECT_EQ((values_of<UniformVector<float, 2>>(data, "t2")), (F{1, 2}));
    EXPECT_EQ((values_of<UniformVector<int, 3>>(data, "i3")), (I{1, 2, 3}));
    EXPECT_EQ((values_of<UniformVector<float, 3>>(data, "f3")), (F{1, 2, 3.5f}));
    EXPECT_EQ((values_of<UniformVector<int, 4>>(data, "i4")), (I{1, 2, 3, 4}));
    EXPECT_EQ((values_of<UniformVector<float, 4>>(data, "f4")), (F{0.5f, 2, 3, 4}));
    EXPECT_EQ(values_of<UniformScalar<float>>(data, "t1"), F{7});
    EXPECT_EQ(values_of<UniformScalar<int>>(data, "n1"), I{7});
    EXPECT_EQ((values_of<UniformVector<int, 2>>(data, "n2")), (I{7, 8}));
    EXPECT_EQ((values_of<UniformVector<int, 3>>(data, "n3")), (I{7, 8, 9}));
    EXPECT_EQ((values_of<UniformVector<float, 3>>(data, "t3")), (F{7, 8, 9}));
    EXPECT_EQ((values_of<UniformVector<int, 4>>(data, "n4")), (I{7, 8, 9, 10}));
    EXPECT_EQ((values_of<UniformVector<float, 4>>(data, "t4")), (F{7, 8, 9, 10}));
}

TEST(ProgramDataLoader, Arrays)
{
    ProgramData data;
    // Elements may use plain or typed statements but must share one type. In u4, four integer
    // literals give a float vec4 element, unlike i4 at top level, which gives integers.
    load(data, "uniform_array \"a\" { uniform 1.0; uniform 2.0; uniform 3.0; };\n"
               "uniform_array \"n\" { uniform 4; uniform1i 5; };\n"
               "uniform1f_array \"f\" { uniform1f 7; uniform 1.5; };\n"
               "uniform1i_array \"i\" { uniform 7; };\n"
               "uniform2f_array \"v2\" { uniform 1 2; uniform2f 3 4; };\n"
               "uniform3f_array \"v3\" { uniform 1 2 3; };\n"
               "uniform4f_array \"v4\" { uniform4f 1 2 3 4; uniform 5 6 7 8.5; };\n"
               "uniform_array \"u4\" { uniform 1 2 3 4; };\n");
    EXPECT_EQ(array_values<UniformScalar<float>>(data, "a"), (F{1, 2, 3}));
    EXPECT_EQ(array_values<UniformScalar<int>>(data, "n"), (I{4, 5}));
    EXPECT_EQ(array_values<UniformScalar<float>>(data, "f"), (F{7, 1.5f}));
    EXPECT_EQ(array_values<UniformScalar<int>>(data, "i"), (I{7}));
    EXPECT_EQ((array_values<UniformVector<float, 2>>(data, "v2")), (F{1, 2, 3, 4}));
    EXPECT_EQ((array_values<UniformVector<float, 3>>(data, "v3")), (F{1, 2, 3}));
    EXPECT_EQ((array_values<UniformVector<float, 4>>(data, "v4")), (F{1, 2, 3, 4, 5, 6, 7, 8.5f}));
    EXPECT_EQ((array_values<UniformVector<float, 4>>(data, "u4")), (F{1, 2, 3, 4}));
}

TEST(ProgramDataLoader, ErrorsCarrySourceAndLine)
{
    struct Case {
        const char *text;
        const char *error;
    };
    // The line is that of the offending statement. In the first case it is the third line of the
    // text; in the second it is the element's line, not the array's.
    const Case cases[] = {
        {"uniform \"x\" 1;\n\nuniform_array \"a\" { uniform 1 2; uniform 1.0; };\n",
         "x.prog:3: std::logic_error (heterogeneous array contents)"},
        // An integer literal after "uniform" is an integer element.
        {"uniform1f_array \"a\"\n{\n  uniform 1;\n};\n", "x.prog:3: std::logic_error (heterogeneous array contents)"},
        {"uniform_array \"a\" { uniform 1; uniform 1.0; };\n",
         "x.prog:1: std::logic_error (heterogeneous array contents)"},
        {"uniform4f_array \"a\" { };\n", "x.prog:1: std::logic_error (empty uniform array)"},
        {"uniform_array \"a\" { };\n", "x.prog:1: std::logic_error (empty uniform array)"},
        {"uniform \"a[2]\" 1;\n", "x.prog:1: std::invalid_argument (ProgramData::uniform)"},
    };
    // Each case loads into a fresh set, since load_error makes its own.
    for (const Case &c: cases)
        EXPECT_EQ(load_error(c.text), c.error) << c.text;
}

TEST(ProgramDataLoader, FailingStatementAddsNothingAndLaterOnesReplace)
{
    ProgramData data;
    // The second statement for x replaces the int with a float vec2.
    load(data, "uniform \"x\" 1;\nuniform \"x\" 2.5 3;\n");
    EXPECT_EQ(data.get_uniform_names(), Names{"x"});
    EXPECT_EQ((values_of<UniformVector<float, 2>>(data, "x")), (F{2.5f, 3}));

    EXPECT_NE(thrown_text([&] { load(data, "uniform \"y\" 1;\nuniform_array \"z\" { };\n"); }), nothing_thrown);
    EXPECT_EQ(data.get_uniform_names(), (Names{"x", "y"})) << "earlier statements stay";
}

} // namespace
} // namespace Orv::GL
