#pragma once
#include <functional>
#include <string>
#include <vector>

/// What the game asks of the application around it.
class Application {
public:
    static std::string productName() { return "Skyguard"; }
    static std::string identifier() { return "com.skyguard.game"; }
    /// "Linux" on desktops, "Web" in a browser.
    static std::string platform();
    /// Opens a web link with the desktop's launcher, without a shell (in a browser, in a new
    /// tab); only http(s) links are opened. In headless runs and tests the link is only logged.
    static void OpenURL(const std::string& url);
    /// How many threads a job that splits across cores may run at once: the cores this process
    /// may use; in a browser at most 4, since its threads come from a pool made at start.
    static int WorkerThreads();
    /// Files in the data folder were just changed: a browser copies them to its own storage
    /// (at once, or right after the copy under way); a desktop's files are already on disk.
    static void FilesChanged();
    /// Starts the program again in place with this command line (`args[0]` the program): a
    /// desktop replaces the process; a browser saves the data folder to its storage, then loads
    /// the page again with the words in its address. Whatever was open must be closed first.
    [[noreturn]] static void Restart(std::vector<std::string> args);
    /// Asks the app to stop after this frame.
    static void Quit();
    /// Runs `save` when the application quits, however it quits and whichever screen is up:
    /// for process-wide state that no scene object outlives. One hook per key; setting a key
    /// again replaces its hook.
    static void AtQuit(const std::string& key, std::function<void()> save);
    /// Runs every quit hook once, in key order (the engine does, after OnApplicationQuit).
    static void RunQuitHooks();
    /// True where links may really be opened (a windowed run).
    static inline bool allowLaunch = false;
    /// Where the app keeps stored keys, the log and analytics.
    static inline std::string dataPath;
    /// Network reachability as the game sees it; the app sets it (tests may too).
    static inline bool internetReachable = true;
    /// Every link asked for, last first (scenarios check it).
    static inline std::string lastOpenedURL;
};
