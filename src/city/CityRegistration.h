#pragma once

/// Registers the city's components (CityBuilder, FlyCam) and its clips built in code
/// ("CityWheelSpin", "CityWalk", "CityRun").
void RegisterCityTypes();
