/*
 * Turns GLSL sources into linked programs and finds their uniforms' locations. Define only stores
 * the label, stages and uniform list; unless Build was called before, the first Use or operator[]
 * calls it to compile, link and hand the program's lookup to ResolveUniforms. That function tells
 * a uniform the driver dropped from a misspelt one by searching the source text through
 * DeclaresUniform. A program that fails to link or lacks a uniform ends with id 0 and every
 * location at -1.
 */
#include "platform/render/GL.h"

#include "platform/render/ShaderProgram.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"

namespace {
// UniformName indexes this table by enumerator, so the order must match Uniform exactly. The
// assertion below catches a missing or extra name, but not two swapped ones.
const char* const kUniformNames[] = {
    "uViewProj",    "uLightViewProj", "uInvViewProj",    "uUVTransform",   "uNormalBias",    "uCameraPos",
    "uFogMode",     "uFogParams",     "uFogColor",       "uColor",         "uTex",           "uShadowMap",
    "uEmission",    "uUnlit",         "uTwoSided",       "uSpecular",      "uShininess",     "uLightDir",
    "uLightColor",  "uAmbient",       "uShadowStrength", "uPointCount",    "uPointPos[0]",   "uPointPos[1]",
    "uPointPos[2]", "uPointPos[3]",   "uPointColor[0]",  "uPointColor[1]", "uPointColor[2]", "uPointColor[3]",
    "uTop",         "uHorizon",       "uBottom",         "uAdditive",      "uScreen",        "uAlphaOnly",
};
static_assert(std::size(kUniformNames) == static_cast<size_t>(Uniform::Count), "a name for every uniform");

// The cast matters: isalnum is undefined for the negative values a plain char can hold.
bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The identifier at `i` after blanks, moving `i` past it.
std::string NextWord(const std::string& s, size_t& i) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    size_t start = i;
    while (i < s.size() && IdentChar(s[i])) ++i;
    return s.substr(start, i - start);
}

// Returns the shader object even when compiling failed, with the reason appended to `log`; the
// caller judges by the log and deletes the object.
GLuint Compile(GLenum kind, const std::string& source, std::string& log) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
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
}

const char* UniformName(Uniform u) { return kUniformNames[static_cast<size_t>(u)]; }

std::vector<std::string> DeclaredUniforms(const std::string& source) {
    std::vector<std::string> names;
    for (size_t at = source.find("uniform"); at != std::string::npos; at = source.find("uniform", at + 1)) {
        // These two tests skip a match inside a longer identifier, such as "uniformScale" or
        // "myuniform"; 7 is the length of the keyword.
        if (at > 0 && IdentChar(source[at - 1])) continue;
        size_t i = at + 7;
        if (i < source.size() && IdentChar(source[i])) continue;
        NextWord(source, i);  // the type
        // A declaration may name several: "uniform vec3 uA, uB[2];".
        for (;;) {
            // For "uniform vec3 uA, uB[2];" the first round takes uA and stops at the comma, the
            // second takes uB and skips "[2]" on its way to the semicolon.
            std::string name = NextWord(source, i);
            if (!name.empty()) names.push_back(name);
            while (i < source.size() && source[i] != ',' && source[i] != ';') ++i;
            if (i >= source.size() || source[i] == ';') break;
            ++i;
        }
    }
    return names;
}

bool DeclaresUniform(const std::string& source, const std::string& name) {
    // "uPointPos[2]" becomes "uPointPos", the form DeclaredUniforms returns; a name without a
    // bracket stays whole, since find then gives npos.
    std::string base = name.substr(0, name.find('['));
    auto names = DeclaredUniforms(source);
    return std::find(names.begin(), names.end(), base) != names.end();
}

