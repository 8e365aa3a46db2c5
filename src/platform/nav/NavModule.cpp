/*
 * Runs the Detour crowd that carries the registered agents over the current mesh. Setting a mesh
 * rebuilds the crowd and places the agents again; registering an agent does the same when the
 * crowd is missing or too small for it. An update first hands moves, parameters and stops to the
 * crowd, then steps it, then lets the agents take up the result. Agents are held as plain
 * pointers, so each has to unregister before it is destroyed.
 */
#include "platform/nav/NavModule.h"

#include <DetourCrowd.h>

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavMeshSurface.h"

namespace {
NavModule* current = nullptr;
}

NavModule::NavModule() {
    current = this;
    if (!Engine::Exists()) return;
    // Picks up agents that were enabled before the module existed; Register ignores one that
    // already holds an index.
    for (auto* a : Engine::Get().FindObjectsOfType<NavMeshAgent>())
        if (a->isActiveAndEnabled()) Register(a);
}

NavModule::~NavModule() {
    if (Engine::Exists()) Engine::Get().RemoveModule(this);
    // Agents leave while the crowd still exists, and the index of -1 makes a later Unregister
    // return at once.
    for (NavMeshAgent* a : agents_) {
        a->Leave();
        a->index_ = -1;
    }
    agents_.clear();
    dtFreeCrowd(crowd_);
    if (current == this) current = nullptr;
}

NavModule* NavModule::Current() { return current; }

void NavModule::RebuildCrowd() {
    // Indices into the old crowd mean nothing once it is freed, so agents are marked off the mesh
    // and the caller must Place them again.
    for (NavMeshAgent* a : agents_) {
        a->crowdIndex_ = -1;
        a->onMesh_ = false;
    }
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    if (!mesh_) return;
    // Doubles from 64 until it covers twice the agents: 40 agents need 80 and get 128.
    crowdCapacity_ = 64;
    while (crowdCapacity_ < static_cast<int>(agents_.size()) * 2) crowdCapacity_ *= 2;
    crowdRadius_ = 2.0f;
    for (NavMeshAgent* a : agents_) crowdRadius_ = std::max(crowdRadius_, a->radius);
    crowd_ = dtAllocCrowd();
    if (!crowd_->init(crowdCapacity_, crowdRadius_, mesh_->mesh())) {
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        return;
    }
    // Avoidance qualities 1..4 of the agents map to these sampling patterns.
    dtObstacleAvoidanceParams params = *crowd_->getObstacleAvoidanceParams(0);
    const unsigned char patterns[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        params.velBias = 0.5f;
        params.adaptiveDivs = patterns[i][0];
        params.adaptiveRings = patterns[i][1];
        params.adaptiveDepth = patterns[i][2];
        crowd_->setObstacleAvoidanceParams(i, &params);
    }
}

void NavModule::SetNavMesh(std::shared_ptr<NavMeshData> data) {
    mesh_ = std::move(data);
    // Null drops the mesh but leaves last_, so a build after a scene change can still be offered
    // it.
    if (mesh_) last_ = mesh_;
    RebuildCrowd();
    for (NavMeshAgent* a : agents_) a->Place(a->transform()->position());
}

void NavModule::Register(NavMeshAgent* agent) {
    if (agent->index_ >= 0) return;
    agent->index_ = static_cast<int>(agents_.size());
    agents_.push_back(agent);
    if (!mesh_) return;
    // Detour fixes a crowd's capacity and largest radius at init, so outgrowing either takes a new
    // crowd.
    if (!crowd_ || static_cast<int>(agents_.size()) > crowdCapacity_ || agent->radius > crowdRadius_) {
        RebuildCrowd();
        for (NavMeshAgent* a : agents_) a->Place(a->transform()->position());
    } else {
        agent->Place(agent->transform()->position());
    }
}

void NavModule::Unregister(NavMeshAgent* agent) {
    if (agent->index_ < 0) return;
    agent->Leave();
    int i = agent->index_;
    // The last agent fills the gap and takes its index. If the leaving agent is itself last, this
    // writes its own index back, so the reset to -1 has to come after.
    agents_[static_cast<size_t>(i)] = agents_.back();
    agents_[static_cast<size_t>(i)]->index_ = i;
    agents_.pop_back();
    agent->index_ = -1;
}

void NavModule::Animate() { Update(Time::deltaTime()); }

void NavModule::Update(float dt) {
    if (!crowd_ || dt <= 0) return;
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent* a = agents_[i];
        if (a->crowdIndex_ < 0) continue;
        // Moved by code since the last update: take the agent there.
        if (a->updatePosition && Vec3::Distance(a->transform()->position(), a->lastWritten_) > 1e-3f) {
            a->Place(a->transform()->position());
            if (a->crowdIndex_ < 0) continue;
        }
        a->ApplyParams(false);
        // Acts only when the flag changes. The zero velocity request replaces the move target, so
        // resuming has to ask for the destination again.
        if (a->isStopped != a->appliedStopped_) {
            a->appliedStopped_ = a->isStopped;
            const float zero[3] = {0, 0, 0};
            if (a->isStopped) {
                crowd_->requestMoveVelocity(a->crowdIndex_, zero);
                a->requested_ = false;
            } else if (a->hasDestination_ && !a->arrived_) {
                a->SetDestination(a->destination_);
            } else {
                crowd_->resetMoveTarget(a->crowdIndex_);
            }
        }
    }
    crowd_->update(dt, nullptr);
    for (size_t i = 0; i < agents_.size(); ++i)
        if (agents_[i]->crowdIndex_ >= 0) agents_[i]->AfterUpdate(dt);
}

void NavModule::SceneLoaded() {
    if (!Engine::Exists()) return;
    for (auto* s : Engine::Get().FindObjectsOfType<NavMeshSurface>())
        if (s->buildOnLoad && s->isActiveAndEnabled()) s->BuildNavMesh();
}

void NavModule::SceneUnloading() { SetNavMesh(nullptr); }
