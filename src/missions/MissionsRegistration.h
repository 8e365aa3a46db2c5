#pragma once

/// Registers the mission behaviours of this folder for scene files and scenarios.
void RegisterMissionsTypes();
