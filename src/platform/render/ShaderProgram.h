#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/ShaderSource.h"

/// Every uniform a renderer program takes. A program says which of them it takes when it is
/// defined; their locations are looked up once, when it links.
enum class Uniform : uint8_t {
    ViewProj,
    LightViewProj,
    InvViewProj,
    UVTransform,
    NormalBias,
    CameraPos,
    FogMode,
    FogParams,
    FogColor,
    Color,
    Tex,
    ShadowMap,
    Emission,
    Unlit,
    TwoSided,
    Specular,
    Shininess,
    LightDir,
    LightColor,
    Ambient,
    ShadowStrength,
    PointCount,
    PointPos0,
    PointPos1,
    PointPos2,
    PointPos3,
    PointColor0,
    PointColor1,
    PointColor2,
    PointColor3,
    SkyTop,
    SkyHorizon,
    SkyBottom,
    Additive,
    Screen,
    AlphaOnly,
    Count
};
/// The name in GLSL ("uViewProj", "uPointPos[2]").
const char* UniformName(Uniform u);

/// Locations by Uniform; -1 for one the program does not take or the driver left out.
using UniformLocations = std::array<int, static_cast<size_t>(Uniform::Count)>;

/// The locations of the uniforms a program takes, from `locate` (the linked program's lookup by
/// name). A uniform the lookup does not find is fine when `sources` declare it (the driver drops
/// what a program never reads: its location stays -1 and setting it does nothing) and an error
/// when they do not (a name misspelt on one side): `error` then names the program and the uniform.
UniformLocations ResolveUniforms(const std::string& label, const std::vector<Uniform>& takes,
                                 const std::string& sources, const std::function<int(const char*)>& locate,
                                 std::string& error);
/// The names of the uniforms GLSL source declares (arrays without their size), in order.
std::vector<std::string> DeclaredUniforms(const std::string& source);
/// Whether GLSL source declares a uniform of that name (an array's element by its index too).
bool DeclaresUniform(const std::string& source, const std::string& name);
/// The uniforms each of the renderer's programs takes: all that its sources declare.
const std::vector<Uniform>& UniformsOf(ShaderKind kind);

/// A linked program and its uniforms' locations. It is compiled and linked on first use: a start
/// pays only for the programs its first frames draw with (a software driver spends tens of
/// milliseconds on each). Needs a current GL context from Build on.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ShaderProgram(const ShaderProgram&) = delete;
    ~ShaderProgram();
    /// One of the renderer's programs in this build's dialect.
    void Define(const char* label, ShaderKind kind, int shadows = 0, bool textured = true);
    void Define(const char* label, ShaderStages stages, std::vector<Uniform> takes);
    /// Compiles and links; false (with the reason in the log) when it does not build or lacks a
    /// uniform it takes. A program that failed draws nothing.
    bool Build();
    void Use();
    int operator[](Uniform u) {
        if (!built_) Build();
        return locations_[static_cast<size_t>(u)];
    }
    /// The pass whose frame uniforms it holds (see WorldPass::UseLit).
    unsigned pass = 0;

private:
    unsigned id_ = 0;
    bool built_ = false;
    bool ok_ = false;
    ShaderStages stages_;
    const char* label_ = "";
    std::vector<Uniform> takes_;
    UniformLocations locations_{};
};
