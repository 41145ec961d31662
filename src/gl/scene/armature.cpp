/*
 * Builds and queries a skeleton's links: add_link and the loader append to the list, and the
 * lookups scan it linearly from the front. A loaded link is filled from its own block before it is
 * appended, so a "parent" statement can only name a link that was appended earlier.
 */
#include "gl/scene/armature.h"

#include "core/exceptions.h"

#include <typeinfo>

namespace Orv::GL {

namespace {

// The lookups report a missing link without naming the key.
[[noreturn]] void no_such_link()
{
    throw key_error(typeid(Armature::Link));
}

} // namespace

Armature::Link &Armature::add_link()
{
    // The new link takes the number of links before it, so the first link is 0.
    return links.emplace_back(std::string(), static_cast<unsigned>(links.size()));
}

const Armature::Link &Armature::get_link(unsigned index) const
{
    for (const Link &l: links)
        if (l.get_index() == index)
            return l;
    no_such_link();
}

const Armature::Link &Armature::get_link(const std::string &name) const
{
    for (const Link &l: links)
        if (l.get_name() == name)
            return l;
    no_such_link();
}

unsigned Armature::get_max_link_index() const
{
    unsigned max_index = 0;
    for (const Link &l: links)
        max_index = std::max(max_index, l.get_index());
    return max_index;
}

Armature::Link::Link(const std::string &n, unsigned i): name(n), index(i)
{
}

Armature::Loader::Loader(Armature &armature): ObjectLoader(armature)
{
    add("link", &Loader::link);
}

void Armature::Loader::link(const std::string &name)
{
    Link l(name, static_cast<unsigned>(obj->links.size()));
    Link::Loader loader(l, *obj);
    load_sub_with(loader);
    obj->links.push_back(l);
}

Armature::Link::Loader::Loader(Link &link, const Armature &a): ObjectLoader(link), armature(a)
{
    add("base", &Loader::base);
    add("index", &Loader::index);
    add("parent", &Loader::parent);
}

void Armature::Link::Loader::base(float x, float y, float z)
{
    obj->base = Vector3(x, y, z);
}

void Armature::Link::Loader::index(unsigned i)
{
    obj->index = i;
}

void Armature::Link::Loader::parent(const std::string &name)
{
    obj->parent = &armature.get_link(name);
}

} // namespace Orv::GL
