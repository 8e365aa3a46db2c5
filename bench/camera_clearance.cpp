// Plays every level's scenario (tests/scenarios/levelNN_*.scn, the first of each level) headless
// and counts the frames in which the camera that draws the world has its near plane inside a
// collider or inside one of the robot's parts: what a player would see as a wall's or the robot's
// inside. One line per level, then CAMERA_SUMMARY.
//   camera_clearance [--level N] [--seed S] [--verbose] [ASSETS]
// --verbose prints the first frames that are inside, with the camera's place and what it is in.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ScenarioRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "robot/HeroCtrl.h"

namespace fs = std::filesystem;

namespace {

// Used for one level and for the total. inside cannot exceed frames, because Look counts a frame
// before it tests it.
struct Counts {
    long frames = 0;
    long inside = 0;
};

/// Looks at the world camera once a frame, just before drawing.
class ClearanceProbe : public EngineModule {
public:
    Counts counts;
    bool verbose = false;
    // Lines printed so far under --verbose; Look stops at 12, though counting goes on.
    int shown = 0;

    std::vector<FrameStep> Steps() override {
        return {{FramePhase::Draw, -1000, "camera clearance", [this] { Look(); }}};
    }

private:
    void Look() {
        Camera* cam = Camera::WorldCamera();
        // Frames without a world camera enter neither count, so they do not dilute the result.
        if (!cam) return;
        ++counts.frames;
        std::string what;
        if (Inside(*cam, what)) {
            ++counts.inside;
            if (verbose && shown < 12) {
                ++shown;
                const Vector3 p = cam->transform()->position();
                std::printf("  frame %lld t=%.2f camera %s at (%.2f %.2f %.2f) in %s",
                            static_cast<long long>(Time::frameCount()), Time::unscaledTime(),
                            cam->gameObject()->name.c_str(), p.x, p.y, p.z, what.c_str());
                if (HeroCtrl* robot = Engine::Get().FindObjectOfType<HeroCtrl>()) {
                    const Vector3 r = robot->transform()->position();
                    std::printf(", robot at (%.2f %.2f %.2f)", r.x, r.y, r.z);
                }
                std::printf("\n");
            }
        }
    }

    /// Points spread over the near-plane rectangle: its centre, corners and edge middles.
    static std::vector<Vector3> NearPlane(const Camera& cam) {
        const Transform* t = cam.transform();
        // Half the rectangle's height from the vertical field of view: a near plane at 0.3 with 60
        // degrees gives 0.3 * tan(30) = 0.173, and at 16:9 a half width of 0.308.
        const float hh = cam.nearClipPlane * std::tan(cam.fieldOfView * 0.5f * Mathf::Deg2Rad);
        const float hw = hh * cam.aspect();
        const Vector3 c = t->position() + t->forward() * cam.nearClipPlane;
        std::vector<Vector3> out;
        // i runs left to right and j bottom to top, giving nine world-space points, with the
        // centre at (0, 0).
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j) out.push_back(c + t->right() * (hw * i) + t->up() * (hh * j));
        return out;
    }

    static bool Inside(const Camera& cam, std::string& what) {
        const std::vector<Vector3> points = NearPlane(cam);
        for (const Vector3& p : points) {
            // A radius of 1 mm makes this practically a point test. Triggers are left out, as they
            // are not surfaces that can be seen from inside.
            for (Collider* c : Physics::OverlapSphere(p, 0.001f, Physics::AllLayers, QueryTriggerInteraction::Ignore)) {
                if (c->isTrigger) continue;
                what = "collider " + c->gameObject()->name;
                // One hit settles the frame, so a camera inside both a collider and the robot
                // counts once and is reported under the collider.
                return true;
            }
        }
        HeroCtrl* robot = Engine::Get().FindObjectOfType<HeroCtrl>();
        // Without a robot, or without its "Model" child, only colliders can make the frame count.
        if (!robot) return false;
        Transform* model = robot->transform()->Find("Model");
        if (!model) return false;
        for (Renderer* r : model->gameObject()->GetComponentsInChildren<Renderer>()) {
            if (!r->enabled() || !r->mesh) continue;
            // The test is against the part's bounds, not its triangles, so a point in an empty
            // corner of the box counts too.
            const Bounds b = r->WorldBounds();
            for (const Vector3& p : points)
                if (b.Contains(p)) {
                    what = "robot part " + r->gameObject()->name;
                    return true;
                }
        }
        return false;
    }
};

