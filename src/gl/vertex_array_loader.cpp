#include "gl/vertex_array.h"

namespace Orv::GL {

namespace {

using L = VertexArray::Loader;

// One overload of a builder setter, as a loader member for the action table.
template<class... A>
auto setter(void (VertexBuilder::*f)(A...))
{
    return static_cast<void (L::*)(A...)>(f);
}

} // namespace

VertexArray::Loader::Loader(VertexArray &array) : VertexArrayBuilder(array)
{
    using F = float;
    using U = unsigned;
    const auto vertex2 = setter<F, F>(&L::vertex);
    const auto vertex3 = setter<F, F, F>(&L::vertex);
    const auto vertex4 = setter<F, F, F, F>(&L::vertex);
    add("vertex", vertex2);
    add("vertex", vertex3);
    add("vertex", vertex4);
    add("vertex2", vertex2);
    add("vertex3", vertex3);
    add("vertex4", vertex4);

    add("normal", setter<F, F, F>(&L::normal));
    add("normal3", setter<F, F, F>(&L::normal));

    const auto texcoord1 = setter<F>(&L::texcoord);
    const auto texcoord2 = setter<F, F>(&L::texcoord);
    const auto texcoord3 = setter<F, F, F>(&L::texcoord);
    const auto texcoord4 = setter<F, F, F, F>(&L::texcoord);
    add("texcoord", texcoord1);
    add("texcoord", texcoord2);
    add("texcoord", texcoord3);
    add("texcoord", texcoord4);
    add("texcoord1", texcoord1);
    add("texcoord2", texcoord2);
    add("texcoord3", texcoord3);
    add("texcoord4", texcoord4);

    const auto multitexcoord1 = setter<U, F>(&L::multitexcoord);
    const auto multitexcoord2 = setter<U, F, F>(&L::multitexcoord);
    const auto multitexcoord3 = setter<U, F, F, F>(&L::multitexcoord);
    const auto multitexcoord4 = setter<U, F, F, F, F>(&L::multitexcoord);
    add("multitexcoord", multitexcoord1);
    add("multitexcoord", multitexcoord2);
    add("multitexcoord", multitexcoord3);
    add("multitexcoord", multitexcoord4);
    add("multitexcoord1", multitexcoord1);
    add("multitexcoord2", multitexcoord2);
    add("multitexcoord3", multitexcoord3);
    add("multitexcoord4", multitexcoord4);

    const auto color3 = setter<F, F, F>(&L::color);
    const auto color4 = setter<F, F, F, F>(&L::color);
    add("color", color3);
    add("color", color4);
    add("color3", color3);
    add("color4", color4);

    const auto attrib1 = setter<U, F>(&L::attrib);
    const auto attrib2 = setter<U, F, F>(&L::attrib);
    const auto attrib3 = setter<U, F, F, F>(&L::attrib);
    const auto attrib4 = setter<U, F, F, F, F>(&L::attrib);
    add("attrib", attrib1);
    add("attrib", attrib2);
    add("attrib", attrib3);
    add("attrib", attrib4);
    add("attrib1", attrib1);
    add("attrib2", attrib2);
    add("attrib3", attrib3);
    add("attrib4", attrib4);

    add("tangent", setter<F, F, F>(&L::tangent));
    add("tangent3", setter<F, F, F>(&L::tangent));
    add("binormal", setter<F, F, F>(&L::binormal));
    add("binormal3", setter<F, F, F>(&L::binormal));
}

} // namespace Orv::GL
