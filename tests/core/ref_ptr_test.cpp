/*
 * Tests Orv::RefPtr, a shared-ownership pointer. Its count word is a separately allocated word, or
 * the object's own field when the type offers ref_count_word. Probe and its subclasses count live
 * objects and deletions, so each test can check that an object is deleted exactly once when the
 * last share ends, and never when kept or released. count_word reports shares in the low bits,
 * adds 0x80000000 after keep, and gives 0 for null.
 */
#include "core/ref_ptr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace {

// Counts its own deletions; a second deletion of one object would also be
// caught by AddressSanitizer.
struct Probe {
    // RefPtrTest resets both before each test.
    static inline int live = 0;
    static inline int deleted = 0;

    Probe() { ++live; }
    virtual ~Probe()
    {
        --live;
        ++deleted;
    }
};

struct DerivedProbe: Probe {
    std::string payload = std::string(100, 'x'); // leaks show if ~Probe alone runs
};

// Holds its own count word; a word left behind in the cache or freed twice
// would show under AddressSanitizer.
struct CountingProbe: Probe {
    // Offering this member makes the type hold its own count, so RefPtr uses this field and is a
    // single pointer wide.
    std::uint32_t *ref_count_word() noexcept { return &count; }
    // The start value is overwritten on adoption; a freshly adopted object reads 1.
    std::uint32_t count = 0xdeadu;
};

struct DerivedCountingProbe: CountingProbe {
    std::string payload = std::string(100, 'x');
};

class RefPtrTest: public testing::Test {
protected:
    void SetUp() override
    {
        Probe::live = 0;
        Probe::deleted = 0;
    }
};

using Ptr = Orv::RefPtr<Probe>;

TEST_F(RefPtrTest, NullAllocatesNothing)
{
    Ptr a(nullptr);
    EXPECT_FALSE(a);
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(a.count_word(), 0u);
    // keep on a null pointer changes nothing.
    a.keep();
    Ptr b(a);
    Ptr c;
    c = a;
    EXPECT_EQ(b.count_word(), 0u);
    EXPECT_EQ(c.count_word(), 0u);
    EXPECT_EQ(a.release(), nullptr);
}

TEST_F(RefPtrTest, ObjectAndCopyDeletedOnceWithSecond)
{
    {
        // Held through unique_ptr so the first sharer can be destroyed early with reset.
        auto a = std::make_unique<Ptr>(new Probe);
        EXPECT_EQ(a->count_word(), 1u);
        {
            Ptr b(*a);
            EXPECT_EQ(b.get(), a->get());
            EXPECT_EQ(a->count_word(), 2u);
            // Destroying one of two sharers only drops the count to 1.
            a.reset();
            EXPECT_EQ(Probe::deleted, 0);
            EXPECT_EQ(b.count_word(), 1u);
        }
        EXPECT_EQ(Probe::deleted, 1);
    }
    EXPECT_EQ(Probe::live, 0);
}

TEST_F(RefPtrTest, KeptWordSequenceLeavesObjectAlive)
{
    Probe object;
    {
        Ptr a(&object);
        a.keep();
        // keep sets the top bit, while the low bits go on counting shares.
        EXPECT_EQ(a.count_word(), 0x80000001u);
        {
            Ptr b(a);
            EXPECT_EQ(a.count_word(), 0x80000002u);
        }
        EXPECT_EQ(a.count_word(), 0x80000001u);
    }
    // The word was freed (LeakSanitizer would report it) and the object,
    // which lives on this stack, was never deleted.
    EXPECT_EQ(Probe::deleted, 0);
    EXPECT_EQ(Probe::live, 1);
}

TEST_F(RefPtrTest, KeepWithSeveralSharersKeepsObject)
{
    Probe *object = new Probe;
    {
        Ptr a(object);
        // keep through b marks the word all three share, as c shows.
        Ptr b(a), c(b);
        b.keep();
        EXPECT_EQ(c.count_word(), 0x80000003u);
        a = Ptr();
        // Every share ends without deleting the kept object, so the test deletes it itself.
        c = nullptr;
    }
    EXPECT_EQ(Probe::deleted, 0);
    delete object;
}

