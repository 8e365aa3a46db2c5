#include "platform/native/Toast.h"

#include "platform/core/Time.h"
#include "platform/ui/Text.h"

void Toast::Show(const std::string& text, double seconds) {
    if (Text* t = message.get()) t->SetText(text);
    duration = seconds;
    remaining = seconds;
}

void Toast::Update() {
    remaining -= Time::unscaledDeltaTime();
    if (remaining <= 1e-9) Destroy(gameObject());
}
