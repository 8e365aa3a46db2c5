#include "platform/render/GL.h"

#include "platform/render/RenderModule.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Frustum.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"

namespace {
RenderModule* current = nullptr;

// What both lit vertex shaders take in, and the functions they share.
const std::string kMeshVertexInputs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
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
const std::string kMeshVertexFunctions = R"(float FogFactor(float d) {
    if (uFogMode == 1) return clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
    if (uFogMode == 2) return exp(-uFogParams.x * d);
    if (uFogMode == 3) return exp(-(uFogParams.x * d) * (uFogParams.x * d));
    return 1.0;
}
// Cofactor matrix: the normal transform for any scale, without an inverse per vertex.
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
uniform int uPointCount;
uniform vec4 uPointPos[4];
uniform vec3 uPointColor[4];
out vec4 fragColor;

)" + kShadowFunction + R"(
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
        for (int i = 0; i < uPointCount; ++i) {
            vec3 d = uPointPos[i].xyz - vWorld;
            float dist = length(d);
            float a = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
            light += uPointColor[i] * a * a * max(dot(n, d / max(dist, 1e-4)), 0.0);
        }
        c = base.rgb * light + extra;
    }
    c += uEmission;
    fragColor = vec4(mix(uFogColor, c, vFog), base.a);
}
)";

// The lit shader for software rasterisers, which pay for every instruction on every pixel: sun,
// ambient and specular light are worked out at the vertices (the city's faces are flat, so the
// diffuse light is the same), and the pixels only read the texture and the shadow map.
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

)" + kShadowFunction + R"(
void main() {
    vec4 t = texture(uTex, vUV);
    float lit = 1.0 - uShadowStrength * (1.0 - ShadowAt(vShadow.xyz));
    vec3 c = t.rgb * (vBase.rgb + vSun * lit) + vSpec * lit + uEmission;
    fragColor = vec4(mix(uFogColor, c, vShadow.w), vBase.a * t.a);
}
)";

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 iModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * iModel * vec4(aPos, 1.0); }
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    // At the far plane, so that the depth test leaves only pixels nothing else covered.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float y = dir.y;
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(y, 0.6)) : mix(uHorizon, uBottom, pow(-y, 0.4));
    fragColor = vec4(c, 1.0);
}
)";

// Particles and trails: world positions, already facing the camera.
const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUV = aUV;
    vColor = aColor;
    vWorld = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kSpriteFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uCameraPos;
uniform int uFogMode;
uniform vec4 uFogParams;
uniform int uAdditive;
out vec4 fragColor;
void main() {
    vec4 c = vColor * uColor * texture(uTex, vUV);
    if (uFogMode > 0) {
        float d = length(uCameraPos - vWorld);
        float f = 1.0;
        if (uFogMode == 1) f = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
        else if (uFogMode == 2) f = exp(-uFogParams.x * d);
        else f = exp(-(uFogParams.x * d) * (uFogParams.x * d));
        // Glows fade into fog by dimming; blended sprites by thinning out.
        c.a *= f;
    }
    fragColor = c;
}
)";

// The world's image scaled up to the window: one triangle over the whole target.
const char* kScaleUpVertex = R"(#version 330 core
out vec2 vUV;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vUV = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kScaleUpFragment = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUV); }
)";

const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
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

const char* kUiFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uAlphaOnly;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUV);
    fragColor = uAlphaOnly == 1 ? vec4(vColor.rgb, vColor.a * t.a) : vColor * t;
}
)";

GLuint Compile(GLenum kind, const char* source, std::string& log) {
    GLuint s = glCreateShader(kind);
#ifdef __EMSCRIPTEN__
    // The sources are written for desktop GLSL; the browser's dialect differs only in its first line.
    std::string dialect = source;
    if (constexpr std::string_view desktop = "#version 330 core\n"; dialect.starts_with(desktop))
        dialect.replace(0, desktop.size(), GlslHeader());
    source = dialect.c_str();
#endif
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint okFlag = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &okFlag);
    if (!okFlag) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log += buf;
    }
    return s;
}

// A linked program and the locations of its uniforms, looked up once. It is compiled and
// linked on first use: a start pays only for the programs its first frames draw with (a
// software driver spends tens of milliseconds on each).
class Program {
public:
    void Define(std::string vs, std::string fs, const char* label) {
        vs_ = std::move(vs);
        fs_ = std::move(fs);
        label_ = label;
    }
    bool Build() {
        built_ = true;
        std::string log;
        GLuint v = Compile(GL_VERTEX_SHADER, vs_.c_str(), log), f = Compile(GL_FRAGMENT_SHADER, fs_.c_str(), log);
        id_ = glCreateProgram();
        glAttachShader(id_, v);
        glAttachShader(id_, f);
        glLinkProgram(id_);
        glDeleteShader(v);
        glDeleteShader(f);
        GLint okFlag = 0;
        glGetProgramiv(id_, GL_LINK_STATUS, &okFlag);
        if (!okFlag) {
            char buf[2048];
            glGetProgramInfoLog(id_, sizeof buf, nullptr, buf);
            log += buf;
        }
        if (!log.empty()) Debug::Log(std::string("Renderer: the ") + label_ + " shader does not build: " + log);
        return okFlag;
    }
    void Use() {
        if (!built_) Build();
        glUseProgram(id_);
    }
    /// The pass whose frame uniforms it holds (see Impl::UseLit).
    unsigned pass = 0;
    GLint operator[](const char* name) {
        if (!built_) Build();
        auto it = locations_.find(name);
        if (it != locations_.end()) return it->second;
        GLint loc = glGetUniformLocation(id_, name);
        locations_[name] = loc;
        return loc;
    }
    ~Program() {
        if (id_) glDeleteProgram(id_);
    }

private:
    GLuint id_ = 0;
    bool built_ = false;
    std::string vs_, fs_;
    const char* label_ = "";
    std::unordered_map<std::string, GLint> locations_;
};

struct MeshVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

struct SpriteVertex {
    Vector3 pos;
    Vector2 uv;
    Color color;
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    Mesh* owner = nullptr;
};

// A renderer's draw for this frame: its matrix and box are computed once and shared by the
// shadow pass and every camera.
struct Item {
    Renderer* renderer;
    Matrix4x4 model;
    Bounds bounds;
    int layer;
    /// Its box can take a shadow from the map this frame (set by the shadow pass).
    bool inShadowMap = true;
};

// Whether a lit draw reads the shadow map: the SHADOWS its shaders are compiled with.
enum ShadowMaps : int { NoShadow = 0, Shadowed = 1, ShadowVariants = 2 };

// How big things look in a pass, for the coarse meshes and the culling of specks.
struct Scale {
    /// Pixels per metre at one metre's distance (perspective), or at any distance.
    float pixelsPerMetre = 0;
    bool perspective = true;
    Vector3 eye{0};
    float PixelsAcross(const Bounds& b) const {
        float across = 2 * Vec3::Magnitude(b.extents) * pixelsPerMetre;
        if (!perspective) return across;
        return across / std::max(1e-3f, Vec3::Distance(eye, b.center) - Vec3::Magnitude(b.extents));
    }
};

// A mesh that covers fewer pixels than this across is drawn with its coarse version, whose
// outline then strays from the full one's by less than a pixel; and with the coarse version's own
// coarse version below the second figure (half the segments again: a ball of 12 pixels in six).
constexpr float kCoarseBelowPixels = 48;
constexpr float kCoarserBelowPixels = 12;
// Things smaller than this across in the world's image are not drawn at all.
constexpr float kSpeckPixels = 0.75f;

struct Batch {
    Mesh* mesh;
    Material* material;
    int subMesh;
    size_t firstInstance;
    size_t count;
    float nearest;
    bool large;
    int shadows;
};

