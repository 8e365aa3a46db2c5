#include "app/App.h"

#include "platform/render/GL.h"

#include <SDL.h>

#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "app/AppParts.h"
#include "app/Registration.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayViewer.h"
#include "app/ScenarioRunner.h"
#include "city/FlyCam.h"
#include "gameplay/LevelEndHandler.h"
#include "menus/MainMenuHandler.h"
#include "menus/ReplayListScreen.h"
#include "platform/ads/LocalAdService.h"
#include "platform/anim/AnimationModule.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Application.h"
#include "platform/core/DateTime.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneData.h"
#include "platform/core/Settings.h"
#include "platform/core/StartupTrace.h"
#include "platform/core/TextFile.h"
#include "platform/core/Time.h"
#include "platform/core/Value.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/native/ToastPlugin.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleModule.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/store/PlayerOptions.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/tween/TweenModule.h"
#include "platform/ui/FrameTimeOverlay.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiStyle.h"
#include "session/GameActions.h"
#include "session/GameConstants.h"

namespace fs = std::filesystem;

#ifndef SKYGUARD_INSTALLED_DATA
#define SKYGUARD_INSTALLED_DATA "share/skyguard"
#endif
#ifndef SKYGUARD_SOURCE_ASSETS
#define SKYGUARD_SOURCE_ASSETS "assets"
#endif

namespace {
// Edge smoothing while the world is scaled up (render.antialias turns it on). Off by default: on a
// software rasteriser, the one that scales up, it takes the scale-up off its fast path and costs
// about a third more CPU a frame.
constexpr bool kAntialiasByDefault = false;

volatile std::sig_atomic_t quitSignal = 0;

void OnQuitSignal(int signal) { quitSignal = signal; }

bool HoldsGameData(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "settings.toml", ec) && fs::is_directory(dir / "scenes", ec);
}

/// Where the game's data is; "" with `error` set when a place the player named holds none.
std::string FindAssets(const Options& o, std::string& error) {
    if (!o.assetsDir.empty()) {
        if (HoldsGameData(o.assetsDir)) return o.assetsDir;
        error = "--assets " + o.assetsDir + ": the game's data (settings.toml, scenes/) is not there";
        return {};
    }
    std::vector<fs::path> candidates;
    if (const char* env = std::getenv("SKYGUARD_ASSETS"); env && *env) {
        // A variable left over from another install must not quietly give way to another data folder.
        if (!HoldsGameData(env)) {
            error = std::string("SKYGUARD_ASSETS=") + env +
                    ": the game's data (settings.toml, scenes/) is not there; unset it or point it at the data";
            return {};
        }
        candidates.emplace_back(env);
    }
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path bin = exe.parent_path();
        // A copied or unpacked game keeps its data next to the program; an installed one in
        // PREFIX/share/skyguard beside PREFIX/bin; a build folder sits inside the source tree.
        candidates.push_back(bin / "assets");
        candidates.push_back(bin.parent_path() / SKYGUARD_INSTALLED_DATA);
        candidates.push_back(bin.parent_path() / "assets");
    }
    candidates.emplace_back(SKYGUARD_SOURCE_ASSETS);
    for (auto& c : candidates)
        if (fs::exists(c / "scenes" / "Boot.json", ec)) return c.lexically_normal().string();
    return {};
}

bool PrepareDataDir(const std::string& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        error = "the data folder " + dir + " cannot be used: " + (ec ? ec.message() : "it is not a folder");
        return false;
    }
    if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0) {
        error = "the data folder " + dir + " cannot be used: it is not readable and writable";
        return false;
    }
    return true;
}
}

const char* GameVersion() { return SKYGUARD_VERSION; }

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/skyguard";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/skyguard";
    return ".skyguard";
}

App::App(Options options) : options_(std::move(options)) {}

