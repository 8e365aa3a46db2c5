/*
 * Fills the replay list's rows and asks for a name when a replay is saved. Refresh keeps the
 * library's entries, and the row buttons index into that kept list, so a row number means whatever
 * the last refresh put there. Opening a replay and fetching the current recording go through
 * static callbacks that may be unset. Saving loads the replay, passes it to the name panel's
 * callback and refreshes the list after the panel is accepted.
 */
#include "menus/ReplayListScreen.h"

#include "menus/MenuCommon.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneData.h"
#include "platform/native/ToastPlugin.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

ReplayNamePanel* ReplayNamePanel::Show(const std::string& suggested, std::function<void(const std::string&)> accept) {
    GameObject* go = nullptr;
    try {
        go = Instantiate(Prefab(SceneFiles::LoadPrefab("ReplayName")));
    } catch (const SceneLoadError& e) {
        Debug::Log(std::string("The replay cannot be named: ") + e.what());
        return nullptr;
    }
    auto* panel = go ? go->GetComponent<ReplayNamePanel>() : nullptr;
    // An object can be built and still lack the panel or its text field; it is then destroyed, so
    // no unusable panel stays on screen.
    if (!panel || !panel->field) {
        Debug::Log("The replay cannot be named: the ReplayName prefab did not build");
        if (go) Object::Destroy(go);
        return nullptr;
    }
    panel->onAccept = std::move(accept);
    panel->field->SetText(suggested);
    panel->field->ActivateInputField();
    return panel;
}

std::string ReplayNamePanel::text() const { return field ? field->text : ""; }

void ReplayNamePanel::Accept() {
    // The callback and the text move into locals first, so the call at the end needs nothing from
    // the panel, which by then is hidden and handed over for destruction.
    auto accept = std::move(onAccept);
    std::string name = text();
    if (field) field->DeactivateInputField();
    // Out of sight at once: while a watched replay waits, no frame runs to take it away.
    gameObject()->SetActive(false);
    Object::Destroy(gameObject());
    if (accept) accept(name);
}

void ReplayNamePanel::Cancel() {
    if (field) field->DeactivateInputField();
    // Dropping the callback also releases what it captured, such as the loaded replay from
    // SaveRow.
    onAccept = nullptr;
    gameObject()->SetActive(false);
    Object::Destroy(gameObject());
}

void ReplayNamePanel::Register(TypeRegistry& r) {
    r.Type<ReplayNamePanel>("ReplayNamePanel")
        .Field("field", &ReplayNamePanel::field)
        .Op("Accept", &ReplayNamePanel::Accept)
        .Op("Cancel", &ReplayNamePanel::Cancel);
}

std::string ReplayListScreen::Folder() { return Application::dataPath + "/replays"; }

void ReplayListScreen::OnEnable() { Refresh(); }

void ReplayListScreen::Refresh() {
    // Without a callback the path is empty, and List then adds no run beyond those in the folder.
    entries_ = ReplayLibrary::List(Folder(), currentRun ? currentRun() : "");
    if (Transform* empty = transform()->Find("Panel/Empty")) empty->gameObject()->SetActive(entries_.empty());
    // Entries past the last row are not shown, and rows past the last entry are hidden along with
    // their save buttons.
    for (int i = 0; i < kRows; ++i) {
        const std::string n = std::to_string(i);
        Transform* row = transform()->Find("Panel/Row" + n);
        Transform* save = transform()->Find("Panel/Save" + n);
        const bool shown = i < static_cast<int>(entries_.size());
        if (row) row->gameObject()->SetActive(shown);
        if (!shown || !row) {
            if (save) save->gameObject()->SetActive(false);
            continue;
        }
        const ReplayLibrary::Entry& e = entries_[static_cast<size_t>(i)];
        Debug::LogQuietly("Replay list: " + ReplayLibrary::Describe(e));
        if (Transform* caption = row->Find("Caption"))
            if (auto* t = caption->gameObject()->GetComponent<Text>()) t->text = ReplayLibrary::Describe(e);
        // A replay that failed to load stays visible with its reason but cannot be pressed.
        if (auto* b = row->gameObject()->GetComponent<Button>()) b->SetInteractable(e.error.empty());
        // The recent run is the one worth a name; a saved one has its name already.
        if (save) save->gameObject()->SetActive(!e.saved && e.error.empty());
    }
}

// Ignores a row outside the list or an entry with an error, without relying on the button state
// set by Refresh.
void ReplayListScreen::Choose(int row) {
    if (row < 0 || row >= static_cast<int>(entries_.size())) return;
    const ReplayLibrary::Entry& e = entries_[static_cast<size_t>(row)];
    if (!e.error.empty()) return;
    Menus::Click();
    Debug::Log("Replay chosen: " + e.title + " (" + e.path + ")");
    if (open) open(e.path);
}

void ReplayListScreen::SaveRow(int row) {
    if (row < 0 || row >= static_cast<int>(entries_.size())) return;
    Menus::Click();
    const std::string path = entries_[static_cast<size_t>(row)].path;
    Replay replay;
    std::string error;
    // Loaded before the name is asked for: the panel's callback holds this copy, so what gets
    // saved does not depend on the file still being there later.
    if (!Replay::Load(path, replay, error)) {
        ToastPlugin::showToast("The replay cannot be saved: " + error);
        return;
    }
    // The panel can outlast this screen. Saving needs only the captured replay and the static
    // Folder, so just the refresh depends on the screen still existing.
    Ref<ReplayListScreen> self(this);
    ReplayNamePanel::Show(ReplayLibrary::DefaultName(replay), [self, replay](const std::string& name) {
        std::string saved, why;
        if (ReplayLibrary::Save(replay, name, Folder(), saved, why)) {
            Debug::Log("Replay saved as " + saved);
            ToastPlugin::showToast("Replay saved");
        } else {
            Debug::Log("The replay cannot be saved: " + why);
            ToastPlugin::showToast("The replay cannot be saved");
        }
        if (self) self->Refresh();
    });
}

void ReplayListScreen::Close() {
    Menus::Click();
    gameObject()->SetActive(false);
}

void ReplayListScreen::Register(TypeRegistry& r) {
    r.Type<ReplayListScreen>("ReplayListScreen")
        .Op("Choose", &ReplayListScreen::Choose)
        .Op("SaveRow", &ReplayListScreen::SaveRow)
        .Op("Close", &ReplayListScreen::Close)
        .Op("Refresh", &ReplayListScreen::Refresh);
}
