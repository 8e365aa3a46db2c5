#include <gtest/gtest.h>

#include <array>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"

namespace {
constexpr int kW = 160, kH = 90;

// An unlit quad filling the middle of the view, with a mesh and a texture the test holds: they
// outlive renderers, change and go while one draws.
class GpuCopies : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        WindowOptions o;
        o.width = kW;
        o.height = kH;
        o.offscreen = true;
        std::string error;
        window = Window::Create(o, &error);
        ASSERT_TRUE(window) << error;
        auto* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        camGo->transform()->localPosition = {0, 0, -3};
        auto* cam = camGo->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = {0, 0, 0, 1};
        auto* go = GameObject::Create("Quad");
        renderer = go->AddComponent<MeshRenderer>();
        mesh = Mesh::Primitive("quad");
        texture = Texture::Solid(4, 4, 255, 0, 0, 255);
        auto material = Material::Create("Quad", {1, 1, 1, 1});
        material->unlit = true;
        material->doubleSided = true;
        material->mainTexture = texture;
        renderer->mesh = mesh;
        renderer->material = material;
    }
    void TearDown() override {
        engine.UnloadScene();
        window.reset();
    }
    // The colour in the middle of a frame drawn by `module`.
    std::array<int, 3> Middle(RenderModule& module) {
        module.Render();
        int w = 0, h = 0;
        std::vector<uint8_t> px = module.ReadPixels(w, h);
        EXPECT_EQ(w, kW);
        if (px.empty()) return {-1, -1, -1};
        const uint8_t* p = &px[(static_cast<size_t>(h / 2) * w + w / 2) * 4];
        return {p[0], p[1], p[2]};
    }

    Engine engine;
    std::unique_ptr<Window> window;
    MeshRenderer* renderer = nullptr;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Texture> texture;
};
using Rgb = std::array<int, 3>;
}

TEST_F(GpuCopies, AMeshAndTextureThatOutliveARendererDrawInTheNext) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        RenderModule module(*window);
        ASSERT_TRUE(module.ok());
        EXPECT_EQ(Middle(module), (Rgb{255, 0, 0}));
    }
}

TEST_F(GpuCopies, ChangesAreUploadedAndWhatGoesIsLetGo) {
    RenderModule module(*window);
    ASSERT_TRUE(module.ok());
    EXPECT_EQ(Middle(module), (Rgb{255, 0, 0}));
    // New pixels under the same texture.
    texture->pixels = Texture::Solid(4, 4, 0, 255, 0, 255)->pixels;
    ++texture->version;
    EXPECT_EQ(Middle(module), (Rgb{0, 255, 0}));
    // The mesh and texture go while the renderer lives; new ones take their place and draw.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        mesh = Mesh::Primitive("quad");
        renderer->mesh = mesh;
        texture = Texture::Solid(4, 4, 0, 0, i % 2 ? 255 : 128, 255);
        renderer->material->mainTexture = texture;
        EXPECT_EQ(Middle(module), (Rgb{0, 0, i % 2 ? 255 : 128}));
    }
    // Without a mesh's triangles nothing is drawn: the background shows.
    renderer->mesh = nullptr;
    mesh.reset();
    EXPECT_EQ(Middle(module), (Rgb{0, 0, 0}));
}
