#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Mathf.h"

class CityMesh;
class Material;
struct CityBuilding;

/// How the generated city looks: its materials and textures, facades and colours, the
/// landmarks and the street furniture, drawn into merged city meshes.
namespace CityLook {
/// Colours the street builder and the landmarks both paint with.
inline const Color RoofGrey{0.45f, 0.45f, 0.47f, 1};
inline const Color Curb{0.6f, 0.6f, 0.58f, 1};
inline const Color Paint{0.92f, 0.92f, 0.88f, 1};

/// Material slots of the city meshes.
enum : int { Ground = 0, Props = 1, FacadeOffice = 2, FacadeFlats = 3, FacadeGlass = 4, Glow = 5, MaterialCount = 6 };

/// Builds and registers the city's textures and materials (once; "CityGround", "CityProps",
/// "CityFacadeOffice", "CityFacadeFlats", "CityFacadeGlass", "CityGlow").
void EnsureAssets();
std::shared_ptr<Material> MaterialAt(int slot);
/// Metres covered by one repeat of a facade texture (one bay by one floor).
Vector2 FacadeTile(int facade);
/// The facade of a building of that height class, varied by a hash.
int FacadeFor(int heightClass, uint32_t hash);
Color WallColor(int facade, uint32_t hash);

/// Height of a landmark's main roof (0 for open ones such as the car park).
float LandmarkHeight(const std::string& landmark);
/// Draws a landmark on its lot; solids collide, paving goes to `ground`.
void Landmark(const CityBuilding& b, CityMesh& solids, CityMesh& ground);
/// Extra scene points of a landmark: name suffix ("Roof", "Helipad", "Yard"...) and position.
std::vector<std::pair<std::string, Vector3>> LandmarkPoints(const CityBuilding& b);

void Tree(CityMesh& m, const Vector3& base, uint32_t hash, float scale = 1.0f);
/// A street lamp at the curb, its arm over the road.
void Lamp(CityMesh& m, const Vector3& base, const Vector3& towardsRoad);
void Planter(CityMesh& m, const Vector3& base);
/// A parked car (no wheels turning, no collider) facing along `along`.
void ParkedCar(CityMesh& m, const Vector3& base, const Vector3& along, uint32_t hash);
}
