/*
 * Tests Orv::Variant. value<T> and check_type<T> accept only the exact stored type, with no
 * numeric or base-class conversion. A failed read throws type_mismatch, whose text names both
 * types and uses void for an empty variant. Copies hold their own value, a held RefPtr adds a
 * reference, and a held plain pointer owns nothing.
 */
#include "core/ref_ptr.h"
#include "core/variant.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns the type_mismatch text from reading v as T, or "no exception" if the read succeeds.
template<class T>
std::string mismatch_text(const Orv::Variant &v)
{
    try {
        v.value<T>();
    } catch (const Orv::type_mismatch &e) {
        return e.what();
    }
    return "no exception";
}

struct Base {
    virtual ~Base() = default;
};
struct Derived: Base {};

TEST(Variant, ReadsExactTypeOnly)
{
    const Orv::Variant i(42);
    EXPECT_EQ(i.value<int>(), 42);
    EXPECT_TRUE(i.check_type<int>());
    EXPECT_FALSE(i.check_type<long long>());
    // int and long long count as different types even though 42 fits both.
    EXPECT_EQ(mismatch_text<long long>(i), "expected: long long\nactual: int");
    EXPECT_EQ(mismatch_text<double>(Orv::Variant(2LL)), "expected: double\nactual: long long");
    // Type names appear demangled and in full, so std::string shows as its basic_string spelling.
    EXPECT_EQ(mismatch_text<std::string>(Orv::Variant(1.5)),
              "expected: std::__cxx11::basic_string<char, std::char_traits<char>, "
              "std::allocator<char> >\nactual: double");

    // A RefPtr of a derived class is not one of its base.
    const Orv::Variant d(Orv::RefPtr<Derived>(new Derived));
    EXPECT_TRUE(d.check_type<Orv::RefPtr<Derived>>());
    EXPECT_FALSE(d.check_type<Orv::RefPtr<Base>>());
    EXPECT_THROW(d.value<Orv::RefPtr<Base>>(), Orv::type_mismatch);
}

TEST(Variant, EmptyReportsVoid)
{
    const Orv::Variant v;
    EXPECT_EQ(mismatch_text<double>(v), "expected: double\nactual: void");
    EXPECT_FALSE(v.check_type<double>());
    EXPECT_EQ(v.type_id(), typeid(void));
    const Orv::Variant copy(v);
    EXPECT_EQ(copy.type_id(), typeid(void));
}

TEST(Variant, CopiesAndAssignmentsAreIndependent)
{
    Orv::Variant a(std::string("one"));
    Orv::Variant b(a);
    // value on a non-const Variant gives a reference, so the held string changes in place.
    b.value<std::string>() += "+";
    EXPECT_EQ(a.value<std::string>(), "one");
    EXPECT_EQ(b.value<std::string>(), "one+");
    EXPECT_EQ(b.type_id(), typeid(std::string));

    a = b;
    const Orv::Variant &self = a;
    // Self-assignment through a const reference must keep the value.
    a = self;
    EXPECT_EQ(a.value<std::string>(), "one+");
    a = Orv::Variant();
    EXPECT_FALSE(a.check_type<std::string>());
    b = 7;
    EXPECT_EQ(b.value<int>(), 7);
    Orv::Variant c(std::move(b));
    EXPECT_EQ(c.value<int>(), 7);
    // A moved-from Variant is left empty.
    EXPECT_EQ(b.type_id(), typeid(void));
}

TEST(Variant, HeldRefPtrSharesAndPlainPointerDoesNotOwn)
{
    struct Probe {
        int *deletions;
        ~Probe() { ++*deletions; }
    };
    int deletions = 0;
    Orv::RefPtr<Probe> item(new Probe{&deletions});
    {
        Orv::Variant v(item);
        // count_word counts item plus each Variant holding a copy: 2, then 3 with the copy, then
        // back to 1 when both are gone.
        EXPECT_EQ(item.count_word(), 2u);
        {
            Orv::Variant copy(v);
            EXPECT_EQ(item.count_word(), 3u);
            EXPECT_EQ(copy.value<Orv::RefPtr<Probe>>().get(), item.get());
        }
        EXPECT_EQ(item.count_word(), 2u);
    }
    EXPECT_EQ(item.count_word(), 1u);

    {
        Orv::Variant plain(item.get());
        Orv::Variant copy(plain);
        // Copying a Variant of a raw pointer copies only the address; nothing is deleted until
        // item is reset.
        EXPECT_EQ(copy.value<Probe *>(), item.get());
    }
    EXPECT_EQ(deletions, 0);
    item = nullptr;
    EXPECT_EQ(deletions, 1);
}

} // namespace
