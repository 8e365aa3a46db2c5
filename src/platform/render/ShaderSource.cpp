#include "platform/render/ShaderSource.h"

// Each chunk two programs share is written once here and joined into their bodies.
namespace {
// What both lit vertex shaders take in, and the functions they share.
const std::string kMeshVertexInputs = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUVTransform;
uniform float uNormalBias;
uniform vec3 uCameraPos;
uniform int uFogMode;
uniform vec4 uFogParams;
)";
// How much of a point's own colour shows through the fog at distance d (1: all of it); needs
// uFogMode (0 none, 1 linear, 2 exponential, 3 squared exponential) and uFogParams (density,
// start, end) declared before it.
const std::string kFogFunction = R"(float FogFactor(float d) {
    if (uFogMode == 1) return clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
    if (uFogMode == 2) return exp(-uFogParams.x * d);
    if (uFogMode == 3) return exp(-(uFogParams.x * d) * (uFogParams.x * d));
    return 1.0;
}
)";
const std::string kMeshVertexFunctions =
    kFogFunction + R"(// Cofactor matrix: the normal transform for any scale, without an inverse per vertex.
vec3 WorldNormal(mat3 m, vec3 n) {
    vec3 w = cross(m[1], m[2]) * n.x + cross(m[2], m[0]) * n.y + cross(m[0], m[1]) * n.z;
    return w * sign(dot(cross(m[0], m[1]), m[2]));
}
)";

const std::string kLitVertex = kMeshVertexInputs + R"(out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vShadow;
out float vFog;
)" + kMeshVertexFunctions + R"(
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vec3 n = WorldNormal(mat3(iModel), aNormal);
    vNormal = n;
    vWorld = w.xyz;
    vUV = aUV * uUVTransform.xy + uUVTransform.zw;
    vColor = aColor;
    vShadow = uLightViewProj * vec4(w.xyz + normalize(n) * uNormalBias, 1.0);
    vFog = FogFactor(length(uCameraPos - w.xyz));
    gl_Position = uViewProj * w;
}
)";

// The sun's shadow, from one map: the city's, with the things that move near the camera drawn
// into it each frame (see ShadowPass). One filtered compare: the hardware's 2x2 percentage-closer
// filter softens the edge enough, and software rasterisers pay for every extra tap on every pixel,
// so a draw that cannot be shadowed is compiled without it (SHADOWS 0): a software rasteriser runs
// both sides of a branch, so a test of a uniform would not spare the tap.
const std::string kShadowFunction = R"(uniform sampler2DShadow uShadowMap;
float ShadowAt(vec3 p) {
#if SHADOWS == 0
    return 1.0;
#else
    if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
    return texture(uShadowMap, p);
#endif
}
)";

// The diffuse light of the few point lights nearest the camera (muzzle flashes, blasts) at a
// point p facing n, each fading to nothing at its range (uPointPos[i].w).
const std::string kPointLightFunction = R"(uniform int uPointCount;
uniform vec4 uPointPos[4];
uniform vec3 uPointColor[4];
vec3 PointLight(vec3 p, vec3 n) {
    vec3 light = vec3(0.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPos[i].xyz - p;
        float dist = length(d);
        float a = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
        light += uPointColor[i] * a * a * max(dot(n, d / max(dist, 1e-4)), 0.0);
    }
    return light;
}
)";

const std::string kLitFragment = R"(in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vShadow;
in float vFog;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uEmission;
uniform int uUnlit;
uniform float uSpecular;
uniform float uShininess;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
out vec4 fragColor;

)" + kShadowFunction + kPointLightFunction +
                                 R"(
void main() {
    vec4 base = uColor * vColor * texture(uTex, vUV);
    vec3 c;
    if (uUnlit == 1) {
        c = base.rgb;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 toLight = -uLightDir;
        float ndl = max(dot(n, toLight), 0.0);
        vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
        float lit = 1.0 - uShadowStrength * (1.0 - ShadowAt(p));
        vec3 v = normalize(uCameraPos - vWorld);
        vec3 h = normalize(toLight + v);
        float spec = ndl > 0.0 ? pow(max(dot(n, h), 0.0), uShininess) * uSpecular : 0.0;
        // Light from the sky above outweighs light bounced from below.
        vec3 light = uAmbient * (0.8 + 0.2 * n.y) + uLightColor * ndl * lit;
        vec3 extra = uLightColor * spec * lit;
        light += PointLight(vWorld, n);
        c = base.rgb * light + extra;
    }
    c += uEmission;
    fragColor = vec4(mix(uFogColor, c, vFog), base.a);
}
)";

