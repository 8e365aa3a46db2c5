#pragma once
#include <string>

#include "platform/core/Object.h"

/// Small helpers the menu screens share.
namespace Menus {
/// The click sound of every menu button.
void Click();
void Show(const Ref<GameObject>& obj, bool on);
/// Adds to both the coin balance and the lifetime coins earned, each read first.
void AwardCoins(int amount);
/// The store's details page of the game; `english` adds "hl=en".
std::string StorePage(bool english);
/// Reloads "GamePlay"; with no routing flag set that brings up the main menu.
void ReloadGamePlay();
}
