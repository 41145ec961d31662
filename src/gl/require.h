#pragma once
// The guard of a feature that code cannot do without: building it from an
// Extension throws unsupported_extension with the extension's name when the
// level is below 1.
//
// Call sites keep it in a function-local static on the path that needs the
// feature, so a met requirement costs nothing after the first call and a
// failed one is checked (and thrown) again at every call.

namespace Orv::GL {

class Extension;

class Require {
public:
    explicit Require(const Extension &extension);
};

} // namespace Orv::GL
