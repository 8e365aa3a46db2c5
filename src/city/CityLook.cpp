/*
 * Gives the city its materials and facade textures, and draws landmarks and street furniture from
 * boxes, prisms and flat shapes. EnsureAssets fills a shared material table once, and MaterialAt
 * reads it, so EnsureAssets has to run first. The drawing functions do not touch that table: they
 * pass slot numbers to a CityMesh, which needs a part for each slot used. Variation comes from the
 * caller's hash, so equal input draws equal shapes. Landmark, LandmarkHeight and LandmarkPoints
 * hold separate numbers for the same buildings and have to be changed together.
 */
#include "city/CityLook.h"

#include <cmath>

#include "city/CityBuilder.h"
#include "city/CityMesh.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace {
struct Rgb {
    float r, g, b;
};

// Writes one opaque RGBA pixel. Channels are clamped and then truncated, so 0.95 becomes 242. x
// and y are not checked and must lie inside an already sized pixel array.
void Put(Texture& t, int x, int y, Rgb c) {
    uint8_t* p = &t.pixels[(static_cast<size_t>(y) * t.width + x) * 4];
    p[0] = static_cast<uint8_t>(Mathf::Clamp01(c.r) * 255);
    p[1] = static_cast<uint8_t>(Mathf::Clamp01(c.g) * 255);
    p[2] = static_cast<uint8_t>(Mathf::Clamp01(c.b) * 255);
    p[3] = 255;
}

// Paints one bay by one floor and registers it under its name. Kind 0 is a wide window split by a
// mullion, 1 is two narrow windows, and any other value is a glass wall. Wall and frame are nearly
// neutral, so the texture adds little hue of its own.
std::shared_ptr<Texture> Facade(const std::string& name, int kind) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = 64;
    t->height = 48;
    t->pixels.assign(static_cast<size_t>(t->width) * t->height * 4, 255);
    // Facade UVs run past 1: a 40 m wall with a 4 m tile gets u = 10 from CityMesh::Quad, and
    // needs repeat to show ten bays.
    t->repeat = true;
    t->mipmaps = true;
    const Rgb wall{0.95f, 0.95f, 0.95f}, frame{0.75f, 0.75f, 0.76f};
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x) {
            // Glass darkens towards the bottom of each pane, like a sky reflection fading.
            float shade = 0.75f + 0.25f * (1.0f - static_cast<float>(y % 48) / 48.0f);
            Rgb glass{0.22f * shade, 0.32f * shade, 0.45f * shade};
            Rgb c = wall;
            if (kind == 0) {
                bool pane = x >= 6 && x < 58 && y >= 10 && y < 36;
                if (pane) c = (x == 31 || x == 32) ? frame : glass;
                if (y >= 36 && y < 39 && x >= 4 && x < 60) c = frame;
            } else if (kind == 1) {
                bool pane = ((x >= 8 && x < 26) || (x >= 38 && x < 56)) && y >= 10 && y < 34;
                if (pane) c = glass;
                if (y >= 34 && y < 37 && ((x >= 6 && x < 28) || (x >= 36 && x < 58))) c = frame;
            } else {
                c = glass;
                // Lines on two edges make a full grid, because the neighbouring repeat supplies
                // the other two.
                if (x < 2 || y < 3) c = frame;
                if (y >= 40 && y < 44) c = {0.3f, 0.3f, 0.34f};
            }
            Put(*t, x, y, c);
        }
    Texture::Register(name, t);
    return t;
}

// Indexed by the slot enum; the pointers are null until EnsureAssets has run.
std::shared_ptr<Material> slots[CityLook::MaterialCount];

const Color White{0.93f, 0.93f, 0.92f, 1};
const Color Red{0.85f, 0.12f, 0.12f, 1};
const Color Gold{0.86f, 0.68f, 0.22f, 1};
const Color Stone{0.84f, 0.78f, 0.64f, 1};
const Color DarkGrey{0.2f, 0.2f, 0.22f, 1};
const Color YellowPaint{0.95f, 0.8f, 0.15f, 1};

