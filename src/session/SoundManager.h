#pragma once
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"

/// The one owner of the game's music and sound effects. Every sound plays through one of its
/// operations, at the stored music or effects volume read when the sound starts.
class SoundManager : public Behaviour {
public:
    static void Register(TypeRegistry& r);
    /// The manager of the loaded scene; null between scene loads.
    static inline Ref<SoundManager> instance;

    bool playerDied = false;
    bool levelCompleted = false;
    float musicValue = 0.4f;
    float soundValue = 0.8f;
    bool playRocketSoundOnce = false;

    Ref<AudioSource> mm, ss, gp;
    Ref<AudioSource> warningBeep, spark, robotOff;
    Ref<AudioSource> cutScene1, cutScene2, cutScene3, cutScene4, cutScene6, cutScene7, cutScene8, cutScene9;
    Ref<AudioSource> ignitionFailure, carEngine;
    Ref<AudioSource> buttonClickSound, blastSound, enemyDieSound, stampSound, coinSound, robotDeath, carCrash,
        dialogueBox, levelComplete, levelFail, ouch, flyTakeOff, claimReward, scrollSound;
    Ref<AudioSource> miniGunSound, rocketSound, enemyFireSound;

    /// Registers the instance and reads the stored volumes, at every scene load.
    void Awake() override;

    void musicValueChanged(float val);
    void soundValueChanged(float val);

    void SetMainMenuMusic(bool check);
    void SetSelectionScreenMusic(bool check);
    void SetGp(bool check);
    void PlayWarningBeepSound(bool check);
    void PlaySparkSound(bool check);
    void PlayRobotOffSound(bool check);
    void SetCutScene1(bool check);
    void SetCutScene2(bool check);
    void SetCutScene3(bool check);
    void SetCutScene4(bool check);
    void SetCutScene6(bool check);
    void SetCutScene7(bool check);
    void SetCutScene8(bool check);
    void SetCutScene9(bool check);
    void SetIgnitionFailureSound(bool check);
    void SetCarEngineSound(bool check);

    void PlayButtonClickSound();
    void PlayBlastSound();
    void PlayEnemyDieSound();
    void PlayStampSound();
    void PlaycoinSound();
    void PlayRobotDeathSound();
    void PlayCarCrashSound();
    void PlayDialogueBoxSound();
    void PlayLevelCompleteSound();
    void PlayLevelFailSound();
    void PlayOuchSound();
    void PlayFlyTakeOffSound();
    void PlayClaimRewardSound();
    void PlayScrollSound();

    void SetMiniGunFiredSound(bool check);
    void SetRocketFiredSound(bool check);
    void PlayEnemyFireSound();

private:
    static void Switch(const Ref<AudioSource>& source, bool check, float volume);
    void OneShot(const Ref<AudioSource>& source);
};
