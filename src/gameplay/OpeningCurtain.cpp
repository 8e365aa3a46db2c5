/*
 * Decides each frame, in LateUpdate, whether the curtain should be up, and switches the panel to
 * match. The decision is in Wanted, which depends only on its arguments and carries its memory in
 * two flags.
 */
#include "gameplay/OpeningCurtain.h"

#include "gameplay/LevelHandler.h"
#include "gameplay/LevelModel.h"
#include "platform/core/Registry.h"

// A usual run: loading up gives false and sets loadingSeen; loading gone with the level not live
// gives true; level live gives false and sets done, after which the answer stays false.
bool OpeningCurtain::Wanted(bool loadingUp, bool levelLive, bool& loadingSeen, bool& done) {
    if (done) return false;
    if (loadingUp) {
        loadingSeen = true;
        return false;
    }
    if (!loadingSeen) return false;
    if (levelLive) {
        done = true;
        return false;
    }
    return true;
}

void OpeningCurtain::LateUpdate() {
    GameObject* panel = curtain.get();
    if (!panel) return;
    const GameObject* load = loading.get();
    const LevelHandler* levels = levelHandler.get();
    const LevelModel* model = levels ? levels->levelModel.get() : nullptr;
    // No handler or no level description counts as live, otherwise the curtain would wait for a
    // level that cannot start.
    const bool live = !model || model->gameObject()->activeInHierarchy();
    const bool wanted = Wanted(load && load->activeInHierarchy(), live, loadingSeen, done);
    if (panel->activeSelf() != wanted) panel->SetActive(wanted);
}

void OpeningCurtain::Register(TypeRegistry& r) {
    r.Type<OpeningCurtain>("OpeningCurtain")
        .Field("curtain", &OpeningCurtain::curtain)
        .Field("loading", &OpeningCurtain::loading)
        .Field("levelHandler", &OpeningCurtain::levelHandler)
        .State("loadingSeen", &OpeningCurtain::loadingSeen)
        .State("done", &OpeningCurtain::done);
}