void App::CatchQuitSignals() {
    // Ctrl-C, a closed terminal or a session's end stop the game the way its quit button
    // does, so that what is saved at quit is saved. (SDL leaves handlers that are set alone.)
    for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, OnQuitSignal);
}

App::~App() { Shutdown(); }

bool App::Init(std::string& error, bool* badOption) {
    if (badOption) *badOption = false;
    // The log is for log.txt; the terminal gets the game's own errors (printed by main).
    Debug::SetEcho(options_.verbose || !options_.script.empty());
    std::string assets = FindAssets(options_, error);
    if (assets.empty()) {
        if (badOption) *badOption = !options_.assetsDir.empty();
        if (error.empty()) error = "cannot find the game's assets folder (scenes/Boot.json); pass --assets DIR";
        return false;
    }
    SceneFiles::SetAssetsRoot(assets);
    if (!options_.replay.empty() && !OpenReplay(error)) return false;
    // The scenes of the start are parsed, and the UI's pictures drawn, on a second core while
    // the window opens.
    UiStyle::Get();
    std::vector<std::string> first = {"Boot", "Loading", "GamePlay"};
    if (!options_.scene.empty()) first = {options_.scene};
    SceneFiles::ReadAhead(first, [] { Sprite::MakeGenerated(); });

    if ((options_.dataDir.empty() && !options_.script.empty()) || player_) {
        // A scenario starts from a fresh install unless it names a data folder; a replay always
        // does, so that playing one never touches the player's own progress.
        char tmpl[] = "/tmp/skyguard-scenario-XXXXXX";
        if (!::mkdtemp(tmpl)) {
            error = "cannot make a temporary data folder for the scenario";
            return false;
        }
        dataDir_ = tmpl;
        removeDataDirAtExit_ = true;
    } else {
        dataDir_ = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
    }
    if (!PrepareDataDir(dataDir_, error)) {
        if (badOption) *badOption = !options_.dataDir.empty();
        return false;
    }
    Application::dataPath = dataDir_;
    Debug::OpenFile(dataDir_ + "/log.txt");
    CatchQuitSignals();
    // For the log file only: where the data came from is worth knowing when a report comes in.
    Debug::LogQuietly("Assets: " + assets);

    if (!options_.settingsFile.empty()) {
        std::string text, why;
        if (!TextFile::Read(options_.settingsFile, TextFile::kMaxSmallBytes, text, why)) {
            error = "the settings file " + options_.settingsFile + " cannot be read: " + why;
            if (badOption) *badOption = true;
            return false;
        }
    }
    if (!Settings::Load(assets + "/settings.toml", options_.settingsFile, error)) return false;
    StartupTrace::Mark("settings");

    PlayerPrefs::Open(dataDir_ + "/prefs.sqlite");
    if (player_) StartFromReplay();
    StartupTrace::Mark("prefs");
    RegisterAllTypes();
    GameActions::Define();
    StartupTrace::Mark("types");
    PlayerOptions& stored = PlayerOptions::Current();
    stored = PlayerOptions::Load();
    // The command line's window options are for this run only.
    if (options_.fullscreen) stored.fullscreen = true;
    if (options_.sizeGiven) {
        stored.windowWidth = options_.width;
        stored.windowHeight = options_.height;
    }
    if (options_.seed) Random::InitState(*options_.seed);

    engine_ = std::make_unique<Engine>();
    modules_ = std::make_unique<AppModules>();
    Screen::SetSize(options_.width, options_.height);
    if (!Headless()) {
        WindowOptions w;
        // Offscreen runs (screenshots, CI) keep the size they were asked for.
        // A replay keeps the size it was recorded at: the UI it clicks is laid out for it.
        w.width = options_.offscreen || player_ ? options_.width : stored.windowWidth;
        w.height = options_.offscreen || player_ ? options_.height : stored.windowHeight;
        w.fullscreen = !options_.offscreen && !player_ && stored.fullscreen;
        w.vsync = stored.vsync;
        w.offscreen = options_.offscreen;
        // The world goes straight into the window only at full scale: a window for a smaller one
        // needs no depth buffer, and a software rasteriser scales up fastest into one without.
        float chosenScale = options_.windowRenderScale > 0 ? options_.windowRenderScale : stored.renderScale;
        w.depthBuffer = chosenScale >= 1 || (chosenScale <= 0 && Settings::GetNumber("render.scale", 0) >= 1);
        // The driver compiles the world's programs at their first draws: a second core goes
        // through them while the window opens and the level loads (not for offscreen runs,
        // which are tests and screenshots; SKYGUARD_NO_WARM_UP leaves it out for comparisons).
        std::unique_ptr<ProgramWarmUp> warmUp;
        if (!options_.offscreen && !std::getenv("SKYGUARD_NO_WARM_UP")) warmUp = ProgramWarmUp::Start({});
        modules_->window = Window::Create(w, &error);
        if (!modules_->window) return false;
        StartupTrace::Mark("window");
        Debug::Log("OpenGL " + modules_->window->glDescription());
        if (!options_.offscreen && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            Debug::Log(std::string("No gamepad support: ") + SDL_GetError());
        modules_->render = std::make_unique<RenderModule>(*modules_->window, std::move(warmUp));
        StartupTrace::Mark("renderer");
        // A software rasteriser is bound by the pixels it fills: draw the world smaller there and
        // scale it up (the UI stays sharp). settings.toml's render.scale overrides the choice.
        // (A browser without a GPU draws with SwiftShader.)
        const std::string gl = modules_->window->glDescription();
        bool software = gl.find("llvmpipe") != std::string::npos || gl.find("softpipe") != std::string::npos ||
                        gl.find("SwiftShader") != std::string::npos;
        autoRenderScale_ = static_cast<float>(Settings::GetNumber("render.scale", software ? 0.5 : 1.0));
        modules_->render->renderScale = stored.renderScale > 0 ? stored.renderScale : autoRenderScale_;
        modules_->render->antialias = Settings::GetBool("render.antialias", kAntialiasByDefault);
        if (!options_.offscreen && stored.fullscreen && stored.display != modules_->window->display())
            modules_->window->SetFullscreen(true, stored.display);
        if (!modules_->render->ok()) {
            error = "the renderer could not start (see the log): run with --headless, or under xvfb-run";
            return false;
        }
    }
    // Offscreen runs are for screenshots: they keep the null audio of headless ones.
    modules_->audio = std::make_unique<AudioModule>(Headless() || options_.offscreen ? AudioModule::Output::Null
                                                                                     : AudioModule::Output::Device);
    // A window's game makes its clips once and keeps them in the data folder. Scenes hold their
    // clips unmade until played: the first frame makes only the ones it plays, and a worker makes
    // the rest once that frame is up (see Frame).
    if (!Headless()) AudioClip::SetCacheFolder(dataDir_ + "/cache/sounds");
    StartupTrace::Mark("audio");
    modules_->AddTo(*engine_);
    Debug::Log(engine_->FrameOrder());
    modules_->nav.SetCacheFolder(dataDir_ + "/cache");
    Input::SetWindowSize(Screen::width(), Screen::height());
    engine_->onSceneLoadFailed = [this](const SceneLoadError& e) {
        fatal_ = e.what();
        Debug::LogQuietly(fatal_);  // the app prints it once on its way out; the log file keeps it
    };
    Application::allowLaunch = !Headless();
    frameCap_ = stored.frameCap;
    Input::lookSensitivity = stored.lookSensitivity;
    Input::stickSensitivity = stored.stickSensitivity;
    Input::invertLookY = stored.invertY;
    Text::textScale = stored.textScale;
    PlayerOptions::applier = [this](const PlayerOptions& o) { ApplyOptions(o); };
    // Pads that SDL does not know come from a mapping file the player may drop in the data folder.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) && fs::exists(dataDir_ + "/gamecontrollerdb.txt")) {
        int n = SDL_GameControllerAddMappingsFromFile((dataDir_ + "/gamecontrollerdb.txt").c_str());
        Debug::Log(n < 0 ? std::string("Gamepad mappings not read: ") + SDL_GetError()
                         : "Gamepad mappings read: " + std::to_string(n));
    }

    // WATCH REPLAY on the level's end panels: the game gives way to the replay of this run, which
    // starts again a fresh process (the only way to start exactly where the run started).
    if (!player_ && !Headless() && options_.script.empty()) {
        LevelEndHandler::watchReplay = [this] { watchReplayAsked_ = true; };
        ReplayListScreen::open = [this](const std::string& path) { openReplayPath_ = path; };
    }
    // The list of replays offers this session's run too, as the file holds it now.
    if (!player_)
        ReplayListScreen::currentRun = [this]() -> std::string {
            std::string error;
            if (!recorder_ || !recorder_->Write(error)) return "";
            return recorder_->path();
        };
    if (options_.level) {
        GameConstants::currentLevel = *options_.level;
        GameConstants::currentRobot = options_.robot.value_or(0);
        GameConstants::PlayLevel = true;
    }
    return true;
}

