/*
 * Holds the enabled Animations and Animators and runs them in passes, each finished for all
 * players before the next begins, so an IK hook sees the evaluated pose and root position of the
 * other animators too. The animator snapshot is taken after the legacy players ran: an animator
 * attached by one of their events joins in the same frame, one attached later waits for the next.
 */
#include "platform/anim/AnimationModule.h"

#include <algorithm>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"

namespace {
std::vector<Animation*>& Animations() {
    static std::vector<Animation*> list;
    return list;
}
std::vector<Animator*>& Animators() {
    static std::vector<Animator*> list;
    return list;
}
template <class T>
void AddOnce(std::vector<T*>& list, T* p) {
    // A player listed twice would advance twice per frame.
    if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
}
}

void AnimationModule::Attach(Animation* a) { AddOnce(Animations(), a); }
void AnimationModule::Detach(Animation* a) { std::erase(Animations(), a); }
void AnimationModule::Attach(Animator* a) { AddOnce(Animators(), a); }
void AnimationModule::Detach(Animator* a) { std::erase(Animators(), a); }

void AnimationModule::Animate() {
    // Events and hooks may enable, disable or destroy players: walk snapshots of weak handles.
    std::vector<Ref<Animation>> animations(Animations().begin(), Animations().end());
    // The snapshot may still hold a player that was destroyed or disabled by an earlier one, hence
    // the check right before the call.
    for (auto& r : animations)
        if (Animation* a = r.get(); a && a->isActiveAndEnabled()) a->Evaluate(a->DeltaTime());
    std::vector<Ref<Animator>> animators(Animators().begin(), Animators().end());
    for (auto& r : animators)
        if (Animator* a = r.get(); a && a->isActiveAndEnabled()) a->Evaluate(a->DeltaTime());
    for (auto& r : animators)
        if (Animator* a = r.get(); a && a->isActiveAndEnabled()) a->MoveRoot();
    for (auto& r : animators)
        if (Animator* a = r.get(); a && a->isActiveAndEnabled()) a->RunIK();
}
