// The sound manager as the engine root hands it out: plays sound scripts by
// name and answers weak references to the playing copies, sets the sound
// volume and fades the ambient volume, stops, pauses and reloads. The one
// implementation is CSoundManager (audio/SoundManager.h); the operations
// after GetSampleFileNames are those of it that the layers below the audio
// layer call through the root.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class ISoundInstance;
class IStreamWriter;

class ISoundManager {
public:
    virtual ~ISoundManager() = default;
    // Starts a copy of a loaded script sharing its sample data; empty when
    // none can be started.
    virtual std::weak_ptr<ISoundInstance> PlayInstance(const std::shared_ptr<ISoundInstance>& instance) { return {}; }
    // Starts a copy of the script of that name (loaded on first use); empty
    // for an empty or unknown name, or too many copies playing.
    virtual std::weak_ptr<ISoundInstance> PlaySound(const std::string& name) { return {}; }
    // Starts a script given as its whole text.
    virtual std::weak_ptr<ISoundInstance> PlayText(const std::string& text) { return {}; }
    // Stops every playing copy of exactly that name: without fade at once
    // (dropped from the playing list), with fade softly (kept until it ends).
    virtual void StopSound(const std::string& name, bool fade) {}
    virtual void StopAll() {}
    // Suspends or resumes every playing copy (the application's activation).
    virtual void SetEnabled(bool enabled) = 0;
    // Reloads every loaded script.
    virtual void ReloadAll() {}
    // The frame step (seconds).
    virtual void Update(float seconds) {}
    // The sound volume, clamped to 0..1.
    virtual void SetVolume(float volume) {}
    // Fades the ambient volume to the target (clamped to 0..1) over that many
    // seconds; at once for 0 seconds.
    virtual void FadeVolume(float target, float seconds) {}
    virtual bool CanLoad(const std::string& name) { return false; }
    // The stream of the sound debug log, held weakly.
    virtual void SetLogStream(const std::shared_ptr<IStreamWriter>& stream) {}
    // Appends the file names of the script's sample files (".caf" for
    // ".wav" on the mobile device profiles); always true.
    virtual bool GetSampleFileNames(const std::string& name, std::vector<std::string>& names) = 0;

    // Stops everything; scripts not loaded by then are never loaded.
    virtual void Disable() {}
    // The sound volume.
    virtual float GetVolume() const { return 1.0f; }
    // The ambient volume, or the target of the fade that runs.
    virtual float GetAmbientVolumeTarget() const { return 1.0f; }
    // A developer console line after "audio ".
    virtual void ExecuteCommand(const std::string& command) {}
    // Ends every playing copy softly.
    virtual void ForceEndAll() {}
    // Pauses or resumes every playing copy (dialogs, saving).
    virtual void PauseAll(bool paused) {}
};

} // namespace Orvex
