/*
 * Turns named requests into Play, Pause and Stop calls on audio sources, at the two volumes that
 * Awake loads from PlayerPrefs and the two Changed methods update. Music and longer sounds mostly
 * go through Switch and single effects through OneShot, while the minigun, the rocket and enemy
 * shots carry their own conditions. Some requests pass a line to Captions::Say before touching the
 * source, so the caption is said even when that source is null. Awake has to run before other code
 * can reach the manager through instance.
 */
#include "session/SoundManager.h"

#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/store/PlayerPrefs.h"
#include "session/Captions.h"
#include "session/MyPlayerPrefs.h"

// The newest manager to wake takes over instance, with no check for an earlier holder.
void SoundManager::Awake() {
    instance = this;
    // The fallbacks 0.4 and 0.8 repeat the member initialisers in the header, so a first run with
    // nothing stored gives the same volumes as a manager that has not woken yet. StoredKeys lists
    // the defaults too, so change them together.
    musicValue = PlayerPrefs::GetFloat(MyPlayerPrefs::musicValue, 0.4f);
    soundValue = PlayerPrefs::GetFloat(MyPlayerPrefs::fxValue, 0.8f);
}

// Keeps the new level for later starts, stores it, and applies it at once to mm alone. If gp
// started at 0.4 and the value becomes 0.7, this leaves gp at 0.4 until the next SetGp(true).
void SoundManager::musicValueChanged(float val) {
    musicValue = val;
    PlayerPrefs::SetFloat(MyPlayerPrefs::musicValue, val);
    if (mm) mm->volume = val;
}

// No source is touched here: an effect already playing keeps its level, and the next request that
// uses soundValue picks up the new one.
void SoundManager::soundValueChanged(float val) {
    soundValue = val;
    PlayerPrefs::SetFloat(MyPlayerPrefs::fxValue, val);
}

// The volume is a parameter because callers choose between the music and the effects level.
// Turning a source off pauses it and leaves its volume alone; a null source is ignored, so a scene
// need not assign them all.
void SoundManager::Switch(const Ref<AudioSource>& source, bool check, float volume) {
    if (!source) return;
    if (check) {
        // Set before Play so that the sound starts at the current level, not at the one left from
        // its last run.
        source->volume = volume;
        source->Play();
    } else {
        source->Pause();
    }
}

// Copies soundValue afresh on each call and plays without asking whether the source is still
// playing, unlike SetMiniGunFiredSound.
void SoundManager::OneShot(const Ref<AudioSource>& source) {
    if (!source) return;
    source->volume = soundValue;
    source->Play();
}

// These switches are independent: turning one track on does not pause another, so the caller turns
// the old one off itself.
void SoundManager::SetMainMenuMusic(bool check) { Switch(mm, check, musicValue); }
void SoundManager::SetSelectionScreenMusic(bool check) { Switch(ss, check, musicValue); }
void SoundManager::SetGp(bool check) { Switch(gp, check, musicValue); }
// The caption belongs to turning on, not off, and is said on every true call, since nothing here
// remembers that the beep is already running. The beep, like the spark and robot-off sounds,
// follows the music volume.
void SoundManager::PlayWarningBeepSound(bool check) {
    if (check) Captions::Say("[Low health alarm beeping]");
    Switch(warningBeep, check, musicValue);
}
void SoundManager::PlaySparkSound(bool check) { Switch(spark, check, musicValue); }
void SoundManager::PlayRobotOffSound(bool check) { Switch(robotOff, check, musicValue); }
// The cutscene sounds run through the same Switch as the music but follow the effects volume.
// Their numbers skip 5, in the header and in Register as well.
void SoundManager::SetCutScene1(bool check) {
    if (check) Captions::Say("[Busy traffic, a horn in the distance]");
    Switch(cutScene1, check, soundValue);
}
void SoundManager::SetCutScene2(bool check) {
    if (check) Captions::Say("[Fire roaring and crackling]");
    Switch(cutScene2, check, soundValue);
}
void SoundManager::SetCutScene3(bool check) {
    if (check) Captions::Say("[Siren wailing]");
    Switch(cutScene3, check, soundValue);
}
void SoundManager::SetCutScene4(bool check) {
    if (check) Captions::Say("[Light traffic, birds chirping]");
    Switch(cutScene4, check, soundValue);
}
void SoundManager::SetCutScene6(bool check) {
    if (check) Captions::Say("[Alarm bell ringing]");
    Switch(cutScene6, check, soundValue);
}
void SoundManager::SetCutScene7(bool check) {
    if (check) Captions::Say("[Police siren, gunshots in the distance]");
    Switch(cutScene7, check, soundValue);
}
void SoundManager::SetCutScene8(bool check) {
    if (check) Captions::Say("[Tense silence, a heartbeat]");
    Switch(cutScene8, check, soundValue);
}
void SoundManager::SetCutScene9(bool check) {
    if (check) Captions::Say("[Tense drums]");
    Switch(cutScene9, check, soundValue);
}
void SoundManager::SetIgnitionFailureSound(bool check) {
    if (check) Captions::Say("[An engine cranks and will not start]");
    Switch(ignitionFailure, check, soundValue);
}
void SoundManager::SetCarEngineSound(bool check) { Switch(carEngine, check, soundValue); }