uint8_t ToByte(float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); }

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Adds the wall time of a scope to a total: the renderer's own share of the frame.
class OwnTime {
public:
    explicit OwnTime(double& total) : total_(total), start_(std::chrono::steady_clock::now()) {}
    ~OwnTime() { total_ += Ms(start_, std::chrono::steady_clock::now()); }

private:
    double& total_;
    std::chrono::steady_clock::time_point start_;
};

int FogModeOf(const RenderSettings& s) { return s.fog ? static_cast<int>(s.fogMode) + 1 : 0; }
}

struct RenderModule::Impl {
    // The lit programs with and without the shadow map: per-pixel, and lit at the vertices for software
    // rasterisers.
    Program litPixel[ShadowVariants], litVertex[ShadowVariants];
    Program depth, sky, sprite, ui, scaleUp;
    // The lit program in use (null after another program was), and the family of this pass.
    Program* lit = nullptr;
    Program* litFamily = litPixel;
    bool vertexLighting = false;
    // Whether this frame's draws may read a shadow map (ShadowMaps).
    int frameShadows = 0;
    // What every lit program of a pass gets, set once per pass and handed to each program the
    // pass uses (UseLit).
    struct PassUniforms {
        Matrix4x4 viewProj{1.0f};
        Vector3 camPos{0}, lightDir{0, -1, 0}, lightColor{0}, ambient{0}, fogColor{0};
        Vector4 fogParams{0};
        int fogMode = 0;
        float shadowStrength = 0;
        int pointCount = 0;
        Vector4 pointPos[4];
        Vector3 pointColor[4];
    } passUniforms;
    unsigned pass = 0;
    GLuint skyVao = 0, spriteVao = 0, spriteVbo = 0, uiVao = 0, uiVbo = 0, instanceVbo = 0;
    // What a draw without a texture samples: one white for world materials, sampled as world
    // textures are (repeat, mipmaps), one for the UI and sprites, sampled as their images are.
    // A software driver builds a program variant for each sampler state a draw binds, so a
    // white with a state of its own would cost a variant of every program it is drawn with.
    std::shared_ptr<Texture> worldWhite, flatWhite;
    std::vector<GpuMesh> meshes;
    std::vector<uint32_t> freeMeshes;
    std::unordered_map<GLuint, Texture*> textures;
    std::unordered_map<GLuint, RenderTexture*> renderTargets;

    // The map of every caster around the camera, while nothing is still.
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    // The map of still casters, redrawn only when they or the sun change, and the map the
    // receivers read: a copy of it with the moving casters near the camera drawn in each frame.
    // Where they were drawn last frame is copied back from the still map first (dirtyTiles).
    GLuint stillFbo = 0, stillTex = 0, liveFbo = 0, liveTex = 0;
    int stillW = 0, stillH = 0;
    uint64_t stillKey = 0;
    Matrix4x4 stillViewProj{1.0f};
    std::vector<int> dirtyTiles;
    std::vector<uint8_t> tileMarks;
    // What SetFrameUniforms hands the lit shaders (see kShadowFunction): the map they read and its
    // light frame.
    GLuint receiverTex = 0;
    Matrix4x4 receiverViewProj{1.0f};
    float normalBias = 0;
    bool shadowReady = false;

    GLuint worldFbo = 0, worldColor = 0, worldDepth = 0, worldTex = 0;
    GLuint resolveFbo = 0, resolveTex = 0;
    // Screenshots only: the window's image is not readable after presenting.
    GLuint frameFbo = 0, frameTex = 0, frameDepth = 0;
    int frameW = 0, frameH = 0, worldW = 0, worldH = 0, worldSamples = -1;

    std::vector<Item> items;
    std::vector<Matrix4x4> instances;
    std::vector<Batch> batches;
    std::vector<SpriteVertex> sprites;
    RenderStats* stats = nullptr;

    ~Impl() {
        for (auto& m : meshes) {
            if (m.owner) m.owner->gpuId = 0;
            if (m.vao) glDeleteVertexArrays(1, &m.vao);
            if (m.vbo) glDeleteBuffers(1, &m.vbo);
            if (m.ibo) glDeleteBuffers(1, &m.ibo);
        }
        for (auto& [id, t] : textures) {
            t->gpuId = 0;
            glDeleteTextures(1, &id);
        }
        for (auto& [fbo, rt] : renderTargets) {
            glDeleteFramebuffers(1, &rt->gpuFramebuffer);
            glDeleteRenderbuffers(1, &rt->gpuDepth);
            rt->gpuFramebuffer = rt->gpuDepth = 0;
            rt->gpuWidth = rt->gpuHeight = 0;
            rt->texture()->gpuId = 0;
        }
        GLuint buffers[] = {spriteVbo, uiVbo, instanceVbo};
        glDeleteBuffers(3, buffers);
        GLuint vaos[] = {skyVao, spriteVao, uiVao};
        glDeleteVertexArrays(3, vaos);
        GLuint texs[] = {shadowTex, stillTex, liveTex, resolveTex, frameTex, worldTex};
        glDeleteTextures(6, texs);
        GLuint fbos[] = {shadowFbo, stillFbo, liveFbo, worldFbo, resolveFbo, frameFbo};
        glDeleteFramebuffers(6, fbos);
        GLuint rbs[] = {worldColor, worldDepth, frameDepth};
        glDeleteRenderbuffers(3, rbs);
    }

