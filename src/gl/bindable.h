#pragma once
// The record of the object of class T that is bound in OpenGL, one per class.
//
// T derives publicly from Bindable<T>, routes every binding through
// set_current and offers a class-wide `static void unbind()`, which must
// empty the record (set_current(nullptr)) and make the GL calls that leave
// nothing of the class bound. Binding the current object again then costs no
// GL call, and destroying the current object unbinds it, also when the
// destruction comes from a constructor of T that threw after binding.
//
// The record is plain class-wide state: the GL thread only.

namespace Orv::GL {

template<class T>
class Bindable {
public:
    // The bound object, or null.
    static const T *current() { return bound; }

protected:
    Bindable() = default;
    // A copy is a new object: it is not bound, whatever the original is.
    Bindable(const Bindable &) {}
    // The bound object's contents no longer match what OpenGL holds: it is
    // unbound before it takes the new ones.
    Bindable &operator=(const Bindable &)
    {
        if (bound && static_cast<const Bindable *>(bound) == this)
            T::unbind();
        return *this;
    }
    ~Bindable()
    {
        if (bound && static_cast<const Bindable *>(bound) == this)
            T::unbind();
    }

    // Records the object as bound; false when it already was, so that the
    // caller skips its GL calls.
    static bool set_current(const T *object)
    {
        if (object == bound)
            return false;
        bound = object;
        return true;
    }

private:
    static inline const T *bound = nullptr;
};

} // namespace Orv::GL
