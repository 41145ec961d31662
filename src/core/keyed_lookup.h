#pragma once
// Lookups on std::map that report a missing or a duplicate key as key_error.
// The key parameters are not deduced, so that a text literal looks up a
// std::string key and the error names the key in the map's own key type.

#include "core/exceptions.h"

#include <map>
#include <type_traits>

namespace Orv {

// The value mapped to key; key_error when there is none.
template<class K, class V, class C, class A>
V &get_item(std::map<K, V, C, A> &map, const std::type_identity_t<K> &key)
{
    auto it = map.find(key);
    if (it == map.end())
        throw key_error(key);
    return it->second;
}

template<class K, class V, class C, class A>
const V &get_item(const std::map<K, V, C, A> &map, const std::type_identity_t<K> &key)
{
    auto it = map.find(key);
    if (it == map.end())
        throw key_error(key);
    return it->second;
}

// For a map of pointers to a polymorphic base: the mapped pointer as a T*,
// null when it is null or the object is not a T; key_error when the key is
// missing.
template<class T, class K, class B, class C, class A>
T *get_item(const std::map<K, B *, C, A> &map, const std::type_identity_t<K> &key)
{
    return dynamic_cast<T *>(get_item(map, key));
}

// Inserts copies of key and value and returns the new element's iterator.
// A key that is present throws key_error before anything is copied; the map
// is then unchanged.
template<class K, class V, class C, class A>
typename std::map<K, V, C, A>::iterator insert_unique(std::map<K, V, C, A> &map,
                                                      const std::type_identity_t<K> &key,
                                                      const std::type_identity_t<V> &value)
{
    auto it = map.lower_bound(key);
    if (it != map.end() && !map.key_comp()(key, it->first))
        throw key_error(key);
    return map.emplace_hint(it, key, value);
}

} // namespace Orv
