#pragma once
// What a GLContext is asked for.

namespace Orv::Graphics {

struct GLOptions {
    struct Version {
        unsigned major = 0; // 0: no particular version
        unsigned minor = 0;
    };

    bool alpha = false;
    bool stencil = false;
    bool doublebuffer = true;
    // Shown in the message of unsupported_gl_mode; nothing else reads it.
    unsigned multisample = 0;
    bool forward_compatible = false;
    // Counts only together with a version or forward_compatible.
    bool core_profile = false;
    Version gl_version;
};

} // namespace Orv::Graphics
