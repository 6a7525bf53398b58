#pragma once

// The one place the renderer includes OpenGL. Mesa exports every entry point, so no loader is
// needed: desktop builds use the 3.3 core header, phone and browser builds the GLES 3.0 one.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif

#if defined(THREADLINE_GLES)
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif
