/*
 * Reads data-file statements into a ProgramData. Single-value statements call the matching setter
 * directly. An array statement runs an ArrayLoader over its sub-statements, which packs the
 * elements as 4-byte values and fixes the element type and size from the keyword or from the first
 * element. load_array then turns those bytes into a UniformArray of the matching type and hands it
 * to ProgramData::uniform.
 */
#include "gl/opengl.h"
#include "gl/programs/program_data.h"
#include "gl/programs/uniform.h"

#include <cstring>
#include <memory>
#include <stdexcept>

namespace Orv::GL {

namespace {

template<class T>
Uniform *make_array(unsigned components, unsigned count, const T *values)
{
    // The component count picks the element type of the array; any count outside 1 to 4 throws.
    switch (components) {
    case 1:
        return new UniformArray<UniformScalar<T>>(count, values);
    case 2:
        return new UniformArray<UniformVector<T, 2>>(count, values);
    case 3:
        return new UniformArray<UniformVector<T, 3>>(count, values);
    case 4:
        return new UniformArray<UniformVector<T, 4>>(count, values);
    default:
        throw std::logic_error("unsupported combination of array type and element size");
    }
}

// The bytes hold ints or floats; copied out so that no alignment is assumed.
template<class T>
Uniform *make_array(unsigned components, const std::vector<char> &data)
{
    // The element count is the number of whole values divided by the components: 6 floats with 3
    // components give 2 elements.
    std::vector<T> values(data.size() / sizeof(T));
    std::memcpy(values.data(), data.data(), values.size() * sizeof(T));
    return make_array(components, unsigned(values.size() / components), values.data());
}

} // namespace

ProgramData::Loader::Loader(ProgramData &data): ObjectLoader(data)
{
    // All eight forms share one keyword, and the data-file loader picks one by the statement's
    // arguments; the numbered keywords fix the type.
    add("uniform", &Loader::uniform1i);
    add("uniform", &Loader::uniform1f);
    add("uniform", &Loader::uniform2i);
    add("uniform", &Loader::uniform2f);
    add("uniform", &Loader::uniform3i);
    add("uniform", &Loader::uniform3f);
    add("uniform", &Loader::uniform4i);
    add("uniform", &Loader::uniform4f);
    add("uniform1i", &Loader::uniform1i);
    add("uniform1f", &Loader::uniform1f);
    add("uniform2i", &Loader::uniform2i);
    add("uniform2f", &Loader::uniform2f);
    add("uniform3i", &Loader::uniform3i);
    add("uniform3f", &Loader::uniform3f);
    add("uniform4i", &Loader::uniform4i);
    add("uniform4f", &Loader::uniform4f);
    add("uniform1i_array", &Loader::uniform1i_array);
    add("uniform1f_array", &Loader::uniform1f_array);
    add("uniform2f_array", &Loader::uniform2f_array);
    add("uniform3f_array", &Loader::uniform3f_array);
    add("uniform4f_array", &Loader::uniform4f_array);
    add("uniform_array", &Loader::uniform_array);
}

void ProgramData::Loader::uniform1i(const std::string &name, int v0)
{
    obj->uniform(name, v0);
}

void ProgramData::Loader::uniform1f(const std::string &name, float v0)
{
    obj->uniform(name, v0);
}

void ProgramData::Loader::uniform2i(const std::string &name, int v0, int v1)
{
    obj->uniform(name, v0, v1);
}

void ProgramData::Loader::uniform2f(const std::string &name, float v0, float v1)
{
    obj->uniform(name, v0, v1);
}

void ProgramData::Loader::uniform3i(const std::string &name, int v0, int v1, int v2)
{
    obj->uniform(name, v0, v1, v2);
}

void ProgramData::Loader::uniform3f(const std::string &name, float v0, float v1, float v2)
{
    obj->uniform(name, v0, v1, v2);
}

void ProgramData::Loader::uniform4i(const std::string &name, int v0, int v1, int v2, int v3)
{
    obj->uniform(name, v0, v1, v2, v3);
}

void ProgramData::Loader::uniform4f(const std::string &name, float v0, float v1, float v2, float v3)
{
    obj->uniform(name, v0, v1, v2, v3);
}

void ProgramData::Loader::uniform1i_array(const std::string &name)
{
    load_array(name, GL_INT, 1);
}

void ProgramData::Loader::uniform1f_array(const std::string &name)
{
    load_array(name, GL_FLOAT, 1);
}

void ProgramData::Loader::uniform2f_array(const std::string &name)
{
    load_array(name, GL_FLOAT, 2);
}

void ProgramData::Loader::uniform3f_array(const std::string &name)
{
    load_array(name, GL_FLOAT, 3);
}

void ProgramData::Loader::uniform4f_array(const std::string &name)
{
    load_array(name, GL_FLOAT, 4);
}

void ProgramData::Loader::uniform_array(const std::string &name)
{
    load_array(name, 0, 0);
}

void ProgramData::Loader::load_array(const std::string &name, unsigned type, unsigned components)
{
    ArrayLoader elements(type, components);
    // The sub-statements run first and fill the element loader.
    load_sub_with(elements);
    const std::vector<char> &data = elements.get_data();
    // An array with no elements is rejected before its type is looked at.
    if (data.empty())
        throw std::logic_error("empty uniform array");

    Uniform *value;
    // The element type is read from the loader after loading, so uniform_array gets the type of
    // its first element.
    if (elements.get_element_type() == GL_INT)
        value = make_array<int>(elements.get_components(), data);
    else if (elements.get_element_type() == GL_FLOAT)
        value = make_array<float>(elements.get_components(), data);
    else
        throw std::logic_error("unsupported array type");
    // ProgramData::uniform takes ownership of the value even when it throws.
    obj->uniform(name, value);
}

ProgramData::ArrayLoader::ArrayLoader(unsigned type, unsigned components):
    element_type(type),
    components(components)
{
    // Only uniform1i makes int elements and the vector forms are float, so an int array always has
    // one component.
    add("uniform", &ArrayLoader::uniform1i);
    add("uniform", &ArrayLoader::uniform1f);
    add("uniform", &ArrayLoader::uniform2f);
    add("uniform", &ArrayLoader::uniform3f);
    add("uniform", &ArrayLoader::uniform4f);
    add("uniform1i", &ArrayLoader::uniform1i);
    add("uniform1f", &ArrayLoader::uniform1f);
    add("uniform2f", &ArrayLoader::uniform2f);
    add("uniform3f", &ArrayLoader::uniform3f);
    add("uniform4f", &ArrayLoader::uniform4f);
}

void ProgramData::ArrayLoader::uniform1i(int v0)
{
    element(GL_INT, 1, &v0);
}

void ProgramData::ArrayLoader::uniform1f(float v0)
{
    element(GL_FLOAT, 1, &v0);
}

void ProgramData::ArrayLoader::uniform2f(float v0, float v1)
{
    const float v[] = {v0, v1};
    element(GL_FLOAT, 2, v);
}

void ProgramData::ArrayLoader::uniform3f(float v0, float v1, float v2)
{
    const float v[] = {v0, v1, v2};
    element(GL_FLOAT, 3, v);
}

void ProgramData::ArrayLoader::uniform4f(float v0, float v1, float v2, float v3)
{
    const float v[] = {v0, v1, v2, v3};
    element(GL_FLOAT, 4, v);
}

void ProgramData::ArrayLoader::element(unsigned type, unsigned n, const void *values)
{
    // Zero components means the type is still open, so the first element fixes it; after that, any
    // other type or size throws, e.g. a uniform3f inside uniform2f_array.
    if (!components) {
        element_type = type;
        components = n;
    } else if (type != element_type || n != components)
        throw std::logic_error("heterogeneous array contents");
    const char *bytes = static_cast<const char *>(values);
    // Each value adds 4 bytes, copied as raw bits, so ints and floats share one byte buffer.
    data.insert(data.end(), bytes, bytes + n * 4);
}

} // namespace Orv::GL
