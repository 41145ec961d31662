/*
 * Checks how Value::get converts a stored value according to its kind letter, and what it throws
 * when the letter and the requested type disagree.
 */
#include "datafile/value.h"

#include "core/exceptions.h"
#include "face.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using Orv::DataFile::Symbol;
using Orv::DataFile::Value;

using DataFileTest::Face;

// Returns the what() text of whatever get<T> throws, or "no exception" if it returns normally.
template<class T>
std::string get_error(const Value &v)
{
    try {
        v.get<T>();
    } catch (const std::exception &e) {
        return e.what();
    }
    return "no exception";
}

// The letter picks the stored type get expects: 'i' is read as long long and may then become int,
// unsigned or float, while 'f' is read as double.
TEST(Value, NumbersConvertByLetter)
{
    const Value three('i', 3LL);
    EXPECT_EQ(three.get<float>(), 3.0f);
    EXPECT_EQ(three.get<double>(), 3.0);
    EXPECT_EQ(three.get<int>(), 3);
    EXPECT_EQ(Value('f', 0.25).get<float>(), 0.25f);

    // Integers keep their low 32 bits; an integer becomes a float through
    // double.
    EXPECT_EQ(Value('i', -1LL).get<unsigned>(), 4294967295u);
    EXPECT_EQ(Value('i', 4294967296LL).get<unsigned>(), 0u);
    EXPECT_EQ(Value('i', 2147483648LL).get<int>(), -2147483647 - 1);
    EXPECT_EQ(Value('i', (1LL << 24) + 1).get<float>(), 16777216.0f);
    // Rounded once to float this would be 0x1.000002p62.
    EXPECT_EQ(Value('i', (1LL << 62) + (1LL << 38) + 1).get<float>(), 0x1p62f);
    EXPECT_EQ(Value('f', 1e300).get<float>(), std::numeric_limits<float>::infinity());
}

TEST(Value, KindsAndMismatches)
{
    EXPECT_EQ(Value('b', true).get<bool>(), true);
    EXPECT_EQ(Value('s', std::string("x")).get<std::string>(), "x");
    EXPECT_EQ(Value('e', Symbol("RIGHT")).get<Face>(), Face::RIGHT);
    EXPECT_EQ(Value('e', Symbol("RIGHT")).get<Symbol>(), Symbol("RIGHT"));

    // An 'f' value holding a long long fails as a float, because the letter decides and not the
    // content. The type names in these messages are demangled names. Face comes only from an 'e'
    // Symbol, and a symbol naming no Face throws lexical_error.
    EXPECT_EQ(get_error<int>(Value('f', 1.5)), "expected: long long\nactual: double");
    EXPECT_EQ(get_error<float>(Value('f', 1LL)), "expected: double\nactual: long long");
    EXPECT_EQ(get_error<bool>(Value('i', 1LL)), "expected: bool\nactual: long long");
    EXPECT_EQ(get_error<Face>(Value('s', std::string("RIGHT"))),
              "expected: Orv::DataFile::Symbol\nactual: std::__cxx11::basic_string<char, "
              "std::char_traits<char>, std::allocator<char> >");
    EXPECT_EQ(get_error<double>(Value()), "expected: double\nactual: void");
    EXPECT_THROW(Value('f', 1.5).get<int>(), Orv::type_mismatch);

    EXPECT_EQ(get_error<Face>(Value('e', Symbol("UP"))), "conversion of 'UP' to Face");
    EXPECT_THROW(Value('e', Symbol("")).get<Face>(), Orv::lexical_error);
}

} // namespace
