#include "menus/MenuCommon.h"

#include "platform/core/Engine.h"
#include "platform/store/PlayerPrefs.h"
#include "services/AdsUtility.h"
#include "session/MyPlayerPrefs.h"
#include "session/SoundManager.h"

namespace Menus {
void Click() {
    if (SoundManager::instance) SoundManager::instance->PlayButtonClickSound();
}

void Show(const Ref<GameObject>& obj, bool on) {
    // An unassigned reference is skipped, so callers need no null check of their own.
    if (obj) obj->SetActive(on);
}

void AwardCoins(int amount) {
    // Saturating: a tampered balance near the limit plus an award must not wrap negative. One
    // transaction: a crash between the two would leave the total short of the awards.
    PlayerPrefs::Batch together;
    PlayerPrefs::AddInt(MyPlayerPrefs::coins, amount, 0);
    PlayerPrefs::AddInt(MyPlayerPrefs::totalCoinsEarned, amount, 0);
}

// The suffix starts with "&", so RateAppUrl must already carry a query part.
std::string StorePage(bool english) { return AdsUtility::RateAppUrl() + (english ? "&hl=en" : ""); }

void ReloadGamePlay() { SceneManager::LoadScene("GamePlay"); }
}
