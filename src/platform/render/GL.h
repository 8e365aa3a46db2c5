#pragma once
// The OpenGL entry points: on desktops through libepoxy (OpenGL 3.3 core), in the browser
// emscripten links WebGL2, which is OpenGL ES 3.0, directly.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

/// The driver's name for the GPU ("llvmpipe (LLVM 15.0.6, 256 bits)"). A browser hides it behind
/// its own name unless asked through its debugging extension, which this asks.
std::string GlRendererName();
/// Whether a driver of that name rasterises on the CPU (llvmpipe, softpipe, swrast, SwiftShader).
bool SoftwareRenderer(const std::string& rendererName);
