#pragma once

/// Registers NavMeshAgent and NavMeshSurface with the type registry.
void RegisterNavTypes();