bool App::Boot(std::string& error) {
    if (player_)
        player_->Begin();  // once: a replayed scenario's second boot goes on with the same run
    else
        StartRecording();
    if (options_.flyCam) {
        // Every load gets the free camera on its main camera, so that reloads keep it.
        engine_->onSceneLoaded = [](const std::string&) {
            Camera* cam = Camera::main() ? Camera::main() : Camera::WorldCamera();
            if (cam && !cam->GetComponent<FlyCam>()) cam->gameObject()->AddComponent<FlyCam>();
        };
    }
    const std::string first = options_.scene.empty() ? "Boot" : options_.scene;
    try {
        engine_->LoadSceneNow(first);
    } catch (const SceneLoadError& e) {
        error = e.what();
        return false;
    }
    // An emptied scene file reads without error but would leave the game on a blank screen for ever.
    if (engine_->ObjectCount() == 0) {
        error = SceneFiles::AssetsRoot() + "/scenes/" + first + ".json holds no objects";
        return false;
    }
    return true;
}

bool App::CanRender() const { return modules_ && modules_->render; }

bool App::Running() const {
    if (quitSignal) return false;
    if (modules_ && modules_->window && modules_->window->closeRequested()) return false;
    return fatal_.empty() && !engine_->quitRequested();
}

void App::Frame() {
    double dt = HeadlessFrame;
    if (player_) {
        RunReplayCommands();
        dt = player_->NextStep();
    } else if (Headless() && options_.varyingSteps) {
        // Whole microseconds from 8 to 33 ms, as a window's clock gives them, from a generator of
        // its own so that the game's random numbers stay those of the seed.
        stepNoise_ ^= stepNoise_ << 13;
        stepNoise_ ^= stepNoise_ >> 7;
        stepNoise_ ^= stepNoise_ << 17;
        dt = static_cast<double>(8000 + stepNoise_ % 25001) / 1e6;
    }
    if (!Headless()) {
        auto now = static_cast<unsigned long long>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
        // Offscreen runs have no player watching: they step like headless ones, so that a
        // scenario's screenshots show exactly what its headless run checks.
        // A frame that stalled for longer (a level loading on a slow machine or in a browser tab
        // that was held up) counts as 10 s: the simulation caps its own step far below, and a
        // replay holds no longer step.
        if (!options_.offscreen && !player_)
            dt = lastTicks_ ? std::min(10.0, static_cast<double>(now - lastTicks_) / 1e6) : HeadlessFrame;
        lastTicks_ = now;
        if (!viewer_) PollEvents();
    }
    auto engineStart = std::chrono::steady_clock::now();
    engine_->Frame(dt);
    if (player_)
        player_->AfterFrame(dt);
    else if (recorder_)
        recorder_->EndFrame(dt);
    if (!startupLogged_) {
        StartupTrace::Mark("frame" + std::to_string(Time::frameCount()));
        // The boot and loading scenes only lead to the first real one: its first frame ends the start.
        const std::string& first = engine_->sceneName();
        if (!first.empty() && first != "Boot" && first != "Loading") {
            startupLogged_ = true;
            Debug::LogQuietly("Start-up (ms): " + StartupTrace::Summary());  // where a slow start went
            if (!Headless()) AudioClip::PreloadInBackground(AudioClip::AvailableNames());
        }
    }
    if (modules_->render) {
        const RenderStats& r = modules_->render->stats();
        double engineMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - engineStart).count();
        FrameTimeOverlay::Record({dt * 1000.0, std::max(0.0, engineMs - r.cpuMs - r.waitMs), r.cpuMs, r.waitMs});
    }
    // Once, where the player looks: a run whose progress is not kept must not pass for one that is.
    // The boot and loading scenes pass before a toast could be read, so it waits for the next.
    const std::string& scene = engine_->sceneName();
    if (!saveNoticeShown_ && !PlayerPrefs::SaveProblem().empty() && !scene.empty() && scene != "Boot" &&
        scene != "Loading") {
        saveNoticeShown_ = true;
        ToastPlugin::showToast(PlayerPrefs::SaveProblem(), 6.0);
    }
    DesktopKeys();
    if (watchReplayAsked_) WatchThisRun();
    if (!openReplayPath_.empty()) OpenChosenReplay();
}

