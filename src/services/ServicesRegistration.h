#pragma once

/// Registers AdsUtility, ConsentScript and CustomAnalytics with their operations and static
/// fields, and installs the desktop class of the game's native plug-in under
/// AdsUtility::fullClassName.
void RegisterServicesTypes();
