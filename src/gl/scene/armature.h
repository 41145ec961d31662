#pragma once
// A skeleton: named links, each with the index that poses and shaders use,
// an optional parent and the base point it turns about in the rest pose.
// Links live in a list, so a parent reference stays valid while more links
// are added.

#include "datafile/object_loader.h"
#include "gl/matrix.h"

#include <list>
#include <string>

namespace Orv::GL {

class Armature {
public:
    class Link;
    class Loader;

    // An empty name, index = number of links so far, no parent, base 0.
    Link &add_link();

    // The first link whose index field (not its position) is the value;
    // key_error when none is.
    const Link &get_link(unsigned index) const;
    // The first link of the name; key_error when none has it.
    const Link &get_link(const std::string &name) const;
    // 0 for an empty armature.
    unsigned get_max_link_index() const;
    const std::list<Link> &get_links() const { return links; }

private:
    std::list<Link> links;
};

class Armature::Link {
public:
    using Vector3 = Matrix::Vector3;

    class Loader;

    Link(const std::string &name, unsigned index);

    void set_parent(const Link *parent_link) { parent = parent_link; }
    void set_base(const Vector3 &b) { base = b; }

    const std::string &get_name() const { return name; }
    unsigned get_index() const { return index; }
    const Link *get_parent() const { return parent; }
    const Vector3 &get_base() const { return base; }

private:
    std::string name;
    unsigned index;
    const Link *parent = nullptr;
    Vector3 base;
};

// "link" name { ... }: a link indexed by its position unless the block says
// otherwise, appended once its block is read.
class Armature::Loader: public DataFile::ObjectLoader<Armature> {
public:
    explicit Loader(Armature &armature);

private:
    void link(const std::string &name);
};

// "base" x y z, "index" n, "parent" name (a link appended earlier).
class Armature::Link::Loader: public DataFile::ObjectLoader<Link> {
public:
    Loader(Link &link, const Armature &armature);

private:
    void base(float x, float y, float z);
    void index(unsigned i);
    void parent(const std::string &name);

    const Armature &armature;
};

} // namespace Orv::GL
