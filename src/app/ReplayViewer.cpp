/*
 * Lets a person watch a replay: events become requests and settings, and a camera of its own shows
 * the free and director views. HandleEvent only stores what was asked for; TakeStep and TakeJump
 * hand over the step and the jump and clear them. Watch compares the scene with its previous call
 * to choose the director's shots. BeforeDraw places the camera and turns it on, and AfterDraw
 * turns it off again, so the two belong around each draw.
 */
#include "app/ReplayViewer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/InputField.h"
#include "robot/HeroControllerExtension.h"
#include "robot/HeroCtrl.h"

namespace {
// In rising order, and speed_ has to equal one of them exactly, because the speed keys find their
// place with std::find and step to the neighbour.
constexpr double kSpeeds[] = {0.25, 0.5, 1, 2, 4};
/// How long the director holds a shot of the action, in seconds of play.
constexpr double kShotSeconds = 3.0;

Vector3 RobotPosition() {
    // With no engine or no robot the origin is returned, which a caller cannot tell from a real
    // position.
    if (!Engine::Exists()) return {0, 0, 0};
    HeroCtrl* hero = Engine::Get().FindObjectOfType<HeroCtrl>();
    return hero ? hero->transform()->position() : Vector3(0, 0, 0);
}

float PadAxis(SDL_GameControllerAxis axis) {
    float v = 0;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // The loop counts device indexes, while the lookup wants an instance id. It finds only
        // controllers that are already open; others are passed over.
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (!pad) continue;
        float a = SDL_GameControllerGetAxis(pad, axis) / 32767.0f;
        if (std::fabs(a) > std::fabs(v)) v = a;
    }
    // The strongest push among the pads wins, and small ones are dropped as stick drift: a raw
    // 4900 is about 0.1495 and gives 0, while 5000 is about 0.153 and passes unchanged.
    return std::fabs(v) < 0.15f ? 0 : v;
}
}

ReplayViewer::ReplayViewer() = default;

ReplayViewer::~ReplayViewer() {
    // The pick-up callback captures this viewer, so it must be removed while the camera's object
    // still exists to name it.
    if (Camera* c = camera_.get()) HeroControllerExtension::HasPickedUpPerson.RemoveAll(c->gameObject());
}

void ReplayViewer::HandleNaming(const SDL_Event& e) {
    // Kept in a local because done() clears naming_ before it calls the panel.
    ReplayNamePanel* panel = naming_.get();
    InputField* field = panel->field.get();
    auto edit = [&](bool isText, const std::string& text) {
        if (!field) return;
        // The first typed text replaces the suggested name. Any other edit first, such as an arrow
        // key, marks the suggestion as touched, and later typing then adds to it.
        if (isText && suggestionUntouched_) field->SetText("");
        suggestionUntouched_ = false;
        field->HandleEdits({{isText, text}});
    };
    auto done = [&](bool accept) {
        // Cleared first, so events go to the viewer's own controls again whatever the panel does
        // next.
        naming_ = nullptr;
        if (accept)
            panel->Accept();
        else
            panel->Cancel();
    };
    // Letters come from text events, which already have the keyboard layout and shift applied; the
    // key events below serve only for editing, accepting and cancelling.
    if (e.type == SDL_TEXTINPUT) {
        edit(true, e.text.text);
    } else if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        // A pad player takes the name given, or leaves it.
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A || e.cbutton.button == SDL_CONTROLLER_BUTTON_START) done(true);
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B || e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) done(false);
    } else if (e.type == SDL_KEYDOWN) {
        switch (e.key.keysym.sym) {
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                done(true);
                break;
            case SDLK_ESCAPE:
                done(false);
                break;
            case SDLK_BACKSPACE:
                edit(false, "backspace");
                break;
            case SDLK_DELETE:
                edit(false, "delete");
                break;
            case SDLK_LEFT:
                edit(false, "left");
                break;
            case SDLK_RIGHT:
                edit(false, "right");
                break;
            case SDLK_HOME:
                edit(false, "home");
                break;
            case SDLK_END:
                edit(false, "end");
                break;
            default:
                break;
        }
    }
}

