#pragma once
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Ray.h"
#include "platform/render/RenderTexture.h"

/// What a camera fills its image with before drawing: the sky gradient, a colour, nothing but
/// the depth, or nothing.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

/// A view of the world. The enabled camera of highest depth without a target texture draws the
/// window; cameras with a target texture draw into it (the mini-map) before that.
class Camera : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    float depth = 0;
    /// Vertical, in degrees.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    bool orthographic = false;
    /// Half the view's height in metres, when orthographic.
    float orthographicSize = 5;
    /// Bit i set: objects on layer i are drawn.
    int cullingMask = -1;
    std::shared_ptr<RenderTexture> targetTexture;

    /// The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    /// The camera that draws the window: enabled, no target texture, highest depth (the first
    /// enabled of equal depths). Null when there is none.
    static Camera* WorldCamera();
    /// Every enabled camera on an active object, in the order they were enabled.
    static const std::vector<Camera*>& All();

    /// Size of the image it draws: its target texture, else the screen.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    /// World to camera space; camera space is left-handed like the world, looking along +z.
    Matrix4x4 worldToCameraMatrix() const;
    /// Camera space to OpenGL clip space (x, y, z in -1..1 after the divide).
    Matrix4x4 projectionMatrix() const;
    /// World to clip space.
    Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    /// Projections from our camera space (left-handed, +z forward) to OpenGL clip space: the one
    /// place where the two conventions meet. Cameras and the shadow-casting light use them.
    static Matrix4x4 PerspectiveProjection(float fovDegrees, float aspect, float nearPlane, float farPlane);
    static Matrix4x4 OrthographicProjection(float left, float right, float bottom, float top, float nearPlane,
                                            float farPlane);

    /// Pixels from the bottom-left of the image; z is the distance in front of the camera in
    /// metres (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// 0..1 across the image from the bottom-left; z as for WorldToScreenPoint.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    /// The world point at pixel (x, y) and distance z in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    /// The ray from the camera through pixel (x, y) from the bottom-left; starts on the near plane.
    Ray ScreenPointToRay(const Vector3& screen) const;

    void OnEnable() override;
    void OnDisable() override;
};
