/*
 * Binds AdVideoPanel's members to text names in the type registry: references and length as
 * fields, running progress as state, Close as an operation. Renaming a C++ member leaves these
 * names as they are.
 */
#include "platform/ads/AdsRegistration.h"

#include "platform/ads/AdVideoPanel.h"
#include "platform/core/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void RegisterAdsTypes() {
    TypeRegistry::Get()
        .Type<AdVideoPanel>("AdVideoPanel")
        .Field("progressBar", &AdVideoPanel::progressBar)
        .Field("countdown", &AdVideoPanel::countdown)
        .Field("closeButton", &AdVideoPanel::closeButton)
        .Field("duration", &AdVideoPanel::duration)
        .State("elapsed", &AdVideoPanel::elapsed)
        .State("finished", &AdVideoPanel::finished)
        .Op("Close", &AdVideoPanel::Close);
}
