#pragma once
#include <string>

/// Names of the stored keys, for every folder that reads or writes one; each equals its field's
/// name. StoredKeys lists them all with their kinds and defaults.
class MyPlayerPrefs {
public:
    static inline const std::string musicValue = "musicValue";
    static inline const std::string fxValue = "fxValue";
    static inline const std::string LevelsUnlocked = "LevelsUnlocked";
    static inline const std::string coins = "coins";
    static inline const std::string totalCoinsEarned = "totalCoinsEarned";
    static inline const std::string RobotSelectionFirstTime = "RobotSelectionFirstTime";
    static inline const std::string playingForTheFirstTime = "playingForTheFirstTime";
    static inline const std::string robot1 = "robot1";
    static inline const std::string robot2 = "robot2";
    static inline const std::string robot3 = "robot3";
    static inline const std::string robot4 = "robot4";
    /// The daily reward's clock: the instant of the last save and the time counted since.
    static inline const std::string sysString = "sysString";
    static inline const std::string differnce = "differnce";
    static inline const std::string FIRST_TIME = "FIRST_TIME";
    static inline const std::string RateUs = "RateUs";
    static inline const std::string RateIt = "RateIt";
    static inline const std::string Subscription = "Subscription";
    /// That the consent dialog was answered, and the answer given.
    static inline const std::string ConsentAccepted = "ConsentAccepted";
    static inline const std::string ConsentAnswer = "ConsentAnswer";
    static inline const std::string ConsentValue = "ConsentValue";
    static inline const std::string Tutorial_Done = "Tutorial_Done";
};
