// Prints the simulation cost of a busy contract fight, headless: level 20 (gang chaos) with the
// city's traffic and people, the minigun held on fire, a rocket launched whenever the launcher is
// ready, and 0, 10, 30 and 100 gunmen on the crowd that hunt and shoot the robot. The robot cannot
// die and the gunmen cannot be killed here, so every measured frame has the same crowd.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"
#include "combat/AI.h"
#include "combat/CharacterDamage.h"
#include "combat/NPCAttack.h"
#include "level_in_play.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneData.h"
#include "platform/core/Value.h"
#include "platform/nav/NavMesh.h"
#include "robot/HeroControllerExtension.h"

namespace {
double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

using LevelInPlay::Call;

double Median(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

/// Removes every living enemy without a kill, so that no wave follows.
void ClearEnemies() {
    for (GameObject* e : GameObject::FindGameObjectsWithTag("Enemy")) Object::Destroy(e);
}

/// Gunmen on a ring round the robot, each on the navigation mesh, too tough to die.
int Spawn(int n, const Vector3& centre) {
    Prefab gunman(SceneFiles::LoadPrefab("GunmanGangHunter"));
    int made = 0;
    for (int i = 0; made < n && i < n * 8; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n) + 0.37f * static_cast<float>(i / n);
        float d = 14.0f + 18.0f * static_cast<float>((i * 7) % 11) / 10.0f;
        NavMeshHit hit;
        if (!NavMesh::SamplePosition(centre + Vector3(std::sin(a) * d, 0, std::cos(a) * d), hit, 3.0f)) continue;
        GameObject* e = Instantiate(gunman, hit.position, Quat::identity);
        if (auto* dmg = e->GetComponent<CharacterDamage>()) dmg->hitPoints = dmg->initialHitPoints = 1e9f;
        ++made;
    }
    return made;
}
}

int main(int argc, char** argv) {
    Options o;
    o.headless = true;
    o.level = 20;
    o.assetsDir = argc > 1 ? argv[1] : SKYGUARD_SOURCE_DIR "/assets";
    o.dataDir = (std::filesystem::temp_directory_path() / "skyguard-contract-fight").string();
    App app(o);
    std::string error;
    if (!app.Init(error) || !app.Boot(error)) {
        std::fprintf(stderr, "contract_fight: %s\n", error.c_str());
        return 1;
    }
    // Through the loading panel, the announcements and the opening scene, then take the controls.
    for (int i = 0; i < 14 * 60; ++i) app.Frame();
    Call("/Hud/ObjectiveDialog", "ObjectiveDialogueHandler", "OkButtonClicked");
    GameObject* robot = Engine::Get().FindByPath("/Robot");
    if (!robot) {
        std::fprintf(stderr, "contract_fight: no robot\n");
        return 1;
    }
    auto* health = robot->GetComponent<HeroControllerExtension>();
    Value on(true);
    Call("/GamePlayManager", "GamePlayManager", "OnFirePressed", &on);

    int hits = 0;
    NPCAttack::ConsumePlayerHealth.Add(robot, [&hits](float) { ++hits; });
    std::printf("level 20 in play, traffic running, minigun on fire, rockets when ready\n");
    double base = 0;
    std::string summary = "FIGHT_SUMMARY";
    for (int n : {0, 10, 30, 100}) {
        ClearEnemies();
        app.Frame();
        int made = Spawn(n, robot->transform()->position());
        std::vector<double> t;
        hits = 0;
        for (int i = 0; i < 660; ++i) {
            if (health) health->healthLeft = health->totalHealth;
            if (i % 120 == 0) Call("/GamePlayManager", "GamePlayManager", "OnRocketFirePressed");
            auto s = std::chrono::steady_clock::now();
            app.Frame();
            if (i >= 60) t.push_back(Ms(std::chrono::steady_clock::now() - s));
        }
        double m = Median(t);
        char field[40];
        std::snprintf(field, sizeof(field), " enemies%d_ms=%.3f", n, m);
        summary += field;
        if (n == 0) {
            base = m;
            std::printf("  no enemies:  frame median %.3f ms\n", m);
        } else {
            int attacking = 0;
            for (GameObject* e : GameObject::FindGameObjectsWithTag("Enemy"))
                if (AI* ai = e->GetComponent<AI>(); ai && ai->state == AIState::Attack) ++attacking;
            std::printf(
                "  %3d enemies: frame median %.3f ms, %.4f ms per enemy above the empty fight "
                "(%d attacking, %d hits on the robot in 11 s)\n",
                made, m, (m - base) / made, attacking, hits);
        }
    }
    std::printf("%s\n", summary.c_str());
    return 0;
}