    void CreateFixed() {
        glGenVertexArrays(1, &skyVao);
        glGenBuffers(1, &instanceVbo);

        glGenVertexArrays(1, &spriteVao);
        glGenBuffers(1, &spriteVbo);
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, pos));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, uv));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, color));

        glGenVertexArrays(1, &uiVao);
        glGenBuffers(1, &uiVbo);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex2D), (void*)offsetof(DrawVertex2D, pos));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex2D), (void*)offsetof(DrawVertex2D, uv));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DrawVertex2D), (void*)offsetof(DrawVertex2D, color));
        glBindVertexArray(0);

        // 4x4 rather than 1x1: a single-level texture is a sampler state of its own too.
        worldWhite = Texture::Solid(4, 4, 255, 255, 255, 255);
        worldWhite->name = "world_white";
        worldWhite->repeat = true;
        worldWhite->mipmaps = true;
        flatWhite = Texture::Solid(4, 4, 255, 255, 255, 255);
        flatWhite->name = "flat_white";
    }

    /// The GL texture for `t`, uploaded first if it is new or changed; `fallback` (worldWhite or
    /// flatWhite) when there is none.
    GLuint Bind(Texture* t, Texture& fallback) {
        if (!t) return Bind(&fallback, fallback);
        if (t->pixels.empty()) return t->gpuId ? t->gpuId : Bind(&fallback, fallback);
        if (!t->gpuId) {
            glGenTextures(1, &t->gpuId);
            textures[t->gpuId] = t;
            t->gpuVersion = 0;
        }
        if (t->gpuVersion != t->version) {
            glBindTexture(GL_TEXTURE_2D, t->gpuId);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // A software driver builds another variant of each program for a texture whose sides
            // are not powers of two, so filtered images go up stretched to the next power of two
            // (their coordinates run 0..1 either way); nearest-filtered ones keep their pixels.
            int width = t->width, height = t->height;
            std::vector<uint8_t> stretched;
            const uint8_t* pixels = t->pixels.data();
            if (t->filterLinear && Texture::RoundUpToPowerOfTwo(width, height)) {
                stretched = Texture::Resample(pixels, t->width, t->height, width, height, t->repeat);
                pixels = stretched.data();
            }
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            GLint mag = t->filterLinear ? GL_LINEAR : GL_NEAREST;
            GLint min = t->mipmaps ? (t->filterLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
            // The smaller copies are made here rather than by glGenerateMipmap: a software
            // driver compiles shaders of its own for that, a stall in a level's first frame.
            if (t->mipmaps) {
                std::vector<uint8_t> level(pixels, pixels + static_cast<size_t>(width) * height * 4);
                for (int w = width, h = height, i = 1; w > 1 || h > 1; ++i) {
                    int hw, hh;
                    level = Texture::HalfSize(level.data(), w, h, hw, hh);
                    w = hw;
                    h = hh;
                    glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
                }
            }
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
            GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            t->gpuVersion = t->version;
        }
        return t->gpuId;
    }

    GpuMesh* Upload(Mesh* m) {
        if (!m->gpuId) {
            uint32_t slot;
            if (!freeMeshes.empty()) {
                slot = freeMeshes.back();
                freeMeshes.pop_back();
            } else {
                slot = static_cast<uint32_t>(meshes.size());
                meshes.emplace_back();
            }
            GpuMesh& g = meshes[slot];
            g.owner = m;
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, pos));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, normal));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, uv));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                                  (void*)offsetof(MeshVertex, color));
            for (int i = 0; i < 4; ++i) {
                glEnableVertexAttribArray(4 + i);
                glVertexAttribDivisor(4 + i, 1);
            }
            glBindVertexArray(0);
            m->gpuId = slot + 1;
            m->gpuVersion = 0;
        }
        GpuMesh& g = meshes[m->gpuId - 1];
        if (m->gpuVersion != m->version) {
            std::vector<MeshVertex> v(m->positions.size());
            for (size_t i = 0; i < v.size(); ++i) {
                const Vector3& p = m->positions[i];
                Vector3 n = i < m->normals.size() ? m->normals[i] : Vec3::up;
                Vector2 uv = i < m->uvs.size() ? m->uvs[i] : Vector2(0, 0);
                Color c = i < m->colors.size() ? m->colors[i] : Color{};
                v[i] = {{p.x, p.y, p.z},
                        {n.x, n.y, n.z},
                        {uv.x, uv.y},
                        {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
            }
            glBindVertexArray(0);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBufferData(GL_ARRAY_BUFFER, v.size() * sizeof(MeshVertex), v.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, m->indices.size() * sizeof(uint32_t), m->indices.data(),
                         GL_STATIC_DRAW);
            m->gpuVersion = m->version;
        }
        return &g;
    }

    void FreeMesh(uint32_t id) {
        if (id == 0 || id > meshes.size()) return;
        GpuMesh& g = meshes[id - 1];
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        g = {};
        freeMeshes.push_back(id - 1);
    }

    static void EnsureDepthMap(GLuint& fbo, GLuint& tex, int w, int h, GLint format) {
        if (!fbo) glGenFramebuffers(1, &fbo);
        if (!tex) glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        // OpenGL ES takes a sized depth format only with the integer type of its size.
        GLenum type = format == GL_DEPTH_COMPONENT16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
        glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, GL_DEPTH_COMPONENT, type, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }

    void EnsureShadowMap(int size) {
        if (shadowSize == size && shadowFbo) return;
        EnsureDepthMap(shadowFbo, shadowTex, size, size, GL_DEPTH_COMPONENT16);
        shadowSize = size;
    }

    void EnsureFrameTarget(int w, int h) {
        if (w == frameW && h == frameH && frameFbo) return;
        if (!frameFbo) glGenFramebuffers(1, &frameFbo);
        if (!frameTex) glGenTextures(1, &frameTex);
        if (!frameDepth) glGenRenderbuffers(1, &frameDepth);
        glBindTexture(GL_TEXTURE_2D, frameTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindRenderbuffer(GL_RENDERBUFFER, frameDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameTex, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, frameDepth);
        frameW = w;
        frameH = h;
    }

    void EnsureWorldTarget(int ww, int wh, int samples) {
        if (ww == worldW && wh == worldH && samples == worldSamples && worldFbo) return;
        if (!worldFbo) glGenFramebuffers(1, &worldFbo);
        if (!worldColor) glGenRenderbuffers(1, &worldColor);
        if (!worldDepth) glGenRenderbuffers(1, &worldDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, worldDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, ww, wh);
        glBindFramebuffer(GL_FRAMEBUFFER, worldFbo);
        if (samples > 0) {
            glBindRenderbuffer(GL_RENDERBUFFER, worldColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, ww, wh);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, worldColor);
        } else {
            // Drawn into a texture that the scale-up reads.
            if (!worldTex) glGenTextures(1, &worldTex);
            glBindTexture(GL_TEXTURE_2D, worldTex);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, ww, wh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, worldTex, 0);
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, worldDepth);
        if (samples > 0) {
            if (!resolveFbo) glGenFramebuffers(1, &resolveFbo);
            if (!resolveTex) glGenTextures(1, &resolveTex);
            glBindTexture(GL_TEXTURE_2D, resolveTex);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, ww, wh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTex, 0);
        }
        worldW = ww;
        worldH = wh;
        worldSamples = samples;
    }

    void EnsureRenderTarget(RenderTexture& rt) {
        if (rt.gpuFramebuffer && rt.gpuWidth == rt.width() && rt.gpuHeight == rt.height()) return;
        Texture& colour = *rt.texture();
        if (!colour.gpuId) {
            glGenTextures(1, &colour.gpuId);
            textures[colour.gpuId] = &colour;
        }
        colour.gpuVersion = colour.version;
        glBindTexture(GL_TEXTURE_2D, colour.gpuId);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (!rt.gpuFramebuffer) {
            glGenFramebuffers(1, &rt.gpuFramebuffer);
            renderTargets[rt.gpuFramebuffer] = &rt;
        }
        if (!rt.gpuDepth) glGenRenderbuffers(1, &rt.gpuDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, rt.gpuDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, rt.width(), rt.height());
        glBindFramebuffer(GL_FRAMEBUFFER, rt.gpuFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour.gpuId, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rt.gpuDepth);
        rt.gpuWidth = rt.width();
        rt.gpuHeight = rt.height();
    }

    void GatherItems() {
        OwnTime own(stats->engineMs);
        items.clear();
        for (Renderer* r : Renderer::All()) {
            if (!r->mesh || r->mesh->indices.empty()) continue;
            Matrix4x4 m = r->transform()->localToWorldMatrix();
            items.push_back({r, m, r->mesh->bounds.Transformed(m), r->gameObject()->layer});
        }
    }

    // Groups the visible opaque draws by mesh, sub-mesh and material so that each group is one
    // instanced call; their matrices go into one buffer upload. Software rasterisers skip hidden
    // pixels only when nearer ones are already drawn: instances go near to far, and batches by
    // their nearest instance, with the ground and other screen-filling meshes last. A mesh that
    // looks small in the pass is drawn with its coarse version, and specks not at all.
    void BuildBatches(const std::vector<const Item*>& visible, bool depthOnly, const Scale& scale) {
        OwnTime own(stats->engineMs);
        struct Key {
            Mesh* mesh;
            Material* material;
            int subMesh;
            const Item* item;
            float dist;
            bool large;
            int shadows;
        };
        std::vector<Key> keys;
        keys.reserve(visible.size());
        for (const Item* it : visible) {
            Mesh* mesh = it->renderer->mesh.get();
            float across = scale.PixelsAcross(it->bounds);
            if (across < kSpeckPixels) continue;
            for (float below : {kCoarseBelowPixels, kCoarserBelowPixels})
                if (mesh->coarse && mesh->coarse->SubMeshCount() == mesh->SubMeshCount() && across < below)
                    mesh = mesh->coarse.get();
            int shadows = depthOnly ? NoShadow : ShadowsFor(*it);
            for (int s = 0; s < mesh->SubMeshCount(); ++s) {
                Material* mat = it->renderer->MaterialFor(s).get();
                float radius = Vec3::Magnitude(it->bounds.extents),
                      centre = Vec3::Distance(scale.eye, it->bounds.center);
                keys.push_back({mesh, depthOnly ? nullptr : mat, s, it, std::max(0.0f, centre - radius),
                                radius > centre * 0.5f, shadows});
            }
        }
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            if (a.material != b.material) return a.material < b.material;
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
            if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
            if (a.shadows != b.shadows) return a.shadows < b.shadows;
            return a.dist < b.dist;
        });
        instances.clear();
        batches.clear();
        for (const Key& k : keys) {
            if (batches.empty() || batches.back().mesh != k.mesh || batches.back().material != k.material ||
                batches.back().subMesh != k.subMesh || batches.back().shadows != k.shadows)
                batches.push_back({k.mesh, k.material, k.subMesh, instances.size(), 0, k.dist, false, k.shadows});
            instances.push_back(k.item->model);
            ++batches.back().count;
            batches.back().large = batches.back().large || k.large;
        }
        std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
            if (a.large != b.large) return b.large;
            return a.nearest < b.nearest;
        });
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, instances.size() * sizeof(Matrix4x4), instances.data(), GL_STREAM_DRAW);
    }

    void DrawBatch(const Batch& b) {
        GpuMesh* g = Upload(b.mesh);
        glBindVertexArray(g->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        for (int i = 0; i < 4; ++i)
            glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                                  (void*)(b.firstInstance * sizeof(Matrix4x4) + i * sizeof(Vector4)));
        Mesh::SubMesh sm = b.mesh->GetSubMesh(b.subMesh);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.count), GL_UNSIGNED_INT,
                                (void*)(static_cast<size_t>(sm.start) * sizeof(uint32_t)),
                                static_cast<GLsizei>(b.count));
        stats->drawCalls++;
        stats->triangles += static_cast<int>(sm.count / 3 * b.count);
    }

    // Draws casters into the bound depth map.
    void DrawCasters(const std::vector<const Item*>& casters, const Matrix4x4& viewProj, const Vector3& eye,
                     float texel) {
        if (casters.empty()) return;
        BuildBatches(casters, true, {1.0f / texel, false, eye});
        depth.Use();
        glUniformMatrix4fv(depth["uViewProj"], 1, GL_FALSE, glm::value_ptr(viewProj));
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glDisable(GL_CULL_FACE);
        for (const Batch& b : batches) DrawBatch(b);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Widens a box in the light's frame (or a shadow map's, which is orthographic) to hold a world box.
    static void LightBox(const Bounds& b, const Matrix4x4& toLight, Vector3& lo, Vector3& hi) {
        Vector3 c = b.center, e = b.extents;
        for (int k = 0; k < 8; ++k) {
            Vector3 corner(c.x + (k & 1 ? e.x : -e.x), c.y + (k & 2 ? e.y : -e.y), c.z + (k & 4 ? e.z : -e.z));
            Vector3 l = Vector3(toLight * Vector4(corner, 1));
            lo = glm::min(lo, l);
            hi = glm::max(hi, l);
        }
    }

    // The sun's shadows, all in one light frame and depth range. Still casters
    // (Renderer::isStatic) go into one map over all of them, drawn again only when one of them or
    // the sun changes. The moving casters near the point the camera looks at are drawn each frame
    // into a copy of it, which every receiver reads: one lookup a pixel, and moving things' shadows
    // as sharp as the city's. While nothing is still, every caster near that point goes into a map
    // of its own around it.
    void ShadowPass(Light* sun, Camera* cam, int size, float distance, int stillSize) {
        shadowReady = false;
        receiverTex = 0;
        if (!sun || sun->shadows == LightShadows::None || !cam) return;
        Transform* ct = cam->transform();
        float radius = std::min(distance, cam->farClipPlane) * 0.5f;
        Vector3 centre = ct->position() + ct->forward() * radius;
        Vector3 dir = sun->direction();
        Quaternion rot = Quat::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3::forward : Vec3::up);
        Matrix4x4 toLight = glm::mat4_cast(glm::inverse(rot));

        std::vector<const Item*> still, moving;
        Vector3 lo(INFINITY), hi(-INFINITY);
        uint64_t key = 0xCBF29CE484222325ull;
        {
            OwnTime own(stats->engineMs);
            for (const Item& it : items) {
                if (!it.renderer->castShadows) continue;
                const auto& mat = it.renderer->MaterialFor(0);
                if (mat && mat->transparent()) continue;
                if (!it.renderer->isStatic) {
                    moving.push_back(&it);
                    continue;
                }
                still.push_back(&it);
                const Renderer* r = it.renderer;
                uint64_t version = it.renderer->mesh->version;
                MixKey(key, &r, sizeof r);
                MixKey(key, &version, sizeof version);
                MixKey(key, &it.model, sizeof it.model);
                LightBox(it.bounds, toLight, lo, hi);
            }
        }
        if (still.empty())
            MovingShadowMap(moving, toLight, centre, dir, radius, size);
        else
            LiveShadowMap(still, moving, toLight, lo, hi, key, centre, radius, stillSize);
    }

    // What the still map was drawn from, hashed (FNV-1a).
    static void MixKey(uint64_t& key, const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) key = (key ^ b[i]) * 0x100000001B3ull;
    }

    // Room above the still casters for things flying over them, and below for the ground.
    static constexpr float kReachAbove = 300.0f, kReachBelow = 50.0f;
    // The live map is copied back from the still map in squares of this many texels.
    static constexpr int kShadowTile = 32;

    // Nothing still: one map around the camera, over every caster near it.
    void MovingShadowMap(const std::vector<const Item*>& moving, const Matrix4x4& toLight, const Vector3& centre,
                         const Vector3& dir, float radius, int size) {
        float texel = radius * 2 / size;
        Vector3 lc = Vector3(toLight * Vector4(centre, 1));
        lc.x = std::floor(lc.x / texel) * texel;
        lc.y = std::floor(lc.y / texel) * texel;
        Matrix4x4 view = glm::translate(Matrix4x4(1.0f), -Vector3(lc.x, lc.y, lc.z - kReachAbove)) * toLight;
        Matrix4x4 lightViewProj =
            Camera::OrthographicProjection(-radius, radius, -radius, radius, 0.0f, kReachAbove + radius * 2) * view;
        std::vector<const Item*> near;
        {
            OwnTime own(stats->engineMs);
            Frustum f = Frustum::FromMatrix(lightViewProj);
            for (Item& it : items) it.inShadowMap = f.Intersects(it.bounds);
            Scale texels{1.0f / texel, false};
            for (const Item* it : moving)
                if (it->inShadowMap && texels.PixelsAcross(it->bounds) >= kSpeckPixels) near.push_back(it);
            // A receiver reads the map only where the shadow of a caster can fall on it: behind
            // one of them along the light.
            std::vector<std::pair<Vector3, Vector3>> casterBoxes;
            for (const Item* it : near) {
                Vector3 clo(INFINITY), chi(-INFINITY);
                LightBox(it->bounds, toLight, clo, chi);
                casterBoxes.push_back({clo, chi});
            }
            for (Item& it : items) {
                if (!it.inShadowMap) continue;
                Vector3 rlo(INFINITY), rhi(-INFINITY);
                LightBox(it.bounds, toLight, rlo, rhi);
                it.inShadowMap = std::any_of(casterBoxes.begin(), casterBoxes.end(), [&](const auto& c) {
                    return rlo.x <= c.second.x && rhi.x >= c.first.x && rlo.y <= c.second.y && rhi.y >= c.first.y &&
                           rhi.z >= c.first.z;
                });
            }
        }
        if (near.empty()) return;
        EnsureShadowMap(size);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, size, size);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawCasters(near, lightViewProj, centre - dir * kReachAbove, texel);
        receiverTex = shadowTex;
        receiverViewProj = lightViewProj;
        normalBias = texel * 0.5f;
        shadowReady = true;
    }

    // Copies a rectangle of the still map into the live one. Same size and format: a software
    // driver copies the memory.
    void RestoreLive(int x, int y, int w, int h) {
        glBlitFramebuffer(x, y, x + w, y + h, x, y, x + w, y + h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }

    void LiveShadowMap(const std::vector<const Item*>& still, const std::vector<const Item*>& moving,
                       const Matrix4x4& toLight, Vector3 lo, Vector3 hi, uint64_t key, const Vector3& centre,
                       float radius, int stillSize) {
        lo -= Vector3(1, 1, kReachAbove);
        hi += Vector3(1, 1, kReachBelow);
        Vector3 extent = hi - lo;
        float stillTexel = std::max(extent.x, extent.y) / static_cast<float>(stillSize);
        int w = std::clamp(static_cast<int>(std::ceil(extent.x / stillTexel)), 16, stillSize);
        int h = std::clamp(static_cast<int>(std::ceil(extent.y / stillTexel)), 16, stillSize);
        float width = w * stillTexel, height = h * stillTexel;
        Matrix4x4 view = glm::translate(Matrix4x4(1.0f), -lo) * toLight;
        stillViewProj = Camera::OrthographicProjection(0, width, 0, height, 0, extent.z) * view;
        MixKey(key, &stillViewProj, sizeof stillViewProj);
        int tilesX = (w + kShadowTile - 1) / kShadowTile, tilesY = (h + kShadowTile - 1) / kShadowTile;
        if (key != stillKey || w != stillW || h != stillH || !stillFbo) {
            // 16 bits of depth over the city's few hundred metres are steps of a centimetre or
            // two, well inside the polygon offset: half the memory of 24 (stored in 32), and half
            // the clearing.
            if (w != stillW || h != stillH || !stillFbo) {
                EnsureDepthMap(stillFbo, stillTex, w, h, GL_DEPTH_COMPONENT16);
                EnsureDepthMap(liveFbo, liveTex, w, h, GL_DEPTH_COMPONENT16);
            }
            stillW = w;
            stillH = h;
            glBindFramebuffer(GL_FRAMEBUFFER, stillFbo);
            glViewport(0, 0, w, h);
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawCasters(still, stillViewProj, Vector3(toLight * Vector4(lo, 1)), stillTexel);
            stillKey = key;
            stats->stillShadowRedraws++;
            glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, liveFbo);
            RestoreLive(0, 0, w, h);
            dirtyTiles.clear();
            tileMarks.assign(static_cast<size_t>(tilesX) * tilesY, 0);
        } else if (!dirtyTiles.empty()) {
            // Last frame's moving casters out, a run of neighbouring squares in a row at a time.
            OwnTime own(stats->engineMs);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, liveFbo);
            std::sort(dirtyTiles.begin(), dirtyTiles.end());
            for (size_t i = 0; i < dirtyTiles.size();) {
                size_t j = i + 1;
                while (j < dirtyTiles.size() && dirtyTiles[j] == dirtyTiles[j - 1] + 1 && dirtyTiles[j] % tilesX != 0)
                    ++j;
                int tx = dirtyTiles[i] % tilesX, ty = dirtyTiles[i] / tilesX;
                int x = tx * kShadowTile, y = ty * kShadowTile;
                int x1 = std::min(w, (tx + static_cast<int>(j - i)) * kShadowTile);
                RestoreLive(x, y, x1 - x, std::min(h, y + kShadowTile) - y);
                for (size_t k = i; k < j; ++k) tileMarks[static_cast<size_t>(dirtyTiles[k])] = 0;
                i = j;
            }
            dirtyTiles.clear();
        }

        // The moving casters in a window of the light frame around the point the camera looks at.
        std::vector<const Item*> near;
        {
            OwnTime own(stats->engineMs);
            Vector3 local = Vector3(toLight * Vector4(centre, 1)) - lo;
            Frustum f =
                Frustum::FromMatrix(Camera::OrthographicProjection(local.x - radius, local.x + radius, local.y - radius,
                                                                   local.y + radius, 0, extent.z) *
                                    view);
            Scale texels{1.0f / stillTexel, false};
            for (const Item* it : moving)
                if (f.Intersects(it->bounds) && texels.PixelsAcross(it->bounds) >= kSpeckPixels) near.push_back(it);
            for (Item& it : items) it.inShadowMap = true;
            // The squares they cover, to copy back next frame.
            for (const Item* it : near) {
                // Its box in the map's -1..1 (an orthographic frame: no divide).
                Vector3 clo(INFINITY), chi(-INFINITY);
                LightBox(it->bounds, stillViewProj, clo, chi);
                // From -1..1 to texels, a texel over on each side for the rasteriser's rounding.
                auto texelOf = [](float ndc, int n) { return (ndc * 0.5f + 0.5f) * static_cast<float>(n); };
                int tx0 = std::max(0, static_cast<int>(std::floor(texelOf(clo.x, w) - 1)) / kShadowTile);
                int ty0 = std::max(0, static_cast<int>(std::floor(texelOf(clo.y, h) - 1)) / kShadowTile);
                int tx1 = std::min(tilesX - 1, static_cast<int>(std::floor(texelOf(chi.x, w) + 1)) / kShadowTile);
                int ty1 = std::min(tilesY - 1, static_cast<int>(std::floor(texelOf(chi.y, h) + 1)) / kShadowTile);
                for (int ty = ty0; ty <= ty1; ++ty)
                    for (int tx = tx0; tx <= tx1; ++tx) {
                        int t = ty * tilesX + tx;
                        if (tileMarks[static_cast<size_t>(t)]) continue;
                        tileMarks[static_cast<size_t>(t)] = 1;
                        dirtyTiles.push_back(t);
                    }
            }
        }
        if (!near.empty()) {
            glBindFramebuffer(GL_FRAMEBUFFER, liveFbo);
            glViewport(0, 0, w, h);
            glDepthMask(GL_TRUE);
            DrawCasters(near, stillViewProj, Vector3(toLight * Vector4(lo, 1)), stillTexel);
        }
        receiverTex = liveTex;
        receiverViewProj = stillViewProj;
        normalBias = stillTexel * 0.5f;
        shadowReady = true;
    }

    // Whether an item's pixels read the shadow map this frame.
    int ShadowsFor(const Item& it) const {
        if (frameShadows == NoShadow || !it.renderer->receiveShadows || !it.inShadowMap) return NoShadow;
        return Shadowed;
    }

    // Switches to the lit program with or without the shadow map, handing it the pass's uniforms if it
    // does not hold them yet.
    void UseLit(int shadows) {
        Program* p = &litFamily[shadows];
        if (p != lit) {
            lit = p;
            lit->Use();
        }
        if (lit->pass == pass) return;
        lit->pass = pass;
        const PassUniforms& u = passUniforms;
        glUniformMatrix4fv((*lit)["uViewProj"], 1, GL_FALSE, glm::value_ptr(u.viewProj));
        glUniformMatrix4fv((*lit)["uLightViewProj"], 1, GL_FALSE, glm::value_ptr(receiverViewProj));
        glUniform3f((*lit)["uCameraPos"], u.camPos.x, u.camPos.y, u.camPos.z);
        glUniform3f((*lit)["uLightDir"], u.lightDir.x, u.lightDir.y, u.lightDir.z);
        glUniform3f((*lit)["uLightColor"], u.lightColor.x, u.lightColor.y, u.lightColor.z);
        glUniform3f((*lit)["uAmbient"], u.ambient.x, u.ambient.y, u.ambient.z);
        glUniform1f((*lit)["uShadowStrength"], u.shadowStrength);
        glUniform1f((*lit)["uNormalBias"], normalBias);
        glUniform1i((*lit)["uTex"], 0);
        glUniform1i((*lit)["uShadowMap"], 1);
        glUniform1i((*lit)["uFogMode"], u.fogMode);
        glUniform4f((*lit)["uFogParams"], u.fogParams.x, u.fogParams.y, u.fogParams.z, u.fogParams.w);
        glUniform3f((*lit)["uFogColor"], u.fogColor.x, u.fogColor.y, u.fogColor.z);
        static const char* const kPointPos[4] = {"uPointPos[0]", "uPointPos[1]", "uPointPos[2]", "uPointPos[3]"};
        static const char* const kPointColor[4] = {"uPointColor[0]", "uPointColor[1]", "uPointColor[2]",
                                                   "uPointColor[3]"};
        for (int i = 0; i < u.pointCount; ++i) {
            const Vector4& pp = u.pointPos[i];
            glUniform4f((*lit)[kPointPos[i]], pp.x, pp.y, pp.z, pp.w);
            glUniform3f((*lit)[kPointColor[i]], u.pointColor[i].x, u.pointColor[i].y, u.pointColor[i].z);
        }
        glUniform1i((*lit)["uPointCount"], u.pointCount);
    }

    void SetMaterial(Material* m, int shadows) {
        UseLit(shadows);
        static Material fallback;
        if (!m) m = &fallback;
        glUniform4f((*lit)["uColor"], m->color.r, m->color.g, m->color.b, m->color.a);
        glUniform3f((*lit)["uEmission"], m->emission.r, m->emission.g, m->emission.b);
        glUniform1i((*lit)["uUnlit"], m->unlit ? 1 : 0);
        glUniform1f((*lit)["uSpecular"], m->specular);
        glUniform1f((*lit)["uShininess"], std::max(1.0f, m->shininess));
        glUniform4f((*lit)["uUVTransform"], m->mainTextureScale.x, m->mainTextureScale.y, m->mainTextureOffset.x,
                    m->mainTextureOffset.y);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, Bind(m->mainTexture.get(), *worldWhite));
        glUniform1i((*lit)["uTwoSided"], m->doubleSided ? 1 : 0);
        if (m->doubleSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
    }

    void SetBlend(BlendMode mode) {
        if (mode == BlendMode::Opaque) {
            glDisable(GL_BLEND);
            return;
        }
        glEnable(GL_BLEND);
        if (mode == BlendMode::Additive) {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        }
    }

    // Starts a pass of the lit programs: works out what they all get (UseLit hands it over).
    void SetFrameUniforms(Camera& cam, const Matrix4x4& viewProj, Light* sun, const RenderSettings& rs) {
        ++pass;
        lit = nullptr;
        PassUniforms& u = passUniforms;
        u.viewProj = viewProj;
        u.camPos = cam.transform()->position();
        // The few point lights nearest the camera.
        std::vector<Light*> points;
        for (Light* l : Light::All())
            if (l->type == LightType::Point && l->intensity > 0) points.push_back(l);
        // Point lights reach too little of a large face to be lit at its corners.
        litFamily = vertexLighting && points.empty() ? litVertex : litPixel;
        u.lightDir = sun ? sun->direction() : Vector3(0, -1, 0);
        Color lc = sun ? sun->color : Color{0, 0, 0, 1};
        float li = sun ? sun->intensity : 0.0f;
        u.lightColor = {lc.r * li, lc.g * li, lc.b * li};
        u.ambient = {rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b};
        frameShadows = shadowReady && receiverTex && sun && sun->shadows != LightShadows::None ? Shadowed : NoShadow;
        u.shadowStrength = sun ? Mathf::Clamp01(sun->shadowStrength) : 0.0f;
        u.fogMode = FogModeOf(rs);
        u.fogParams = {rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance, 0};
        u.fogColor = {rs.fogColor.r, rs.fogColor.g, rs.fogColor.b};
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, receiverTex);
        Vector3 camPos = u.camPos;
        std::sort(points.begin(), points.end(), [&](Light* a, Light* b) {
            return Vec3::SqrMagnitude(a->transform()->position() - camPos) <
                   Vec3::SqrMagnitude(b->transform()->position() - camPos);
        });
        u.pointCount = std::min<int>(4, static_cast<int>(points.size()));
        for (int i = 0; i < u.pointCount; ++i) {
            Vector3 p = points[i]->transform()->position();
            Color c = points[i]->color;
            float k = points[i]->intensity;
            u.pointPos[i] = {p.x, p.y, p.z, std::max(0.01f, points[i]->range)};
            u.pointColor[i] = {c.r * k, c.g * k, c.b * k};
        }
    }

    void DrawSky(const Matrix4x4& viewProj, const RenderSettings& rs) {
        sky.Use();
        Matrix4x4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(sky["uInvViewProj"], 1, GL_FALSE, glm::value_ptr(inv));
        glUniform3f(sky["uTop"], rs.skyTop.r, rs.skyTop.g, rs.skyTop.b);
        glUniform3f(sky["uHorizon"], rs.skyHorizon.r, rs.skyHorizon.g, rs.skyHorizon.b);
        glUniform3f(sky["uBottom"], rs.skyBottom.r, rs.skyBottom.g, rs.skyBottom.b);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        stats->drawCalls++;
    }

    void AddBillboard(const Vector3& c, const Vector3& right, const Vector3& up, float size, const Color& col) {
        Vector3 r = right * (size * 0.5f), u = up * (size * 0.5f);
        SpriteVertex a{c - r - u, {0, 0}, col}, b{c + r - u, {1, 0}, col}, d{c + r + u, {1, 1}, col},
            e{c - r + u, {0, 1}, col};
        sprites.insert(sprites.end(), {a, b, d, a, d, e});
    }

    void DrawSprites(Material* m, const Vector3& camPos, const Matrix4x4& viewProj, const RenderSettings& rs,
                     bool additive) {
        if (sprites.empty()) return;
        sprite.Use();
        glUniformMatrix4fv(sprite["uViewProj"], 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3f(sprite["uCameraPos"], camPos.x, camPos.y, camPos.z);
        glUniform1i(sprite["uFogMode"], FogModeOf(rs));
        glUniform4f(sprite["uFogParams"], rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance, 0);
        glUniform1i(sprite["uAdditive"], additive ? 1 : 0);
        Color c = m ? m->color : Color{};
        glUniform4f(sprite["uColor"], c.r, c.g, c.b, c.a);
        glUniform1i(sprite["uTex"], 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, Bind(m ? m->mainTexture.get() : nullptr, *flatWhite));
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        glBufferData(GL_ARRAY_BUFFER, sprites.size() * sizeof(SpriteVertex), sprites.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sprites.size()));
        stats->drawCalls++;
        stats->triangles += static_cast<int>(sprites.size() / 3);
        sprites.clear();
    }

    void DrawEffects(Camera& cam, const Matrix4x4& viewProj, const Frustum& frustum, const RenderSettings& rs) {
        Transform* ct = cam.transform();
        Vector3 camPos = ct->position(), right = ct->right(), up = ct->up(), fwd = ct->forward();
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        for (ParticleSystem* ps : ParticleSystem::All()) {
            if (ps->particles().empty() || !((cam.cullingMask >> ps->gameObject()->layer) & 1)) continue;
            auto mat = ps->material ? ps->material : AssetLoader<Material>::Load("Particle");
            std::vector<std::pair<float, const Particle*>> order;
            order.reserve(ps->particles().size());
            for (const Particle& p : ps->particles()) {
                Vector3 w = ps->WorldPosition(p);
                if (!frustum.Intersects({w, Vector3(ps->SizeOf(p))})) continue;
                order.push_back({glm::dot(w - camPos, fwd), &p});
            }
            bool additive = mat->blend == BlendMode::Additive;
            if (!additive) std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
            for (auto& [d, p] : order) AddBillboard(ps->WorldPosition(*p), right, up, ps->SizeOf(*p), ps->ColorOf(*p));
            stats->particles += static_cast<int>(order.size());
            SetBlend(additive ? BlendMode::Additive : BlendMode::Transparent);
            DrawSprites(mat.get(), camPos, viewProj, rs, additive);
        }
        for (TrailRenderer* tr : TrailRenderer::All()) {
            const auto& pts = tr->points();
            if (pts.empty() || !((cam.cullingMask >> tr->gameObject()->layer) & 1)) continue;
            std::vector<Vector3> pos;
            std::vector<float> age;
            double now = pts.back().time;
            for (auto& p : pts) {
                pos.push_back(p.position);
                age.push_back(tr->time > 0 ? static_cast<float>((now - p.time) / tr->time) : 0.0f);
            }
            Vector3 head = tr->transform()->position();
            if (tr->emitting && Vec3::Distance(head, pos.back()) > 1e-4f) {
                pos.push_back(head);
                age.push_back(0);
            }
            if (pos.size() < 2) continue;
            for (size_t i = 0; i + 1 < pos.size(); ++i) {
                auto side = [&](size_t k) {
                    Vector3 along = pos[std::min(k + 1, pos.size() - 1)] - pos[k > 0 ? k - 1 : 0];
                    Vector3 s = Vec3::Normalized(glm::cross(along, camPos - pos[k]));
                    float t = Mathf::Clamp01(age[k]);
                    return s * (Mathf::Lerp(tr->startWidth, tr->endWidth, t) * 0.5f);
                };
                auto colour = [&](size_t k) {
                    return Color::Lerp(tr->startColor, tr->endColor, Mathf::Clamp01(age[k]));
                };
                Vector3 s0 = side(i), s1 = side(i + 1);
                Color c0 = colour(i), c1 = colour(i + 1);
                float v0 = static_cast<float>(i) / (pos.size() - 1), v1 = static_cast<float>(i + 1) / (pos.size() - 1);
                SpriteVertex a{pos[i] - s0, {0, v0}, c0}, b{pos[i] + s0, {1, v0}, c0}, c{pos[i + 1] + s1, {1, v1}, c1},
                    d{pos[i + 1] - s1, {0, v1}, c1};
                sprites.insert(sprites.end(), {a, b, c, a, c, d});
            }
            auto mat = tr->material ? tr->material : AssetLoader<Material>::Load("Trail");
            bool additive = mat->blend == BlendMode::Additive;
            SetBlend(additive ? BlendMode::Additive : BlendMode::Transparent);
            DrawSprites(mat.get(), camPos, viewProj, rs, additive);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    void RenderWorld(Camera& cam, int w, int h, Light* sun, const RenderSettings& rs, bool mainView) {
        glViewport(0, 0, w, h);
        glDisable(GL_SCISSOR_TEST);
        Matrix4x4 viewProj = cam.viewProjectionMatrix();
        // Textures hold their top row first, OpenGL's images their bottom row: a camera drawing
        // into a texture draws upside down (which turns the winding too) so that the UI and
        // materials show it the right way up.
        if (!mainView) viewProj = glm::scale(Matrix4x4(1.0f), Vector3(1, -1, 1)) * viewProj;
        glFrontFace(mainView ? GL_CW : GL_CCW);
        glDepthMask(GL_TRUE);
        Color bg = cam.backgroundColor;
        switch (cam.clearFlags) {
            case CameraClearFlags::Skybox:
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::SolidColor:
                glClearColor(bg.r, bg.g, bg.b, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Depth:
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Nothing:
                break;
        }

        Frustum frustum = Frustum::FromMatrix(viewProj);
        std::vector<const Item*> opaque;
        std::vector<std::pair<float, const Item*>> transparent;
        Vector3 camPos = cam.transform()->position(), fwd = cam.transform()->forward();
        int culled = 0;
        auto cullStart = std::chrono::steady_clock::now();
        for (const Item& it : items) {
            if (!((cam.cullingMask >> it.layer) & 1)) continue;
            if (!frustum.Intersects(it.bounds)) {
                ++culled;
                continue;
            }
            const auto& mat = it.renderer->MaterialFor(0);
            if (mat && mat->transparent()) {
                transparent.push_back({glm::dot(it.bounds.center - camPos, fwd), &it});
            } else {
                opaque.push_back(&it);
            }
        }
        stats->engineMs += Ms(cullStart, std::chrono::steady_clock::now());
        if (mainView) {
            stats->visibleRenderers = static_cast<int>(opaque.size() + transparent.size());
            stats->culledRenderers = culled;
        }

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        SetFrameUniforms(cam, viewProj, sun, rs);
        Scale scale{0, !cam.orthographic, camPos};
        if (cam.orthographic)
            scale.pixelsPerMetre = h / (2 * std::max(1e-3f, cam.orthographicSize));
        else
            scale.pixelsPerMetre =
                h * 0.5f / std::tan(Mathf::Clamp(cam.fieldOfView, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad);
        if (!opaque.empty()) {
            BuildBatches(opaque, false, scale);
            for (const Batch& b : batches) {
                SetMaterial(b.material, b.shadows);
                DrawBatch(b);
            }
        }
        // Drawn after the opaque meshes, the sky shades only the pixels they left uncovered.
        if (cam.clearFlags == CameraClearFlags::Skybox) {
            DrawSky(viewProj, rs);
            lit = nullptr;
        }
        if (!transparent.empty()) {
            std::sort(transparent.begin(), transparent.end(), [](auto& a, auto& b) { return a.first > b.first; });
            glDepthMask(GL_FALSE);
            for (auto& [d, it] : transparent) {
                BuildBatches({it}, false, scale);
                for (const Batch& b : batches) {
                    SetMaterial(b.material, b.shadows);
                    SetBlend(b.material
                                 ? (b.material->blend == BlendMode::Opaque ? BlendMode::Transparent : b.material->blend)
                                 : BlendMode::Transparent);
                    DrawBatch(b);
                }
            }
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        DrawEffects(cam, viewProj, frustum, rs);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
    }

    // Draws the world's image over the whole bound target, filtered: a program of our own rather
    // than a framebuffer blit, for which a software driver builds shaders of its own in the
    // level's first frame.
    void ScaleUp(GLuint tex, int w, int h) {
        glViewport(0, 0, w, h);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        scaleUp.Use();
        glUniform1i(scaleUp["uTex"], 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        glBindVertexArray(skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        stats->drawCalls++;
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
    }

    std::vector<DrawVertex2D> uiVertices;
    void DrawUi(int w, int h) {
        const auto& list = DrawList2D::Main().batches();
        if (list.empty()) return;
        glViewport(0, 0, w, h);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Nothing reads the target's alpha (screenshots make it opaque), so one blend function
        // serves colour and alpha: the rasteriser's simpler path.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_SCISSOR_TEST);
        ui.Use();
        glUniform2f(ui["uScreen"], static_cast<float>(w), static_cast<float>(h));
        glUniform1i(ui["uTex"], 0);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        // Every batch's vertices go up in one upload before the first draw: writing into a buffer
        // that queued draws still read makes the driver finish them or copy the buffer first.
        uiVertices.clear();
        for (auto& b : list) uiVertices.insert(uiVertices.end(), b.vertices.begin(), b.vertices.end());
        glBufferData(GL_ARRAY_BUFFER, uiVertices.size() * sizeof(DrawVertex2D), uiVertices.data(), GL_STREAM_DRAW);
        size_t offset = 0;
        for (auto& b : list) {
            if (b.vertices.empty()) continue;
            int sx = std::max(0, static_cast<int>(std::floor(b.scissor.x)));
            int sy = std::max(0, static_cast<int>(std::floor(b.scissor.y)));
            int sw = static_cast<int>(std::min<float>(b.scissor.z, static_cast<float>(w) * 2));
            int sh = static_cast<int>(std::min<float>(b.scissor.w, static_cast<float>(h) * 2));
            // The list's scissor has its origin at the top-left, OpenGL's at the bottom-left.
            glScissor(sx, h - (sy + sh), std::max(0, sw), std::max(0, sh));
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, Bind(b.texture.get(), *flatWhite));
            glUniform1i(ui["uAlphaOnly"], b.alphaOnly ? 1 : 0);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(offset), static_cast<GLsizei>(b.vertices.size()));
            stats->drawCalls++;
            offset += b.vertices.size();
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
    }
};

RenderModule* RenderModule::Current() { return current; }

RenderModule::RenderModule(Window& window) : impl_(std::make_unique<Impl>()), window_(window) {
    impl_->stats = &stats_;
    msaaSamples = window.options().msaaSamples;
    for (int i = 0; i < ShadowVariants; ++i) {
        std::string head = "#version 330 core\n#define SHADOWS " + std::to_string(i) + "\n";
        impl_->litPixel[i].Define(kLitVertex, head + kLitFragment, "lit");
        impl_->litVertex[i].Define(kVertexLitVertex, head + kVertexLitFragment, "vertex-lit");
    }
    impl_->depth.Define(kDepthVertex, kDepthFragment, "depth");
    impl_->sky.Define(kSkyVertex, kSkyFragment, "sky");
    impl_->sprite.Define(kSpriteVertex, kSpriteFragment, "sprite");
    impl_->ui.Define(kUiVertex, kUiFragment, "UI");
    impl_->scaleUp.Define(kScaleUpVertex, kScaleUpFragment, "scale-up");
    // Every frame draws the UI: a driver that cannot build that program cannot show the game.
    ok_ = impl_->ui.Build();
    impl_->CreateFixed();
    current = this;
    Texture::onDestroy = [](uint32_t id) {
        if (!current) return;
        GLuint name = id;
        current->impl_->textures.erase(name);
        glDeleteTextures(1, &name);
    };
    Mesh::onDestroy = [](uint32_t id) {
        if (current) current->impl_->FreeMesh(id);
    };
    RenderTexture::onDestroy = [](uint32_t fbo, uint32_t depthBuffer) {
        if (!current) return;
        current->impl_->renderTargets.erase(fbo);
        GLuint f = fbo, d = depthBuffer;
        if (f) glDeleteFramebuffers(1, &f);
        if (d) glDeleteRenderbuffers(1, &d);
    };
    // Our meshes face out when their triangles turn clockwise in our left-handed world; the
    // z mirror into OpenGL's space (Camera's projections) turns that into clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    std::string name = GlRendererName();
    softwareGl_ = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                  name.find("swrast") != std::string::npos || name.find("SwiftShader") != std::string::npos;
}

RenderModule::~RenderModule() {
    impl_.reset();
    if (current == this) {
        current = nullptr;
        Texture::onDestroy = nullptr;
        Mesh::onDestroy = nullptr;
        RenderTexture::onDestroy = nullptr;
    }
}

void RenderModule::Render() {
    if (!ok_) return;
    auto t0 = std::chrono::steady_clock::now();
    double cpu0 = ThreadCpuMs();
    stats_ = {};
    DrawFrame(0);
    drawn_ = true;
    if (finishBeforePresent || timePhases) glFinish();
    auto p0 = std::chrono::steady_clock::now();
    window_.Present();
    if (timePhases) stats_.presentMs = Ms(p0, std::chrono::steady_clock::now());
    // The driver blocks inside some calls (blits, reads, present) until its rasteriser threads
    // are done: wall time this thread did not spend on the CPU is waiting.
    stats_.cpuMs = ThreadCpuMs() - cpu0;
    stats_.frameMs = Ms(t0, std::chrono::steady_clock::now());
    stats_.waitMs = std::max(0.0, stats_.frameMs - stats_.cpuMs);
}

void RenderModule::DrawFrame(unsigned framebuffer) {
    Impl& d = *impl_;
    int w = std::max(1, window_.drawableWidth()), h = std::max(1, window_.drawableHeight());
    float scale = Mathf::Clamp(renderScale, 0.25f, 1.0f);
    int ww = std::max(1, static_cast<int>(std::lround(w * scale))),
        wh = std::max(1, static_cast<int>(std::lround(h * scale)));
    stats_.worldWidth = ww;
    stats_.worldHeight = wh;
    int samples = msaaSamples < 0 ? (softwareGl_ ? 0 : 4) : (msaaSamples > 1 ? msaaSamples : 0);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::min(samples, static_cast<int>(maxSamples));
    // A world image of the window's size without multisampling is drawn straight into the
    // target: software rasterisers pay for every full-screen copy.
    bool direct = ww == w && wh == h && samples == 0;
    if (!direct) d.EnsureWorldTarget(ww, wh, samples);

    // Pass times for benchmarks (timePhases): the driver finishes each pass before the next.
    if (timePhases) glFinish();
    auto mark = std::chrono::steady_clock::now();
    auto phase = [&](double& into) {
        if (!timePhases) return;
        glFinish();
        auto now = std::chrono::steady_clock::now();
        into = Ms(mark, now);
        mark = now;
    };
    d.GatherItems();
    d.vertexLighting = vertexLighting < 0 ? softwareGl_ : vertexLighting > 0;
    Light* sun = Light::Sun();
    const RenderSettings& rs = RenderSettings::Current();
    Camera* worldCam = Camera::WorldCamera();
    Camera* shadowCam = worldCam ? worldCam : (Camera::All().empty() ? nullptr : Camera::All().front());
    if (shadowsEnabled) {
        d.ShadowPass(sun, shadowCam, std::clamp(shadowResolution, 256, 8192), shadowDistance,
                     std::clamp(stillShadowResolution, 256, 8192));
    } else {
        d.shadowReady = false;
    }
    phase(stats_.shadowMs);

    std::vector<Camera*> targets;
    for (Camera* c : Camera::All())
        if (c->targetTexture) targets.push_back(c);
    std::stable_sort(targets.begin(), targets.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : targets) {
        RenderTexture& rt = *c->targetTexture;
        d.EnsureRenderTarget(rt);
        glBindFramebuffer(GL_FRAMEBUFFER, rt.gpuFramebuffer);
        d.RenderWorld(*c, rt.width(), rt.height(), sun, rs, false);
    }

    if (worldCam && direct) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        d.RenderWorld(*worldCam, w, h, sun, rs, true);
        phase(stats_.worldMs);
    } else if (worldCam) {
        glBindFramebuffer(GL_FRAMEBUFFER, d.worldFbo);
        d.RenderWorld(*worldCam, ww, wh, sun, rs, true);
        phase(stats_.worldMs);
        if (samples > 0) {
            // A multisampled image resolves only at its own size: resolve, then scale up.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, d.worldFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.resolveFbo);
            glBlitFramebuffer(0, 0, ww, wh, 0, 0, ww, wh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        d.ScaleUp(samples > 0 ? d.resolveTex : d.worldTex, w, h);
        phase(stats_.scaleUpMs);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // The UI goes straight over the world in the target.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    mark = std::chrono::steady_clock::now();
    d.DrawUi(w, h);
    phase(stats_.uiMs);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
}

std::vector<uint8_t> RenderModule::ReadPixels(int& width, int& height) {
    Impl& d = *impl_;
    width = std::max(1, window_.drawableWidth());
    height = std::max(1, window_.drawableHeight());
    if (!ok_ || !drawn_) return {};
    // The window's own image is not readable once presented: the last frame is drawn again
    // into an image of the window's size.
    d.EnsureFrameTarget(width, height);
    RenderStats kept = stats_;
    DrawFrame(d.frameFbo);
    stats_ = kept;
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.frameFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // OpenGL's rows start at the bottom; images start at the top.
    std::vector<uint8_t> out(rows.size());
    size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) std::memcpy(&out[y * stride], &rows[(height - 1 - y) * stride], stride);
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

bool RenderModule::Screenshot(const std::string& pngPath) {
    int w = 0, h = 0;
    std::vector<uint8_t> px = ReadPixels(w, h);
    if (px.empty()) {
        Debug::Log("Screenshot: nothing has been drawn yet");
        return false;
    }
    if (!Texture::WritePNG(pngPath, w, h, px.data())) {
        Debug::Log("Screenshot: " + pngPath + " cannot be written");
        return false;
    }
    return true;
}
