/*
 * Builds a pose of an armature link by link. set_armature sizes one entry per link index, and each
 * rotation turns one link about its base and recomputes its matrix from its parent's current
 * matrix. The loaders turn "armature", "link" and "rotation" statements into these calls, so the
 * armature must come first and parents before their children.
 */
#include "gl/scene/pose.h"

#include "gl/exceptions.h"
#include "gl/scene/armature.h"

#include <stdexcept>

namespace Orv::GL {

Pose::Pose() = default;

Pose::Pose(const Armature &a)
{
    set_armature(a);
}

void Pose::set_armature(const Armature &a)
{
    if (armature)
        throw invalid_operation("Pose::set_armature");
    // Entries cover every index from 0 to the largest, including any gaps; a largest index of 4
    // gives five entries.
    links.resize(static_cast<std::size_t>(a.get_max_link_index()) + 1);
    armature = &a;
}

void Pose::rotate_link(unsigned index, float angle, const Matrix::Vector3 &axis)
{
    if (index >= links.size())
        throw std::out_of_range("Pose::rotate_link");
    const Armature::Link &link = armature->get_link(index);

    LinkEntry &entry = links[index];
    const Matrix turned = entry.local_matrix * Matrix::rotation(angle, axis);
    // Keep the base where it is: move back whatever the turn moved it by.
    const Matrix::Vector3 &b = link.get_base();
    Matrix::Vector3 shift;
    // shift is b minus where turned sends b, so the translated matrix maps the base back onto
    // itself. With b = (0,1,0) and a half-turn about z sending it to (0,-1,0), shift is (0,2,0).
    for (unsigned r = 0; r < 3; ++r)
        shift[r] = b[r] - (turned(r, 0) * b[0] + turned(r, 1) * b[1] + turned(r, 2) * b[2] + turned(r, 3));
    entry.local_matrix = Matrix::translation(shift) * turned;

    if (const Armature::Link *parent = link.get_parent())
        entry.matrix = links[parent->get_index()].matrix * entry.local_matrix;
    else
        entry.matrix = entry.local_matrix;
}

const Matrix &Pose::get_link_matrix(unsigned index) const
{
    if (index >= links.size())
        throw std::out_of_range("Pose::get_link_matrix");
    return links[index].matrix;
}

Pose::Loader::Loader(Pose &pose): CollectionObjectLoader(pose)
{
    init();
}

Pose::Loader::Loader(Pose &pose, DataFile::Collection &collection): CollectionObjectLoader(pose, collection)
{
    init();
}

void Pose::Loader::init()
{
    add("armature", &Loader::armature);
    add("link", &Loader::link);
}

void Pose::Loader::armature(const std::string &name)
{
    obj->set_armature(*get_collection().get<Armature>(name));
}

void Pose::Loader::link(const std::string &name)
{
    if (!obj->armature)
        throw std::logic_error("Armature must be specified first");
    LinkLoader loader(*obj, obj->armature->get_link(name).get_index());
    load_sub_with(loader);
}

Pose::LinkLoader::LinkLoader(Pose &pose, unsigned i): ObjectLoader(pose), index(i)
{
    add("rotation", &LinkLoader::rotation);
}

void Pose::LinkLoader::rotation(float angle, float x, float y, float z)
{
    obj->rotate_link(index, angle, Matrix::Vector3(x, y, z));
}

} // namespace Orv::GL
