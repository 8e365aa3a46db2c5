#pragma once

/// Registers the easing names for scene data and scenarios.
void RegisterTweenTypes();