template<class Base>
struct Tracked: Base {
    // Reports deletion into a counter the test owns, so the end can be checked after the object is
    // gone.
    explicit Tracked(int &deletions): deletions(deletions) {}
    ~Tracked() override { ++deletions; }
    int &deletions;
};

// Three holders of one object (made by adoption, copy and assignment) end
// in every order and every combination of ways: the object dies exactly when
// the last share goes, exactly once, and never when kept or when the last
// holder released it.
template<class Base>
void expect_deleted_once_in_every_ending_order()
{
    using Holder = std::optional<Orv::RefPtr<Base>>;
    struct Ending {
        const char *name;
        void (*run)(Holder &);
    };
    const Ending endings[] = {
        {"destroy", [](Holder &p) { p.reset(); }},
        {"assign null", [](Holder &p) { *p = nullptr; }},
        {"assign empty", [](Holder &p) { *p = Orv::RefPtr<Base>(); }},
        {"assign other", [](Holder &p) { *p = Orv::RefPtr<Base>(new Base); }},
        {"move away", [](Holder &p) { Orv::RefPtr<Base> sink(std::move(*p)); }},
        {"release", [](Holder &p) { p->release(); }},
    };
    constexpr int n = std::size(endings);
    for (bool kept: {false, true})
        for (int e = 0; e < n * n * n; ++e) {
            // e covers all 6^3 = 216 choices for three holders: e = 7 gives holder 0 assign null
            // (7 % 6 = 1), holder 1 assign null (7 / 6 % 6 = 1) and holder 2 destroy (7 / 36 = 0).
            const Ending *way[3] = {&endings[e % n], &endings[e / n % n], &endings[e / n / n]};
            // Starting sorted, next_permutation walks all six orders of ending.
            std::array<int, 3> order = {0, 1, 2};
            do {
                std::string trace = kept ? "kept" : "owned";
                int deletions = 0;
                Tracked<Base> *object = new Tracked<Base>(deletions);
                {
                    // optional lets destroy end a holder before the block does.
                    std::array<Holder, 3> holders;
                    holders[0].emplace(object);
                    holders[1].emplace(*holders[0]);
                    // Holder 2 joins by assignment and then self-assigns, which must leave the
                    // count at three.
                    holders[2].emplace();
                    *holders[2] = *holders[1];
                    *holders[2] = *holders[2];
                    if (kept)
                        holders[1]->keep();
                    ASSERT_EQ(holders[0]->count_word(), (kept ? 0x80000000u : 0u) + 3);
                    for (int step = 0; step < 3; ++step) {
                        int h = order[step];
                        trace += std::string(", ") + way[h]->name + " " + std::to_string(h);
                        way[h]->run(holders[h]);
                        // No ending before the last may delete the object.
                        if (step < 2) {
                            ASSERT_EQ(deletions, 0) << trace;
                        }
                    }
                }
                // An owned object dies with the last share unless that ending is release, which
                // hands it back; kept objects are never deleted, so the test deletes them.
                bool owner_ends_it = !kept && way[order[2]] != &endings[n - 1];
                ASSERT_EQ(deletions, owner_ends_it ? 1 : 0) << trace;
                if (!owner_ends_it)
                    delete object;
            } while (std::next_permutation(order.begin(), order.end()));
        }
    // Objects made by assign other died with their holders, so no Probe remains.
    EXPECT_EQ(Probe::live, 0);
}

TEST_F(RefPtrTest, DeletedOnceInEveryEndingOrder)
{
    expect_deleted_once_in_every_ending_order<Probe>();
}

TEST_F(RefPtrTest, OwnWordDeletedOnceInEveryEndingOrder)
{
    expect_deleted_once_in_every_ending_order<CountingProbe>();
}

TEST_F(RefPtrTest, AssigningHeldPointerKeepsObject)
{
    Probe *object = new Probe;
    Ptr a(object);
    // Assigning the pointer already held changes nothing, whether alone, shared or kept.
    a = object;
    EXPECT_EQ(a.get(), object);
    EXPECT_EQ(a.count_word(), 1u);
    Ptr b(a);
    b = object;
    EXPECT_EQ(a.count_word(), 2u);
    a.keep();
    a = object;
    EXPECT_EQ(b.count_word(), 0x80000002u);
    EXPECT_EQ(Probe::deleted, 0);
    b = nullptr;
    a = nullptr;
    EXPECT_EQ(Probe::deleted, 0);
    delete object;
}

