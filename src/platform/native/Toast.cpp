#include "platform/native/Toast.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

void Toast::Show(const std::string& text, double seconds) {
    if (Text* t = message.get()) t->SetText(text);
    duration = seconds;
    remaining = seconds;
}

void Toast::Update() {
    // A stalled frame (a screenshot being written, a scene loading) must not eat the message
    // before anyone could read it.
    remaining -= std::min(static_cast<double>(Time::unscaledDeltaTime()), 0.1);
    if (remaining <= 1e-9) Destroy(gameObject());
}

void Toast::Register(TypeRegistry& r) {
    r.Type<Toast>("Toast")
        .Field("message", &Toast::message)
        .Field("duration", &Toast::duration)
        .State("remaining", &Toast::remaining);
}
