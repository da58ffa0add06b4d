// A sample file: the leaf of a sound script, one sound file played through a
// sound object of the audio device.
//
// Its own pan, pitch and volume are combined with the values the script tree
// hands down (the parent values) and with the sound manager's factor (the
// master volume) before they reach the sound object: volume own × parent ×
// master (each factor clamped to 0..1), pitch own × parent clamped to
// 0.5..2, pan ComposePan(parent, own). It fades in when it starts, fades out
// before its end (once per play, while its sound plays) and over the
// forced-end time when it is force-ended, and pauses and resumes.
//
// The three times are inherited from the tree unless the file's own element
// gave them. A name ending in an extension plays the ".caf" file of the same
// name when the file system has one. A file is active while it plays or is
// paused. Game thread only.
#pragma once

#include "core/rtti/NumberText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class ISoundLow;
class IXMLNode;

// Pans combined on the way down the sound tree: with the right gain
// R(p) = 1 + min(0, max(-1, p)) and the left gain L(p) = 1 - min(1, max(0, p)),
// R(a)·R(b) - L(a)·L(b). The centre combined with x gives x.
float ComposePan(float parentPan, float ownPan);

class CSampleFile {
public:
    // A sound object is made at once when an audio device exists.
    CSampleFile();
    // A copy of the other file's name, values, times and ids, neither
    // playing nor fading, with a sound object of its own; with share that
    // object is a clone of the other's (sharing its loaded data, empty when
    // none is loaded).
    CSampleFile(const CSampleFile& other, bool share);
    // Unloads the sound object's data.
    virtual ~CSampleFile();
    CSampleFile(const CSampleFile&) = delete;
    CSampleFile& operator=(const CSampleFile&) = delete;

    // Starts the sound from its beginning (with the fade-in); nothing while
    // active.
    virtual void Play();
    virtual void Stop();
    virtual bool IsActive() const { return m_paused || m_playing; }
    // Loads the file's data into the sound object (making one when none is
    // held) and re-applies the settings.
    virtual void LoadData();
    virtual void UnloadData();
    virtual bool IsReady() const { return true; }
    virtual void SetVolume(float volume);
    virtual void SetPitch(float pitch);
    virtual void SetPan(float pan);
    virtual void SetLooped(bool looped);
    virtual void SetParentVolume(float volume);
    virtual void SetParentPitch(float pitch);
    virtual void SetParentPan(float pan);
    // Taken unless the file gave its own.
    virtual void SetFadeInTime(float seconds);
    virtual void SetFadeOutTime(float seconds);
    virtual void SetForcedEndTime(float seconds);
    virtual void SetMasterVolume(float volume);
    // The sample-file element of a script (SoundScript.h): reading chooses
    // the file and applies the values read.
    virtual bool Load(const IXMLNode& element);
    virtual bool Save(IXMLNode& element) const;
    // Runs the fades and follows the sound object; a file whose sound has
    // stopped reports not playing at the next update.
    virtual void Update(float seconds);
    virtual void SetPaused(bool paused);
    // Fades out over the forced-end time while the sound plays; stops at
    // once otherwise.
    virtual void ForceEnd();
    virtual float GetLength() const { return m_length; }
    // Prefers the ".caf" variant; makes the sound object when none is held.
    virtual void SetFileName(const std::string& name);
    // Appends the sound object (loading the data first when none is held);
    // nothing without a file name.
    virtual void CollectSounds(std::vector<std::shared_ptr<ISoundLow>>& sounds);
    virtual void CollectFileNames(std::vector<std::string>& names) const;
    // The audio device's new sound object; false without a device.
    virtual bool CreateSound();

    const std::string& GetFileName() const { return m_fileName; }
    const std::shared_ptr<ISoundLow>& GetSound() const { return m_sound; }
    float GetOwnVolume() const { return m_volume; }
    float GetOwnPitch() const { return m_pitch; }
    float GetOwnPan() const { return m_pan; }
    bool IsLooped() const { return m_looped; }
    bool IsPaused() const { return m_paused; }
    bool IsFading() const { return m_fading; }
    float GetFadeInTime() const { return m_fadeInTime; }
    float GetFadeOutTime() const { return m_fadeOutTime; }
    float GetForcedEndTime() const { return m_forcedEndTime; }
    void SetDepth(int16_t depth) { m_depth = depth; }
    void SetPlayId(int16_t id) { m_playId = id; }
    int16_t GetDepth() const { return m_depth; }
    int16_t GetPlayId() const { return m_playId; }
    // The element's own times: a given time is never replaced by an
    // inherited one.
    void SetGivenTimes(bool fadeIn, bool fadeOut, bool forcedEnd);

protected:
    // "I:" and "E:" lines of the sound debug log with the play id and depth.
    void LogInfo(const char* format, ...) const ORVEX_PRINTF_LIKE(2, 3);
    void LogError(const char* format, ...) const ORVEX_PRINTF_LIKE(2, 3);
    // Starts a fade of the volume factor over the seconds.
    void StartFade(float from, float to, float seconds);

    std::string m_fileName;
    float m_length = 0.0f;
    float m_pitch = 1.0f;
    float m_pan = 0.0f;
    float m_volume = 1.0f;
    float m_parentPitch = 1.0f;
    float m_parentPan = 0.0f;
    float m_parentVolume = 1.0f;
    float m_masterVolume = 1.0f;
    std::shared_ptr<ISoundLow> m_sound;
    bool m_looped = false;
    bool m_fading = false;
    bool m_playing = false;
    float m_fadeFrom = 0.0f;
    float m_fadeTo = 1.0f;
    float m_fadeTimeLeft = 0.0f;
    float m_fadeDuration = 0.0f;
    float m_fadeInTime = 0.0f;
    float m_fadeOutTime = 0.0f;
    float m_forcedEndTime = 2.0f;
    bool m_fadeInGiven = false;
    bool m_fadeOutGiven = false;
    bool m_forcedEndGiven = false;
    bool m_paused = false;
    int16_t m_depth = 0;
    int16_t m_playId = 0;
    // The fade-out before the end has run in this play (it runs once).
    bool m_endFadeStarted = false;
};

} // namespace Orvex
