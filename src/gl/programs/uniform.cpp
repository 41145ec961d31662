/*
 * Implements the uniform value types. Each element type maps its width or matrix size to one
 * glUniform*v call and writes its bytes into a block image through UniformDestination, which drops
 * any write that would pass its room. UniformArray holds a flat copy of count elements and stores
 * each one through the element type's store_element at multiples of the array stride. The explicit
 * instantiations provide the eleven element types and an array of each.
 */
#include "gl/programs/uniform.h"

#include "gl/calls.h"
#include "gl/extensions/arb_shader_objects.h"

#include <cstring>
#include <type_traits>

namespace Orv::GL {

namespace {

template<class T, unsigned N>
void upload_vectors(int location, unsigned count, const T *values)
{
    const GLsizei n = static_cast<GLsizei>(count);
    // Only int selects the integer calls; every other base type goes to the float ones.
    if constexpr (std::is_same_v<T, int>) {
        if constexpr (N == 1)
            glUniform1iv(location, n, values);
        else if constexpr (N == 2)
            glUniform2iv(location, n, values);
        else if constexpr (N == 3)
            glUniform3iv(location, n, values);
        else
            glUniform4iv(location, n, values);
    } else {
        if constexpr (N == 1)
            glUniform1fv(location, n, values);
        else if constexpr (N == 2)
            glUniform2fv(location, n, values);
        else if constexpr (N == 3)
            glUniform3fv(location, n, values);
        else
            glUniform4fv(location, n, values);
    }
}

} // namespace

void UniformDestination::put(long long offset, const void *data, std::size_t size) const
{
    if (room != UNBOUNDED) {
        // Offset is checked against room before size is compared with room minus offset, so the
        // subtraction cannot wrap. With room 16 and offset 12, a 4-byte write fits and an 8-byte
        // one is dropped whole.
        if (offset < 0 || static_cast<unsigned long long>(offset) > room || size > room - std::size_t(offset))
            return;
    }
    std::memcpy(start + offset, data, size);
}

template<class T>
void UniformScalar<T>::upload(int location, unsigned count, const T *values)
{
    upload_vectors<T, 1>(location, count, values);
}

template<class T>
void UniformScalar<T>::store_element(const Program::UniformInfo &, const UniformDestination &to, long long offset,
                                     const T *values)
{
    to.put(offset, values, sizeof(T));
}

template<class T, unsigned N>
void UniformVector<T, N>::upload(int location, unsigned count, const T *values)
{
    upload_vectors<T, N>(location, count, values);
}

template<class T, unsigned N>
void UniformVector<T, N>::store_element(const Program::UniformInfo &, const UniformDestination &to,
                                        long long offset, const T *values)
{
    to.put(offset, values, N * sizeof(T));
}

template<class T, unsigned R, unsigned C>
void UniformMatrix<T, R, C>::upload(int location, unsigned count, const T *values)
{
    const GLsizei n = static_cast<GLsizei>(count);
    // R alone picks the entry point, and all count matrices go in one call.
    if constexpr (R == 2)
        glUniformMatrix2fv(location, n, GL_FALSE, values);
    else if constexpr (R == 3)
        glUniformMatrix3fv(location, n, GL_FALSE, values);
    else
        glUniformMatrix4fv(location, n, GL_FALSE, values);
}

template<class T, unsigned R, unsigned C>
void UniformMatrix<T, R, C>::store_element(const Program::UniformInfo &info, const UniformDestination &to,
                                           long long offset, const T *values)
{
    // With a stride of 16, a 3×3 float matrix writes 12 bytes each at 0, 16 and 32, and leaves the
    // 4 padding bytes after each column as they were.
    for (unsigned c = 0; c < C; ++c)
        to.put(offset + static_cast<long long>(c) * info.matrix_stride, values + c * R, R * sizeof(T));
}

template<class U>
UniformArray<U>::UniformArray(unsigned count, const BaseType *given)
    : values(new BaseType[std::size_t(count) * U::components]), count(count)
{
    std::copy(given, given + std::size_t(count) * U::components, values.get());
}

template<class U>
void UniformArray<U>::apply(int location) const
{
    U::upload(location, count, values.get());
}

template<class U>
void UniformArray<U>::store(const Program::UniformInfo &info, void *buffer) const
{
    // An unbounded destination passes every write, so each element lands at its stride.
    store_elements(info, {static_cast<char *>(buffer), UniformDestination::UNBOUNDED}, count);
}

template<class U>
Uniform *UniformArray<U>::clone() const
{
    return new UniformArray(count, values.get());
}

template<class U>
void UniformArray<U>::store_within(const Program::UniformInfo &info, void *buffer, std::size_t room) const
{
    // A member is at least one element, whatever the record says.
    const unsigned limit = info.array_size > 1 ? unsigned(info.array_size) : 1u;
    // The values held cap the count too: with array_size 4, ten held elements write four and two
    // held elements write two.
    store_elements(info, {static_cast<char *>(buffer), room}, std::min(count, limit));
}

template<class U>
void UniformArray<U>::store_elements(const Program::UniformInfo &info, const UniformDestination &to,
                                     unsigned n) const
{
    // Element i starts i × components values in and i × array_stride bytes out, so a vec3 array
    // with stride 16 takes values 3i to 3i+2 to byte 16i.
    for (unsigned i = 0; i < n; ++i)
        U::store_element(info, to, static_cast<long long>(i) * info.array_stride, values.get() + i * U::components);
}

template class UniformScalar<int>;
template class UniformScalar<float>;
template class UniformVector<int, 2>;
template class UniformVector<float, 2>;
template class UniformVector<int, 3>;
template class UniformVector<float, 3>;
template class UniformVector<int, 4>;
template class UniformVector<float, 4>;
template class UniformMatrix<float, 2, 2>;
template class UniformMatrix<float, 3, 3>;
template class UniformMatrix<float, 4, 4>;
template class UniformArray<UniformScalar<int>>;
template class UniformArray<UniformScalar<float>>;
template class UniformArray<UniformVector<int, 2>>;
template class UniformArray<UniformVector<float, 2>>;
template class UniformArray<UniformVector<int, 3>>;
template class UniformArray<UniformVector<float, 3>>;
template class UniformArray<UniformVector<int, 4>>;
template class UniformArray<UniformVector<float, 4>>;
template class UniformArray<UniformMatrix<float, 2, 2>>;
template class UniformArray<UniformMatrix<float, 3, 3>>;
template class UniformArray<UniformMatrix<float, 4, 4>>;

} // namespace Orv::GL
