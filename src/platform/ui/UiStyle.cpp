/*
 * Supplies the UI's colours, sizes and sprite settings, read from ui/style.json under the assets
 * root. Parse starts from the built-in defaults and overwrites what the file mentions, using two
 * tables that map a section and key to a member. Load falls back to the defaults as a whole when
 * the file cannot be read or raises a DataError. Get loads the style on first use and keeps it;
 * Reload replaces it.
 */
#include "platform/ui/UiStyle.h"
#include "platform/core/TextFile.h"

#include <cstring>
#include <memory>

#include "platform/core/DataReader.h"
#include "platform/core/Log.h"
#include "platform/core/SceneData.h"

namespace {
// Ties a section and key to a float member, so a new number needs a member and a table row but no
// parsing code. Key and member names may differ: fontSize in widgets sets widgetFontSize.
struct NumberKey {
    const char* section;
    const char* key;
    float UiStyle::*member;
};
struct ColourKey {
    const char* section;
    const char* key;
    Color UiStyle::*member;
};

// Every setting of the file but the palette and the picture files, by section.
const NumberKey kNumbers[] = {
    {"controls", "pressedScale", &UiStyle::pressedScale},
    {"controls", "disabledDesaturate", &UiStyle::disabledDesaturate},
    {"controls", "disabledAlpha", &UiStyle::disabledAlpha},
    {"text", "titleScale", &UiStyle::titleScale},
    {"text", "subtitleScale", &UiStyle::subtitleScale},
    {"text", "captionScale", &UiStyle::captionScale},
    {"shapes", "roundedRadius", &UiStyle::roundedRadius},
    {"shapes", "roundedSmallRadius", &UiStyle::roundedSmallRadius},
    {"shapes", "roundedLargeRadius", &UiStyle::roundedLargeRadius},
    {"shapes", "buttonRadius", &UiStyle::buttonRadius},
    {"shapes", "buttonGradient", &UiStyle::buttonGradient},
    {"shapes", "buttonRim", &UiStyle::buttonRim},
    {"shapes", "buttonRimShade", &UiStyle::buttonRimShade},
    {"shapes", "panelRadius", &UiStyle::panelRadius},
    {"shapes", "panelGradient", &UiStyle::panelGradient},
    {"shapes", "shadowBlur", &UiStyle::shadowBlur},
    {"shapes", "shadowOffset", &UiStyle::shadowOffset},
    {"shapes", "shadowAlpha", &UiStyle::shadowAlpha},
    {"widgets", "fontSize", &UiStyle::widgetFontSize},
    {"widgets", "dropdownItemHeight", &UiStyle::dropdownItemHeight},
    {"widgets", "caretWidth", &UiStyle::caretWidth},
    {"widgets", "caretBlinkSeconds", &UiStyle::caretBlinkSeconds},
};
// Kept apart from the numbers because a member pointer carries its type, and these values are read
// as colours.
const ColourKey kColours[] = {
    {"controls", "normalTint", &UiStyle::normalTint},   {"controls", "highlightedTint", &UiStyle::highlightedTint},
    {"controls", "pressedTint", &UiStyle::pressedTint}, {"controls", "disabledTint", &UiStyle::disabledTint},
    {"text", "shadow", &UiStyle::textShadow},
};

Color Hex(const char* h) { return DataValues::Colour(Value(h)); }

// Fills in the palette only; the other members keep the values a new UiStyle starts with.
UiStyle Defaults() {
    UiStyle s;
    s.palette = {
        {"primary", Hex("#2F80ED")},        {"accent", Hex("#FFB020")},         {"danger", Hex("#EB4D4B")},
        {"success", Hex("#2ECC71")},        {"panel", Hex("#16202CF2")},        {"panelLight", Hex("#24344A")},
        {"text", Hex("#FFFFFF")},           {"textMuted", Hex("#A9B6C8")},      {"field", Hex("#0D141D")},
        {"fieldBorder", Hex("#3B4F69")},    {"focus", Hex("#5AA9FF")},          {"track", Hex("#0B1118")},
        {"fill", Hex("#FFB020")},           {"handle", Hex("#FFFFFF")},         {"check", Hex("#2ECC71")},
        {"caret", Hex("#FFFFFF")},          {"listBackground", Hex("#1C2838")}, {"listHighlight", Hex("#2F80ED")},
        {"joystickBase", Hex("#FFFFFF38")}, {"joystickKnob", Hex("#FFFFFFC8")},
    };
    return s;
}

UiStyle Load() {
    std::string path = SceneFiles::AssetsRoot() + "/ui/style.json";
    std::string content, why;
    // A file that cannot be read gives the defaults without a log line from this function, whereas
    // a DataError below is logged.
    if (!TextFile::Read(path, TextFile::kMaxDataBytes, content, why)) return Defaults();
    try {
        return UiStyle::Parse(content, path);
    } catch (const DataError& e) {
        // Parse fills a local object, so an error halfway through leaves no mixture of file and
        // built-in values.
        Debug::Log(std::string(e.what()) + "; the built-in UI style is used");
        return Defaults();
    }
}
}