// The lit shader for software rasterisers, which pay for every instruction on every pixel: sun,
// ambient and specular light are worked out at the vertices (the city's faces are flat, so the
// diffuse light is the same), and the pixels only read the texture and the shadow map. Point
// lights reach too little of a large face to be lit at its corners: the draws within a lit point
// light's reach take the POINTS variant, which adds their light at the pixels.
const std::string kVertexLitVertex = kMeshVertexInputs + R"(uniform vec4 uColor;
uniform int uUnlit;
uniform float uSpecular;
uniform float uShininess;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uTwoSided;
out vec2 vUV;
out vec4 vBase;
out vec3 vSun;
out vec3 vSpec;
out vec4 vShadow;
#if POINTS
out vec3 vWorld;
out vec3 vNormal;
out vec3 vAlbedo;
#endif
)" + kMeshVertexFunctions + R"(
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vec3 n = normalize(WorldNormal(mat3(iModel), aNormal));
    vec4 col = uColor * aColor;
    vUV = aUV * uUVTransform.xy + uUVTransform.zw;
    vec3 toCamera = uCameraPos - w.xyz;
    // The light sources are on the side the camera sees: the far side of a double-sided face
    // shows its normal turned round.
    vec4 clip = uViewProj * w;
    if (uTwoSided == 1 && dot(n, toCamera) < 0.0) n = -n;
    if (uUnlit == 1) {
        vBase = col;
        vSun = vec3(0.0);
        vSpec = vec3(0.0);
    } else {
        vec3 toLight = -uLightDir;
        float ndl = max(dot(n, toLight), 0.0);
        vec3 h = normalize(toLight + normalize(toCamera));
        float spec = ndl > 0.0 ? pow(max(dot(n, h), 0.0), uShininess) * uSpecular : 0.0;
        vBase = vec4(col.rgb * uAmbient * (0.8 + 0.2 * n.y), col.a);
        vSun = col.rgb * uLightColor * ndl;
        vSpec = uLightColor * spec;
    }
    vec4 s = uLightViewProj * vec4(w.xyz + n * uNormalBias, 1.0);
    vShadow = vec4(s.xyz / s.w * 0.5 + 0.5, FogFactor(length(toCamera)));
#if POINTS
    vWorld = w.xyz;
    vNormal = n;
    vAlbedo = uUnlit == 1 ? vec3(0.0) : col.rgb;
#endif
    gl_Position = clip;
}
)";

const std::string kVertexLitFragment = R"(in vec2 vUV;
in vec4 vBase;
in vec3 vSun;
in vec3 vSpec;
in vec4 vShadow;
uniform sampler2D uTex;
uniform vec3 uEmission;
uniform float uShadowStrength;
uniform vec3 uFogColor;
out vec4 fragColor;

)" + kShadowFunction;

const std::string kVertexLitFragmentMain = R"(
void main() {
    // A material without a texture reads none: white, which the fallback texture would give.
#if TEXTURED
    vec4 t = texture(uTex, vUV);
#else
    vec4 t = vec4(1.0);
#endif
    float lit = 1.0 - uShadowStrength * (1.0 - ShadowAt(vShadow.xyz));
    vec3 c = t.rgb * (vBase.rgb + vSun * lit) + vSpec * lit + uEmission;
#if POINTS
    c += t.rgb * vAlbedo * PointLight(vWorld, normalize(vNormal));
#endif
    fragColor = vec4(mix(uFogColor, c, vShadow.w), vBase.a * t.a);
}
)";

// What the POINTS variant's pixels take in besides.
const std::string kVertexLitPointInputs = R"(in vec3 vWorld;
in vec3 vNormal;
in vec3 vAlbedo;
)" + kPointLightFunction;

const char* const kDepthVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 iModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * iModel * vec4(aPos, 1.0); }
)";

const char* const kDepthFragment = R"(void main() {}
)";

// The sky's colour by the height of the view ray. The ends of each pixel's ray, on the near and
// far planes, are worked out at the three corners: over a triangle at w = 1 they vary linearly,
// so the pixels pay only for the division and the gradient, not for two matrix products.
const char* const kSkyVertex = R"(uniform mat4 uInvViewProj;
out vec4 vNear;
out vec4 vFar;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNear = uInvViewProj * vec4(p, -1.0, 1.0);
    vFar = uInvViewProj * vec4(p, 1.0, 1.0);
    // At the far plane, so that the depth test leaves only pixels nothing else covered.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(in vec4 vNear;
in vec4 vFar;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - vNear.xyz / vNear.w);
    float y = dir.y;
    // One power for either half: a software rasteriser works out both sides of a choice.
    bool up = y >= 0.0;
    float t = pow(abs(y), up ? 0.6 : 0.4);
    fragColor = vec4(mix(uHorizon, up ? uTop : uBottom, t), 1.0);
}
)";

