#pragma once

/// Registers Toast and its fields.
void RegisterNativeTypes();