void App::ExecInto(std::vector<std::string> args) {
    Shutdown();
    Application::Restart(std::move(args));
}

void App::PollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (modules_->window) modules_->window->HandleEvent(event);
        if (viewer_) viewer_->HandleEvent(event);
        Input::HandleEvent(event);
        if (event.type == SDL_WINDOWEVENT &&
            (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)) {
            engine_->BroadcastFocus(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
        } else if (event.type == SDL_APP_WILLENTERBACKGROUND || event.type == SDL_APP_DIDENTERFOREGROUND) {
            engine_->BroadcastFocus(event.type == SDL_APP_DIDENTERFOREGROUND);
        }
    }
}

void App::ApplyOptions(const PlayerOptions& o) {
    Input::lookSensitivity = o.lookSensitivity;
    Input::stickSensitivity = o.stickSensitivity;
    Input::invertLookY = o.invertY;
    Text::textScale = o.textScale;
    frameCap_ = o.frameCap;
    if (!modules_ || !modules_->window) return;
    Window& w = *modules_->window;
    modules_->render->renderScale = o.renderScale > 0 ? o.renderScale : autoRenderScale_;
    w.SetVsync(o.vsync);
    if (o.fullscreen) {
        w.SetFullscreen(true, o.display);
    } else {
        w.SetFullscreen(false);
        w.SetSize(o.windowWidth, o.windowHeight);
    }
    Input::SetWindowSize(Screen::width(), Screen::height());
}