TEST_F(RefPtrTest, AssignAdoptsAfterReleasingOldShare)
{
    Ptr a(new Probe);
    Ptr b(a);
    // a drops its share of the first object, which b keeps, then adopts the new one with a count
    // of 1.
    a = new Probe;
    EXPECT_EQ(a.count_word(), 1u);
    EXPECT_EQ(b.count_word(), 1u);
    EXPECT_NE(a.get(), b.get());
    a = new Probe;
    // The second object had only a's share, so replacing it deletes it; the first and third
    // remain.
    EXPECT_EQ(Probe::deleted, 1);
    EXPECT_EQ(Probe::live, 2);
}

TEST_F(RefPtrTest, ReleaseGivesObjectUp)
{
    Probe *object = new Probe;
    Ptr a(object);
    EXPECT_EQ(a.release(), object);
    EXPECT_FALSE(a);
    EXPECT_EQ(a.count_word(), 0u);
    EXPECT_EQ(Probe::deleted, 0);

    // Another sharer keeps its share and still owns the object.
    Ptr b(object);
    Ptr c(b);
    // release with another sharer hands out the pointer but leaves c owning the object with one
    // share.
    EXPECT_EQ(b.release(), object);
    EXPECT_EQ(c.count_word(), 1u);
    c = nullptr;
    EXPECT_EQ(Probe::deleted, 1);
}

// Assigning from a RefPtr stored inside the object being released: the
// new share is taken before the old object can go.
template<class Base>
void expect_assign_from_member_of_released_object()
{
    struct Node: Base {
        Orv::RefPtr<Base> next;
    };
    // The cast holds because every node here is made as a Node.
    const auto next = [](const Orv::RefPtr<Base> &node) -> Orv::RefPtr<Base> & {
        return static_cast<Node &>(*node).next;
    };
    Orv::RefPtr<Base> head(new Node);
    next(head) = new Node;
    next(next(head)) = new Node;
    Base *third = next(next(head)).get();
    // head holds the only share of the node that contains the source, so the new share must be
    // taken before that node and its next are destroyed.
    head = next(head);
    head = next(head);
    EXPECT_EQ(head.get(), third);
    EXPECT_EQ(head.count_word(), 1u);
    EXPECT_EQ(Probe::deleted, 2);
    // Moving from the last node's null next empties head and deletes that node.
    head = std::move(next(head));
    EXPECT_FALSE(head);
    EXPECT_EQ(Probe::live, 0);
}

TEST_F(RefPtrTest, AssignFromMemberOfReleasedObject)
{
    expect_assign_from_member_of_released_object<Probe>();
}

TEST_F(RefPtrTest, OwnWordAssignFromMemberOfReleasedObject)
{
    expect_assign_from_member_of_released_object<CountingProbe>();
}

// Shares a Derived as its Base: one count for all, and the last sharer
// deletes the whole object.
template<class Base, class Derived>
void expect_shared_as_base(Derived *object)
{
    Orv::RefPtr<Derived> derived(object);
    {
        // Conversion from RefPtr<Derived>, by copy or by assignment, joins the same count.
        Orv::RefPtr<Base> base(derived);
        EXPECT_EQ(derived.count_word(), 2u);
        Orv::RefPtr<Base> other;
        other = derived;
        EXPECT_EQ(derived.count_word(), 3u);
    }
    Orv::RefPtr<Base> last(derived);
    derived = nullptr;
    EXPECT_EQ(Probe::deleted, 0);
    // The last share is a base pointer, yet the whole derived object is deleted, payload included.
    last = nullptr;
    EXPECT_EQ(Probe::deleted, 1);
}

TEST_F(RefPtrTest, DerivedSharedAsBaseDeletedThroughVirtualDestructor)
{
    expect_shared_as_base<Probe>(new DerivedProbe);
}

TEST_F(RefPtrTest, MoveTransfersShare)
{
    Ptr a(new Probe);
    Ptr b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(b.count_word(), 1u);
    Ptr c(new Probe);
    // Move-assignment deletes c's old object and takes b's share without changing the count.
    c = std::move(b);
    EXPECT_EQ(Probe::deleted, 1);
    EXPECT_EQ(c.count_word(), 1u);
    Ptr &alias = c;
    // Self move-assignment keeps the share.
    c = std::move(alias);
    EXPECT_EQ(c.count_word(), 1u);
    EXPECT_EQ(Probe::live, 1);
}

