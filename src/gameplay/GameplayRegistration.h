#pragma once

/// Registers the gameplay components (level set-up, HUD, dialogs, coordinator), their fields and
/// operations.
void RegisterGameplayTypes();
