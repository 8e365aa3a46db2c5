/*
 * Creates materials in code or from JSON and keeps the loaded ones by name. Load looks in the
 * shared map first, then among the built-ins, then on disk, and stores what it finds, so later
 * loads return the same object. Register writes to that same map and therefore takes precedence
 * over a built-in or a file of the same name.
 */
#include "platform/render/Material.h"
#include "platform/core/TextFile.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/AssetName.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneData.h"

namespace {
std::map<std::string, std::shared_ptr<Material>>& Named() {
    static std::map<std::string, std::shared_ptr<Material>> named;
    return named;
}

std::shared_ptr<Material> BuiltIn(const std::string& name) {
    if (name == "Default") return Material::Create(name, Color{});
    if (name == "Unlit") {
        auto m = Material::Create(name, Color{});
        m->unlit = true;
        return m;
    }
    if (name == "Particle" || name == "ParticleAlpha" || name == "Trail") {
        // Trail stays a plain colour; the two particle kinds take the particle texture.
        auto m = Material::Create(name, Color{}, name == "Trail" ? nullptr : AssetLoader<Texture>::Load("particle"));
        m->unlit = true;
        m->doubleSided = true;
        m->blend = name == "Particle" ? BlendMode::Additive : BlendMode::Transparent;
        return m;
    }
    return nullptr;
}
}

// The copy shares the texture object but has its own settings, and it is not entered in the name
// map.
std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(*this);
    m->name = name + " (Instance)";
    return m;
}

std::shared_ptr<Material> Material::Create(const std::string& name, const Color& color,
                                           std::shared_ptr<Texture> texture) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->color = color;
    m->mainTexture = std::move(texture);
    return m;
}

// Replaces an earlier entry, though holders of the old material keep it. A null entry makes Load
// return null for that name.
void Material::Register(const std::string& name, std::shared_ptr<Material> material) {
    if (material && material->name.empty()) material->name = name;
    Named()[name] = std::move(material);
}

std::shared_ptr<Material> Material::Parse(const std::string& name, const std::string& text, std::string* error,
                                          const std::string& file) {
    const std::string label = file.empty() ? name + ".json" : file;
    try {
        Value root = Json::Parse(text, label);
        DataNode j(root, label);
        j.Keys({"color", "emission", "mainTexture", "tiling", "offset", "unlit", "doubleSided", "blend", "specular",
                "shininess"});
        // Starts from the class defaults, so a key absent from the JSON leaves its default in
        // place.
        auto m = Material::Create(name, Color{});
        if (j.Has("color")) m->color = j["color"].Colour();
        if (j.Has("emission")) m->emission = j["emission"].Colour();
        if (j.Has("mainTexture")) {
            DataNode t = j["mainTexture"];
            detail::ImmediateContext ctx;
            t.Convert([&] { FieldTraits<std::shared_ptr<Texture>>::Read(t.value(), m->mainTexture, ctx); });
        }
        if (j.Has("tiling")) m->mainTextureScale = j["tiling"].Vec2();
        if (j.Has("offset")) m->mainTextureOffset = j["offset"].Vec2();
        m->unlit = j.Bool("unlit", m->unlit);
        m->doubleSided = j.Bool("doubleSided", m->doubleSided);
        if (j.Has("blend"))
            m->blend = j["blend"].Choice<BlendMode>({{"Opaque", BlendMode::Opaque},
                                                     {"Transparent", BlendMode::Transparent},
                                                     {"Additive", BlendMode::Additive}});
        m->specular = j.Float("specular", m->specular);
        m->shininess = j.Float("shininess", m->shininess);
        return m;
    } catch (const DataError& e) {
        // The half-read material is dropped; the caller gets either a complete one or null.
        if (error) *error = e.what();
        return nullptr;
    }
}

std::shared_ptr<Material> AssetLoader<Material>::Load(const std::string& name) {
    auto& named = Named();
    if (auto it = named.find(name); it != named.end()) return it->second;
    std::shared_ptr<Material> m = BuiltIn(name);
    if (!m) {
        // The name becomes part of a path, so it is checked before the path is built.
        if (!IsAssetName(name)) return nullptr;
        std::string path = SceneFiles::AssetsRoot() + "/materials/" + name + ".json";
        std::string text, why;
        // An unreadable file counts as an unknown name, while one that reads but does not parse
        // throws below.
        if (!TextFile::Read(path, TextFile::kMaxDataBytes, text, why)) return nullptr;
        std::string error;
        m = Material::Parse(name, text, &error, path);
        if (!m) throw FieldError(error);
    }
    // Only successes are stored, so a failed name is tried again on the next Load.
    named[name] = m;
    return m;
}
