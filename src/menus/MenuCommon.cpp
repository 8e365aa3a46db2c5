#include "menus/MenuCommon.h"

#include "menus/SoundManager.h"
#include "platform/core/Engine.h"
#include "platform/store/PlayerPrefs.h"
#include "services/AdsUtility.h"
#include "session/MyPlayerPrefs.h"

namespace Menus {
void Click() {
    if (SoundManager::instance) SoundManager::instance->PlayButtonClickSound();
}

void Show(const Ref<GameObject>& obj, bool on) {
    if (obj) obj->SetActive(on);
}

void AwardCoins(int amount) {
    PlayerPrefs::SetInt(MyPlayerPrefs::coins, PlayerPrefs::GetInt(MyPlayerPrefs::coins, 0) + amount);
    PlayerPrefs::SetInt(MyPlayerPrefs::totalCoinsEarned,
                        PlayerPrefs::GetInt(MyPlayerPrefs::totalCoinsEarned, 0) + amount);
}

std::string StorePage(bool english) { return AdsUtility::RateAppUrl() + (english ? "&hl=en" : ""); }

void ReloadGamePlay() { SceneManager::LoadScene("GamePlay"); }
}
