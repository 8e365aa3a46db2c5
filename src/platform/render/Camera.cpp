#include "platform/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Registry.h"
#include "platform/render/Screen.h"

namespace {
std::vector<Camera*>& Live() {
    static std::vector<Camera*> live;
    return live;
}

// OpenGL's eye space looks down -z with a right-handed frame; ours looks down +z with a
// left-handed one. Mirroring z maps one onto the other.
const Matrix4x4 kFlipZ = glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1));
}

const std::vector<Camera*>& Camera::All() { return Live(); }

void Camera::OnEnable() { Live().push_back(this); }

void Camera::OnDisable() { std::erase(Live(), this); }

Camera* Camera::main() {
    for (Camera* c : Live())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

Camera* Camera::WorldCamera() {
    Camera* best = nullptr;
    for (Camera* c : Live())
        if (!c->targetTexture && (!best || c->depth > best->depth)) best = c;
    return best;
}

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }

int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

float Camera::aspect() const { return static_cast<float>(pixelWidth()) / std::max(1, pixelHeight()); }

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Scale is ignored, as a camera's image does not stretch with its object.
    Transform* t = transform();
    Matrix4x4 rot = glm::mat4_cast(glm::inverse(t->rotation()));
    return rot * glm::translate(Matrix4x4(1.0f), -t->position());
}

Matrix4x4 Camera::PerspectiveProjection(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    return glm::perspective(fovDegrees * Mathf::Deg2Rad, aspect, nearPlane, farPlane) * kFlipZ;
}

Matrix4x4 Camera::OrthographicProjection(float left, float right, float bottom, float top, float nearPlane,
                                         float farPlane) {
    return glm::ortho(left, right, bottom, top, nearPlane, farPlane) * kFlipZ;
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        return OrthographicProjection(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return PerspectiveProjection(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 cam = Vector3(worldToCameraMatrix() * Vector4(world, 1));
    Vector4 clip = projectionMatrix() * Vector4(cam, 1);
    // Behind the camera the divide mirrors the point, as it does everywhere; callers check z.
    float w = std::fabs(clip.w) < 1e-7f ? 1e-7f : clip.w;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, cam.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    Ray r = ScreenPointToRay(screen);
    // The ray's length per metre of depth: its direction's share of the camera's forward.
    float along = glm::dot(r.direction, transform()->forward());
    Vector3 nearPoint = r.origin;
    float nearDepth = glm::dot(nearPoint - transform()->position(), transform()->forward());
    return nearPoint + r.direction * ((screen.z - nearDepth) / along);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    float nx = screen.x / pixelWidth() * 2 - 1, ny = screen.y / pixelHeight() * 2 - 1;
    Matrix4x4 inv = glm::inverse(viewProjectionMatrix());
    Vector4 a = inv * Vector4(nx, ny, -1, 1), b = inv * Vector4(nx, ny, 1, 1);
    Vector3 pa = Vector3(a) / a.w, pb = Vector3(b) / b.w;
    return {pa, Vec3::Normalized(pb - pa)};
}

void Camera::Register(TypeRegistry& r) {
    r.Enum<CameraClearFlags>({"Skybox", "SolidColor", "Depth", "Nothing"});
    r.Type<Camera>("Camera")
        .Field("depth", &Camera::depth)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("targetTexture", &Camera::targetTexture);
}