UiStyle UiStyle::Parse(const std::string& text, const std::string& file) {
    // Starting from the defaults makes every setting optional: a file holding just pressedScale
    // changes that one number.
    UiStyle s = Defaults();
    Value root = Json::Parse(text, file);
    DataNode j(root, file);
    j.Keys({"palette", "controls", "text", "shapes", "widgets", "sprites"});
    // Palette names are open: a known name is overwritten and a new one is added, for lookup
    // through Palette.
    if (j.Has("palette"))
        for (auto& [name, value] : j["palette"].Entries()) s.palette[name] = value.Colour();
    for (const char* section : {"controls", "text", "shapes", "widgets"}) {
        if (!j.Has(section)) continue;
        DataNode sj = j[section];
        sj.Map();
        for (auto& [key, value] : sj.Entries()) {
            bool known = false;
            // Section and key must both match, and strcmp returns 0 for equal strings, hence the
            // negation.
            for (auto& n : kNumbers)
                if (!std::strcmp(n.section, section) && key == n.key) {
                    s.*n.member = value.Float();
                    known = true;
                }
            for (auto& c : kColours)
                if (!std::strcmp(c.section, section) && key == c.key) {
                    s.*c.member = value.Colour();
                    known = true;
                }
            // A key found in neither table is rejected here instead of being skipped silently.
            if (!known) value.Fail("unknown field");
        }
    }
    if (j.Has("sprites")) {
        for (auto& [name, value] : j["sprites"].Entries()) {
            value.Keys({"border", "pixelsPerUnit"});
            UiStyle::SpriteFile f;
            if (value.Has("border")) f.border = value["border"].Vec4();
            // A missing value keeps the default of SpriteFile. Each entry starts afresh, so it
            // replaces an earlier one of that name completely.
            f.pixelsPerUnit = value.Float("pixelsPerUnit", f.pixelsPerUnit);
            s.spriteFiles[name] = f;
        }
    }
    return s;
}

namespace {
// A local static is built on first call, whatever the order of static initialisation elsewhere; it
// stays null until Get or Reload fills it.
std::unique_ptr<UiStyle>& Current() {
    static std::unique_ptr<UiStyle> style;
    return style;
}
}

// An unknown name is no error: it gives a default-constructed Color.
Color UiStyle::Palette(const std::string& name) const {
    auto it = palette.find(name);
    return it == palette.end() ? Color{} : it->second;
}

const UiStyle& UiStyle::Get() {
    auto& s = Current();
    if (!s) s = std::make_unique<UiStyle>(Load());
    return *s;
}

// The new style is loaded before the old one is destroyed. References obtained from Get earlier
// are invalid afterwards, so callers should fetch the style again instead of storing it.
void UiStyle::Reload() { Current() = std::make_unique<UiStyle>(Load()); }
