#pragma once

/// Registers Rigidbody, the colliders and their enumerations with the type registry.
void RegisterPhysicsTypes();
