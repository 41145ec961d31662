#pragma once
// The system's OpenGL declarations, and pointer types for the older
// functions that the engine loads by name like every other entry point (the
// system headers give pointer types from 1.2 on, and not for every 1.3
// function). The engine
// calls the functions declared here directly only for its small linked set
// (glGetString, glGetIntegerv, glEnable, glDisable, ...).

#include <GL/gl.h>
#include <GL/glext.h>

namespace Orv::GL {

using PFNGLCLIENTACTIVETEXTUREPROC = decltype(&::glClientActiveTexture);
using PFNGLCLIPPLANEPROC = decltype(&::glClipPlane);
using PFNGLCOLORPOINTERPROC = decltype(&::glColorPointer);
using PFNGLDISABLECLIENTSTATEPROC = decltype(&::glDisableClientState);
using PFNGLDRAWBUFFERPROC = decltype(&::glDrawBuffer);
using PFNGLENABLECLIENTSTATEPROC = decltype(&::glEnableClientState);
using PFNGLFOGFPROC = decltype(&::glFogf);
using PFNGLFOGFVPROC = decltype(&::glFogfv);
using PFNGLFOGIPROC = decltype(&::glFogi);
using PFNGLLIGHTFPROC = decltype(&::glLightf);
using PFNGLLIGHTFVPROC = decltype(&::glLightfv);
using PFNGLLIGHTMODELFVPROC = decltype(&::glLightModelfv);
using PFNGLLOADMATRIXFPROC = decltype(&::glLoadMatrixf);
using PFNGLMATERIALFPROC = decltype(&::glMaterialf);
using PFNGLMATERIALFVPROC = decltype(&::glMaterialfv);
using PFNGLMATRIXMODEPROC = decltype(&::glMatrixMode);
using PFNGLNORMALPOINTERPROC = decltype(&::glNormalPointer);
using PFNGLREADBUFFERPROC = decltype(&::glReadBuffer);
using PFNGLTEXCOORDPOINTERPROC = decltype(&::glTexCoordPointer);
using PFNGLTEXIMAGE1DPROC = decltype(&::glTexImage1D);
using PFNGLTEXSUBIMAGE1DPROC = decltype(&::glTexSubImage1D);
using PFNGLVERTEXPOINTERPROC = decltype(&::glVertexPointer);

} // namespace Orv::GL
