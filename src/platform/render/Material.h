#pragma once
#include <memory>
#include <string>

#include "platform/core/Mathf.h"
#include "platform/render/Texture.h"

/// How a material's colour meets what is behind it.
enum class BlendMode { Opaque, Transparent, Additive };

/// How a surface looks: colour times main texture, lit (Lambert and a little specular) unless
/// unlit, plus emission. Renderers share a material, so a change shows on every one of them;
/// Clone() gives a renderer its own.
class Material {
public:
    std::string name;
    Color color;
    /// Null: plain colour. Swapping it at run time takes effect on the next frame.
    std::shared_ptr<Texture> mainTexture;
    Vector2 mainTextureScale{1, 1};
    Vector2 mainTextureOffset{0, 0};
    Color emission{0, 0, 0, 1};
    bool unlit = false;
    BlendMode blend = BlendMode::Opaque;
    /// Strength of the highlight, 0..1.
    float specular = 0.15f;
    float shininess = 24.0f;
    /// Drawn from both sides (leaves, flags, thin panels).
    bool doubleSided = false;

    bool transparent() const { return blend != BlendMode::Opaque || color.a < 0.999f; }
    void SetTexture(std::shared_ptr<Texture> texture) { mainTexture = std::move(texture); }
    std::shared_ptr<Material> Clone() const;

    /// A material built in code.
    static std::shared_ptr<Material> Create(const std::string& name, const Color& color,
                                            std::shared_ptr<Texture> texture = nullptr);
    /// Makes a material built in code loadable by name.
    static void Register(const std::string& name, std::shared_ptr<Material> material);
    /// Reads a material from JSON text: {"color": "#rrggbb" or [r, g, b, a], "mainTexture": NAME,
    /// "tiling": [x, y], "offset": [x, y], "emission": colour, "unlit": bool, "blend": "Opaque" |
    /// "Transparent" | "Additive", "specular": n, "shininess": n, "doubleSided": bool}.
    /// Null on error, with the reason in `error` (naming `file`, NAME.json when it is empty, the
    /// place and the field).
    static std::shared_ptr<Material> Parse(const std::string& name, const std::string& json, std::string* error,
                                           const std::string& file = "");
};

template <class T>
struct AssetLoader;

/// Materials by name: registered ones, the built-ins "Default", "Unlit", "Particle" (additive,
/// soft disc), "ParticleAlpha" and "Trail", then assets/materials/NAME.json (kept once read).
template <>
struct AssetLoader<Material> {
    /// Null for an unknown name; a malformed file is a FieldError naming the file, the place and
    /// the key.
    static std::shared_ptr<Material> Load(const std::string& name);
    static std::string Name(const Material& m) { return m.name; }
};
