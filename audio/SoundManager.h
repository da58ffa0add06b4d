// CSoundManager: the one service that turns a sound-script name into sound.
//
// Each script (".snd", SoundScript.h) is loaded once and kept as a prototype
// under its name (the logical file name, exact and case-sensitive); every
// play starts an independent copy that the manager owns in its playing list
// until it ends, while callers hold weak references. The manager applies the
// player's sound volume (0.7 at start) to every playing copy and a fadeable
// ambient volume to the copies of ambient scripts, stops, force-ends and
// pauses copies, reloads or unloads scripts and their sample data, answers
// the developer console's "audio" words, and keeps the stream of the sound
// debug log (SoundDebugLog.h).
//
// At most 10 objects of one script live while a copy is started (the
// prototype counts), so at most 9 copies of one script play together.
// Game thread only; the manager never touches the audio device itself.
#pragma once

#include "audio/ISoundManager.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CSoundInstance;
class IStreamReader;
class IStreamWriter;

class CSoundManager : public ISoundManager {
public:
    CSoundManager();
    ~CSoundManager() override;
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    std::weak_ptr<ISoundInstance> PlayInstance(const std::shared_ptr<ISoundInstance>& instance) override;
    std::weak_ptr<ISoundInstance> PlaySound(const std::string& name) override;
    // Read under the name "CustomGivenSound"; started without a copy and not
    // kept as a prototype.
    std::weak_ptr<ISoundInstance> PlayText(const std::string& text) override;
    void StopSound(const std::string& name, bool fade) override;
    void StopAll() override;
    // Suspends (false) or resumes (true): a suspended manager does nothing
    // in Update. A copy paused by PauseAll stays paused on resume.
    void SetEnabled(bool enabled) override;
    void ReloadAll() override;
    void Update(float seconds) override;
    void SetVolume(float volume) override;
    void FadeVolume(float target, float seconds) override;
    // Whether the file reads as a script (nothing is kept).
    bool CanLoad(const std::string& name) override;
    void SetLogStream(const std::shared_ptr<IStreamWriter>& stream) override;
    bool GetSampleFileNames(const std::string& name, std::vector<std::string>& names) override;

    // Reads the script's file into its prototype again (loading it when
    // absent); empty when the file does not open, parse or load.
    virtual std::shared_ptr<CSoundInstance> Reload(const std::string& name);
    void Disable() override;
    virtual void UnloadInstanceData(const std::shared_ptr<CSoundInstance>& instance);
    float GetVolume() const override { return m_volume; }
    float GetAmbientVolumeTarget() const override;
    virtual void UnloadAllData();
    virtual void LoadPlayingData();
    // "unloaddata", "loaddata", "logwork <n>", "teststream", "disable".
    void ExecuteCommand(const std::string& command) override;
    virtual void SetListPlaying(bool on) { m_listPlaying = on; }
    virtual bool ToggleListPlaying() { return m_listPlaying = !m_listPlaying; }
    virtual size_t ListPlaying() const { return m_playing.size(); }
    virtual std::shared_ptr<CSoundInstance> GetOrLoad(const std::string& name, int32_t unused = 0);
    virtual std::weak_ptr<ISoundInstance> StartInstance(const std::shared_ptr<CSoundInstance>& instance, bool loadData);
    virtual std::weak_ptr<ISoundInstance> PlayByName(const std::string& name, int32_t unused = 0);
    void ForceEndAll() override;
    void PauseAll(bool paused) override;
    // An empty result, with an "E:" log line, when the stream holds no XML
    // or no script.
    virtual std::shared_ptr<CSoundInstance> LoadScript(const std::shared_ptr<IStreamReader>& stream, int32_t unused,
                                                       const std::string& name);
    // Through the engine root's file system; empty without a file.
    virtual std::shared_ptr<CSoundInstance> LoadFromFile(const std::string& name, int32_t unused = 0,
                                                         int32_t unused2 = 0);
    virtual std::shared_ptr<CSoundInstance> Find(const std::string& name) const;
    // Forgets the prototype (the entry stays, empty); false when unknown.
    virtual bool Unload(const std::string& name);
    virtual void SetAmbientVolume(float volume);

    // State for checks.
    bool IsDisabled() const { return m_disabled; }
    bool IsSuspended() const { return m_suspended; }
    bool IsListPlaying() const { return m_listPlaying; }
    bool IsWorkLogOn() const { return m_workLog; }
    float GetAmbientVolume() const { return m_ambientVolume; }
    const std::vector<std::shared_ptr<CSoundInstance>>& GetPlaying() const { return m_playing; }

    // The one manager: made once by CreateSoundManager, emptied by
    // ReleaseSoundManager.
    static std::shared_ptr<CSoundManager> GetInstance();

private:
    std::map<std::string, std::shared_ptr<CSoundInstance>> m_scripts;
    std::vector<std::shared_ptr<CSoundInstance>> m_playing;
    bool m_disabled = false;
    bool m_suspended = false;
    bool m_listPlaying = false;
    bool m_workLog = false;
    float m_volume = 0.7f;
    float m_ambientVolume = 1.0f;
    float m_ambientTarget = 1.0f;
    float m_ambientRate = 0.0f;
    int32_t m_playCounter = 0;
    // The debug log's stream as set (the log itself holds it weakly), and
    // the file "teststream" opened, kept until the manager goes.
    std::weak_ptr<IStreamWriter> m_logStream;
    std::shared_ptr<IStreamWriter> m_openedLog;
};

// Makes the one manager when there is none and answers it.
std::shared_ptr<CSoundManager> CreateSoundManager();
void ReleaseSoundManager();
// Update on the one manager, when there is one.
void UpdateSoundManager(float seconds);

} // namespace Orvex
