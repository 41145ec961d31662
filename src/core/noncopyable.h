#pragma once

namespace Orv {

// Base of classes whose objects have an identity (an owner of a system
// resource, a registered current object) and so must never be copied or
// moved.
class NonCopyable {
public:
    NonCopyable(const NonCopyable &) = delete;
    NonCopyable &operator=(const NonCopyable &) = delete;

protected:
    NonCopyable() = default;
    ~NonCopyable() = default;
};

} // namespace Orv
