#pragma once

/// Registers the robot's behaviours: controller, extension, trail effect, cameras, test driver.
void RegisterRobotTypes();