void SoundManager::PlayButtonClickSound() { OneShot(buttonClickSound); }
// Say runs outside OneShot's null check, so the text is given even in a scene without this source.
void SoundManager::PlayBlastSound() {
    Captions::Say("[Explosion]");
    OneShot(blastSound);
}
void SoundManager::PlayEnemyDieSound() { OneShot(enemyDieSound); }
void SoundManager::PlayStampSound() { OneShot(stampSound); }
void SoundManager::PlaycoinSound() { OneShot(coinSound); }
void SoundManager::PlayRobotDeathSound() {
    Captions::Say("[Robot breaks down]");
    OneShot(robotDeath);
}
void SoundManager::PlayCarCrashSound() {
    Captions::Say("[Cars crash, glass breaks]");
    OneShot(carCrash);
}
void SoundManager::PlayDialogueBoxSound() { OneShot(dialogueBox); }
void SoundManager::PlayLevelCompleteSound() { OneShot(levelComplete); }
void SoundManager::PlayLevelFailSound() { OneShot(levelFail); }
void SoundManager::PlayOuchSound() {
    Captions::Say("[Someone cries out in pain]");
    OneShot(ouch);
}
void SoundManager::PlayFlyTakeOffSound() { OneShot(flyTakeOff); }
void SoundManager::PlayClaimRewardSound() { OneShot(claimReward); }
void SoundManager::PlayScrollSound() { OneShot(scrollSound); }

// Repeated true calls do not restart the sound, because it starts only when isPlaying is false.
// The levelCompleted test blocks false as well as true, so a caller that wants silence at the end
// of a level passes false before setting that flag.
void SoundManager::SetMiniGunFiredSound(bool check) {
    if (levelCompleted || !miniGunSound) return;
    if (!check) {
        miniGunSound->Stop();
    } else if (!miniGunSound->isPlaying()) {
        miniGunSound->volume = soundValue;
        miniGunSound->Play();
    }
}

// The calls true, false, true play the sound, stop it and then stay silent, because stopping does
// not clear playRocketSoundOnce. The flag has to be set back to false from outside this class
// before the sound can start again.
void SoundManager::SetRocketFiredSound(bool check) {
    if (!rocketSound) return;
    if (!check) {
        rocketSound->Stop();
    } else if (!playRocketSoundOnce) {
        rocketSound->volume = soundValue;
        rocketSound->Play();
        // Set only after a real start, so a call made while the source is null does not use up the
        // one play.
        playRocketSoundOnce = true;
    }
}

// Shots make no sound once playerDied is set. Otherwise they play at a third of the effects
// volume: 0.8 gives about 0.27, and 0.2 is passed to PlayOneShot besides.
void SoundManager::PlayEnemyFireSound() {
    if (playerDied || !enemyFireSound) return;
    enemyFireSound->volume = soundValue / 3.0f;
    // A new pitch for each shot keeps repeats of the same clip from sounding identical.
    enemyFireSound->pitch = Random::Range(0.86f, 1.0f);
    if (enemyFireSound->volume > 0.0f) enemyFireSound->PlayOneShot(enemyFireSound->clip, 0.2f);
}

