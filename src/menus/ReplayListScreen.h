#pragma once
#include <functional>
#include <string>
#include <vector>

#include "menus/ReplayLibrary.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

class InputField;

/// The name a replay is saved under: a text field with the level and date filled in (a pad or
/// touch player accepts it as it is), SAVE and CANCEL. The prefab ReplayName; `Show` puts one up.
class ReplayNamePanel : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    Ref<InputField> field;
    /// Given the text the player settled on.
    std::function<void(const std::string&)> onAccept;

    /// Puts a panel up over everything with `suggested` in its field; null when the prefab
    /// cannot be built (logged).
    static ReplayNamePanel* Show(const std::string& suggested, std::function<void(const std::string&)> accept);
    void Accept();
    void Cancel();
    /// The text as it stands.
    std::string text() const;
};

/// The main menu's REPLAYS: the most recent run and the saved replays, newest first, with their
/// level, date and length; choosing one watches it, SAVE keeps the recent run under a name. A
/// replay that does not load says why in its row.
class ReplayListScreen : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// Rows of the screen, from the top.
    static constexpr int kRows = 6;
    /// Watches a replay file (the app restarts into it; unset in tests and tools: logged only).
    static inline std::function<void(const std::string& path)> open;
    /// This session's own recording, written out as it stands ("" when none).
    static inline std::function<std::string()> currentRun;

    void OnEnable() override;
    void Refresh();
    void Choose(int row);
    void SaveRow(int row);
    void Close();
    const std::vector<ReplayLibrary::Entry>& entries() const { return entries_; }

private:
    static std::string Folder();
    std::vector<ReplayLibrary::Entry> entries_;
};
