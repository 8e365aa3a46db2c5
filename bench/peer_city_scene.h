#pragma once
#include <vector>

#include "peer_city_layout.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

/// Builds the peer-city scene's static city and its falling boxes on our engine.
namespace PeerCityScene {
/// Boxes sit on their own layer so that enemy sweeps can pass through them (the enemies push
/// them instead, as kinematic bodies of infinite inertia do).
constexpr int kBoxLayer = 10;

inline GameObject* StaticBox(const char* name, const Vector3& centre, const Vector3& size) {
    GameObject* go = GameObject::Create(name);
    go->transform()->localPosition = centre;
    auto* c = go->AddComponent<BoxCollider>();
    c->size = size;
    c->friction = 1.0f;
    return go;
}

/// The 600 x 600 m ground (top at y = 0) and every building, returned in that order.
inline std::vector<GameObject*> BuildCity(const PeerCity::Layout& layout) {
    std::vector<GameObject*> out{StaticBox("Ground", {0, -5, 0}, {600, 10, 600})};
    for (const PeerCity::Building& b : layout.buildings)
        out.push_back(StaticBox("Building",
                                {static_cast<float>(b.cx), static_cast<float>(b.cy), static_cast<float>(b.cz)},
                                {static_cast<float>(b.w), static_cast<float>(b.h), static_cast<float>(b.d)}));
    return out;
}

/// 0.5 m cubes of 1 kg, friction 1, no bounce, at rest at their spawn points.
inline std::vector<Rigidbody*> SpawnBoxes(const PeerCity::Layout& layout) {
    std::vector<Rigidbody*> out;
    for (const PeerCity::BoxSpawn& s : layout.boxes) {
        GameObject* go = GameObject::Create("Box");
        go->layer = kBoxLayer;
        go->transform()->localPosition = {static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(s.z)};
        go->transform()->localRotation = Quat::AngleAxis(static_cast<float>(s.yaw) * Mathf::Rad2Deg, Vec3::up);
        auto* c = go->AddComponent<BoxCollider>();
        c->size = {0.5f, 0.5f, 0.5f};
        c->friction = 1.0f;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(1.0f);
        rb->SetAngularDrag(0.0f);
        out.push_back(rb);
    }
    return out;
}

inline double Percentile(std::vector<double> v, double rank) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(std::ceil(rank * static_cast<double>(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}
}
