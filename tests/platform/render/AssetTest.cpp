/*
 * Exercises the asset side of the renderer: primitive meshes, materials, textures, components
 * built from scene text, and window creation without a display. Assets are mostly fetched by name
 * through AssetLoader, and comparing the returned pointers shows whether two users hold one shared
 * object. Tests with several inputs walk a local table of cases and print the case on failure. Two
 * tests change process-wide state, the assets root and the display variables, and put it back
 * before they assert anything, so a failed check cannot leave it changed for later tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneData.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderRegistration.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"

namespace fs = std::filesystem;

// Each triangle's winding is compared with the stored normal of its first vertex, so a flipped
// index order and a flipped normal both show up as an inward face.
TEST(Meshes, PrimitivesFaceOutwardWithUnitNormalsAndTightBounds) {
    struct Case {
        const char* name;
        // Half sizes: the box is 1 across, the plane 10 by 10 with no thickness, and the cylinder
        // and capsule 2 tall.
        Vector3 extents;
    };
    for (Case c :
         {Case{"box", {0.5f, 0.5f, 0.5f}}, Case{"plane", {5, 0, 5}}, Case{"quad", {0.5f, 0.5f, 0}},
          Case{"sphere", {0.5f, 0.5f, 0.5f}}, Case{"cylinder", {0.5f, 1, 0.5f}}, Case{"capsule", {0.5f, 1, 0.5f}}}) {
        auto m = AssetLoader<Mesh>::Load(c.name);
        // An assertion rather than an expectation, because the following lines dereference m.
        ASSERT_TRUE(m) << c.name;
        EXPECT_EQ(m, AssetLoader<Mesh>::Load(c.name)) << "one shared copy";
        // The three arrays run in parallel, one entry per vertex, and the indices below address
        // positions and normals alike.
        ASSERT_EQ(m->normals.size(), m->positions.size());
        ASSERT_EQ(m->uvs.size(), m->positions.size());
        EXPECT_NEAR(Vec3::Distance(m->bounds.extents, c.extents), 0, 1e-3) << c.name;
        EXPECT_NEAR(Vec3::Magnitude(m->bounds.center), 0, 1e-3) << c.name;
        int inward = 0;
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            Vector3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]],
                    d = m->positions[m->indices[i + 2]];
            // The cross product points to the side from which a, b, d run counter-clockwise, and
            // its length is twice the triangle's area.
            Vector3 face = glm::cross(b - a, d - a);
            // A triangle collapsed to a line or point has no facing. Its zero cross product would
            // give a dot of 0 and be miscounted as inward.
            if (Vec3::SqrMagnitude(face) < 1e-12f) continue;  // sphere poles
            // Outward: along the normal, and away from the centre for closed shapes.
            Vector3 n = m->normals[m->indices[i]];
            if (glm::dot(face, n) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0) << c.name;
        for (auto& n : m->normals) EXPECT_NEAR(Vec3::Magnitude(n), 1, 1e-4) << c.name;
    }
    // An unknown name yields null rather than an exception.
    EXPECT_EQ(AssetLoader<Mesh>::Load("teapot"), nullptr);
    EXPECT_NEAR(AssetLoader<Mesh>::Load("quad")->normals[0].z, -1, 1e-6) << "a quad faces a camera looking along +z";
}

// Both copies go into one mesh, so the second one's indices must be shifted past the first one's
// vertices. Wrong offsets would pair positions and normals of different faces in the last loop.
TEST(Meshes, AppendMergesMovedTintedCopiesKeepingFacesOut) {
    auto box = Mesh::Primitive("box");
    Mesh city;
    city.Append(*box, glm::translate(Matrix4x4(1.0f), Vector3(10, 0, 0)), {1, 0, 0, 1});
    // A mirroring scale must not turn the copy inside out.
    city.Append(*box, glm::scale(Matrix4x4(1.0f), Vector3(-2, 1, 1)));
    EXPECT_EQ(city.VertexCount(), 2 * box->VertexCount());
    EXPECT_EQ(city.TriangleCount(), 2 * box->TriangleCount());
    // The moved box spans 9.5 to 10.5 in x, and the mirrored one, 0.5 * 2 to either side of the
    // origin, spans -1 to 1. The merged bounds must take in both.
    EXPECT_NEAR(city.bounds.max().x, 10.5f, 1e-5);
    EXPECT_NEAR(city.bounds.min().x, -1, 1e-5);
    // Vertices are appended in call order, so the first colour belongs to the red copy.
    EXPECT_EQ(city.colors[0], (Color{1, 0, 0, 1}));
    for (size_t i = 0; i < city.indices.size(); i += 3) {
        Vector3 a = city.positions[city.indices[i]], b = city.positions[city.indices[i + 1]],
                c = city.positions[city.indices[i + 2]];
        // Scaling x by -2 reverses the winding of the transformed corners. Unless the index order
        // is reversed as well, the cross product points against the normal and the dot turns
        // negative.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), city.normals[city.indices[i]]), 0);
    }
}

TEST(Materials, JsonFilesAndErrors) {
    Debug::SetEcho(false);
    fs::path root = fs::temp_directory_path() / "skyguard_render_assets";
    fs::create_directories(root / "materials");
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before the loader reads it.
    std::ofstream(root / "materials" / "Glass.json")
        << R"({"color": "#3366ff80", "mainTexture": "checker", "blend": "Transparent", "tiling": [4, 2], "unlit": true})";
    std::ofstream(root / "materials" / "Broken.json") << R"({"color": "red"})";
    // The assets root is shared by all loading in the process, so the old value is kept for
    // restoring.
    std::string saved = SceneFiles::AssetsRoot();
    SceneFiles::SetAssetsRoot(root.string());
    auto glass = AssetLoader<Material>::Load("Glass");
    std::string broken;
    // Catching here lets the test go on to restore the root. The message is copied out because the
    // exception object ends with the handler.
    try {
        AssetLoader<Material>::Load("Broken");
    } catch (const FieldError& e) {
        broken = e.what();
    }
    // Restored ahead of the first ASSERT, which would leave the function on failure.
    SceneFiles::SetAssetsRoot(saved);
    ASSERT_TRUE(glass);
    EXPECT_NEAR(glass->color.b, 1, 1e-6);
    // The last two digits are alpha: hex 80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(glass->color.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(glass->mainTexture, AssetLoader<Texture>::Load("checker"));
    EXPECT_EQ(glass->blend, BlendMode::Transparent);
    EXPECT_TRUE(glass->transparent());
    EXPECT_EQ(glass->mainTextureScale, Vector2(4, 2));
    EXPECT_TRUE(glass->unlit);
    // The message has to lead the reader from the file to the field, then to what was expected and
    // what was found.
    EXPECT_EQ(broken, (root / "materials" / "Broken.json").string() +
                          ": color: expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"red\"");
    // A material with no file is null, unlike a file that exists but cannot be read as a material,
    // which throws.
    EXPECT_EQ(AssetLoader<Material>::Load("Nowhere"), nullptr);

    std::string error;
    // Parse reports through its result and the error string instead of throwing. A misspelt key is
    // refused and named, not silently ignored.
    EXPECT_FALSE(Material::Parse("X", R"({"colour": [1, 0, 0]})", &error));
    EXPECT_NE(error.find("colour"), std::string::npos);
    EXPECT_FALSE(Material::Parse("X", R"({"blend": "Glow"})", &error));
    EXPECT_FALSE(Material::Parse("X", R"({"mainTexture": "no-such-texture"})", &error));
    EXPECT_FALSE(Material::Parse("X", "[1, 2", &error));
}

// A material is held by pointer, so a change to it reaches both renderers until one of them asks
// for its own instance.
TEST(Materials, TextureSwapShowsOnEverySharerUnlessInstanced) {
    Engine engine;
    auto skin = Material::Create("Skin", Color{}, AssetLoader<Texture>::Load("white"));
    auto* robot = GameObject::Create("Robot")->AddComponent<SkinnedMeshRenderer>();
    auto* twin = GameObject::Create("Twin")->AddComponent<SkinnedMeshRenderer>();
    // One renderer is given the single material and the other the list. MaterialFor(0) must
    // resolve both to the same object.
    robot->material = skin;
    twin->materials = {skin};
    auto gold = Texture::Solid(2, 2, 255, 200, 0, 255);
    skin->SetTexture(gold);
    EXPECT_EQ(robot->MaterialFor(0)->mainTexture, gold);
    EXPECT_EQ(twin->MaterialFor(0)->mainTexture, gold);
    // From here the twin draws with a separate copy. The next checks prove that writing to it
    // touches neither the robot nor the original skin.
    Material* own = twin->InstanceMaterial();
    own->SetTexture(AssetLoader<Texture>::Load("black"));
    EXPECT_EQ(robot->MaterialFor(0)->mainTexture, gold);
    EXPECT_EQ(twin->MaterialFor(0)->mainTexture, AssetLoader<Texture>::Load("black"));
    EXPECT_EQ(skin->mainTexture, gold);
}

TEST(Textures, PngRoundTripKeepsTopRowFirst) {
    // Four bytes a pixel, RGBA, rows from the top. All four pixels differ, so a flipped or
    // mirrored image cannot pass, and the one alpha of 128 shows that colour is not scaled by
    // alpha on the way.
    std::vector<uint8_t> px = {255, 0, 0,   255, 0,   255, 0,   255,  // top row: red, green
                               0,   0, 255, 255, 255, 255, 255, 128};
    std::string path = (fs::temp_directory_path() / "skyguard_render_roundtrip.png").string();
    ASSERT_TRUE(Texture::WritePNG(path, 2, 2, px.data()));
    auto t = Texture::LoadFile(path);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->pixels, px);
    std::string error;
    EXPECT_FALSE(Texture::LoadFile("/nonexistent.png", &error));
    EXPECT_FALSE(error.empty());
    // Byte 3 is the alpha of the first pixel, which is a corner of the image.
    EXPECT_EQ(AssetLoader<Texture>::Load("particle")->pixels[3], 0) << "the soft disc is clear at its corners";
    // Creating the render texture is enough to make its name loadable. The lookup must return the
    // very texture it draws into, not a copy.
    auto rt = RenderTexture::Create("Radar", 64, 32);
    EXPECT_EQ(AssetLoader<Texture>::Load("Radar"), rt->texture()) << "the UI shows a render texture by name";
}

TEST(Textures, EachMipmapLevelAveragesTheBlocksItCovers) {
    struct Case {
        int w, h;
        std::vector<uint8_t> gray;  // one value a pixel, copied into every channel
        int halfW, halfH;
        std::vector<uint8_t> expected;
    };
    // In the 4x2 case the left block holds 10, 20, 30, 40 and averages 25, while the right one
    // holds 30, 50, 70, 90 and averages 60. In the 1x4 case there is no second column, so pairs
    // are averaged: 0 and 100 give 50, 200 and 250 give 225.
    const Case cases[] = {
        {2, 2, {0, 255, 255, 255}, 1, 1, {191}},  // rounded, not cut
        {4, 2, {10, 20, 30, 50, 30, 40, 70, 90}, 2, 1, {25, 60}},
        {1, 4, {0, 100, 200, 250}, 1, 2, {50, 225}},     // a side of one stays one
        {3, 3, {9, 9, 0, 9, 9, 0, 0, 0, 0}, 1, 1, {9}},  // an odd last row and column drop out
        {1, 1, {77}, 1, 1, {77}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> rgba;
        for (uint8_t v : c.gray) rgba.insert(rgba.end(), {v, v, v, v});
        // HalfSize returns the pixels and writes the new sides into these two.
        int hw = 0, hh = 0;
        std::vector<uint8_t> half = Texture::HalfSize(rgba.data(), c.w, c.h, hw, hh);
        EXPECT_EQ(hw, c.halfW) << c.w << "x" << c.h;
        EXPECT_EQ(hh, c.halfH) << c.w << "x" << c.h;
        std::vector<uint8_t> expected;
        for (uint8_t v : c.expected) expected.insert(expected.end(), {v, v, v, v});
        EXPECT_EQ(half, expected) << c.w << "x" << c.h;
    }
}

// The sides are changed in place, each on its own, and the result tells whether either changed. A
// power of two stays as it is, 33 goes up to 64, and a side of 0 becomes 1.
TEST(TextureUpload, SidesRoundUpToPowersOfTwo) {
    struct Case {
        int w, h, potW, potH;
        bool changed;
    } cases[] = {{64, 64, 64, 64, false}, {64, 48, 64, 64, true}, {33, 1, 64, 1, true},
                 {1, 1, 1, 1, false},     {0, 2, 1, 2, true},     {129, 256, 256, 256, true}};
    for (const Case& c : cases) {
        // Working copies, since the call overwrites them and the failure message needs the
        // original size.
        int w = c.w, h = c.h;
        EXPECT_EQ(Texture::RoundUpToPowerOfTwo(w, h), c.changed) << c.w << "x" << c.h;
        EXPECT_EQ(w, c.potW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.potH) << c.w << "x" << c.h;
    }
}

// One row of grey levels (all four channels alike) stretched along x.
TEST(TextureUpload, ResampleBlendsNeighboursAndWrapsOnlyWhenAsked) {
    // For two pixels stretched to four, new centre i lies at (i + 0.5) * 2 / 4 - 0.5, so at -0.25,
    // 0.25, 0.75 and 1.25. With 0 and 100, the first is 0 when clamped, but wrapped it takes a
    // quarter of the far pixel, 25. The last is 100 clamped and 75 wrapped.
    struct Case {
        std::vector<uint8_t> row;
        int newW;
        bool wrap;
        std::vector<uint8_t> expected;
    } cases[] = {
        // The same size gives the same pixels.
        {{10, 20, 30}, 3, false, {10, 20, 30}},
        {{10, 20, 30}, 3, true, {10, 20, 30}},
        // Doubling: centres fall a quarter of the way between old pixels; clamped edges repeat
        // the edge pixel, wrapped ones blend with the far side.
        {{0, 100}, 4, false, {0, 25, 75, 100}},
        {{0, 100}, 4, true, {25, 25, 75, 75}},
        // A flat image stays flat, wrapped or not.
        {{77, 77, 77}, 4, true, {77, 77, 77, 77}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> rgba;
        for (uint8_t v : c.row) rgba.insert(rgba.end(), {v, v, v, v});
        int w = static_cast<int>(c.row.size());
        std::vector<uint8_t> out = Texture::Resample(rgba.data(), w, 1, c.newW, 1, c.wrap);
        std::vector<uint8_t> expected;
        for (uint8_t v : c.expected) expected.insert(expected.end(), {v, v, v, v});
        EXPECT_EQ(out, expected) << w << " to " << c.newW << (c.wrap ? " wrapped" : " clamped");
    }
}

TEST(TextureUpload, ResampleStretchesRowsAndColumnsApart) {
    // 2x1 black|white stretched to 2x2: each row is the old row, no blending across x.
    std::vector<uint8_t> rgba = {0, 0, 0, 255, 255, 255, 255, 255};
    // Wrapping is on, yet the only row wraps onto itself, so both new rows equal it. The width is
    // unchanged, so each sample falls exactly on an old pixel.
    std::vector<uint8_t> out = Texture::Resample(rgba.data(), 2, 1, 2, 2, true);
    std::vector<uint8_t> expected = {0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255};
    EXPECT_EQ(out, expected);
}

TEST(RenderTypes, SceneFileBuildsRenderComponents) {
    // Comes before the scene is read, as the scene names its components by type.
    RegisterRenderTypes();
    Engine engine;
    // The text deliberately mixes spellings: a colour as a hex string or a list of numbers, a
    // burst as an object or a [time, count] pair.
    auto desc = SceneFiles::ParseScene(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "components": [
        {"type": "Camera", "fieldOfView": 50, "clearFlags": "SolidColor", "backgroundColor": "#102030",
         "targetTexture": "MiniMap"}]},
      {"name": "Sun", "components": [{"type": "Light", "shadows": "Hard", "intensity": 0.8}]},
      {"name": "Crate", "components": [{"type": "MeshRenderer", "mesh": "box", "material": "Default",
                                          "castShadows": false}]},
      {"name": "Smoke", "components": [{"type": "ParticleSystem", "rateOverTime": 4, "bursts": [{"time": 0.5, "count": 3}, [1, 2]],
                                          "shape": "Sphere", "colorOverLifetime": [[1, 1, 1, 1], "#ffffff00"]}]}
    ]})",
                                       "test.json");
    engine.LoadSceneNow(*desc);
    auto* cam = Camera::main();
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->fieldOfView, 50);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    // The scene gives only a name, and the camera ends up with a render texture of that name
    // without the test having created one.
    ASSERT_TRUE(cam->targetTexture);
    EXPECT_EQ(cam->targetTexture->name(), "MiniMap");
    EXPECT_EQ(Light::Sun()->shadows, LightShadows::Hard);
    auto* crate = engine.FindByPath("/Crate")->GetComponent<MeshRenderer>();
    EXPECT_FALSE(crate->castShadows);
    EXPECT_EQ(crate->mesh, AssetLoader<Mesh>::Load("box"));
    auto* smoke = engine.FindByPath("/Smoke")->GetComponent<ParticleSystem>();
    ASSERT_EQ(smoke->bursts.size(), 2u);
    // This is the burst written as the pair [1, 2]: time 1, count 2.
    EXPECT_EQ(smoke->bursts[1], (ParticleBurst{1, 2}));
    EXPECT_EQ(smoke->shape, ParticleShape::Sphere);
    EXPECT_EQ(smoke->colorOverLifetime[1].a, 0);

    const TypeInfo* t = TypeRegistry::Get().Find("ParticleSystem");
    Value three(3);
    // The operation is called by its name with a boxed argument, as a caller without the C++ type
    // would do it. No frame runs in between, so the count read back through the field is exactly
    // the 3 emitted.
    ASSERT_TRUE(CallOperation(*smoke, "Emit", &three));
    EXPECT_EQ(t->FindField("particleCount")->write(*smoke), Value(3));
    EXPECT_TRUE(TypeRegistry::Get().Find("SkinnedMeshRenderer")->FindField("materials"));

    // Parsing stays outside the try block: an unknown mesh name is well-formed scene text and is
    // refused only when the components are built.
    auto bad = SceneFiles::ParseScene(
        R"({"objects": [{"name": "X", "components": [{"type": "MeshRenderer", "mesh": "teapot"}]}]})", "bad.json");
    try {
        engine.LoadSceneNow(*bad);
        FAIL() << "an unknown mesh must fail the load";
    } catch (const SceneLoadError& e) {
        // The message must name the component and the field at fault.
        EXPECT_NE(std::string(e.what()).find("MeshRenderer.mesh"), std::string::npos) << e.what();
    }
}

TEST(Window, WithoutADisplayItSaysWhatToUseInOneLine) {
    // The tests run under a display: this one takes it away for its own call and gives it back.
    std::vector<std::pair<std::string, std::string>> taken;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        // The value is copied into a string before the variable is removed, since the pointer from
        // getenv may not survive that. A variable that was not set is not recorded, and so stays
        // unset afterwards.
        if (const char* v = std::getenv(name)) taken.emplace_back(name, v);
        ::unsetenv(name);
    }
    std::string error;
    auto w = Window::Create(WindowOptions{}, &error);
    // Put back before any check, so the environment is whole again whatever the outcome.
    for (auto& [name, value] : taken) ::setenv(name.c_str(), value.c_str(), 1);
    EXPECT_FALSE(w);
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_NE(error.find("xvfb-run"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

// Passing the answer in as a flag lets both cases be tested on one machine, whether or not it has
// EGL.
TEST(Window, OffersTheOffscreenDriverOnlyWhereEglIsThere) {
    EXPECT_NE(Window::NoDisplayAdvice(true).find("--offscreen"), std::string::npos);
    EXPECT_EQ(Window::NoDisplayAdvice(false).find("--offscreen"), std::string::npos);
    EXPECT_NE(Window::NoDisplayAdvice(false).find("--headless"), std::string::npos);
}
