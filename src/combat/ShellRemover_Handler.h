#pragma once
#include "platform/core/Object.h"

/// An empty shell thrown out by the minigun: kicked away once, removed half a second later.
class ShellRemover_Handler : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// Kicks the shell's body along its forward direction and schedules its removal.
    void Start() override;

private:
    Routine removeShell();
};