/// The first scenario of each level, by level number.
std::map<int, fs::path> LevelScenarios(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // Accepts names such as "level03_x.scn": two characters for the number, then an underscore
        // at index 7. The size check comes first so that name[7] is within the string.
        if (name.size() > 8 && name.rfind("level", 0) == 0 && name[7] == '_' && e.path().extension() == ".scn")
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    std::map<int, fs::path> out;
    // emplace leaves an existing key alone, so the first file in sorted order wins for each level;
    // that is why the sort above is needed. Characters 5 and 6 are the number, "03" giving 3.
    for (const fs::path& f : files) out.emplace(std::atoi(f.filename().string().substr(5, 2).c_str()), f);
    return out;
}

/// Runs one scenario in a child process, so that each starts from a fresh game.
bool RunLevel(const fs::path& scenario, const std::string& assets, unsigned long long seed, bool verbose, Counts& out,
              bool& passed) {
    // Carries the child's three figures back to the parent. Returning false means that the level
    // gave no result, while a scenario that ran and failed returns true with passed set to false.
    int fds[2];
    if (pipe(fds) != 0) return false;
    // Text still buffered at the fork would be copied into the child and printed a second time by
    // the child's own flush.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        // The game's log goes to stderr; only --verbose wants it between the levels' lines.
        if (!verbose && !std::freopen("/dev/null", "w", stderr)) _exit(3);
        Options o;
        o.script = scenario.string();
        o.assetsDir = assets;
        o.seed = seed;
        // The process id gives each child a folder of its own. It is removed before the run as
        // well, in case an earlier process with the same id left one behind.
        o.dataDir = (fs::temp_directory_path() / ("skyguard-camera-clearance-" + std::to_string(getpid()))).string();
        fs::remove_all(o.dataDir);
        // Stays 1 if Init fails, so the parent sees a failed scenario with zero frames.
        int code = 1;
        // Declared outside the block below so that it outlives the App: its counts are read after
        // the App has been destroyed.
        ClearanceProbe probe;
        probe.verbose = verbose;
        {
            App app(o);
            std::string error;
            if (app.Init(error)) {
                Engine::Get().AddModule(&probe);
                ScenarioRunner runner(app);
                code = runner.Run(o.script);
                Engine::Get().RemoveModule(&probe);
            } else {
                std::fprintf(stderr, "camera_clearance: %s\n", error.c_str());
            }
        }
        fs::remove_all(o.dataDir);
        long msg[3] = {probe.counts.frames, probe.counts.inside, code};
        if (write(fds[1], msg, sizeof msg) != sizeof msg) _exit(3);
        std::fflush(stdout);
        // Leaves without running the exit handlers and static destructors inherited from the
        // parent. _exit does not flush stdio either, hence the flush just before it.
        _exit(0);
    }
    // Must come before the read: while the parent still held a write end, the pipe would not
    // report its end, and a child that died early would leave the parent waiting for good.
    close(fds[1]);
    long msg[3] = {0, 0, 1};
    // Blocks until the child writes or ends. A child that ends without writing makes read return
    // 0, so got is false; waitpid then still collects it.
    const bool got = read(fds[0], msg, sizeof msg) == sizeof msg;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!got) return false;
    out.frames = msg[0];
    out.inside = msg[1];
    passed = msg[2] == 0;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = SKYGUARD_SOURCE_DIR "/assets";
    // A negative value means that all levels run.
    int only = -1;
    unsigned long long seed = 1;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--level") && i + 1 < argc)
            only = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "--verbose"))
            verbose = true;
        else
            assets = argv[i];
    }
    const auto scenarios = LevelScenarios(SKYGUARD_SOURCE_DIR "/tests/scenarios");
    Counts total;
    int levels = 0;
    for (const auto& [level, file] : scenarios) {
        if (only >= 0 && level != only) continue;
        Counts c;
        bool passed = false;
        if (!RunLevel(file, assets, seed, verbose, c, passed)) {
            std::printf("level %02d %s: could not be run\n", level, file.filename().c_str());
            // A level that gives no result ends the whole run with status 1, whereas a failed
            // scenario is marked on its line and still enters the totals.
            return 1;
        }
        ++levels;
        total.frames += c.frames;
        total.inside += c.inside;
        std::printf("level %02d %-40s frames=%ld inside_frames=%ld%s\n", level, file.filename().c_str(), c.frames,
                    c.inside, passed ? "" : " (scenario failed)");
        std::fflush(stdout);
    }
    std::printf("CAMERA_SUMMARY levels=%d frames=%ld inside_frames=%ld\n", levels, total.frames, total.inside);
    return 0;
}
