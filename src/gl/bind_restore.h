#pragma once
// A scoped bind for an edit made without direct state access: binds an
// object and, when the scope ends (also through an exception), binds again
// what was bound before, or unbinds when nothing was.
//
// Binding the object that is bound already makes no GL call and leaves
// nothing to restore; a null object unbinds for the scope. What "bound",
// "bind" and "unbind" mean for a class is its BindRule: the default one
// serves the Bindable classes (T::current(), bind(), T::unbind()); a class
// with several binding points specialises BindRule and takes the point as
// further constructor arguments (BindRestore<Buffer> b(&buffer, type)).
// A restore must not throw. GL thread only.

#include <utility>

namespace Orv::GL {

template<class T>
struct BindRule {
    static const T *current() { return T::current(); }
    static void bind(const T *object)
    {
        if (object)
            object->bind();
        else
            T::unbind();
    }
};

template<class T>
class BindRestore {
public:
    template<class... Where>
    explicit BindRestore(const T *object, Where &&...where)
        : rule{std::forward<Where>(where)...}, previous(rule.current())
    {
        if (object == previous)
            return;
        rule.bind(object);
        bound = true;
    }
    ~BindRestore()
    {
        if (bound)
            rule.bind(previous);
    }
    BindRestore(const BindRestore &) = delete;
    BindRestore &operator=(const BindRestore &) = delete;

private:
    BindRule<T> rule;
    const T *previous;
    bool bound = false;
};

} // namespace Orv::GL
