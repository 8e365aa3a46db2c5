#pragma once

/// Registers the session and routing classes and the GameConstants fields.
void RegisterSessionTypes();
