#pragma once
// One posture of an armature: per link index, the matrix that moves the
// link's rest geometry to its posed place. Only the rotated link is
// recomputed, from its parent's matrix as it is then, so a pose is built
// parents first.

#include "datafile/collection_object_loader.h"
#include "gl/matrix.h"

#include <vector>

namespace Orv::GL {

class Armature;

class Pose {
public:
    class Loader;
    class LinkLoader;

    // No armature, no links.
    Pose();
    explicit Pose(const Armature &armature);

    // invalid_operation "Pose::set_armature" when one is set already. Makes
    // one identity entry per index up to the largest link index.
    void set_armature(const Armature &armature);
    const Armature *get_armature() const { return armature; }

    // Turns the link about its base, before the rotations given earlier for
    // it. std::out_of_range "Pose::rotate_link" past the entries, key_error
    // for an index no link has; either leaves the pose unchanged.
    void rotate_link(unsigned index, float angle, const Matrix::Vector3 &axis);
    // std::out_of_range "Pose::get_link_matrix" past the entries.
    const Matrix &get_link_matrix(unsigned index) const;
    unsigned get_n_links() const { return static_cast<unsigned>(links.size()); }

private:
    struct LinkEntry {
        Matrix matrix;
        Matrix local_matrix;
    };

    const Armature *armature = nullptr;
    std::vector<LinkEntry> links;
};

// "armature" name (from the collection), then "link" name { "rotation"
// radians x y z ... } blocks in order.
class Pose::Loader: public DataFile::CollectionObjectLoader<Pose> {
public:
    explicit Loader(Pose &pose);
    Loader(Pose &pose, DataFile::Collection &collection);

private:
    void init();
    void armature(const std::string &name);
    void link(const std::string &name);
};

class Pose::LinkLoader: public DataFile::ObjectLoader<Pose> {
public:
    LinkLoader(Pose &pose, unsigned index);

private:
    void rotation(float angle, float x, float y, float z);

    unsigned index;
};

} // namespace Orv::GL