const std::vector<Uniform>& UniformsOf(ShaderKind kind) {
    using U = Uniform;
    // Both lit families share the vertex inputs and frame uniforms; the vertex-lit one takes
    // point lights only in its POINTS variant and turns two-sided faces itself.
    static const std::vector<Uniform> lit{
        U::ViewProj,       U::LightViewProj, U::UVTransform, U::NormalBias, U::CameraPos,  U::FogMode,
        U::FogParams,      U::FogColor,      U::Color,       U::Tex,        U::ShadowMap,  U::Emission,
        U::Unlit,          U::Specular,      U::Shininess,   U::LightDir,   U::LightColor, U::Ambient,
        U::ShadowStrength, U::PointCount,    U::PointPos0,   U::PointPos1,  U::PointPos2,  U::PointPos3,
        U::PointColor0,    U::PointColor1,   U::PointColor2, U::PointColor3};
    static const std::vector<Uniform> vertexLit{
        U::ViewProj, U::LightViewProj, U::UVTransform, U::NormalBias, U::CameraPos, U::FogMode,       U::FogParams,
        U::FogColor, U::Color,         U::Tex,         U::ShadowMap,  U::Emission,  U::Unlit,         U::TwoSided,
        U::Specular, U::Shininess,     U::LightDir,    U::LightColor, U::Ambient,   U::ShadowStrength};
    // Built once from the list above plus the point lights, so a uniform added to vertexLit
    // reaches both variants.
    static const std::vector<Uniform> vertexLitPoints = [] {
        std::vector<Uniform> v = vertexLit;
        v.insert(v.end(), {U::PointCount, U::PointPos0, U::PointPos1, U::PointPos2, U::PointPos3, U::PointColor0,
                           U::PointColor1, U::PointColor2, U::PointColor3});
        return v;
    }();
    static const std::vector<Uniform> depth{U::ViewProj};
    static const std::vector<Uniform> sky{U::InvViewProj, U::SkyTop, U::SkyHorizon, U::SkyBottom};
    static const std::vector<Uniform> sprite{U::ViewProj, U::CameraPos, U::FogMode, U::FogParams, U::Color, U::Tex};
    static const std::vector<Uniform> scaleUp{U::Tex};
    static const std::vector<Uniform> ui{U::Screen, U::Tex, U::AlphaOnly};
    switch (kind) {
        case ShaderKind::Lit:
            return lit;
        case ShaderKind::VertexLit:
            return vertexLit;
        case ShaderKind::VertexLitPoints:
            return vertexLitPoints;
        case ShaderKind::Depth:
            return depth;
        case ShaderKind::Sky:
            return sky;
        case ShaderKind::Sprite:
            return sprite;
        case ShaderKind::ScaleUp:
        case ShaderKind::ScaleUpSmoothed:
            return scaleUp;
        case ShaderKind::Ui:
            return ui;
    }
    // Reached only by a value outside the enumerators.
    return depth;
}

UniformLocations ResolveUniforms(const std::string& label, const std::vector<Uniform>& takes,
                                 const std::string& sources, const std::function<int(const char*)>& locate,
                                 std::string& error) {
    UniformLocations at;
    // GL ignores a uniform set at location -1, so callers may set one this program does not take.
    at.fill(-1);
    error.clear();
    for (Uniform u : takes) {
        int loc = locate(UniformName(u));
        at[static_cast<size_t>(u)] = loc;
        // Only the first misspelt name is reported, but the loop goes on to fill in the other
        // locations.
        if (loc < 0 && !DeclaresUniform(sources, UniformName(u)) && error.empty())
            error = "the " + label + " program has no uniform " + UniformName(u);
    }
    return at;
}

ShaderProgram::~ShaderProgram() {
    // The id is 0 when the program was never built or its build failed.
    if (id_) glDeleteProgram(id_);
}

void ShaderProgram::Define(const char* label, ShaderKind kind, int shadows, bool textured) {
    Define(label, ComposeShader(kind, BuildDialect(), shadows, textured), UniformsOf(kind));
}

// Must come before the first Build: it does not clear built_, so later stages would not be
// compiled by Use. The label is kept as a bare pointer and has to outlive the program; a string
// literal does.
void ShaderProgram::Define(const char* label, ShaderStages stages, std::vector<Uniform> takes) {
    label_ = label;
    stages_ = std::move(stages);
    takes_ = std::move(takes);
}

bool ShaderProgram::Build() {
    // Set before the outcome is known, so that a broken program is compiled and logged once and
    // not again at each Use or lookup.
    built_ = true;
    // The member starts zero-filled, and 0 can be a real location; -1 makes setting uniforms on a
    // failed program do nothing.
    locations_.fill(-1);
    std::string log;
    GLuint v = Compile(GL_VERTEX_SHADER, stages_.vertex, log), f = Compile(GL_FRAGMENT_SHADER, stages_.fragment, log);
    id_ = glCreateProgram();
    glAttachShader(id_, v);
    glAttachShader(id_, f);
    glLinkProgram(id_);
    // The shaders are still attached, so GL only marks them here and frees them when the program
    // is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint okFlag = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &okFlag);
    if (!okFlag) {
        char buf[2048];
        glGetProgramInfoLog(id_, sizeof buf, nullptr, buf);
        log += buf;
    }
    // The log holds text only from a failed compile or link, so any text at all means failure.
    if (!log.empty()) {
        Debug::Log(std::string("Renderer: the ") + label_ + " shader does not build: " + log);
        okFlag = 0;
    }
    if (okFlag) {
        std::string missing;
        GLuint id = id_;
        // Locations exist only after a successful link. Both stages' sources are joined because a
        // uniform may be declared in either one.
        UniformLocations at = ResolveUniforms(
            label_, takes_, stages_.vertex + stages_.fragment,
            [id](const char* name) { return glGetUniformLocation(id, name); }, missing);
        if (!missing.empty()) {
            Debug::Log("Renderer: " + missing + " (a name misspelt in its source or in the renderer)");
            okFlag = 0;
        } else {
            locations_ = at;
        }
    }
    ok_ = okFlag;
    // Dropping the failed program returns id_ to 0, so Use binds no program and the destructor has
    // nothing to delete.
    if (!ok_ && id_) {
        glDeleteProgram(id_);
        id_ = 0;
    }
    return ok_;
}

void ShaderProgram::Use() {
    if (!built_) Build();
    glUseProgram(id_);
}
