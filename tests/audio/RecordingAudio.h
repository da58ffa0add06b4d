// Sound and music managers that play nothing and write down what they were
// asked, in order, for the tests of the code that plays sounds. Each
// call appends one line to the shared journal:
//   "sound <name>"                 a new instance of a named sound
//   "again <name>"                 a new instance of a kept sound's sound
//   "volume <v>"                   the sound volume set
//   "fade <v> <s>"                 the ambient volume faded
//   "stop <name>", "end <name>"    an instance stopped or force-ended
//   "stopsound <name> <fade>"      the playing instances of a sound stopped
//   "multiplier <v>"               the music volume multiplier
//   "music <v>"                    the music volume set
//   "playlist <name> <replace> <force>", "play", "leave"
//   "force <name> <stop on leave>" a playlist forced
//   "stopmusic", "silence <s>"     the music stopped, or silenced a while
#pragma once

#include "audio/IMusicManager.h"
#include "audio/ISoundInstance.h"
#include "audio/ISoundManager.h"
#include "core/rtti/NumberText.h"
#include "game/project/ProjectMusic.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvex {

using AudioJournal = std::vector<std::string>;

class CRecordingSoundInstance final : public ISoundInstance {
public:
    CRecordingSoundInstance(std::string name, std::shared_ptr<AudioJournal> journal)
        : m_name(std::move(name)), m_journal(std::move(journal)) {}

    void GetPlayingPositions(std::vector<float>& positions) override {
        if (m_playing)
            positions.push_back(0.0f);
    }
    void SetVolume(float volume) override { m_volume = volume; }
    void SetPitch(float pitch) override { m_pitch = pitch; }
    void SetPan(float pan) override { m_pan = pan; }
    bool IsPlaying() const override { return m_playing; }
    void Stop() override {
        m_playing = false;
        m_journal->push_back("stop " + m_name);
    }
    void ForceEnd() override {
        m_playing = false;
        m_journal->push_back("end " + m_name);
    }
    // The sound ends by itself (no journal line).
    void End() { m_playing = false; }

    const std::string& GetName() const { return m_name; }
    float GetVolume() const { return m_volume; }
    float GetPitch() const { return m_pitch; }
    float GetPan() const { return m_pan; }

private:
    std::string m_name;
    std::shared_ptr<AudioJournal> m_journal;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    float m_pan = 0.0f;
    bool m_playing = true;
};

class CRecordingSoundManager final : public ISoundManager {
public:
    explicit CRecordingSoundManager(std::shared_ptr<AudioJournal> journal = std::make_shared<AudioJournal>())
        : m_journal(std::move(journal)) {}

    void SetEnabled(bool) override {}
    bool GetSampleFileNames(const std::string&, std::vector<std::string>&) override { return true; }
    void SetVolume(float volume) override {
        m_volume = std::clamp(volume, 0.0f, 1.0f);
        m_journal->push_back("volume " + FormatFloat(m_volume));
    }
    float GetVolume() const override { return m_volume; }
    // The ambient volume takes the target at once.
    void FadeVolume(float target, float seconds) override {
        m_ambient = std::clamp(target, 0.0f, 1.0f);
        m_journal->push_back("fade " + FormatFloat(m_ambient) + " " + FormatFloat(seconds));
    }
    float GetAmbientVolumeTarget() const override { return m_ambient; }
    // Names listed as missing cannot be had.
    std::weak_ptr<ISoundInstance> PlaySound(const std::string& name) override {
        if (name.empty() || m_missing.count(name))
            return {};
        m_journal->push_back("sound " + name);
        return Start(name);
    }
    std::weak_ptr<ISoundInstance> PlayInstance(const std::shared_ptr<ISoundInstance>& sound) override {
        auto own = std::dynamic_pointer_cast<CRecordingSoundInstance>(sound);
        if (!own)
            return {};
        m_journal->push_back("again " + own->GetName());
        return Start(own->GetName());
    }