// One full-width bar and a stub on either side of it, so that no pieces overlap in the same plane.
// With size 10 and arm 4 the bar is 10 by 4 and each stub 4 by 3.
void Cross(CityMesh& m, float cx, float cz, float y, float size, float arm, const Color& c) {
    m.Flat(CityLook::Props, cx - size / 2, cz - arm / 2, cx + size / 2, cz + arm / 2, y, c);
    m.Flat(CityLook::Props, cx - arm / 2, cz - size / 2, cx - arm / 2 + arm, cz - arm / 2, y, c);
    m.Flat(CityLook::Props, cx - arm / 2, cz + arm / 2, cx + arm / 2, cz + size / 2, y, c);
}

void Disc(CityMesh& m, float cx, float cz, float y, float radius, const Color& c, int sides = 16) {
    for (int s = 0; s < sides; ++s) {
        float a0 = 2 * Mathf::PI * s / sides, a1 = 2 * Mathf::PI * (s + 1) / sides;
        m.Triangle(CityLook::Props, {cx, y, cz}, {cx + std::cos(a0) * radius, y, cz + std::sin(a0) * radius},
                   {cx + std::cos(a1) * radius, y, cz + std::sin(a1) * radius}, Vec3::up, c);
    }
}

void Ring(CityMesh& m, float cx, float cz, float y, float r0, float r1, const Color& c, int sides = 16) {
    for (int s = 0; s < sides; ++s) {
        float a0 = 2 * Mathf::PI * s / sides, a1 = 2 * Mathf::PI * (s + 1) / sides;
        Vector3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        Vector3 o(cx, y, cz);
        m.Quad(CityLook::Props, o + d0 * r0, o + d0 * r1, o + d1 * r1, o + d1 * r0, Vec3::up, c);
    }
}
}

