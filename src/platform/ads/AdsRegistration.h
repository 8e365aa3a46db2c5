#pragma once

/// Registers AdVideoPanel, its fields and its Close operation.
void RegisterAdsTypes();