void ReplayViewer::HandleEvent(const SDL_Event& e) {
    // While the save panel is up, the keys and the pad are its own.
    if (naming_) {
        HandleNaming(e);
        return;
    }
    if (e.type == SDL_MOUSEBUTTONDOWN) dragging_ = true;
    if (e.type == SDL_MOUSEBUTTONUP) dragging_ = false;
    if (e.type == SDL_MOUSEMOTION && dragging_ && view_ == View::Free) {
        yaw_ += e.motion.xrel * 0.25f;
        // A quarter of a degree for each unit of motion, so a drag of 100 turns 25 degrees. The
        // pitch stops at 85 either way, short of straight up or down, where the view would tip
        // over.
        pitch_ = std::clamp(pitch_ + e.motion.yrel * 0.25f, -85.0f, 85.0f);
    }
    if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        switch (e.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_A:
                paused_ = !paused_;
                break;
            case SDL_CONTROLLER_BUTTON_Y:
                // Wraps from the last view to the first. The 3 is the number of views and has to
                // grow with the enumeration.
                SetView(static_cast<View>((static_cast<int>(view_) + 1) % 3));
                break;
            case SDL_CONTROLLER_BUTTON_X:
                hudShown_ = !hudShown_;
                break;
            case SDL_CONTROLLER_BUTTON_START:
                save_ = true;
                break;
            case SDL_CONTROLLER_BUTTON_B:
            case SDL_CONTROLLER_BUTTON_BACK:
                quit_ = true;
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                // Presses add up until TakeJump collects them: two to the left and one to the
                // right leave -10.
                jump_ -= 10;
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                jump_ += 10;
                break;
            case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: {
                auto it = std::find(std::begin(kSpeeds), std::end(kSpeeds), speed_);
                bool faster = e.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
                // At either end of the table the speed stays where it is.
                if (faster && it + 1 < std::end(kSpeeds)) speed_ = *(it + 1);
                if (!faster && it != std::begin(kSpeeds)) speed_ = *(it - 1);
                break;
            }
            default:
                break;
        }
    }
    // Pad and mouse events end here, so only keys reach the log line at the bottom.
    if (e.type != SDL_KEYDOWN) return;
    SDL_Keycode k = e.key.keysym.sym;
    auto it = std::find(std::begin(kSpeeds), std::end(kSpeeds), speed_);
    switch (k) {
        case SDLK_SPACE:
        case SDLK_p:
            paused_ = !paused_;
            break;
        case SDLK_PERIOD:
            step_ = true;
            break;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
        case SDLK_LEFTBRACKET:
            if (it != std::begin(kSpeeds)) speed_ = *(it - 1);
            break;
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
        case SDLK_RIGHTBRACKET:
            if (it + 1 < std::end(kSpeeds)) speed_ = *(it + 1);
            break;
        case SDLK_LEFT:
            jump_ -= 10;
            break;
        case SDLK_RIGHT:
            jump_ += 10;
            break;
        case SDLK_1:
            SetView(View::Robot);
            break;
        case SDLK_2:
            SetView(View::Free);
            break;
        case SDLK_3:
            SetView(View::Director);
            break;
        case SDLK_h:
            hudShown_ = !hudShown_;
            break;
        case SDLK_s:
            save_ = true;
            break;
        case SDLK_ESCAPE:
            quit_ = true;
            break;
        default:
            // Leaves before the log line, so unbound keys write nothing.
            return;
    }
    // A held key keeps acting through its repeats but is logged once.
    if (e.key.repeat == 0) Debug::Log("Replay: " + Describe());
}

bool ReplayViewer::TakeStep() {
    // Reading clears the request, so several presses between two calls still make one step, unlike
    // jumps, which are summed.
    bool s = step_;
    step_ = false;
    return s;
}

double ReplayViewer::TakeJump() {
    double j = jump_;
    jump_ = 0;
    return j;
}

void ReplayViewer::SetView(View v) { view_ = v; }

