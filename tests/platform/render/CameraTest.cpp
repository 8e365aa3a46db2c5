/*
 * Checks the camera's mappings between world and screen, the choice of the main and world cameras,
 * and the culling volume built from the view. The fixture fixes the screen at 800 by 600, on which
 * the expected pixel values and the 4:3 aspect depend. Cameras are placed by position and Euler
 * angles, and most checks need no frame, since matrices and lookups follow the current fields. The
 * last test covers the transformed bounding box on its own, without a camera or engine.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/Screen.h"

namespace {
class Cameras : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(800, 600); }
    // The screen size is shared by all tests in the process, so it is set back to a fixed size and
    // not left at the fixture's.
    void TearDown() override { Screen::SetSize(1280, 720); }
    Camera* Make(const std::string& name, Vector3 pos, Vector3 euler) {
        auto* go = GameObject::Create(name);
        go->transform()->localPosition = pos;
        go->transform()->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
    Engine engine;
};
}

TEST_F(Cameras, WorldToScreenPointFollowsLeftHandedAxes) {
    auto* cam = Make("Cam", {0, 0, -10}, {0, 0, 0});
    struct Case {
        Vector3 world;
        bool right, up;
    };
    Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 400, 1e-3);
    EXPECT_NEAR(centre.y, 300, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-4) << "z is the distance in front of the camera";
    for (Case c : {Case{{1, 1, 0}, true, true}, Case{{-1, 1, 0}, false, true}, Case{{1, -1, 0}, true, false}}) {
        Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_EQ(s.x > 400, c.right);
        EXPECT_EQ(s.y > 300, c.up) << "screen y grows upwards from the bottom-left";
    }
    // The top edge of the view at 10 m is 10 * tan(30°) above the axis.
    float edge = 10 * std::tan(30 * Mathf::Deg2Rad);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, edge, 0}).y, 600, 0.01);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}).z, 0) << "behind the camera";
}

TEST_F(Cameras, ScreenPointToRayInvertsWorldToScreenPoint) {
    auto* persp = Make("Persp", {3, 8, -6}, {35, -20, 0});
    // Looks straight down, a pose in which forward is parallel to the world's up axis.
    auto* ortho = Make("Ortho", {0, 50, 0}, {90, 0, 0});
    ortho->orthographic = true;
    ortho->orthographicSize = 20;
    for (Camera* cam : {persp, ortho}) {
        for (Vector3 p : {Vector3(0, 0, 0), Vector3(5, 1, 7), Vector3(-4, 2, 3)}) {
            Vector3 s = cam->WorldToScreenPoint(p);
            // The point's screen position keeps its depth in z, which ScreenToWorldPoint below
            // needs to get back to the same point.
            Ray r = cam->ScreenPointToRay(s);
            Vector3 toP = p - r.origin;
            float along = glm::dot(toP, r.direction);
            EXPECT_GT(along, 0);
            // Subtracting the part along the ray leaves the offset across it, which is zero if the
            // ray passes through the point. This relies on a direction of unit length.
            EXPECT_NEAR(Vec3::Magnitude(toP - r.direction * along), 0, 1e-3) << cam->name();
            EXPECT_NEAR(Vec3::Magnitude(cam->ScreenToWorldPoint(s) - p), 0, 1e-3) << cam->name();
        }
    }
    Ray centre = persp->ScreenPointToRay({400, 300, 0});
    EXPECT_NEAR(glm::dot(centre.direction, persp->transform()->forward()), 1, 1e-5);
}

TEST_F(Cameras, MainIsTaggedAndWorldCameraIsHighestDepthWithoutTarget) {
    auto* a = Make("A", {}, {});
    auto* b = Make("B", {}, {});
    auto* c = Make("C", {}, {});
    // Three enabled cameras exist, but without the tag none of them is the main one.
    EXPECT_EQ(Camera::main(), nullptr);
    b->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), b);
    b->SetEnabled(false);
    // The tag alone is not enough: a disabled camera is passed over.
    EXPECT_EQ(Camera::main(), nullptr);
    b->SetEnabled(true);

    a->depth = 1;
    b->depth = 0;
    c->depth = 5;
    // Has the highest depth but draws into a texture, so it is no candidate and A with depth 1
    // wins. Its pixel width comes from the texture instead of the screen.
    c->targetTexture = RenderTexture::Create("MiniMap", 128, 128);
    EXPECT_EQ(Camera::WorldCamera(), a);
    EXPECT_EQ(c->pixelWidth(), 128);
    a->gameObject()->SetActive(false);
    // With A's object inactive the choice falls to B, the next highest depth.
    EXPECT_EQ(Camera::WorldCamera(), b);
}

TEST_F(Cameras, FrustumKeepsWhatTheCameraSees) {
    auto* cam = Make("Cam", {0, 0, 0}, {0, 0, 0});
    // Set before the matrix is read below: the frustum is built from that matrix alone, so a later
    // change to the camera would not reach it.
    cam->farClipPlane = 100;
    Frustum f = Frustum::FromMatrix(cam->viewProjectionMatrix());
    // At z 10 the view reaches 10 * tan(30°) = 5.77 up and, times 800 / 600, 7.7 to the side. A
    // box at x 7 with half size 1 spans 6 to 8 and crosses that edge. One at x 10 starts at 9,
    // still outside the 8.5 reached at its far side, z 11.
    struct Case {
        Vector3 centre;
        float half;
        bool visible;
    };
    const Case cases[] = {
        {{0, 0, 10}, 1, true},         // ahead
        {{0, 0, -10}, 1, false},       // behind
        {{0, 0, 150}, 1, false},       // past the far plane
        {{0, 0, 100.5f}, 1, true},     // straddles the far plane
        {{40, 0, 10}, 1, false},       // far to the right
        {{-40, 0, 10}, 1, false},      // far to the left
        {{0, 30, 10}, 1, false},       // above
        {{7, 0, 10}, 1, true},         // beyond the right edge by less than its size (edge at 7.7)
        {{10, 0, 10}, 1, false},       // clear of the right edge
        {{0, 0, 0.1f}, 0.05f, false},  // in front of the near plane
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.Intersects({c.centre, Vector3(c.half)}), c.visible)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z;
    EXPECT_TRUE(f.Contains({0, 0, 50}));
    EXPECT_FALSE(f.Contains({0, 0, -1}));
}

TEST(Bounds, TransformedBoxHoldsTheRotatedCorners) {
    Bounds b{{1, 0, 0}, {1, 2, 3}};
    // The rightmost factor acts first: the box turns about the origin, then moves up 5. The centre
    // goes from (1, 0, 0) to (0, 0, -1) and ends at (0, 5, -1).
    Matrix4x4 m = glm::translate(Matrix4x4(1.0f), Vector3(0, 5, 0)) * glm::mat4_cast(Quat::Euler(0, 90, 0));
    Bounds t = b.Transformed(m);
    // Turning 90° about y swaps x and z extents and moves the centre from +x to -z.
    EXPECT_NEAR(t.center.z, -1, 1e-5);
    EXPECT_NEAR(t.center.y, 5, 1e-5);
    EXPECT_NEAR(t.extents.x, 3, 1e-5);
    EXPECT_NEAR(t.extents.z, 1, 1e-5);
}
