#pragma once

/// Registers the menu screens and the sound manager.
void RegisterMenusTypes();
