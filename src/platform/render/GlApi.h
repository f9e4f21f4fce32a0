#pragma once
// Private to platform/render: the GL entry points the renderer calls: libepoxy's
// loader on the desktop (OpenGL 3.3 core or GLES 3.0, chosen at run time), the
// browser's WebGL 2 through emscripten's GLES 3.0 headers on the web. Include
// this, never a GL header directly, so both builds compile the same drawing code.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
