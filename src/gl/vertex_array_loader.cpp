/*
 * Registers data-file keywords whose actions call VertexBuilder setters on this loader's builder
 * base. Each action is Loader::call instantiated with one setter overload and its parameter types,
 * so the builder's current values persist between statements.
 */
#include "gl/vertex_array.h"

#include <string>

namespace Orv::GL {

namespace {

// One overload of a builder setter.
template<class... A>
constexpr auto overload(void (VertexBuilder::*f)(A...))
{
    // The explicit A fixes the parameter type, so an overloaded name resolves to the one member
    // with those parameters; overload<F, F>(&B::vertex) gives vertex(float, float).
    return f;
}

} // namespace

VertexArray::Loader::Loader(VertexArray &array) : VertexArrayBuilder(array)
{
    using F = float;
    using U = unsigned;
    using B = VertexBuilder;
    // The keyword for every count it takes, and with the count appended
    // ("vertex" and "vertex3") for that count alone.
    const auto counted = [this](const std::string &keyword, unsigned n, auto action) {
        add(keyword, action);
        // Appends a single digit, so counts must stay below 10; n 2 gives "vertex2".
        add(keyword + char('0' + n), action);
    };

    // Two floats set z to 0 and w to 1 before the matrix.
    counted("vertex", 2, &Loader::call<overload<F, F>(&B::vertex), F, F>);
    counted("vertex", 3, &Loader::call<overload<F, F, F>(&B::vertex), F, F, F>);
    counted("vertex", 4, &Loader::call<overload<F, F, F, F>(&B::vertex), F, F, F, F>);
    // normal, tangent and binormal each have one overload, so their pointers need no overload
    // helper.
    counted("normal", 3, &Loader::call<&B::normal, F, F, F>);
    counted("texcoord", 1, &Loader::call<overload<F>(&B::texcoord), F>);
    counted("texcoord", 2, &Loader::call<overload<F, F>(&B::texcoord), F, F>);
    counted("texcoord", 3, &Loader::call<overload<F, F, F>(&B::texcoord), F, F, F>);
    counted("texcoord", 4, &Loader::call<overload<F, F, F, F>(&B::texcoord), F, F, F, F>);
    // The unit comes first as unsigned, and the builder ignores units from 8.
    counted("multitexcoord", 1, &Loader::call<overload<U, F>(&B::multitexcoord), U, F>);
    counted("multitexcoord", 2, &Loader::call<overload<U, F, F>(&B::multitexcoord), U, F, F>);
    counted("multitexcoord", 3, &Loader::call<overload<U, F, F, F>(&B::multitexcoord), U, F, F, F>);
    counted("multitexcoord", 4, &Loader::call<overload<U, F, F, F, F>(&B::multitexcoord), U, F, F, F, F>);
    counted("color", 3, &Loader::call<overload<F, F, F>(&B::color), F, F, F>);
    counted("color", 4, &Loader::call<overload<F, F, F, F>(&B::color), F, F, F, F>);
    counted("attrib", 1, &Loader::call<overload<U, F>(&B::attrib), U, F>);
    counted("attrib", 2, &Loader::call<overload<U, F, F>(&B::attrib), U, F, F>);
    counted("attrib", 3, &Loader::call<overload<U, F, F, F>(&B::attrib), U, F, F, F>);
    counted("attrib", 4, &Loader::call<overload<U, F, F, F, F>(&B::attrib), U, F, F, F, F>);
    counted("tangent", 3, &Loader::call<&B::tangent, F, F, F>);
    counted("binormal", 3, &Loader::call<&B::binormal, F, F, F>);
}

} // namespace Orv::GL