std::string App::ScreenshotFolder() {
    std::string pictures;
    const char* home = std::getenv("HOME");
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) pictures = xdg;
    if (pictures.empty() && home && *home) {
        // The user's folder names live in user-dirs.dirs as XDG_PICTURES_DIR="$HOME/Pictures".
        const char* config = std::getenv("XDG_CONFIG_HOME");
        std::string dirs =
            (config && *config ? std::string(config) : std::string(home) + "/.config") + "/user-dirs.dirs";
        std::ifstream in(dirs);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.starts_with("XDG_PICTURES_DIR=\"")) continue;
            std::string v = line.substr(18);
            if (auto q = v.find('"'); q != std::string::npos) v.resize(q);
            if (v.starts_with("$HOME")) v = home + v.substr(5);
            if (!v.empty() && v[0] == '/') pictures = v;
        }
        if (pictures.empty()) pictures = std::string(home) + "/Pictures";
    }
    if (pictures.empty()) pictures = ".";
    return pictures + "/Skyguard";
}

void App::DesktopKeys() {
    if (!CanRender()) return;
    if (Input::GetKeyDown("F3")) {
        frameTimesShown_ = !frameTimesShown_;
        Debug::Log(frameTimesShown_ ? "Frame times shown" : "Frame times hidden");
        if (!frameTimesShown_ && frameTimes_) Object::Destroy(frameTimes_);
    }
    // A scene load takes the overlay with it: it comes back in the new scene.
    if (frameTimesShown_ && !frameTimes_) {
        try {
            frameTimes_ = Instantiate(Prefab(SceneFiles::LoadPrefab("FrameTimes")));
        } catch (const SceneLoadError& e) {
            Debug::Log(std::string("The frame times cannot be shown: ") + e.what());
            frameTimesShown_ = false;
        }
    }
    if (!Input::GetKeyDown("F12")) return;
    std::string folder = ScreenshotFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", std::localtime(&now));
    std::string path = folder + "/skyguard_" + stamp + ".png";
    for (int n = 2; fs::exists(path, ec); ++n) path = folder + "/skyguard_" + stamp + "_" + std::to_string(n) + ".png";
    std::string error;
    if (Screenshot(path, error)) {
        Debug::Log("Screenshot: " + path);
        ToastPlugin::showToast("Screenshot saved to " + path);
    } else {
        Debug::Log("Screenshot failed: " + error);
        ToastPlugin::showToast("The screenshot could not be saved to " + folder);
    }
}

