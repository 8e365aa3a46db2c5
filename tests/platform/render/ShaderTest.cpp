/*
 * Builds shader source text for different kinds, dialects and variants and searches it as plain
 * strings; no test here creates a window. The first tests check what ComposeShader puts in the two
 * stages: preamble, defines, and one copy of each shared formula. The Uniforms tests then check
 * the name handling that ties renderer and shaders together, first on short handwritten sources
 * with a map standing in for the driver, and last on the composed programs.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/render/ShaderProgram.h"
#include "platform/render/ShaderSource.h"

namespace {
// Written out by hand, so a new kind is tested by the loops below once it is added here.
const ShaderKind kAllKinds[] = {
    ShaderKind::Lit,    ShaderKind::VertexLit, ShaderKind::VertexLitPoints, ShaderKind::Depth, ShaderKind::Sky,
    ShaderKind::Sprite, ShaderKind::ScaleUp,   ShaderKind::ScaleUpSmoothed, ShaderKind::Ui};

// The search resumes one character after each hit, so overlapping matches count: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}
}

TEST(ShaderSource, EachDialectPutsItsOwnPreambleFirstAndOnlyOnce) {
    struct Case {
        ShaderDialect dialect;
        std::string first;
        std::vector<std::string> lines;
    };
    for (const Case& c :
         {Case{ShaderDialect::Desktop, "#version 330 core\n", {}},
          Case{ShaderDialect::Es300,
               "#version 300 es\n",
               {"precision highp float;", "precision highp int;", "precision highp sampler2DShadow;"}}}) {
        for (ShaderKind kind : kAllKinds)
            for (int shadows : {0, 1}) {
                ShaderStages s = ComposeShader(kind, c.dialect, shadows);
                for (const std::string* stage : {&s.vertex, &s.fragment}) {
                    // Kind and shadow setting share one number in the failure trace: kind 4 with
                    // shadows 1 reads 41.
                    SCOPED_TRACE(static_cast<int>(kind) * 10 + shadows);
                    // With a start position of 0, rfind can match nowhere but at the very
                    // beginning, which makes this a prefix test.
                    EXPECT_EQ(stage->rfind(c.first, 0), 0u) << *stage;
                    EXPECT_EQ(Count(*stage, "#version"), 1u);
                    for (const auto& line : c.lines) EXPECT_EQ(Count(*stage, line), 1u) << line;
                    // Defines and declarations come after the preamble, never before it.
                    EXPECT_LT(stage->find("#version"), stage->find("main("));
                }
            }
    }
    // The tests are built for desktop, so the dialect chosen for the build must give the desktop
    // preamble.
    EXPECT_EQ(ShaderPreamble(BuildDialect()), ShaderPreamble(ShaderDialect::Desktop));
}

TEST(ShaderSource, LitProgramsAreCompiledWithTheirShadowAndTextureVariant) {
    for (ShaderKind kind : {ShaderKind::Lit, ShaderKind::VertexLit, ShaderKind::VertexLitPoints})
        for (int shadows : {0, 1})
            for (bool textured : {false, true}) {
                ShaderStages s = ComposeShader(kind, ShaderDialect::Es300, shadows, textured);
                // The newline belongs to the search, so a longer value that merely begins with the
                // same digit does not match.
                EXPECT_NE(s.fragment.find("#define SHADOWS " + std::to_string(shadows) + "\n"), std::string::npos);
                EXPECT_NE(s.fragment.find(std::string("#define TEXTURED ") + (textured ? "1" : "0") + "\n"),
                          std::string::npos);
                // The shadow map's declaration is expected with shadows 0 as well as with 1.
                EXPECT_TRUE(DeclaresUniform(s.fragment, "uShadowMap"));
            }
}

TEST(ShaderSource, PointLightsAreOneFunctionThatOnlyTheProgramsTakingThemHold) {
    // The vertex-lit program leaves point lights to its POINTS variant, which adds them at the
    // pixels with the per-pixel program's own function.
    struct Case {
        ShaderKind kind;
        bool points;
    };
    for (const Case& c :
         {Case{ShaderKind::Lit, true}, Case{ShaderKind::VertexLit, false}, Case{ShaderKind::VertexLitPoints, true}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        ShaderStages s = ComposeShader(c.kind, ShaderDialect::Desktop, 1);
        // The full signature occurs where the function is defined and not at a call, so this
        // counts definitions.
        EXPECT_EQ(Count(s.fragment, "vec3 PointLight(vec3 p, vec3 n)"), c.points ? 1u : 0u);
        if (c.points) {
            EXPECT_EQ(Count(s.fragment, "PointLight("), 2u) << "the function and its one call";
        }
        EXPECT_EQ(DeclaresUniform(s.fragment, "uPointPos[3]"), c.points);
        // Both stages are joined before counting, so a use of the light positions in the vertex
        // stage would also raise the total above three.
        EXPECT_EQ(Count(s.vertex + s.fragment, "uPointPos"), c.points ? 3u : 0u) << "the formula outside the function";
    }
}

TEST(ShaderSource, FogIsOneFunctionEveryFoggedProgramCalls) {
    // The formula is written once: each program that fogs holds one copy of the function and
    // none of the formula outside it.
    struct Case {
        ShaderKind kind;
        bool vertex;
    };
    for (const Case& c :
         {Case{ShaderKind::Lit, true}, Case{ShaderKind::VertexLit, true}, Case{ShaderKind::Sprite, true}}) {
        ShaderStages s = ComposeShader(c.kind, ShaderDialect::Desktop);
        const std::string& stage = c.vertex ? s.vertex : s.fragment;
        EXPECT_EQ(Count(stage, "float FogFactor(float d)"), 1u);
        EXPECT_EQ(Count(stage, "exp(-uFogParams.x * d)"), 1u);
        // The definition itself is one match, so two or more means that the stage also calls it.
        EXPECT_GE(Count(stage, "FogFactor("), 2u);
        EXPECT_TRUE(DeclaresUniform(stage, "uFogMode"));
        EXPECT_TRUE(DeclaresUniform(stage, "uFogParams"));
    }
}

TEST(Uniforms, DeclarationsAreFoundByName) {
    // Covers uneven spacing, array sizes and two names in one declaration. The last two lines are
    // near misses: an input, and a word that merely ends in "uniform".
    const std::string src = R"(uniform mat4 uViewProj;
uniform  vec4   uPointPos[4];
uniform vec3 uA, uB[2];
uniform sampler2DShadow uShadowMap;
in vec3 uNotAUniform;
float myuniform uFake;
)";
    struct Case {
        const char* name;
        bool declared;
    };
    // An index in the asked name is ignored, so uB[1] is found through uB[2]. Names must match
    // whole: neither uView, a part of uViewProj, nor the longer uViewProjX counts as declared.
    for (const Case& c :
         {Case{"uViewProj", true}, Case{"uPointPos[2]", true}, Case{"uPointPos", true}, Case{"uA", true},
          Case{"uB[1]", true}, Case{"uShadowMap", true}, Case{"uView", false}, Case{"uViewProjX", false},
          Case{"uNotAUniform", false}, Case{"uFake", false}, Case{"mat4", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeclaresUniform(src, c.name), c.declared);
    }
}

TEST(Uniforms, EveryUniformNameIsDistinct) {
    // emplace reports false when the key is already there, so the second uniform with the same
    // name fails.
    std::map<std::string, int> seen;
    for (int i = 0; i < static_cast<int>(Uniform::Count); ++i)
        EXPECT_TRUE(seen.emplace(UniformName(static_cast<Uniform>(i)), i).second)
            << UniformName(static_cast<Uniform>(i));
}

TEST(Uniforms, LinkCheckTellsAMisspellingFromAUniformTheDriverDropped) {
    // A linked program as the driver reports it: uShadowMap declared but never read, so left out.
    const std::string sources = R"(uniform mat4 uViewProj;
uniform sampler2DShadow uShadowMap;
uniform vec4 uPointPos[4];
uniform vec3 uCameraPoss;
)";
    std::map<std::string, int> linked{{"uViewProj", 0}, {"uPointPos[0]", 3}, {"uPointPos[1]", 4}, {"uCameraPoss", 7}};
    // Answers -1 for a name that is not in the linked program, as glGetUniformLocation does.
    auto locate = [&](const char* name) {
        auto it = linked.find(name);
        return it == linked.end() ? -1 : it->second;
    };
    struct Case {
        const char* what;
        std::vector<Uniform> takes;
        std::string error;
    };
    // A missing location is an error just when the sources do not declare the name either.
    // uPointPos[3] has no location but falls under uPointPos[4], so it passes. Where two names are
    // undeclared, the error tells of the first.
    for (const Case& c : {
             Case{"all present", {Uniform::ViewProj, Uniform::PointPos0, Uniform::PointPos1}, ""},
             Case{"one dropped by the driver", {Uniform::ViewProj, Uniform::ShadowMap}, ""},
             Case{"an array element past the used ones", {Uniform::PointPos3}, ""},
             Case{"misspelt in the source",
                  {Uniform::ViewProj, Uniform::CameraPos},
                  "the lit program has no uniform uCameraPos"},
             Case{"never declared", {Uniform::Ambient, Uniform::FogColor}, "the lit program has no uniform uAmbient"},
         }) {
        SCOPED_TRACE(c.what);
        // Starts with text in it, so the cases without an error also prove that success empties
        // the string.
        std::string error = "left over";
        UniformLocations at = ResolveUniforms("lit", c.takes, sources, locate, error);
        EXPECT_EQ(error, c.error);
        if (!c.error.empty()) continue;
        // Goes through all uniforms, not just the taken ones: uPointPos[0] has location 3 here,
        // yet must stay -1 for a program that does not take it.
        for (int i = 0; i < static_cast<int>(Uniform::Count); ++i) {
            auto u = static_cast<Uniform>(i);
            bool taken = std::find(c.takes.begin(), c.takes.end(), u) != c.takes.end();
            EXPECT_EQ(at[static_cast<size_t>(i)], taken ? locate(UniformName(u)) : -1) << UniformName(u);
        }
    }
}

TEST(Uniforms, EachProgramTakesExactlyWhatItsSourcesDeclare) {
    // A uniform the renderer sets that the source lacks would fail the link check; one the
    // source declares that the renderer never sets would quietly stay zero.
    for (ShaderKind kind : kAllKinds)
        for (ShaderDialect dialect : {ShaderDialect::Desktop, ShaderDialect::Es300}) {
            SCOPED_TRACE(static_cast<int>(kind));
            ShaderStages s = ComposeShader(kind, dialect, 1);
            std::string sources = s.vertex + s.fragment;
            std::string error;
            // With no location ever found, each uniform the kind takes has to be excused by a
            // declaration in the sources, so a missing one shows up as an error.
            ResolveUniforms(
                "any", UniformsOf(kind), sources, [](const char*) { return -1; }, error);
            EXPECT_EQ(error, "");
            for (const std::string& declared : DeclaredUniforms(sources)) {
                bool taken = false;
                for (Uniform u : UniformsOf(kind)) {
                    std::string name = UniformName(u);
                    // Declared names carry no index, so uPointPos[0] is cut to uPointPos. Without
                    // a bracket find gives npos and substr keeps the whole name.
                    taken = taken || name.substr(0, name.find('[')) == declared;
                }
                EXPECT_TRUE(taken) << declared;
            }
        }
}