    // Instances of exactly that name that still play: stopped, or with
    // fade force-ended (each writes its own line after the call's).
    void StopSound(const std::string& name, bool fade) override {
        m_journal->push_back("stopsound " + name + (fade ? " 1" : " 0"));
        for (const auto& instance : m_instances) {
            if (!instance->IsPlaying() || instance->GetName() != name)
                continue;
            if (fade)
                instance->ForceEnd();
            else
                instance->Stop();
        }
    }

    void SetMissing(const std::string& name) { m_missing.insert(name); }
    const std::shared_ptr<AudioJournal>& GetJournal() const { return m_journal; }
    // Every instance started, oldest first (the recorder keeps them alive,
    // so the weak references handed out stay valid).
    const std::vector<std::shared_ptr<CRecordingSoundInstance>>& GetInstances() const { return m_instances; }

private:
    std::shared_ptr<ISoundInstance> Start(const std::string& name) {
        auto instance = std::make_shared<CRecordingSoundInstance>(name, m_journal);
        m_instances.push_back(instance);
        return instance;
    }
    static std::string FormatFloat(float value) { return FormatNumberG(value); }

    std::shared_ptr<AudioJournal> m_journal;
    std::set<std::string> m_missing;
    std::vector<std::shared_ptr<CRecordingSoundInstance>> m_instances;
    float m_volume = 1.0f;
    float m_ambient = 1.0f;
};

class CRecordingMusicManager final : public IMusicManager {
public:
    explicit CRecordingMusicManager(std::shared_ptr<AudioJournal> journal = std::make_shared<AudioJournal>())
        : m_journal(std::move(journal)) {}

    void SetActive(bool) override {}
    void SetVolume(float volume) override {
        m_volume = std::clamp(volume, 0.0f, 1.0f);
        m_journal->push_back("music " + FormatNumberG(m_volume));
    }
    float GetVolume() const override { return m_volume; }
    float GetVolumeMultiplier() const override { return m_multiplier; }
    void SetVolumeMultiplier(float multiplier) override {
        m_multiplier = std::clamp(multiplier, 0.0f, 1.0f);
        m_journal->push_back("multiplier " + FormatNumberG(m_multiplier));
    }
    void SetPlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist, bool replaceImmediately,
                     bool forceNewTrack) override {
        m_playlist = playlist;
        m_journal->push_back(std::string("playlist ") + (playlist ? playlist->GetName() : std::string("-")) + " " +
                             (replaceImmediately ? "1" : "0") + " " + (forceNewTrack ? "1" : "0"));
    }
    void Play() override { m_journal->push_back("play"); }
    void OnLocationLeave() override { m_journal->push_back("leave"); }
    // Only a playlist object is taken.
    void ForcePlaylist(const std::shared_ptr<IHierarchyObject>& playlist, bool stopOnLocationLeave) override {
        auto forced = std::dynamic_pointer_cast<CProject_MusicPlaylist>(playlist);
        if (!forced)
            return;
        m_forced = forced;
        m_journal->push_back("force " + forced->GetName() + (stopOnLocationLeave ? " 1" : " 0"));
    }
    void Stop() override { m_journal->push_back("stopmusic"); }
    void StopForTime(float seconds) override { m_journal->push_back("silence " + FormatNumberG(seconds)); }

    std::shared_ptr<CProject_MusicPlaylist> GetPlaylist() const { return m_playlist.lock(); }
    std::shared_ptr<CProject_MusicPlaylist> GetForcedPlaylist() const { return m_forced.lock(); }
    const std::shared_ptr<AudioJournal>& GetJournal() const { return m_journal; }

private:
    std::shared_ptr<AudioJournal> m_journal;
    std::weak_ptr<CProject_MusicPlaylist> m_playlist;
    std::weak_ptr<CProject_MusicPlaylist> m_forced;
    float m_multiplier = 1.0f;
    float m_volume = 1.0f;
};

} // namespace Orvex
