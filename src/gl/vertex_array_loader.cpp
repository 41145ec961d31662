#include "gl/vertex_array.h"

namespace Orv::GL {

namespace {

// One overload of a builder setter.
template<class... A>
constexpr auto overload(void (VertexBuilder::*f)(A...))
{
    return f;
}

} // namespace

VertexArray::Loader::Loader(VertexArray &array) : VertexArrayBuilder(array)
{
    using F = float;
    using U = unsigned;
    using B = VertexBuilder;

    add("vertex", &Loader::call<overload<F, F>(&B::vertex), F, F>);
    add("vertex", &Loader::call<overload<F, F, F>(&B::vertex), F, F, F>);
    add("vertex", &Loader::call<overload<F, F, F, F>(&B::vertex), F, F, F, F>);
    add("vertex2", &Loader::call<overload<F, F>(&B::vertex), F, F>);
    add("vertex3", &Loader::call<overload<F, F, F>(&B::vertex), F, F, F>);
    add("vertex4", &Loader::call<overload<F, F, F, F>(&B::vertex), F, F, F, F>);

    add("normal", &Loader::call<&B::normal, F, F, F>);
    add("normal3", &Loader::call<&B::normal, F, F, F>);

    add("texcoord", &Loader::call<overload<F>(&B::texcoord), F>);
    add("texcoord", &Loader::call<overload<F, F>(&B::texcoord), F, F>);
    add("texcoord", &Loader::call<overload<F, F, F>(&B::texcoord), F, F, F>);
    add("texcoord", &Loader::call<overload<F, F, F, F>(&B::texcoord), F, F, F, F>);
    add("texcoord1", &Loader::call<overload<F>(&B::texcoord), F>);
    add("texcoord2", &Loader::call<overload<F, F>(&B::texcoord), F, F>);
    add("texcoord3", &Loader::call<overload<F, F, F>(&B::texcoord), F, F, F>);
    add("texcoord4", &Loader::call<overload<F, F, F, F>(&B::texcoord), F, F, F, F>);

    add("multitexcoord", &Loader::call<overload<U, F>(&B::multitexcoord), U, F>);
    add("multitexcoord", &Loader::call<overload<U, F, F>(&B::multitexcoord), U, F, F>);
    add("multitexcoord", &Loader::call<overload<U, F, F, F>(&B::multitexcoord), U, F, F, F>);
    add("multitexcoord", &Loader::call<overload<U, F, F, F, F>(&B::multitexcoord), U, F, F, F, F>);
    add("multitexcoord1", &Loader::call<overload<U, F>(&B::multitexcoord), U, F>);
    add("multitexcoord2", &Loader::call<overload<U, F, F>(&B::multitexcoord), U, F, F>);
    add("multitexcoord3", &Loader::call<overload<U, F, F, F>(&B::multitexcoord), U, F, F, F>);
    add("multitexcoord4", &Loader::call<overload<U, F, F, F, F>(&B::multitexcoord), U, F, F, F, F>);

    add("color", &Loader::call<overload<F, F, F>(&B::color), F, F, F>);
    add("color", &Loader::call<overload<F, F, F, F>(&B::color), F, F, F, F>);
    add("color3", &Loader::call<overload<F, F, F>(&B::color), F, F, F>);
    add("color4", &Loader::call<overload<F, F, F, F>(&B::color), F, F, F, F>);

    add("attrib", &Loader::call<overload<U, F>(&B::attrib), U, F>);
    add("attrib", &Loader::call<overload<U, F, F>(&B::attrib), U, F, F>);
    add("attrib", &Loader::call<overload<U, F, F, F>(&B::attrib), U, F, F, F>);
    add("attrib", &Loader::call<overload<U, F, F, F, F>(&B::attrib), U, F, F, F, F>);
    add("attrib1", &Loader::call<overload<U, F>(&B::attrib), U, F>);
    add("attrib2", &Loader::call<overload<U, F, F>(&B::attrib), U, F, F>);
    add("attrib3", &Loader::call<overload<U, F, F, F>(&B::attrib), U, F, F, F>);
    add("attrib4", &Loader::call<overload<U, F, F, F, F>(&B::attrib), U, F, F, F, F>);

    add("tangent", &Loader::call<&B::tangent, F, F, F>);
    add("tangent3", &Loader::call<&B::tangent, F, F, F>);
    add("binormal", &Loader::call<&B::binormal, F, F, F>);
    add("binormal3", &Loader::call<&B::binormal, F, F, F>);
}

} // namespace Orv::GL
