#pragma once
#include <memory>

/// The renderer's copy of a mesh, texture or render texture on the GPU, held by the thing it
/// copies. Letting go of it (the owner destroyed) hands its GL objects back to the renderer that
/// made it, which frees them at its next frame; a renderer that goes first frees them itself and
/// leaves the copy empty, so that the next renderer makes its own. Engine-internal.
class GpuCopy {
public:
    virtual ~GpuCopy() = default;
};