// The strings are the names by which members are looked up, so renaming a C++ member must not
// change its string unless the users of that name change too. State holds plain values, Field the
// audio sources and Op the callable requests; the private helpers stay out. A new sound needs its
// Field and its Op here besides its declaration.
void SoundManager::Register(TypeRegistry& r) {
    r.Type<SoundManager>("SoundManager")
        .State("playerDied", &SoundManager::playerDied)
        .State("levelCompleted", &SoundManager::levelCompleted)
        .State("musicValue", &SoundManager::musicValue)
        .State("soundValue", &SoundManager::soundValue)
        .State("playRocketSoundOnce", &SoundManager::playRocketSoundOnce)
        .Field("mm", &SoundManager::mm)
        .Field("ss", &SoundManager::ss)
        .Field("gp", &SoundManager::gp)
        .Field("warningBeep", &SoundManager::warningBeep)
        .Field("spark", &SoundManager::spark)
        .Field("robotOff", &SoundManager::robotOff)
        .Field("cutScene1", &SoundManager::cutScene1)
        .Field("cutScene2", &SoundManager::cutScene2)
        .Field("cutScene3", &SoundManager::cutScene3)
        .Field("cutScene4", &SoundManager::cutScene4)
        .Field("cutScene6", &SoundManager::cutScene6)
        .Field("cutScene7", &SoundManager::cutScene7)
        .Field("cutScene8", &SoundManager::cutScene8)
        .Field("cutScene9", &SoundManager::cutScene9)
        .Field("ignitionFailure", &SoundManager::ignitionFailure)
        .Field("carEngine", &SoundManager::carEngine)
        .Field("buttonClickSound", &SoundManager::buttonClickSound)
        .Field("blastSound", &SoundManager::blastSound)
        .Field("enemyDieSound", &SoundManager::enemyDieSound)
        .Field("stampSound", &SoundManager::stampSound)
        .Field("coinSound", &SoundManager::coinSound)
        .Field("robotDeath", &SoundManager::robotDeath)
        .Field("carCrash", &SoundManager::carCrash)
        .Field("dialogueBox", &SoundManager::dialogueBox)
        .Field("levelComplete", &SoundManager::levelComplete)
        .Field("levelFail", &SoundManager::levelFail)
        .Field("ouch", &SoundManager::ouch)
        .Field("flyTakeOff", &SoundManager::flyTakeOff)
        .Field("claimReward", &SoundManager::claimReward)
        .Field("scrollSound", &SoundManager::scrollSound)
        .Field("miniGunSound", &SoundManager::miniGunSound)
        .Field("rocketSound", &SoundManager::rocketSound)
        .Field("enemyFireSound", &SoundManager::enemyFireSound)
        .Op("musicValueChanged", &SoundManager::musicValueChanged)
        .Op("soundValueChanged", &SoundManager::soundValueChanged)
        .Op("SetMainMenuMusic", &SoundManager::SetMainMenuMusic)
        .Op("SetSelectionScreenMusic", &SoundManager::SetSelectionScreenMusic)
        .Op("SetGp", &SoundManager::SetGp)
        .Op("PlayWarningBeepSound", &SoundManager::PlayWarningBeepSound)
        .Op("PlaySparkSound", &SoundManager::PlaySparkSound)
        .Op("PlayRobotOffSound", &SoundManager::PlayRobotOffSound)
        .Op("SetCutScene1", &SoundManager::SetCutScene1)
        .Op("SetCutScene2", &SoundManager::SetCutScene2)
        .Op("SetCutScene3", &SoundManager::SetCutScene3)
        .Op("SetCutScene4", &SoundManager::SetCutScene4)
        .Op("SetCutScene6", &SoundManager::SetCutScene6)
        .Op("SetCutScene7", &SoundManager::SetCutScene7)
        .Op("SetCutScene8", &SoundManager::SetCutScene8)
        .Op("SetCutScene9", &SoundManager::SetCutScene9)
        .Op("SetIgnitionFailureSound", &SoundManager::SetIgnitionFailureSound)
        .Op("SetCarEngineSound", &SoundManager::SetCarEngineSound)
        .Op("SetMiniGunFiredSound", &SoundManager::SetMiniGunFiredSound)
        .Op("SetRocketFiredSound", &SoundManager::SetRocketFiredSound)
        .Op("PlayButtonClickSound", &SoundManager::PlayButtonClickSound)
        .Op("PlayBlastSound", &SoundManager::PlayBlastSound)
        .Op("PlayEnemyDieSound", &SoundManager::PlayEnemyDieSound)
        .Op("PlayStampSound", &SoundManager::PlayStampSound)
        .Op("PlaycoinSound", &SoundManager::PlaycoinSound)
        .Op("PlayRobotDeathSound", &SoundManager::PlayRobotDeathSound)
        .Op("PlayCarCrashSound", &SoundManager::PlayCarCrashSound)
        .Op("PlayDialogueBoxSound", &SoundManager::PlayDialogueBoxSound)
        .Op("PlayLevelCompleteSound", &SoundManager::PlayLevelCompleteSound)
        .Op("PlayLevelFailSound", &SoundManager::PlayLevelFailSound)
        .Op("PlayOuchSound", &SoundManager::PlayOuchSound)
        .Op("PlayFlyTakeOffSound", &SoundManager::PlayFlyTakeOffSound)
        .Op("PlayClaimRewardSound", &SoundManager::PlayClaimRewardSound)
        .Op("PlayScrollSound", &SoundManager::PlayScrollSound)
        .Op("PlayEnemyFireSound", &SoundManager::PlayEnemyFireSound);
}
