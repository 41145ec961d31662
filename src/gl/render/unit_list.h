#pragma once
// The class-wide list of a kind of fixed-function unit (light units, clip
// units): made on demand, numbered by position, kept until exit. Addresses
// stay valid as the list grows. Once exit has released it, lookups find
// nothing, so objects destroyed later leave their units alone.

#include <cstddef>
#include <deque>

namespace Orv::GL {

template<class U>
class UnitList {
public:
    // Unit n, making the units up to it.
    static U &get(unsigned n)
    {
        std::deque<U> &list = instance().list;
        while (list.size() <= n)
            list.emplace_back(static_cast<unsigned>(list.size()));
        return list[n];
    }

    // The first unit from index first on that matches, or null; null once
    // released. Makes no unit.
    template<class P>
    static U *find(P matches, std::size_t first = 0)
    {
        if (released)
            return nullptr;
        std::deque<U> &list = instance().list;
        for (std::size_t i = first; i < list.size(); ++i)
            if (matches(list[i]))
                return &list[i];
        return nullptr;
    }

    // Unit n when it was made, else null; null once released.
    static U *find_made(unsigned n)
    {
        if (released)
            return nullptr;
        std::deque<U> &list = instance().list;
        return n < list.size() ? &list[n] : nullptr;
    }

private:
    struct Holder {
        std::deque<U> list;
        ~Holder() { released = true; }
    };

    static Holder &instance()
    {
        static Holder holder;
        return holder;
    }

    static inline bool released = false;
};

} // namespace Orv::GL
