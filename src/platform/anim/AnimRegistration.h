#pragma once

/// Registers Animation, Animator and the animation enumerations for scene data.
void RegisterAnimTypes();