bool ReplayViewer::PlaceFreeCamera() {
    // Placed once only: leaving the free view and coming back finds the camera where it was left.
    if (freePlaced_) return true;
    Camera* game = Camera::WorldCamera();
    // Until there are a robot and a game camera to start from, this returns false and BeforeDraw
    // leaves the viewer's camera off.
    if (!Engine::Exists() || !Engine::Get().FindObjectOfType<HeroCtrl>() || !game || game == camera_.get())
        return false;
    // It starts above and behind the robot's camera, looking the way it looks and a little down.
    freePlaced_ = true;
    Vector3 e = Quat::EulerAngles(game->transform()->rotation());
    yaw_ = e.y;
    pitch_ = 25;
    Vector3 flat = game->transform()->forward();
    flat.y = 0;
    // A camera looking almost straight down has next to no level direction, and normalizing that
    // would give a useless vector, so +z stands in.
    flat = glm::length(flat) > 0.1f ? glm::normalize(flat) : Vector3(0, 0, 1);
    // For a game camera at (0, 2, 0) looking along +z this gives (0, 8, -8).
    freePos_ = game->transform()->position() - flat * 8.0f + Vector3(0, 6, 0);
    return true;
}

Camera* ReplayViewer::ViewCamera() {
    if (!camera_ && Engine::Exists()) {
        // Made once a scene, off: the replayed game never sees it among the enabled cameras.
        GameObject* go = Engine::Get().CreateObject("ReplayViewCamera");
        Camera* c = go->AddComponent<Camera>();
        c->depth = 1000;
        c->farClipPlane = 2000;
        c->SetEnabled(false);
        camera_ = c;
        // A pick-up is the moment of a rescue: the director cuts to it. The subscription goes
        // with the camera's object when a scene load takes it.
        HeroControllerExtension::HasPickedUpPerson.Add(go, std::function<void()>([this] { rescueSeen_ = true; }));
    }
    return camera_.get();
}

void ReplayViewer::Watch() {
    if (!Engine::Exists()) return;
    // Called for its side effect: it makes the camera and with it the pick-up subscription, so
    // rescues are noticed in every view.
    ViewCamera();
    const double now = Time::unscaledTime();
    auto cut = [&](const char* what, Vector3 target) {
        shot_ = what;
        shotTarget_ = target;
        // From the robot's side of the action, a little above it.
        Vector3 from = RobotPosition() - target;
        // Only the level direction counts. With the robot at the origin and an explosion at (30,
        // 0, 0) it is (-1, 0, 0), which puts the camera at (21, 4, 0). A rescue's target is the
        // robot itself, so the length is 0 and the fixed direction is used.
        from.y = 0;
        float len = glm::length(from);
        from = len > 0.1f ? from / len : Vector3(0, 0, -1);
        shotFrom_ = target + from * 9.0f + Vector3(0, 4, 0);
        shotUntil_ = now + kShotSeconds;
        // Shots are chosen in every view, so a switch to the director joins the current one; only
        // the log line is limited to his view.
        if (view_ == View::Director) {
            char at[32];
            std::snprintf(at, sizeof at, "%.2f", now);
            Debug::Log(std::string("Replay: the director cuts to the ") + what + " at " + at + " s");
        }
    };
    std::vector<Ref<GameObject>> alive;
    std::vector<Ref<GameObject>> blasts;
    Engine::Get().ForEachObject([&](GameObject* go) {
        if (!go->activeInHierarchy()) return;
        if (go->tag == "Enemy") alive.emplace_back(go);
        // Only objects without a parent count, so the nested parts of an effect do not each cause
        // a cut.
        if (go->name.find("Explosion") != std::string::npos && !go->transform()->parent()) blasts.emplace_back(go);
    });
    for (auto& b : blasts) {
        bool seen = std::any_of(explosions_.begin(), explosions_.end(),
                                [&](const Ref<GameObject>& x) { return x.get() == b.get(); });
        if (!seen) cut("explosion", b->transform()->position());
    }
    for (auto& e : enemies_) {
        GameObject* go = e.get();
        // An enemy listed last time but not now was destroyed or switched off; either counts as a
        // kill.
        bool still = std::any_of(alive.begin(), alive.end(), [&](const Ref<GameObject>& a) { return a.get() == go; });
        // A destroyed object has no position left to ask for, so the shot stays on the previous
        // target.
        if (!still) cut("kill", go ? go->transform()->position() : shotTarget_);
    }
    // Each cut overwrites the one before, so within one call a rescue beats a kill, and a kill
    // beats an explosion.
    if (rescueSeen_) {
        rescueSeen_ = false;
        cut("rescue", RobotPosition());
    }
    // Stored only after the comparisons above, which need the previous call's lists.
    enemies_ = std::move(alive);
    explosions_ = std::move(blasts);
    if (shot_ != "robot" && now > shotUntil_) shot_ = "robot";
}

