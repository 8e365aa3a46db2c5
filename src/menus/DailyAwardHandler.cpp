/*
 * Pays the daily reward and plays the dialog's sounds; each sound is skipped when no SoundManager
 * instance exists, while the payout goes ahead regardless.
 */
#include "menus/DailyAwardHandler.h"

#include "menus/MenuCommon.h"
#include "platform/core/Registry.h"
#include "session/SoundManager.h"

void DailyAwardHandler::ClaimAwardClicked() {
    if (SoundManager::instance) SoundManager::instance->PlayClaimRewardSound();
    // AwardCoins raises the balance and the lifetime total together, so the amount is given once
    // here, before the dialog hides itself.
    Menus::AwardCoins(1000);
    gameObject()->SetActive(false);
}

void DailyAwardHandler::playStampSound() {
    if (SoundManager::instance) SoundManager::instance->PlayStampSound();
}

void DailyAwardHandler::playScrollSound() {
    if (SoundManager::instance) SoundManager::instance->PlayScrollSound();
}

void DailyAwardHandler::Register(TypeRegistry& r) {
    r.Type<DailyAwardHandler>("DailyAwardHandler")
        .Op("ClaimAwardClicked", &DailyAwardHandler::ClaimAwardClicked)
        .Op("playStampSound", &DailyAwardHandler::playStampSound)
        .Op("playScrollSound", &DailyAwardHandler::playScrollSound);
}
