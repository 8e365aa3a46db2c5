#include "platform/ui/UiStyle.h"
#include "platform/core/TextFile.h"

#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/SceneData.h"

namespace {
using json = nlohmann::json;

bool ParseColor(const json& j, Color& out) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        auto hex = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
        out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
        return true;
    }
    return false;
}

void Num(const json& section, const char* key, float& out) {
    if (section.is_object() && section.contains(key) && section[key].is_number()) out = section[key].get<float>();
}

void Col(const json& section, const char* key, Color& out) {
    if (section.is_object() && section.contains(key)) ParseColor(section[key], out);
}

UiStyle Defaults() {
    UiStyle s;
    auto hex = [](const char* h) {
        Color c;
        ParseColor(json(h), c);
        return c;
    };
    s.palette = {
        {"primary", hex("#2F80ED")},        {"accent", hex("#FFB020")},         {"danger", hex("#EB4D4B")},
        {"success", hex("#2ECC71")},        {"panel", hex("#16202CF2")},        {"panelLight", hex("#24344A")},
        {"text", hex("#FFFFFF")},           {"textMuted", hex("#A9B6C8")},      {"field", hex("#0D141D")},
        {"fieldBorder", hex("#3B4F69")},    {"focus", hex("#5AA9FF")},          {"track", hex("#0B1118")},
        {"fill", hex("#FFB020")},           {"handle", hex("#FFFFFF")},         {"check", hex("#2ECC71")},
        {"caret", hex("#FFFFFF")},          {"listBackground", hex("#1C2838")}, {"listHighlight", hex("#2F80ED")},
        {"joystickBase", hex("#FFFFFF38")}, {"joystickKnob", hex("#FFFFFFC8")},
    };
    return s;
}

UiStyle Load() {
    UiStyle s = Defaults();
    std::string path = SceneFiles::AssetsRoot() + "/ui/style.json";
    std::string content, why;
    if (!TextFile::Read(path, TextFile::kMaxDataBytes, content, why)) return s;
    json j = json::parse(content, nullptr, false, true);
    if (j.is_discarded() || !j.is_object()) {
        Debug::Log(path + ": not valid JSON; the built-in UI style is used");
        return s;
    }
    if (j.contains("palette") && j["palette"].is_object()) {
        for (auto& [name, value] : j["palette"].items()) {
            Color c;
            if (ParseColor(value, c)) {
                s.palette[name] = c;
            } else {
                Debug::Log(path + ": palette." + name + ": expected \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
            }
        }
    }
    const json none;
    const json& controls = j.contains("controls") ? j["controls"] : none;
    Col(controls, "normalTint", s.normalTint);
    Col(controls, "highlightedTint", s.highlightedTint);
    Col(controls, "pressedTint", s.pressedTint);
    Col(controls, "disabledTint", s.disabledTint);
    Num(controls, "pressedScale", s.pressedScale);
    Num(controls, "disabledDesaturate", s.disabledDesaturate);
    Num(controls, "disabledAlpha", s.disabledAlpha);
    const json& text = j.contains("text") ? j["text"] : none;
    Num(text, "titleScale", s.titleScale);
    Num(text, "subtitleScale", s.subtitleScale);
    Num(text, "captionScale", s.captionScale);
    Col(text, "shadow", s.textShadow);
    const json& shapes = j.contains("shapes") ? j["shapes"] : none;
    Num(shapes, "roundedRadius", s.roundedRadius);
    Num(shapes, "roundedSmallRadius", s.roundedSmallRadius);
    Num(shapes, "roundedLargeRadius", s.roundedLargeRadius);
    Num(shapes, "buttonRadius", s.buttonRadius);
    Num(shapes, "buttonGradient", s.buttonGradient);
    Num(shapes, "buttonRim", s.buttonRim);
    Num(shapes, "buttonRimShade", s.buttonRimShade);
    Num(shapes, "panelRadius", s.panelRadius);
    Num(shapes, "panelGradient", s.panelGradient);
    Num(shapes, "shadowBlur", s.shadowBlur);
    Num(shapes, "shadowOffset", s.shadowOffset);
    Num(shapes, "shadowAlpha", s.shadowAlpha);
    const json& widgets = j.contains("widgets") ? j["widgets"] : none;
    Num(widgets, "fontSize", s.widgetFontSize);
    Num(widgets, "dropdownItemHeight", s.dropdownItemHeight);
    Num(widgets, "caretWidth", s.caretWidth);
    Num(widgets, "caretBlinkSeconds", s.caretBlinkSeconds);
    if (j.contains("sprites") && j["sprites"].is_object()) {
        for (auto& [name, value] : j["sprites"].items()) {
            UiStyle::SpriteFile f;
            if (value.contains("border") && value["border"].is_array() && value["border"].size() == 4) {
                auto& b = value["border"];
                f.border = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
            }
            Num(value, "pixelsPerUnit", f.pixelsPerUnit);
            s.spriteFiles[name] = f;
        }
    }
    return s;
}

std::unique_ptr<UiStyle>& Current() {
    static std::unique_ptr<UiStyle> style;
    return style;
}
}

Color UiStyle::Palette(const std::string& name) const {
    auto it = palette.find(name);
    return it == palette.end() ? Color{} : it->second;
}

const UiStyle& UiStyle::Get() {
    auto& s = Current();
    if (!s) s = std::make_unique<UiStyle>(Load());
    return *s;
}

void UiStyle::Reload() { Current() = std::make_unique<UiStyle>(Load()); }
