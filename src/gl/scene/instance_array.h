#pragma once
// Many placed copies of one object drawn with one instanced draw per batch.
// Beside the list of instances it keeps one row of instance data per
// instance: the first three rows of the instance matrix, read by the
// technique's programs from the attribute "instance_transform" (locations
// L, L + 1, L + 2). Only level 0 of the object is drawn.
//
// Without vertex array objects, instanced arrays or instanced draws, each
// instance is drawn by itself with its rows as constant attribute values.
// Either way the placement is applied once, by the attribute only.
//
// The array owns its instances. GL thread only. Errors:
// std::invalid_argument "InstanceArray::InstanceArray" for an object
// without level-0 technique (or mesh, on the instanced path), a pass
// without program or passes disagreeing on the attribute location;
// key_error from remove for an instance the array does not hold.

#include "gl/render/renderable.h"
#include "gl/scene/object_instance.h"

#include <memory>
#include <vector>

namespace Orv::GL {

class Buffer;
class Object;
class VertexArray;
class VertexSetup;

class InstanceArray: public Renderable {
public:
    template<class T>
    class Instance;

    explicit InstanceArray(const Object &object);
    ~InstanceArray() override;
    InstanceArray(const InstanceArray &) = delete;
    InstanceArray &operator=(const InstanceArray &) = delete;

    // A new instance at the identity, placed with set_matrix.
    template<class T = ObjectInstance>
    Instance<T> &append();
    // Takes the instance over and writes its row.
    void append(ObjectInstance *instance);
    // Deletes the instance; the last one moves into its place and row, and
    // the last row goes.
    void remove(ObjectInstance &instance);
    void update_instance_matrix(unsigned index);

    unsigned size() const { return unsigned(instances.size()); }
    ObjectInstance &get_instance(unsigned index) const { return *instances.at(index); }
    // Null on the fallback path.
    const VertexArray *get_instance_data() const { return instance_data.get(); }
    int get_matrix_location() const { return matrix_location; }

    void render(Renderer &renderer, const Tag &tag) const override;

private:
    // What an Instance<T> adds, reached without knowing T.
    class Slot {
    public:
        virtual ~Slot() = default;
        unsigned index = 0;
    };

    void write_row(unsigned index);
    void render_each(Renderer &renderer, const Tag &tag) const;

    const Object &object;
    std::vector<ObjectInstance *> instances;
    std::unique_ptr<VertexArray> instance_data;
    std::unique_ptr<Buffer> instance_buffer;
    std::unique_ptr<VertexSetup> vertex_setup;
    int matrix_location = -1;
    unsigned matrix_offset = 0;
};

// An instance whose matrix changes go into the array's data.
template<class T>
class InstanceArray::Instance: public T, public InstanceArray::Slot {
public:
    Instance(const Object &object, InstanceArray &a, unsigned i): T(object), array(a) { index = i; }

    void set_matrix(const Matrix &m) override
    {
        T::set_matrix(m);
        array.update_instance_matrix(index);
    }

private:
    InstanceArray &array;
};

template<class T>
InstanceArray::Instance<T> &InstanceArray::append()
{
    auto instance = std::make_unique<Instance<T>>(object, *this, size());
    Instance<T> &result = *instance;
    append(instance.get());
    instance.release();
    return result;
}

} // namespace Orv::GL