void ReplayViewer::BeforeDraw(double realSeconds) {
    // The viewer's camera stays off in this view, so the game's own camera supplies the picture.
    if (view_ == View::Robot) return;
    Camera* c = ViewCamera();
    if (!c) return;
    Transform* t = c->transform();
    if (view_ == View::Free) {
        if (!PlaceFreeCamera()) return;
        // Scancodes name key positions, so the movement keys keep their places on other keyboard
        // layouts.
        const Uint8* keys = SDL_GetKeyboardState(nullptr);
        // Scaled by the time passed in rather than the engine's clock, so flying does not depend
        // on the replay's speed.
        float turn = 90.0f * static_cast<float>(realSeconds);
        yaw_ += PadAxis(SDL_CONTROLLER_AXIS_RIGHTX) * turn * 1.5f;
        pitch_ = std::clamp(pitch_ + PadAxis(SDL_CONTROLLER_AXIS_RIGHTY) * turn, -85.0f, 85.0f);
        if (keys[SDL_SCANCODE_UP]) pitch_ = std::max(-85.0f, pitch_ - turn);
        if (keys[SDL_SCANCODE_DOWN]) pitch_ = std::min(85.0f, pitch_ + turn);
        Quaternion rot = Quat::Euler(pitch_, yaw_, 0);
        Vector3 move(0, 0, 0);
        if (keys[SDL_SCANCODE_W]) move.z += 1;
        if (keys[SDL_SCANCODE_S]) move.z -= 1;
        if (keys[SDL_SCANCODE_D]) move.x += 1;
        if (keys[SDL_SCANCODE_A]) move.x -= 1;
        if (keys[SDL_SCANCODE_E]) move.y += 1;
        if (keys[SDL_SCANCODE_Q]) move.y -= 1;
        move.x += PadAxis(SDL_CONTROLLER_AXIS_LEFTX);
        // SDL reports a stick pushed up as negative, hence the minus to fly forward.
        move.z -= PadAxis(SDL_CONTROLLER_AXIS_LEFTY);
        float speed = keys[SDL_SCANCODE_LSHIFT] ? 60.0f : 15.0f;
        // The rotation turns the move into the camera's own directions, so W follows the view up
        // or down as well. In 1/60 s it covers 0.25 units, or 1 with shift held.
        freePos_ += rot * move * speed * static_cast<float>(realSeconds);
        t->SetPosition(freePos_);
        t->SetRotation(rot);
    } else {
        Vector3 target = shotTarget_;
        Vector3 from = shotFrom_;
        if (shot_ == "robot") {
            // Between the action: a wide shot from behind and above the robot.
            target = RobotPosition() + Vector3(0, 1.5f, 0);
            Camera* game = Camera::WorldCamera();
            // The viewer's own camera is ruled out, since following its own direction would make
            // the shot feed on itself.
            Vector3 back = game && game != c ? game->transform()->forward() : Vector3(0, 0, 1);
            back.y = 0;
            back = glm::length(back) > 0.1f ? glm::normalize(back) : Vector3(0, 0, 1);
            // With the robot at the origin and the game camera looking along +z, this is (0, 8.5,
            // -14).
            from = target - back * 14.0f + Vector3(0, 7, 0);
        }
        t->SetPosition(from);
        t->LookAt(target);
    }
    // Reached only once the camera has a place; the early returns above leave it off.
    c->SetEnabled(true);
}

void ReplayViewer::AfterDraw() {
    if (Camera* c = camera_.get()) c->SetEnabled(false);
}

std::string ReplayViewer::Describe() const {
    // Indexed by the view's number, so the order has to match the View enumeration.
    static const char* views[] = {"robot's camera", "free camera", "director's camera"};
    std::string s = std::string(views[static_cast<int>(view_)]);
    if (view_ == View::Director) s += " (" + shot_ + ")";
    char speed[16];
    std::snprintf(speed, sizeof speed, "%gx", speed_);
    // "paused" takes the place of the speed, as in "free camera, paused, HUD hidden".
    s += std::string(", ") + (paused_ ? "paused" : speed) + (hudShown_ ? "" : ", HUD hidden");
    return s;
}
