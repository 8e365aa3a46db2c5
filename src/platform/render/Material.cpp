#include "platform/render/Material.h"
#include "platform/core/TextFile.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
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

struct TooDeep {};

Value ToValue(const nlohmann::json& j, int depth = 0) {
    if (depth > Value::MaxDepth) throw TooDeep{};
    if (j.is_boolean()) return Value(j.get<bool>());
    if (j.is_number()) return Value(j.get<double>());
    if (j.is_string()) return Value(j.get<std::string>());
    if (j.is_array()) {
        std::vector<Value> items;
        for (auto& e : j) items.push_back(ToValue(e, depth + 1));
        return Value::List(std::move(items));
    }
    return Value();
}

std::shared_ptr<Material> BuiltIn(const std::string& name) {
    if (name == "Default") return Material::Create(name, Color{});
    if (name == "Unlit") {
        auto m = Material::Create(name, Color{});
        m->unlit = true;
        return m;
    }
    if (name == "Particle" || name == "ParticleAlpha" || name == "Trail") {
        auto m = Material::Create(name, Color{}, name == "Trail" ? nullptr : AssetLoader<Texture>::Load("particle"));
        m->unlit = true;
        m->doubleSided = true;
        m->blend = name == "Particle" ? BlendMode::Additive : BlendMode::Transparent;
        return m;
    }
    return nullptr;
}
}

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

void Material::Register(const std::string& name, std::shared_ptr<Material> material) {
    if (material && material->name.empty()) material->name = name;
    Named()[name] = std::move(material);
}

std::shared_ptr<Material> Material::Parse(const std::string& name, const std::string& text, std::string* error) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::shared_ptr<Material>();
    };
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    auto m = Material::Create(name, Color{});
    detail::ImmediateContext ctx;
    for (auto& [key, value] : j.items()) {
        Value v;
        try {
            v = ToValue(value);
        } catch (const TooDeep&) {
            return fail(key + ": nested deeper than " + std::to_string(Value::MaxDepth) + " levels");
        }
        try {
            if (key == "color") {
                FieldTraits<Color>::Read(v, m->color, ctx);
            } else if (key == "emission") {
                FieldTraits<Color>::Read(v, m->emission, ctx);
            } else if (key == "mainTexture") {
                FieldTraits<std::shared_ptr<Texture>>::Read(v, m->mainTexture, ctx);
            } else if (key == "tiling") {
                FieldTraits<Vector2>::Read(v, m->mainTextureScale, ctx);
            } else if (key == "offset") {
                FieldTraits<Vector2>::Read(v, m->mainTextureOffset, ctx);
            } else if (key == "unlit") {
                FieldTraits<bool>::Read(v, m->unlit, ctx);
            } else if (key == "doubleSided") {
                FieldTraits<bool>::Read(v, m->doubleSided, ctx);
            } else if (key == "blend") {
                static const char* names[] = {"Opaque", "Transparent", "Additive"};
                int found = -1;
                for (int i = 0; i < 3; ++i)
                    if (v.IsString() && v.AsString() == names[i]) found = i;
                if (found < 0) return fail("blend: expected Opaque, Transparent or Additive, found " + v.ToString());
                m->blend = static_cast<BlendMode>(found);
            } else if (key == "specular") {
                FieldTraits<float>::Read(v, m->specular, ctx);
            } else if (key == "shininess") {
                FieldTraits<float>::Read(v, m->shininess, ctx);
            } else {
                return fail(key + ": unknown field");
            }
        } catch (const FieldError& e) {
            return fail(key + ": " + e.what());
        }
    }
    return m;
}

std::shared_ptr<Material> AssetLoader<Material>::Load(const std::string& name) {
    auto& named = Named();
    if (auto it = named.find(name); it != named.end()) return it->second;
    std::shared_ptr<Material> m = BuiltIn(name);
    if (!m) {
        if (!IsAssetName(name)) return nullptr;
        std::string path = SceneFiles::AssetsRoot() + "/materials/" + name + ".json";
        std::string text, why;
        if (!TextFile::Read(path, TextFile::kMaxDataBytes, text, why)) return nullptr;
        std::string error;
        m = Material::Parse(name, text, &error);
        if (!m) {
            Debug::Log("Material " + path + ": " + error);
            return nullptr;
        }
    }
    named[name] = m;
    return m;
}