// The count word is found through the object, so a base that does not
// start the object still shares the derived object's word.
struct Unrelated {
    virtual ~Unrelated() = default;
    std::uint64_t filler = 0;
};
struct MixedCountingProbe: Unrelated, DerivedCountingProbe {};

TEST_F(RefPtrTest, OwnWordIsObjectPointerAlone)
{
    static_assert(sizeof(Orv::RefPtr<CountingProbe>) == sizeof(void *));
    static_assert(sizeof(Orv::RefPtr<MixedCountingProbe>) == sizeof(void *));
    // Without a count of its own, the pointer carries a word pointer beside the object pointer.
    static_assert(sizeof(Orv::RefPtr<Probe>) == 2 * sizeof(void *));

    auto *object = new MixedCountingProbe;
    Orv::RefPtr<MixedCountingProbe> mixed(object);
    Orv::RefPtr<CountingProbe> base(mixed);
    // Unrelated comes first, so the CountingProbe part sits at a different address from the whole
    // object.
    ASSERT_NE(static_cast<void *>(base.get()), static_cast<void *>(mixed.get()));
    // Both pointers changed the one count field inside the object.
    EXPECT_EQ(object->count, 2u);
    mixed = nullptr;
    EXPECT_EQ(Probe::deleted, 0);
    EXPECT_EQ(base.count_word(), 1u);
    base = nullptr;
    EXPECT_EQ(Probe::deleted, 1);
    Probe::deleted = 0;
    expect_shared_as_base<CountingProbe>(new MixedCountingProbe);
}

TEST_F(RefPtrTest, OwnWordSelfAssignmentAndMove)
{
    using Counted = Orv::RefPtr<CountingProbe>;
    Counted a(new CountingProbe);
    Counted &alias = a;
    a = alias;
    EXPECT_EQ(a.count_word(), 1u);
    a = std::move(alias);
    EXPECT_EQ(a.count_word(), 1u);
    // Assigning its own raw pointer does not adopt it again.
    a = a.get();
    EXPECT_EQ(a.count_word(), 1u);

    Counted b(std::move(a));
    EXPECT_FALSE(a);
    // A moved-from pointer is null and reports 0.
    EXPECT_EQ(a.count_word(), 0u);
    EXPECT_EQ(b.count_word(), 1u);
    Counted c(new CountingProbe);
    c = std::move(b);
    EXPECT_EQ(Probe::deleted, 1);
    EXPECT_EQ(c.count_word(), 1u);
    EXPECT_EQ(Probe::live, 1);
}

TEST_F(RefPtrTest, OwnCountWordSharedAndKept)
{
    static_assert(Orv::HoldsRefCount<CountingProbe> && !Orv::HoldsRefCount<Probe>);
    using Counted = Orv::RefPtr<CountingProbe>;
    {
        // The count is the object's own.
        auto *object = new DerivedCountingProbe;
        Counted first(object);
        // The object's field itself holds the share count.
        EXPECT_EQ(object->count, 1u);
        Counted second(first);
        EXPECT_EQ(object->count, 2u);
    }
    EXPECT_EQ(Probe::deleted, 1);
    Probe::deleted = 0;
    expect_shared_as_base<CountingProbe>(new DerivedCountingProbe);

    // Kept: the object outlives its sharers, and adopting it again starts a
    // fresh count.
    CountingProbe owned;
    {
        Counted kept(&owned);
        kept.keep();
        Counted second(kept);
    }
    // owned lives on this stack and was not deleted by its kept sharers; the 1 is the deletion
    // from expect_shared_as_base.
    EXPECT_EQ(Probe::deleted, 1);
    Counted again(new CountingProbe);
    CountingProbe *given = again.release();
    EXPECT_FALSE(again);
    // A released object adopted again starts a fresh count of 1.
    Counted adopted(given);
    EXPECT_EQ(adopted.count_word(), 1u);
    adopted = nullptr;
    // Dropping the only share of the adopted object deletes it.
    EXPECT_EQ(Probe::deleted, 2);
}

} // namespace
