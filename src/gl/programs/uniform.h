#pragma once
// Typed values of shader uniforms: one int, float, vector or square float
// matrix, or an array of one of these.
//
// A value uploads itself to a uniform location of the current program, and
// writes itself into the memory image of a uniform block at the offsets and
// strides that program reflection reports. Every upload is one array entry
// point (glUniform3fv, glUniformMatrix4fv, ...) with count 1 for a single
// value or the element count for an array; matrices go column-major and are
// never transposed. The location goes to OpenGL unchanged (it ignores -1);
// nothing checks that a program is bound or that the location fits, and GL
// errors are not queried.
//
// A value owns only its own storage (single values inline, an array one
// block); it carries no name and no GL state. Whoever holds one (from a
// constructor or clone) deletes it through the virtual destructor. apply
// needs the GL thread; store touches only memory.
//
// The eleven element types: UniformScalar<int|float>, UniformVector<int|float,
// 2|3|4>, UniformMatrix<float, N, N> for N = 2, 3, 4; UniformArray<U> of each.

#include "gl/programs/program.h"

#include <algorithm>
#include <cstddef>
#include <memory>

namespace Orv::GL {

class Uniform {
public:
    Uniform() = default;
    virtual ~Uniform() = default;

    // Uploads to the location of the current program.
    virtual void apply(int location) const = 0;
    // Writes into a block image; buffer points at the uniform's own offset
    // (info.location), and the strides of info place elements and columns.
    // Bytes between elements and columns are left as they were.
    virtual void store(const Program::UniformInfo &info, void *buffer) const = 0;
    // A new heap copy of the same type and value.
    virtual Uniform *clone() const = 0;
    // store for a block that may be too small for the value: writes at
    // most info.array_size elements of an array (one when it is below 1),
    // and of those only the elements and columns that lie wholly within
    // the room bytes from buffer.
    virtual void store_within(const Program::UniformInfo &info, void *buffer, std::size_t room) const = 0;

protected:
    Uniform(const Uniform &) = default;
    Uniform &operator=(const Uniform &) = default;
};

// Where an element's bytes go: a start and the bytes writable from there,
// none of which bounds an unchecked store.
struct UniformDestination {
    static constexpr std::size_t UNBOUNDED = static_cast<std::size_t>(-1);

    char *start;
    std::size_t room;

    // Copies size bytes to start + offset when they fit in the room.
    void put(long long offset, const void *data, std::size_t size) const;
};

// What the single values share: N base values held inline. D supplies the
// static upload and store_element of its element type.
template<class D, class T, unsigned N>
class UniformSingle: public Uniform {
public:
    using BaseType = T;
    static constexpr unsigned components = N;

    void apply(int location) const override { D::upload(location, 1, values); }
    void store(const Program::UniformInfo &info, void *buffer) const override
    {
        D::store_element(info, {static_cast<char *>(buffer), UniformDestination::UNBOUNDED}, 0, values);
    }
    Uniform *clone() const override { return new D(static_cast<const D &>(*this)); }
    void store_within(const Program::UniformInfo &info, void *buffer, std::size_t room) const override
    {
        D::store_element(info, {static_cast<char *>(buffer), room}, 0, values);
    }

    const T *get_values() const { return values; }
    // N values, for a set that rewrites a value in place.
    void set_values(const T *given) { std::copy(given, given + N, values); }

protected:
    explicit UniformSingle(const T *given) { std::copy(given, given + N, values); }

private:
    T values[N];
};

template<class T>
class UniformScalar: public UniformSingle<UniformScalar<T>, T, 1> {
public:
    explicit UniformScalar(T value): UniformSingle<UniformScalar<T>, T, 1>(&value) {}

    static void upload(int location, unsigned count, const T *values);
    // One element at offset from the destination's start.
    static void store_element(const Program::UniformInfo &info, const UniformDestination &to, long long offset,
                              const T *values);

    T get_value() const { return this->get_values()[0]; }
};

template<class T, unsigned N>
class UniformVector: public UniformSingle<UniformVector<T, N>, T, N> {
public:
    // Copies N values.
    explicit UniformVector(const T *values): UniformSingle<UniformVector<T, N>, T, N>(values) {}

    static void upload(int location, unsigned count, const T *values);
    static void store_element(const Program::UniformInfo &info, const UniformDestination &to, long long offset,
                              const T *values);
};

// Square float matrices only, column-major as Matrix holds them.
template<class T, unsigned R, unsigned C>
class UniformMatrix: public UniformSingle<UniformMatrix<T, R, C>, T, R * C> {
    static_assert(R == C, "only square matrices exist");

public:
    // Copies R × C values, column-major, unchanged.
    explicit UniformMatrix(const T *values): UniformSingle<UniformMatrix<T, R, C>, T, R * C>(values) {}

    // Transpose flag false.
    static void upload(int location, unsigned count, const T *values);
    // Column c at offset + c × info.matrix_stride.
    static void store_element(const Program::UniformInfo &info, const UniformDestination &to, long long offset,
                              const T *values);
};

// count elements of the single-value type U in one block, uploaded in one
// call and stored element i at i × info.array_stride.
template<class U>
class UniformArray: public Uniform {
public:
    using BaseType = typename U::BaseType;

    // Copies count × U::components values; a count of 0 holds nothing.
    UniformArray(unsigned count, const BaseType *values);

    void apply(int location) const override;
    void store(const Program::UniformInfo &info, void *buffer) const override;
    Uniform *clone() const override;
    void store_within(const Program::UniformInfo &info, void *buffer, std::size_t room) const override;

    unsigned size() const { return count; }
    const BaseType *get_values() const { return values.get(); }

private:
    void store_elements(const Program::UniformInfo &info, const UniformDestination &to, unsigned n) const;

    std::unique_ptr<BaseType[]> values;
    unsigned count;
};

extern template class UniformScalar<int>;
extern template class UniformScalar<float>;
extern template class UniformVector<int, 2>;
extern template class UniformVector<float, 2>;
extern template class UniformVector<int, 3>;
extern template class UniformVector<float, 3>;
extern template class UniformVector<int, 4>;
extern template class UniformVector<float, 4>;
extern template class UniformMatrix<float, 2, 2>;
extern template class UniformMatrix<float, 3, 3>;
extern template class UniformMatrix<float, 4, 4>;
extern template class UniformArray<UniformScalar<int>>;
extern template class UniformArray<UniformScalar<float>>;
extern template class UniformArray<UniformVector<int, 2>>;
extern template class UniformArray<UniformVector<float, 2>>;
extern template class UniformArray<UniformVector<int, 3>>;
extern template class UniformArray<UniformVector<float, 3>>;
extern template class UniformArray<UniformVector<int, 4>>;
extern template class UniformArray<UniformVector<float, 4>>;
extern template class UniformArray<UniformMatrix<float, 2, 2>>;
extern template class UniformArray<UniformMatrix<float, 3, 3>>;
extern template class UniformArray<UniformMatrix<float, 4, 4>>;

} // namespace Orv::GL
