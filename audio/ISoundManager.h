// The sound manager, as far as the engine root and the scene objects call
// it.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class ISoundInstance;

class ISoundManager {
public:
    virtual ~ISoundManager() = default;
    // Switches every sound instance on or off.
    virtual void SetEnabled(bool enabled) = 0;
    // The frame step of the sound (seconds).
    virtual void Update(float step) {}
    // The sound volume, 0 to 1 (the manager clamps).
    virtual void SetVolume(float volume) {}
    // Appends the sample files the sound script of that name plays (with the
    // device's own sample format where it has one).
    virtual void CollectSampleFiles(const std::string& script, std::vector<std::string>& files) = 0;
    // Starts a new instance of the sound script of that name at the
    // manager's volume; nothing for an empty or unknown name.
    virtual void PlaySound(const std::string& script) {}
    // Pauses every playing sound (before the game is saved).
    virtual void PauseAll() {}
    // The current volume, or the target of a fade that runs.
    virtual float GetVolume() const { return 1.0f; }
    // Fades the volume to the target (clamped to 0..1) over that many
    // seconds.
    virtual void FadeVolume(float target, float seconds) {}
    // Starts a new instance of the sound script or WAV file of that name
    // (loading the script on first use) and answers it; empty for an empty
    // name, a sound that cannot be had, or while muted before the script was
    // loaded.
    virtual std::shared_ptr<ISoundInstance> GetSound(const std::string& name) { return nullptr; }
    // Stops every playing instance of the sound of exactly that name (letter
    // case counts): without fade at once, dropping it from the playing list;
    // with fade it ends softly (ISoundInstance::ForceEnd) and stays listed
    // until it has finished.
    virtual void StopSound(const std::string& name, bool fade) {}
    // Starts and answers a new instance of the same sound as the one given,
    // without looking the sound up again; empty when it cannot.
    virtual std::shared_ptr<ISoundInstance> PlayAgain(const std::shared_ptr<ISoundInstance>& sound) {
        return nullptr;
    }
    // The dialog pause of every sound: on while a dialog is open in a game.
    virtual void SetDialogPause(bool paused) {}
    // The developer console's sound words, and reloading the sound scripts.
    virtual void HandleConsoleCommand(const std::string& command) {}
    virtual void ReloadSounds() {}
};

} // namespace Orvex
