#pragma once

/// Registers WaypointPath and PathFollower for scene data.
void RegisterPathTypes();
