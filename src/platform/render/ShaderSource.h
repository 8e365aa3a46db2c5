#pragma once
#include <string>

/// The GLSL the renderer's programs are built from. The bodies carry no version line: the
/// loader puts the dialect's in front, so one body serves desktop OpenGL and OpenGL ES.
enum class ShaderDialect {
    /// OpenGL 3.3 core.
    Desktop,
    /// OpenGL ES 3.0 (WebGL2): its version line and the precision it needs stated.
    Es300,
};

/// The dialect this build's context speaks.
constexpr ShaderDialect BuildDialect() {
#ifdef __EMSCRIPTEN__
    return ShaderDialect::Es300;
#else
    return ShaderDialect::Desktop;
#endif
}

/// What goes in front of every shader of the dialect: its version line, and for OpenGL ES the
/// default precisions (a fragment shader has none for floats, neither stage for shadow samplers).
std::string ShaderPreamble(ShaderDialect dialect);

/// The renderer's programs.
enum class ShaderKind {
    /// Lit and fogged meshes, light worked out at the pixels.
    Lit,
    /// The same with the sun's light worked out at the vertices (software rasterisers).
    VertexLit,
    /// VertexLit with the point lights' light added at the pixels, for the draws they reach.
    VertexLitPoints,
    /// Casters into a shadow map.
    Depth,
    Sky,
    /// Particles and trails.
    Sprite,
    /// The world's image stretched over the window.
    ScaleUp,
    /// The same with an edge-smoothing filter (RenderModule::antialias).
    ScaleUpSmoothed,
    Ui,
};

struct ShaderStages {
    std::string vertex, fragment;
};

/// The complete sources of a program in a dialect; `shadows` (0 or 1) says whether the lit kinds
/// read the shadow map (their SHADOWS define), `textured` whether the vertex-lit kinds read the
/// material's texture (TEXTURED; without, its colour alone, as with a white texture).
ShaderStages ComposeShader(ShaderKind kind, ShaderDialect dialect, int shadows = 0, bool textured = true);
