/*
 * Tests the texts of the core exception types and of demangle. key_error quotes a string key with
 * C-style escapes, and shows any other key as its demangled type name with the value in
 * parentheses, or a placeholder when no text can be made. type_mismatch names the expected and
 * actual types on two lines. system_error joins a context with the system's message for a code, a
 * hexadecimal fallback for unknown codes, or a ready text. usage_error keeps a help text beside
 * its message.
 */
#include "core/demangle.h"
#include "core/exceptions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

namespace {

struct Opaque {
    int v;
};

enum Colour { RED, GREEN = 5 };
enum class Scoped { A };

// A writer that refuses its value the way an enumeration writer refuses an
// unknown value.
struct Refusing {};
// key_error hands its key to this writer; the lexical_error thrown here must become the
// placeholder text instead of leaving key_error.
void operator<<(Orv::LexicalConverter &, const Refusing &)
{
    throw Orv::lexical_error("no text");
}

template<class K>
std::string key_text(const K &key)
{
    return Orv::key_error(key).what();
}

TEST(KeyError, Texts)
{
    EXPECT_EQ(key_text(std::string("abc")), "\"abc\"");
    // Quote and backslash get a backslash, tab and newline their letter escapes, and the byte 0xC8
    // the octal escape \310.
    EXPECT_EQ(key_text(std::string("a\"b\\c\td\xc8" "e\n")),
              "\"a\\\"b\\\\c\\td\\310e\\n\"");
    EXPECT_EQ(key_text(std::string()), "\"\"");
    EXPECT_EQ(key_text(7), "int(7)");
    EXPECT_EQ(key_text(7u), "unsigned int(7)");
    EXPECT_EQ(key_text(-3LL), "long long(-3)");
    // An unscoped enumeration shows its number; Scoped, Opaque and Refusing get the placeholder.
    EXPECT_EQ(key_text(GREEN), "(anonymous namespace)::Colour(5)");
    EXPECT_EQ(key_text(Opaque{1}), "(anonymous namespace)::Opaque(<cannot display value>)");
    EXPECT_EQ(key_text(Scoped::A), "(anonymous namespace)::Scoped(<cannot display value>)");
    EXPECT_EQ(key_text(Refusing{}), "(anonymous namespace)::Refusing(<cannot display value>)");
}

TEST(KeyError, PointerKeyShowsAddress)
{
    static const Opaque object{0};
    const Opaque *key = &object;
    char address[32];
    // The expected address is printed with %p, so the test follows the platform's pointer format.
    std::snprintf(address, sizeof address, "%p", static_cast<const void *>(key));
    EXPECT_EQ(key_text(key), std::string("(anonymous namespace)::Opaque const*(") + address + ")");
}

TEST(KeyError, IsRuntimeErrorAndCopies)
{
    try {
        throw Orv::key_error(std::string("k"));
    } catch (const std::runtime_error &e) {
        // The text must survive copying through a base reference.
        Orv::key_error copy(static_cast<const Orv::key_error &>(e));
        EXPECT_STREQ(copy.what(), "\"k\"");
    }
}

TEST(TypeMismatch, DemangledNamesOnTwoLines)
{
    const Orv::type_mismatch e(typeid(long long), typeid(std::string));
    EXPECT_EQ(std::string(e.what()),
              "expected: long long\nactual: " + Orv::Debug::demangle(typeid(std::string).name()));
    EXPECT_STREQ(Orv::type_mismatch(typeid(Opaque), typeid(const char *)).what(),
                 "expected: (anonymous namespace)::Opaque\nactual: char const*");
}

TEST(Demangle, ReadableOrUnchanged)
{
    EXPECT_EQ(Orv::Debug::demangle(typeid(std::map<int, double>).name()),
              "std::map<int, double, std::less<int>, std::allocator<std::pair<int const, double> > >");
    EXPECT_EQ(Orv::Debug::demangle("i"), "int");
    // Empty, malformed and truncated mangled names come back as given.
    for (const char *junk: {"", "not a type!", "_Z", "_Zzz9"})
        EXPECT_EQ(Orv::Debug::demangle(junk), junk);
}

TEST(SystemError, KnownCodes)
{
    const Orv::system_error e("CreateFile(a.txt)", ENOENT);
    EXPECT_STREQ(e.what(), "CreateFile(a.txt): No such file or directory");
    EXPECT_EQ(e.code, ENOENT);
    EXPECT_EQ(Orv::system_error::get_message(EACCES), "Permission denied");
}

TEST(SystemError, UnknownCodeIsHex)
{
    // 4660 is 0x1234, so an unknown code shows as hexadecimal digits without a prefix.
    const Orv::system_error e("X", 4660);
    EXPECT_STREQ(e.what(), "X: 1234");
    EXPECT_EQ(e.code, 4660);
    EXPECT_EQ(Orv::system_error::get_message(0x7fffabcd), "7fffabcd");
    EXPECT_EQ(Orv::system_error::get_message(-2), "-2");
}

TEST(SystemError, MinusOneIsLastError)
{
    // Without a code the constructor reads errno when it runs and stores -1; get_message(-1) reads
    // errno when called.
    errno = EEXIST;
    const Orv::system_error e("CreateDirectory");
    EXPECT_STREQ(e.what(), "CreateDirectory: File exists");
    EXPECT_EQ(e.code, -1);
    errno = ENOTDIR;
    EXPECT_EQ(Orv::system_error::get_message(-1), "Not a directory");
}

TEST(SystemError, ReadyText)
{
    const Orv::system_error e("LookupAccountSid", std::string("no such user"));
    EXPECT_STREQ(e.what(), "LookupAccountSid: no such user");
    EXPECT_EQ(e.code, Orv::system_error::no_code);
    // no_code is the smallest 32-bit int and marks a ready text given in place of a code.
    EXPECT_EQ(e.code, -2147483647 - 1);
}

TEST(UsageError, MessageAndHelp)
{
    const Orv::usage_error e("unknown option --x", "usage: demo [options]\n");
    EXPECT_STREQ(e.what(), "unknown option --x");
    EXPECT_STREQ(e.help(), "usage: demo [options]\n");
    const std::runtime_error &base = e;
    EXPECT_STREQ(base.what(), "unknown option --x");
}

} // namespace
