/*
 * Keeps a list of characters without duplicates: adding null or a known one changes nothing, and
 * each removal also sweeps out references that have gone empty.
 */
#include "combat/NPCRegistry.h"

#include <algorithm>

#include "combat/AI.h"
#include "platform/core/Registry.h"

void NPCRegistry::Register(AI* npc) {
    if (!npc) return;
    for (auto& n : Npcs)
        if (n.get() == npc) return;
    Npcs.emplace_back(npc);
}

void NPCRegistry::Unregister(AI* npc) {
    std::erase_if(Npcs, [npc](const Ref<AI>& n) { return !n || n.get() == npc; });
}

// Searches by name on every call, so callers do well to keep the result.
NPCRegistry* NPCRegistry::Find() {
    GameObject* go = GameObject::Find("NPC Manager");
    return go ? go->GetComponent<NPCRegistry>() : nullptr;
}

void NPCRegistry::Register(TypeRegistry& r) { r.Type<NPCRegistry>("NPCRegistry").State("Npcs", &NPCRegistry::Npcs); }
