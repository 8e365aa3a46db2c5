#pragma once
#include <memory>
#include <string>

#include "platform/core/Registry.h"
#include "platform/render/Texture.h"

/// A picture for UI images: a region of a texture, with optional borders that keep their size
/// when the image is stretched (nine-slice).
///
/// Sprites by name: the generated ones, tinted by the image's colour:
///   "white"          plain rectangle
///   "rounded"        rounded rectangle (also "rounded_small", "rounded_large")
///   "pill"           fully rounded ends (bars, pill buttons)
///   "button"         rounded, with a soft top-to-bottom gradient and a darker rim ("button_pill")
///   "panel"          large rounded rectangle with a faint gradient (dialogs, cards)
///   "field"          rounded rectangle with an inset rim (input fields, dropdowns, slider tracks)
///   "circle", "ring", "knob", "vignette", "gradient"
///   icons: "icon_play", "icon_pause", "icon_close", "icon_back", "icon_next", "icon_up",
///          "icon_down", "icon_home", "icon_restart", "icon_gear", "icon_coin", "icon_lock",
///          "icon_star", "icon_check", "icon_plus", "icon_minus", "icon_crosshair"
/// and any picture assets/ui/sprites/NAME.png (borders and scale from assets/ui/style.json).
class Sprite {
public:
    std::string name;
    std::shared_ptr<Texture> texture;
    /// The region in texture pixels: x, y (from the top), width, height.
    Vector4 region{0, 0, 0, 0};
    /// Nine-slice borders in texture pixels: left, bottom, right, top.
    Vector4 border{0, 0, 0, 0};
    /// Texture pixels per reference unit (generated sprites are drawn at twice their size).
    float pixelsPerUnit = 1.0f;

    /// Where the region shows, so that no more is drawn than can be seen and shadows take the
    /// shape of what casts them. Box: a rectangle whose corners are rounded by `cornerRadius`
    /// reference units; Round: an ellipse filling the region, with no hole when `hole` is 0, or a
    /// ring with nothing inside `hole` (a fraction of the half size).
    enum class Shape { Box, Round };
    Shape shape = Shape::Box;
    float cornerRadius = 0;
    float hole = 0;
    /// The part of the region outside which every texel is fully transparent, as fractions of
    /// the region: x, y from the bottom-left corner, width, height. An image stretched over its
    /// rectangle draws only that part.
    Vector4 visible{0, 0, 1, 1};
    /// Whether the shape is opaque all over where it shows (a white shape tinted by the colour),
    /// so that what lies under it cannot be seen.
    bool solid = false;

    bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
    /// The natural size in reference units.
    Vector2 size() const { return Vector2(region.z, region.w) / pixelsPerUnit; }
    /// The texture coordinates of a point given as fractions of the region (0,0 bottom-left).
    Vector2 UV(float fx, float fy) const;

    /// A sprite by name (see above); null when there is none. One name gives one sprite. Any
    /// thread may ask, once the UI style is loaded (UiStyle::Get on the game's thread).
    static std::shared_ptr<Sprite> Get(const std::string& name);
    /// Makes every generated sprite now: a start does it on a second core while the window opens.
    static void MakeGenerated();
    /// Makes a sprite built in code loadable by name.
    static void Register(const std::string& name, std::shared_ptr<Sprite> sprite);
};

template <>
struct AssetLoader<Sprite> {
    static std::shared_ptr<Sprite> Load(const std::string& name) { return Sprite::Get(name); }
    static std::string Name(const Sprite& s) { return s.name; }
};