namespace CityLook {

void EnsureAssets() {
    // Slot 0 is filled first and stands for the whole table, so a later call keeps the existing
    // materials.
    if (slots[0]) return;
    slots[Ground] = Material::Create("CityGround", {1, 1, 1, 1});
    slots[Ground]->specular = 0.05f;
    slots[Props] = Material::Create("CityProps", {1, 1, 1, 1});
    slots[FacadeOffice] = Material::Create("CityFacadeOffice", {1, 1, 1, 1}, Facade("CityFacadeOffice", 0));
    slots[FacadeFlats] = Material::Create("CityFacadeFlats", {1, 1, 1, 1}, Facade("CityFacadeFlats", 1));
    slots[FacadeGlass] = Material::Create("CityFacadeGlass", {1, 1, 1, 1}, Facade("CityFacadeGlass", 2));
    slots[FacadeGlass]->specular = 0.5f;
    slots[Glow] = Material::Create("CityGlow", {1, 1, 1, 1});
    slots[Glow]->emission = {0.9f, 0.85f, 0.6f, 1};
    // Dereferences every slot, so a slot added to the enum needs its material created above.
    for (auto& s : slots) Material::Register(s->name, s);
}

std::shared_ptr<Material> MaterialAt(int slot) { return slots[slot]; }

Vector2 FacadeTile(int facade) { return facade == FacadeGlass ? Vector2(3, 3) : Vector2(4, 3); }

// Glass appears from class 6 up, for two hashes in three. Lower classes mix offices and flats:
// class 4 with hash 9 gives FacadeFlats, since 9 % 3 is 0.
int FacadeFor(int heightClass, uint32_t hash) {
    if (heightClass >= 6) return hash % 3 == 0 ? FacadeOffice : FacadeGlass;
    if (heightClass >= 3) return hash % 3 == 0 ? FacadeFlats : FacadeOffice;
    return hash % 4 == 0 ? FacadeOffice : FacadeFlats;
}

// The moduli equal the lengths of the two tables and must change with them. Hash 13 picks cool[1]
// for glass and warm[5] otherwise.
Color WallColor(int facade, uint32_t hash) {
    static const Color warm[] = {{0.93f, 0.87f, 0.74f, 1}, {0.78f, 0.45f, 0.35f, 1}, {0.86f, 0.82f, 0.78f, 1},
                                 {0.95f, 0.78f, 0.62f, 1}, {0.68f, 0.7f, 0.72f, 1},  {0.82f, 0.62f, 0.5f, 1},
                                 {0.9f, 0.9f, 0.84f, 1},   {0.7f, 0.56f, 0.46f, 1}};
    static const Color cool[] = {
        {0.75f, 0.85f, 0.95f, 1}, {0.7f, 0.9f, 0.85f, 1}, {0.9f, 0.9f, 0.95f, 1}, {0.65f, 0.75f, 0.9f, 1}};
    if (facade == FacadeGlass) return cool[hash % 4];
    return warm[hash % 8];
}

// An unknown name also gives 0. Two values repeat numbers fixed in Landmark: 5.8 is the top of the
// PetrolPump canopy and 9 the top of the Prison block. The Museum's must stay above 10, where its
// sloping roof begins.
float LandmarkHeight(const std::string& lm) {
    if (lm == "Hospital") return 18;
    if (lm == "PoliceStation") return 12;
    if (lm == "Museum") return 13;
    if (lm == "Bank") return 15;
    if (lm == "Prison") return 9;
    if (lm == "PetrolPump") return 5.8f;
    if (lm == "Laboratory") return 10;
    return 0;
}

// Positions follow the shapes Landmark draws: the helipad shares the painted disc's 0.22 w offset,
// the yard point lies past the 0.8 m wall, and the forecourt point stands in front of the pump
// islands, which start 5 m in. A name not listed gets one Roof point at the lot's centre.
std::vector<std::pair<std::string, Vector3>> LandmarkPoints(const CityBuilding& b) {
    float cx = (b.x0 + b.x1) * 0.5f, cz = (b.z0 + b.z1) * 0.5f, w = b.x1 - b.x0;
    const std::string& lm = b.landmark;
    if (lm == "Hospital") return {{"Roof", {cx, b.height, cz}}, {"Helipad", {cx + w * 0.22f, b.height, cz}}};
    if (lm == "Prison") return {{"Roof", {cx, 9, cz + 1}}, {"Yard", {cx, 0, b.z0 + 3}}};
    if (lm == "PetrolPump") return {{"Forecourt", {cx, 0, b.z0 + 4}}};
    if (lm == "CarPark") return {{"Centre", {cx, 0, cz}}};
    if (lm == "Laboratory") return {{"Roof", {b.x0 + 3, b.height, b.z0 + 3}}};
    return {{"Roof", {cx, b.height, cz}}};
}

// Draws by name, with entrances and porches on the z0 side; an unknown name adds no geometry. The
// branches switch collide as they go: shapes added while it is true also enter the collision list,
// the others are only drawn. Many sizes are fixed metres, so the lot must be large enough to hold
// them.
void Landmark(const CityBuilding& b, CityMesh& m, CityMesh& ground) {
    const float x0 = b.x0, x1 = b.x1, z0 = b.z0, z1 = b.z1;
    const float cx = (x0 + x1) * 0.5f, cz = (z0 + z1) * 0.5f, w = x1 - x0, d = z1 - z0;
    const std::string& lm = b.landmark;
    m.collide = true;
    ground.collide = true;
    if (lm == "Hospital") {
        float h = b.height;
        m.Box({x0 + 0.5f, 0, z0 + 0.5f}, {x1 - 0.5f, h, z1 - 0.5f}, FacadeOffice, Props, White,
              {0.85f, 0.86f, 0.86f, 1}, FacadeTile(FacadeOffice));
        m.collide = false;
        // Roof paint is layered 3, 5 and 6 cm above the roof, since faces in one plane would
        // flicker. On a 20 m wide lot the cross ends 0.6 m before the centre and the disc begins
        // 0.4 m after it.
        Cross(m, cx - w * 0.22f, cz, h + 0.03f, w * 0.38f, w * 0.13f, Red);
        float px = cx + w * 0.22f;
        Disc(m, px, cz, h + 0.03f, w * 0.2f, {0.3f, 0.32f, 0.3f, 1});
        Ring(m, px, cz, h + 0.05f, w * 0.17f, w * 0.195f, YellowPaint);
        float s = w * 0.08f;
        m.Flat(Props, px - s, cz - s, px - s * 0.6f, cz + s, h + 0.06f, White);
        m.Flat(Props, px + s * 0.6f, cz - s, px + s, cz + s, h + 0.06f, White);
        m.Flat(Props, px - s * 0.6f, cz - s * 0.15f, px + s * 0.6f, cz + s * 0.15f, h + 0.06f, White);
        // A red band under the roof and a canopy over the entrance.
        m.Box({x0 + 0.45f, h - 1.2f, z0 + 0.45f}, {x1 - 0.45f, h - 0.4f, z1 - 0.45f}, Props, Props, Red, Red);
        m.collide = true;
        m.Box({cx - 3, 3, z0 - 1.5f}, {cx + 3, 3.5f, z0 + 0.5f}, Props, Props, Red, White);
    } else if (lm == "PoliceStation") {
        float h = b.height;
        Color blue{0.22f, 0.38f, 0.8f, 1};
        m.Box({x0 + 0.5f, 0, z0 + 0.5f}, {x1 - 0.5f, h, z1 - 0.5f}, FacadeOffice, Props, blue, {0.2f, 0.32f, 0.7f, 1},
              FacadeTile(FacadeOffice));
        m.collide = false;
        m.Box({x0 + 0.4f, 3.2f, z0 + 0.4f}, {x1 - 0.4f, 4.0f, z1 - 0.4f}, Props, Props, White, White);
        m.Flat(Props, x0 + 1.5f, z0 + 1.5f, x1 - 1.5f, z1 - 1.5f, h + 0.03f, {0.15f, 0.25f, 0.65f, 1});
        m.Box({cx - 2.5f, h, cz + 5}, {cx, h + 0.8f, cz + 6}, Props, Props, Red, Red);
        m.Box({cx, h, cz + 5}, {cx + 2.5f, h + 0.8f, cz + 6}, Props, Props, {0.1f, 0.3f, 1, 1}, {0.1f, 0.3f, 1, 1});
        m.Prism(Props, {x0 + 2, h, z0 + 2}, 0.1f, 5, 4, White);
        m.Box({x0 + 2, h + 3.8f, z0 + 1.95f}, {x0 + 4.2f, h + 5, z0 + 2.05f}, Props, Props, blue, blue);
    } else if (lm == "Museum") {
        m.Box({x0 + 0.3f, 0, z0 + 0.3f}, {x1 - 0.3f, 1.2f, z1 - 0.3f}, Props, Props, Stone, Stone);
        m.Box({x0 + 1.5f, 1.2f, z0 + 6}, {x1 - 1.5f, 9, z1 - 1}, FacadeFlats, Props, Stone, Stone,
              FacadeTile(FacadeFlats));
        m.collide = false;
        // Dividing by 5 puts the first and last of the six columns 2.2 m from the sides: a 24.4 m
        // lot spaces them 4 m apart. They rise 7.8 m from the 1.2 m plinth to meet the slab at 9
        // m.
        for (int i = 0; i < 6; ++i) {
            float x = x0 + 2.2f + i * (w - 4.4f) / 5;
            m.Prism(Props, {x, 1.2f, z0 + 2.5f}, 0.55f, 7.8f, 8, {0.95f, 0.92f, 0.85f, 1}, false);
        }
        m.collide = true;
        m.Box({x0 + 1.2f, 9, z0 + 1.5f}, {x1 - 1.2f, 10, z1 - 0.8f}, Props, Props, Stone, Stone);
        Color roof{0.45f, 0.62f, 0.55f, 1};
        float top = b.height, y = 10;
        Vector3 sw(x0 + 1.2f, y, z0 + 1.5f), se(x1 - 1.2f, y, z0 + 1.5f), nw(x0 + 1.2f, y, z1 - 0.8f),
            ne(x1 - 1.2f, y, z1 - 0.8f), rs(cx, top, z0 + 1.5f), rn(cx, top, z1 - 0.8f);
        // Perpendicular to the slope on the x0 side, with run w / 2 - 1.2 and rise top - y. A 22.4
        // m lot with a 13 m top gives (-3, 10) before normalizing; the other slope mirrors x.
        Vector3 nl = glm::normalize(Vector3(-(top - y), w / 2 - 1.2f, 0)), nr(-nl.x, nl.y, 0);
        m.Quad(Props, sw, nw, rn, rs, nl, roof);
        m.Quad(Props, se, rs, rn, ne, nr, roof);
        m.Triangle(Props, sw, rs, se, Vec3::back, {0.92f, 0.88f, 0.78f, 1});
        m.Triangle(Props, nw, ne, rn, Vec3::forward, Stone);
    } else if (lm == "Bank") {
        float h = b.height;
        Color grey{0.8f, 0.79f, 0.75f, 1};
        m.Box({x0 + 0.5f, 0, z0 + 4}, {x1 - 0.5f, h, z1 - 0.5f}, FacadeOffice, Props, grey, {0.32f, 0.52f, 0.45f, 1},
              FacadeTile(FacadeOffice));
        m.Box({x0 + 0.5f, 0, z0 + 0.5f}, {x1 - 0.5f, 0.8f, z0 + 4}, Props, Props, grey, grey);
        m.collide = false;
        // The columns stand on the 0.8 m porch and end at 7 m, where the gold beam starts.
        for (int i = 0; i < 4; ++i)
            m.Prism(Props, {x0 + 3 + i * (w - 6) / 3, 0.8f, z0 + 2}, 0.6f, 6.2f, 8, {0.95f, 0.94f, 0.9f, 1}, false);
        m.collide = true;
        m.Box({x0 + 0.5f, 7, z0 + 0.8f}, {x1 - 0.5f, 8, z0 + 4}, Props, Props, Gold, Gold);
        m.collide = false;
        m.Box({x0 + 0.3f, h - 1.2f, z0 + 3.8f}, {x1 - 0.3f, h - 0.3f, z1 - 0.3f}, Props, Props, Gold, Gold);
        m.collide = true;
        m.Box({x0 + 1.2f, h, z0 + 4.7f}, {x1 - 1.2f, h + 0.01f, z1 - 1.2f}, Props, Props, {0.32f, 0.52f, 0.45f, 1},
              {0.32f, 0.52f, 0.45f, 1});
        m.Dome(Props, {cx, h, cz + 2}, 3, Gold, 12);
    } else if (lm == "Prison") {
        ground.Flat(Ground, x0, z0, x1, z1, 0.05f, {0.55f, 0.48f, 0.38f, 1});
        Color wall{0.6f, 0.6f, 0.6f, 1};
        float t = 0.8f, h = 6;
        m.Box({x0, 0, z0}, {x1, h, z0 + t}, Props, Props, wall, wall);
        m.Box({x0, 0, z1 - t}, {x1, h, z1}, Props, Props, wall, wall);
        m.Box({x0, 0, z0 + t}, {x0 + t, h, z1 - t}, Props, Props, wall, wall);
        m.Box({x1 - t, 0, z0 + t}, {x1, h, z1 - t}, Props, Props, wall, wall);
        for (float tx : {x0 + 1.2f, x1 - 1.2f})
            for (float tz : {z0 + 1.2f, z1 - 1.2f}) {
                // A four-sided Prism has its corners at the radius, so the shaft is about 2.26 m
                // wide. The 3.2 m cap overhangs the lot by 0.4 m.
                m.Prism(Props, {tx, 0, tz}, 1.6f, 10, 4, {0.5f, 0.5f, 0.52f, 1});
                m.Box({tx - 1.6f, 10, tz - 1.6f}, {tx + 1.6f, 11.5f, tz + 1.6f}, Props, Props, DarkGrey, DarkGrey);
            }
        m.Box({cx - 6, 0, cz - 1}, {cx + 6, 9, cz + 5}, FacadeFlats, Props, {0.62f, 0.6f, 0.56f, 1}, RoofGrey,
              FacadeTile(FacadeFlats));
        m.collide = false;
        // The gate is only drawn, 5 cm proud of both wall faces; the wall's collision behind it
        // stays closed.
        m.Box({cx - 2, 0, z0 - 0.05f}, {cx + 2, 4, z0 + t + 0.05f}, Props, Props, DarkGrey, DarkGrey);
    } else if (lm == "PetrolPump") {
        ground.Flat(Ground, x0, z0, x1, z1, 0.02f, {0.66f, 0.66f, 0.64f, 1});
        m.Box({x0 + 3, 0, z1 - 6}, {x1 - 3, 4, z1 - 1}, FacadeFlats, Props, White, {0.3f, 0.6f, 0.35f, 1},
              FacadeTile(FacadeFlats));
        m.Box({cx - 7, 5, z0 + 1}, {cx + 7, 5.8f, z0 + 10}, Props, Props, Red, {0.95f, 0.95f, 0.95f, 1});
        m.collide = false;
        for (float px : {cx - 6, cx + 6})
            for (float pz : {z0 + 2.0f, z0 + 9.0f}) m.Prism(Props, {px, 0, pz}, 0.3f, 5, 6, White, false);
        for (int i = 0; i < 3; ++i) {
            float px = cx - 4 + i * 4;
            m.Box({px - 0.4f, 0, z0 + 5.3f}, {px + 0.4f, 1.7f, z0 + 5.7f}, Props, Props, Red, White);
            m.Box({px - 1, 0, z0 + 5}, {px + 1, 0.2f, z0 + 6}, Props, Props, Curb, Curb);
        }
    } else if (lm == "Laboratory") {
        float h = b.height;
        m.Box({x0 + 0.5f, 0, z0 + 0.5f}, {x1 - 0.5f, h, z1 - 0.5f}, FacadeGlass, Props, {0.9f, 0.95f, 1, 1},
              {0.42f, 0.47f, 0.55f, 1}, FacadeTile(FacadeGlass));
        m.collide = false;
        m.Dome(Props, {cx + 2, h, cz + 2}, 5, {0.95f, 0.95f, 0.97f, 1}, 16);
        m.Dome(Props, {x0 + 4, h, z1 - 4}, 2.5f, {0.92f, 0.92f, 0.96f, 1});
        m.Dome(Props, {x1 - 4, h, z0 + 4}, 2.5f, {0.92f, 0.92f, 0.96f, 1});
        m.Prism(Props, {x0 + 3, h, cz + 4}, 0.12f, 6, 4, {0.7f, 0.7f, 0.7f, 1});
        // Centred on the tip of the mast, 6 m above the roof.
        m.Box({x0 + 2.6f, h + 5.6f, cz + 3.6f}, {x0 + 3.4f, h + 6.4f, cz + 4.4f}, Glow, Glow, Red, Red);
    } else if (lm == "CarPark") {
        ground.Flat(Ground, x0, z0, x1, z1, 0.02f, {0.3f, 0.3f, 0.32f, 1});
        m.collide = false;
        ground.collide = false;
        for (int row = 0; row < 2; ++row) {
            float zr = row == 0 ? z0 + 4 : z1 - 4;
            // Eight lines bound seven bays, hence i < 7 for cars, which are moved half a bay, (w -
            // 2) / 14, to the middle. The remainder test leaves one bay free per row: i = 3 in row
            // 0 (21 % 5 = 1) and i = 4 in row 1 (31 % 5 = 1).
            for (int i = 0; i <= 7; ++i) {
                float x = x0 + 1 + i * (w - 2) / 7;
                ground.Flat(Ground, x - 0.08f, zr - 2.5f, x + 0.08f, zr + 2.5f, 0.04f, Paint);
                if (i < 7 && (i * 7 + row * 3) % 5 != 1)
                    ParkedCar(m, {x + (w - 2) / 14, 0, zr}, Vec3::forward, static_cast<uint32_t>(i * 13 + row * 5));
            }
        }
        (void)d;
    }
    // Both meshes leave with collide off, whatever it was before, so the caller must turn it on
    // again for further solids.
    m.collide = false;
    ground.collide = false;
}

// The crown is two pyramids joined at a square 3.4 s up. The hash picks the leaf colour and a size
// from 0.85 to 1.17 times scale. The trunk is 2.2 s tall and the crown starts at 1.8 s, so they
// join without a gap.
void Tree(CityMesh& m, const Vector3& base, uint32_t hash, float scale) {
    static const Color leaves[] = {{0.22f, 0.5f, 0.2f, 1}, {0.3f, 0.56f, 0.22f, 1}, {0.18f, 0.42f, 0.2f, 1}};
    float s = scale * (0.85f + (hash % 5) * 0.08f);
    m.Prism(Props, base, 0.18f * s, 2.2f * s, 4, {0.42f, 0.3f, 0.2f, 1}, false);
    Color c = leaves[hash % 3];
    Vector3 mid = base + Vector3(0, 3.4f * s, 0), top = base + Vector3(0, 5.6f * s, 0),
            low = base + Vector3(0, 1.8f * s, 0);
    float r = 1.7f * s;
    Vector3 ring[4] = {{r, 0, 0}, {0, 0, r}, {-r, 0, 0}, {0, 0, -r}};
    for (int i = 0; i < 4; ++i) {
        Vector3 a = mid + ring[i], b = mid + ring[(i + 1) % 4];
        Vector3 out = glm::normalize(ring[i] + ring[(i + 1) % 4]);
        m.Triangle(Props, a, b, top, glm::normalize(out + Vec3::up * 0.8f), c);
        m.Triangle(Props, a, b, low, glm::normalize(out - Vec3::up * 0.8f),
                   Color{c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, 1});
    }
}

void Lamp(CityMesh& m, const Vector3& base, const Vector3& towardsRoad) {
    m.Prism(Props, base, 0.09f, 6, 4, {0.25f, 0.27f, 0.3f, 1}, false);
    Vector3 end = base + towardsRoad * 1.6f;
    // Box needs lo below hi on each axis, but the arm may point towards negative x or z. With base
    // x = 10 and direction -1, the end is at 8.4 and the box spans 8.25 to 10.15.
    Vector3 lo = glm::min(base, end) + Vector3(-0.15f, 5.85f, -0.15f),
            hi = glm::max(base, end) + Vector3(0.15f, 6.1f, 0.15f);
    m.Box(lo, hi, Glow, Props, {0.3f, 0.3f, 0.3f, 1}, {0.25f, 0.27f, 0.3f, 1}, {1, 1}, true);
}

// The tree's hash is fixed, so planters look alike; its top is about 4.3 m above the base.
void Planter(CityMesh& m, const Vector3& base) {
    m.Box(base + Vector3(-0.8f, 0, -0.8f), base + Vector3(0.8f, 0.6f, 0.8f), Props, Props, {0.6f, 0.55f, 0.5f, 1},
          {0.3f, 0.5f, 0.25f, 1});
    Tree(m, base + Vector3(0, 0.6f, 0), 3, 0.6f);
}

// along only chooses the axis: its sign makes no difference, and (0.7, 0, 0.7) counts as x. The
// boxes follow m.collide, so it must be off for a car without collision.
void ParkedCar(CityMesh& m, const Vector3& base, const Vector3& along, uint32_t hash) {
    static const Color paint[] = {{0.8f, 0.1f, 0.1f, 1},    {0.1f, 0.3f, 0.8f, 1},  {0.9f, 0.9f, 0.9f, 1},
                                  {0.15f, 0.15f, 0.15f, 1}, {0.9f, 0.75f, 0.1f, 1}, {0.2f, 0.55f, 0.3f, 1},
                                  {0.6f, 0.6f, 0.65f, 1}};
    Color c = paint[hash % 7];
    bool x = std::fabs(along.x) > 0.5f;
    Vector3 half = x ? Vector3(2.1f, 0, 0.9f) : Vector3(0.9f, 0, 2.1f);
    Vector3 cab = x ? Vector3(1.1f, 0, 0.8f) : Vector3(0.8f, 0, 1.1f);
    m.Box(base - half + Vector3(0, 0.3f, 0), base + half + Vector3(0, 1.0f, 0), Props, Props, c, c);
    m.Box(base - cab + Vector3(0, 1.0f, 0), base + cab + Vector3(0, 1.55f, 0), Props, Props, {0.18f, 0.22f, 0.28f, 1},
          c);
}

}