// Particles and trails: world positions, already facing the camera. Their pixels are the
// fight's main cost (big blended sprites many layers deep), so the material's colour and the fog
// are worked out at the corners and a pixel only reads the texture: a sprite is small beside the
// fog's distances, and a long streak's fog changes smoothly along it.
const std::string kSpriteVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec4 uColor;
uniform vec3 uCameraPos;
uniform int uFogMode;
uniform vec4 uFogParams;
out vec2 vUV;
out vec4 vColor;
)" + kFogFunction + R"(
void main() {
    vUV = aUV;
    vColor = aColor * uColor;
    // Glows fade into fog by dimming; blended sprites by thinning out.
    if (uFogMode > 0) vColor.a *= FogFactor(length(uCameraPos - aPos));
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kSpriteFragment = R"(in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUV); }
)";

// The world's image scaled up to the window: a strip of two triangles, the target's rectangle. A
// software rasteriser fills a screen-aligned textured rectangle on its fast path, which one
// triangle larger than the target would miss.
const char* const kScaleUpVertex = R"(out vec2 vUV;
void main() {
    vec2 p = vec2((gl_VertexID & 1) != 0 ? 1.0 : -1.0, (gl_VertexID & 2) != 0 ? 1.0 : -1.0);
    vUV = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const kScaleUpFragment = R"(in vec2 vUV;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUV); }
)";

// The same with jagged edges smoothed on the way. The brightness differences between this pixel
// and its neighbours (the derivatives, which cost no texture read) find the edges; only there, two
// more reads along the edge blend its steps (across it stays sharp). Flat areas, most of the image,
// cost the one read of the plain scale-up: a software rasteriser pays for every read of every pixel.
const char* const kScaleUpSmoothedFragment = R"(in vec2 vUV;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec4 m = texture(uTex, vUV);
    float c = dot(m.rgb, vec3(0.299, 0.587, 0.114));
    vec2 g = vec2(dFdx(c), dFdy(c));
    float contrast = abs(g.x) + abs(g.y);
    if (contrast < 0.04) {
        fragColor = m;
        return;
    }
    // Along the edge, in the world image's texels, a texel and a half either way.
    vec2 texel = 1.0 / vec2(textureSize(uTex, 0));
    vec2 along = normalize(vec2(-g.y, g.x)) * texel * 1.5;
    vec3 blend = 0.5 * m.rgb + 0.25 * (texture(uTex, vUV + along).rgb + texture(uTex, vUV - along).rgb);
    fragColor = vec4(blend, m.a);
}
)";

const char* const kUiVertex = R"(layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uAlphaOnly;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUV);
    fragColor = uAlphaOnly == 0 ? vColor * t : vec4(vColor.rgb, vColor.a * (uAlphaOnly == 2 ? t.r : t.a));
}
)";
}

std::string ShaderPreamble(ShaderDialect dialect) {
    if (dialect == ShaderDialect::Es300)
        return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

ShaderStages ComposeShader(ShaderKind kind, ShaderDialect dialect, int shadows, bool textured) {
    std::string head = ShaderPreamble(dialect);
    std::string lit =
        head + "#define SHADOWS " + std::to_string(shadows) + "\n#define TEXTURED " + (textured ? "1" : "0") + "\n";
    switch (kind) {
        case ShaderKind::Lit:
            return {head + kLitVertex, lit + kLitFragment};
        case ShaderKind::VertexLit:
            return {head + "#define POINTS 0\n" + kVertexLitVertex,
                    lit + "#define POINTS 0\n" + kVertexLitFragment + kVertexLitFragmentMain};
        case ShaderKind::VertexLitPoints:
            return {head + "#define POINTS 1\n" + kVertexLitVertex,
                    lit + "#define POINTS 1\n" + kVertexLitFragment + kVertexLitPointInputs + kVertexLitFragmentMain};
        case ShaderKind::Depth:
            return {head + kDepthVertex, head + kDepthFragment};
        case ShaderKind::Sky:
            return {head + kSkyVertex, head + kSkyFragment};
        case ShaderKind::Sprite:
            return {head + kSpriteVertex, head + kSpriteFragment};
        case ShaderKind::ScaleUp:
            return {head + kScaleUpVertex, head + kScaleUpFragment};
        case ShaderKind::ScaleUpSmoothed:
            return {head + kScaleUpVertex, head + kScaleUpSmoothedFragment};
        case ShaderKind::Ui:
            return {head + kUiVertex, head + kUiFragment};
    }
    return {};
}
