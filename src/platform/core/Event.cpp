/*
 * Keeps the list of live events in a function-local static, so events built during static
 * initialisation find it ready.
 */
#include "platform/core/Event.h"

#include <vector>

namespace {
std::vector<EventBase*>& AllEvents() {
    static std::vector<EventBase*> events;
    return events;
}
}

EventBase::EventBase() { AllEvents().push_back(this); }

EventBase::~EventBase() { std::erase(AllEvents(), this); }

void EventBase::CompactAll() {
    for (auto* e : AllEvents()) e->Compact();
}