void App::CapFrameRate() {
    if (Headless() || options_.offscreen || frameCap_ <= 0) return;
    using Clock = std::chrono::steady_clock;
    double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    double period = 1.0 / frameCap_;
    // A frame that ran late starts the count again rather than hurrying the next ones.
    if (nextFrameDue_ < now - period) nextFrameDue_ = now;
    if (nextFrameDue_ > now) std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameDue_ - now));
    nextFrameDue_ += period;
}

bool App::Screenshot(const std::string& path, std::string& error) {
    if (!CanRender()) {
        error = "no renderer in this run: screenshots need --window or --offscreen";
        return false;
    }
    if (!modules_->render->Screenshot(path)) {
        error = "the screenshot " + path + " cannot be written";
        return false;
    }
    return true;
}

int App::Run() {
    std::string error;
    if (!Boot(error)) {
        std::fprintf(stderr, "skyguard: %s\n", error.c_str());
        return 1;
    }
    long long frames = 0;
    while (Running()) {
        if (options_.frames && frames >= *options_.frames) break;
        if (options_.seconds && Time::unscaledTime() + 1e-9 >= *options_.seconds) break;
        Frame();
        CapFrameRate();
        ++frames;
    }
    int code = 0;
    if (!fatal_.empty()) {
        std::fprintf(stderr, "skyguard: %s\n", fatal_.c_str());
        code = 1;
    }
    if (!options_.screenshot.empty() && !Screenshot(options_.screenshot, error)) {
        std::fprintf(stderr, "skyguard: %s\n", error.c_str());
        code = 1;
    }
    if (code != 0) KeepReplay();
    return code;
}

void App::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    FinishRecording();
    PlayerOptions::applier = nullptr;
    // The menu's list asks this app for its run: not once it is gone.
    ReplayListScreen::open = nullptr;
    ReplayListScreen::currentRun = nullptr;
    if (engine_) {
        if (quitSignal) Debug::LogQuietly("Quitting on signal " + std::to_string(quitSignal));
        engine_->BroadcastQuit();
        engine_->UnloadScene();
        engine_.reset();
    }
    modules_.reset();
    SceneFiles::FinishReadAhead();
    if (SDL_WasInit(0)) SDL_Quit();
    PlayerPrefs::Close();
    Debug::CloseFile();
    if (removeDataDirAtExit_) {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
}
