#pragma once
#include <vector>

#include "platform/core/Object.h"

class AI;

/// The registry of living characters, on the object named "NPC Manager": enemies join before
/// their first frame and leave when they die.
class NPCRegistry : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    std::vector<Ref<AI>> Npcs;

    void Register(AI* npc);
    void Unregister(AI* npc);
    /// The registry of the loaded scene (the object named "NPC Manager"), or null.
    static NPCRegistry* Find();
};
