/*
 * Renders a scene with a full set of controls into an offscreen window and checks the saved
 * screenshot by sampling pixels. The fixture joins the window, the UI module and the render module
 * to one engine, and its helpers build the elements and read colours back. In each engine frame
 * the UI module writes to the shared 2D draw list and the render module then draws it, so the
 * modules must be added in that order. The test takes its sample points from the controls' own
 * window rectangles, which works as long as one image pixel equals one window pixel.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiRegistration.h"
#include "platform/ui/UiStyle.h"

namespace {
constexpr int kW = 1280, kH = 720;

struct Pixel {
    int r, g, b;
    // Distance between the strongest and weakest channel, a simple measure of how colourful a
    // pixel is. Any grey gives 0, while (60, 180, 90) gives 120.
    int Spread() const { return std::max({r, g, b}) - std::min({r, g, b}); }
};

// A canvas with every kind of control over a small lit scene, drawn offscreen; the screenshot
// must show the texts, the bars cut at their fill amounts and the disabled button greyed.
class UiWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        RegisterUiTypes();
        WindowOptions o;
        o.width = kW;
        o.height = kH;
        o.offscreen = true;
        std::string error;
        window = Window::Create(o, &error);
        ASSERT_TRUE(window) << error;
        // The render module is built on a reference to the window, so the window has to exist
        // first and must be released last.
        renderer = std::make_unique<RenderModule>(*window);
        ASSERT_TRUE(renderer->ok());
        // The UI fills the draw list before the renderer draws it.
        engine.AddModule(&ui);
        engine.AddModule(renderer.get());
    }
    void TearDown() override {
        // Take-down runs against the order of set-up: the scene goes while both modules are still
        // attached, then the modules leave the engine. The main draw list is shared beyond this
        // fixture, so it is cleared to keep old entries from a later test. The renderer is
        // released before the window it refers to.
        engine.UnloadScene();
        engine.RemoveModule(renderer.get());
        engine.RemoveModule(&ui);
        DrawList2D::Main().Clear();
        renderer.reset();
        window.reset();
    }

    GameObject* Element(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        // Both anchors sit on one point, so sizeDelta is the element's size itself and the
        // position is an offset from that point. Anchors count y upwards: {0, 1} is the parent's
        // top left corner, and a position of {190, -40} lies 190 right of it and 40 below.
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return go;
    }
    Text* Label(GameObject* parent, const std::string& s, int size, TextStyle style = TextStyle::Normal) {
        GameObject* go = Element(parent->name + "Label", parent, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // Replaces the point anchor and zero size given just above, so that the text takes the
        // whole parent as its box.
        go->GetComponent<RectTransform>()->Stretch();
        auto* t = go->AddComponent<Text>();
        t->text = s;
        t->fontSize = size;
        t->style = style;
        return t;
    }
    Image* Picture(GameObject* go, const char* sprite, Color c) {
        auto* img = go->AddComponent<Image>();
        img->sprite = Sprite::Get(sprite);
        img->color = c;
        return img;
    }
    GameObject* MakeButton(GameObject* parent, const std::string& name, Vector2 pos, const std::string& label, Color c,
                           bool interactable) {
        GameObject* go = Element(name, parent, {0.5f, 0.5f}, pos, {220, 64});
        Picture(go, "button", c)->shadow = true;
        go->AddComponent<Button>()->interactable = interactable;
        Label(go, label, 26, TextStyle::Subtitle);
        return go;
    }
    void Scene() {
        auto* camGo = GameObject::Create("Main Camera");
        // Looking down 15 degrees, the line of sight falls about 3.2 over the 12 units to the box
        // and meets it at height 0.8, close to its centre at 1. That keeps the world visible
        // behind the controls.
        camGo->transform()->localPosition = {0, 4, -10};
        camGo->transform()->SetEulerAngles({15, 0, 0});
        camGo->AddComponent<Camera>();
        auto* sunGo = GameObject::Create("Sun");
        sunGo->transform()->SetEulerAngles({50, 30, 0});
        sunGo->AddComponent<Light>();
        auto* ground = GameObject::Create("Ground");
        ground->transform()->localScale = {4, 1, 4};
        auto* gr = ground->AddComponent<MeshRenderer>();
        gr->mesh = AssetLoader<Mesh>::Load("plane");
        gr->material = Material::Create("Ground", {0.45f, 0.55f, 0.42f, 1});
        auto* box = GameObject::Create("Box");
        box->transform()->localPosition = {0, 1, 2};
        box->transform()->localScale = {2, 2, 2};
        auto* br = box->AddComponent<MeshRenderer>();
        br->mesh = AssetLoader<Mesh>::Load("box");
        br->material = Material::Create("Box", {0.8f, 0.75f, 0.7f, 1});
    }

    Pixel At(const std::shared_ptr<Texture>& img, int x, int y) {
        // Rows follow each other with four bytes to a pixel, and the fourth byte is not read. In
        // an image 1280 wide, x = 10 and y = 2 start at (2 * 1280 + 10) * 4 = 10280. The point
        // must lie inside the image, as nothing here checks it.
        const uint8_t* p = &img->pixels[(static_cast<size_t>(y) * img->width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Pixels of a window rectangle that stand out from the rectangle's most common colour.
    int Marked(const std::shared_ptr<Texture>& img, const UiRect& r, int threshold = 90) {
        // The reference colour is taken from one pixel just inside the top left corner, so that
        // corner has to show plain background, not text or a border.
        Pixel base = At(img, static_cast<int>(r.x) + 1, static_cast<int>(r.y) + 1);
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
                Pixel p = At(img, x, y);
                // The three channel differences are added up. Differences of 40, 30 and 20 make
                // 90, which does not count at the default threshold, while 91 does.
                if (std::abs(p.r - base.r) + std::abs(p.g - base.g) + std::abs(p.b - base.b) > threshold) ++n;
            }
        return n;
    }

    // Members are destroyed from the last to the first, so the renderer goes before the window,
    // and the engine before the UI module it was given by address.
    UiModule ui;
    Engine engine;
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderModule> renderer;
};

TEST_F(UiWindow, EveryControlKindOverTheWorld) {
    Scene();
    const UiStyle& st = UiStyle::Get();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();

    // HUD: health and timer bars at the top left, a radial cool-down, the joystick.
    GameObject* health = Element("HealthBack", canvas, {0, 1}, {190, -40}, {300, 28});
    Picture(health, "pill", st.Palette("track"));
    GameObject* fill = Element("HealthFill", health, {0.5f, 0.5f}, {0, 0}, {0, 0});
    fill->GetComponent<RectTransform>()->Stretch();
    Image* healthFill = Picture(fill, "pill", st.Palette("danger"));
    // A quarter of the 300 wide bar is 75 pixels. The samples further down are taken on both sides
    // of that edge.
    healthFill->fillAmount = 0.25f;
    GameObject* timer = Element("Timer", canvas, {0, 1}, {190, -80}, {300, 18});
    Picture(timer, "pill", st.Palette("track"));
    GameObject* timerFill = Element("TimerFill", timer, {0.5f, 0.5f}, {0, 0}, {0, 0});
    timerFill->GetComponent<RectTransform>()->Stretch();
    Picture(timerFill, "pill", st.Palette("accent"))->fillAmount = 0.6f;
    GameObject* dial = Element("Cooldown", canvas, {1, 1}, {-70, -70}, {90, 90});
    Picture(dial, "circle", Color{0, 0, 0, 0.45f});
    GameObject* dialFill = Element("CooldownFill", dial, {0.5f, 0.5f}, {0, 0}, {80, 80});
    Image* radial = Picture(dialFill, "ring", st.Palette("primary"));
    radial->fillMethod = FillMethod::Radial360;
    radial->fillOrigin = 2;
    radial->fillAmount = 0.7f;
    Picture(Element("Icon", dial, {0.5f, 0.5f}, {0, 0}, {40, 40}), "icon_crosshair", Color{1, 1, 1, 1});
    GameObject* joy = Element("Joystick", canvas, {0, 0}, {150, 150}, {200, 200});
    joy->AddComponent<Joystick>();
    // Holds the stick to the right without a finger, so the joystick is drawn in use. Axis values
    // live in the static Input and outlast this test, which is why it is released in the last
    // line.
    Input::SetAxis("Horizontal", 0.6f);

    // A dialog in the middle with a title, two buttons (one disabled) and form controls.
    GameObject* panel = Element("Panel", canvas, {0.5f, 0.5f}, {60, 0}, {640, 560});
    Picture(panel, "panel", st.Palette("panel"))->shadow = true;
    GameObject* title = Element("Title", panel, {0.5f, 1}, {0, -50}, {600, 60});
    Text* titleText = Label(title, "Level Complete", 34, TextStyle::Title);
    titleText->color = st.Palette("accent");
    GameObject* play = MakeButton(panel, "Play", {-130, -200}, "Next", st.Palette("success"), true);
    // Same label, size and colour as the first button. Only the interactable flag differs, so a
    // colour difference between the two comes from the disabled look.
    GameObject* locked = MakeButton(panel, "Locked", {130, -200}, "Next", st.Palette("success"), false);
    Picture(Element("Coin", panel, {0.5f, 1}, {-60, -115}, {36, 36}), "icon_coin", st.Palette("accent"));
    Text* coins = Label(Element("Coins", panel, {0.5f, 1}, {20, -115}, {120, 40}), "1 250", 28);
    coins->alignment = TextAnchor::MiddleLeft;

    GameObject* music = Element("Music", panel, {0.5f, 0.5f}, {0, 95}, {420, 40});
    music->AddComponent<Slider>()->value = 0.7f;
    GameObject* name = Element("Name", panel, {0.5f, 0.5f}, {-110, 30}, {300, 52});
    auto* nameField = name->AddComponent<InputField>();
    nameField->text = "Zoé Müller";
    GameObject* email = Element("Email", panel, {0.5f, 0.5f}, {0, -35}, {520, 52});
    email->AddComponent<InputField>()->placeholder = "E-mail";
    GameObject* terms = Element("Terms", panel, {0.5f, 0.5f}, {-238, -100}, {44, 44});
    terms->AddComponent<Toggle>()->isOn = true;
    Text* termsText =
        Label(Element("TermsText", panel, {0.5f, 0.5f}, {-10, -100}, {380, 44}), "I accept the terms", 24);
    termsText->alignment = TextAnchor::MiddleLeft;
    termsText->color = st.Palette("textMuted");
    GameObject* age = Element("Age", panel, {0.5f, 0.5f}, {150, 30}, {180, 52});
    auto* ageDrop = age->AddComponent<Dropdown>();
    ageDrop->options = {"Age", "18", "30", "50"};
    // Selects "18". The same row is looked up again at the end, where it has to carry the
    // highlight colour.
    ageDrop->value = 1;

    for (int i = 0; i < 5; ++i) engine.Frame(1.0 / 60);
    // The list is opened after the first frames and then given one more, so that the last picture
    // drawn, which the screenshot takes, contains it.
    ageDrop->Show();
    engine.Frame(1.0 / 60);

    std::string path = (std::filesystem::temp_directory_path() / "skyguard_ui_window.png").string();
    // The picture goes through a file and is read back, so the checks see what was really saved.
    // The fixed name means that a later run writes over it.
    ASSERT_TRUE(renderer->Screenshot(path));
    std::string error;
    auto img = Texture::LoadFile(path, &error);
    ASSERT_TRUE(img) << error;
    // Window rectangles are used directly as image coordinates below. A picture of another width
    // would put the samples in the wrong place.
    ASSERT_EQ(img->width, kW);

    // The title is text: a fair share of its box differs from the panel behind it, not all of it.
    UiRect titleBox = title->GetComponent<RectTransform>()->WindowRect();
    int marked = Marked(img, titleBox);
    // At 600 by 60 the title box holds 36000 pixels. The text must mark more than 500 of them,
    // which rules out a missing title, and fewer than 18000, which rules out a solid block.
    EXPECT_GT(marked, 500);
    EXPECT_LT(marked, titleBox.width * titleBox.height * 0.5f);

    // The health bar is red up to a quarter of its length and track-coloured beyond.
    UiRect bar = health->GetComponent<RectTransform>()->WindowRect();
    int y = static_cast<int>(bar.center().y);
    // The samples sit at 15 and 60 percent of the length, 45 and 180 pixels in, clear of the
    // rounded ends and of the fill edge at 75.
    Pixel filled = At(img, static_cast<int>(bar.x + bar.width * 0.15f), y);
    Pixel empty = At(img, static_cast<int>(bar.x + bar.width * 0.6f), y);
    EXPECT_GT(filled.r, 180);
    EXPECT_LT(filled.g, 120);
    EXPECT_LT(empty.r, 60);

    // The disabled button is grey where the enabled one is green.
    auto side = [&](GameObject* b) {
        UiRect r = b->GetComponent<RectTransform>()->WindowRect();
        // Sampling 16 pixels in from the left, at mid height, is meant to hit the plain face of
        // the button beside its centred label.
        return At(img, static_cast<int>(r.x + 16), static_cast<int>(r.center().y));
    };
    Pixel on = side(play), off = side(locked);
    EXPECT_GT(on.g, on.r + 60);
    // The disabled button needs less than half the colour spread of the enabled one. If the
    // enabled one has 120, the other must stay under 60.
    EXPECT_LT(off.Spread(), on.Spread() / 2);

    // The open dropdown list is drawn over the form below it.
    UiFrame f;
    // FrameOf fills in the control's frame. ItemRect uses it to place a row in the control's own
    // coordinates, and ToWindow turns the row's centre into window pixels.
    ASSERT_TRUE(ui.FrameOf(age, f));
    Vector2 item = f.ToWindow(ageDrop->ItemRect(f, 1).center());
    Pixel highlight = At(img, static_cast<int>(item.x - 60), static_cast<int>(item.y));
    Color hl = st.Palette("listHighlight");
    // Palette channels run from 0 to 1, so they are scaled to 255 first. A channel of 0.2 becomes
    // 51, and the tolerance of 40 accepts 12 to 90.
    EXPECT_NEAR(highlight.b, hl.b * 255, 40);
    EXPECT_NEAR(highlight.r, hl.r * 255, 40);
    Input::ReleaseAxis("Horizontal");
}

}
