// The nodes of a sound script at play time, and the reader and writer of the
// ".snd" form.
//
// A loaded script is a tree: one CSoundInstance at the root, containers
// (CSoundContainer plays all its children at once, CRandomContainer one child
// chosen by weight, CSequenceContainer its children one after another) and
// CSample leaves holding sample files (SampleFile.h). A container plays in
// cycles through a queue of steps: an optional random delay, a play step
// that lasts while any child plays, an optional random wait; a looped
// container starts a new cycle when its queue empties.
//
// Values combine on the way down: volume own × parent (clamped to 0..100),
// pitch own × parent (unclamped), pan ComposePan(parent, own); the sample
// files clamp at the end. The fade-in, fade-out and forced-end times are
// inherited by every node below that does not give its own. The root adds
// the sound manager's master volume (times its ambient volume for an
// ambient script), its own pause that a manager-wide resume does not lift,
// and a live counter shared by a prototype and all its copies.
//
// The document (".snd"): the root element (its name is not examined) and
// the elements "CSoundContainer", "CRandomContainer", "CSequenceContainer"
// and "CSample" (whose child elements, of any name, are sample files).
// Attributes: "Pan", "Pitch", "Volume", "Weight", "Looped", "FadeInTime",
// "FadeOutTime", "ForcedEndTime" on every node; "Delay", "DelayMin",
// "DelayMax", "WaitAfter", "WaitAfterMin", "WaitAfterMax" on the root and
// containers; "Ambient" on the root; "FileName", "Pan", "Pitch", "Volume",
// "Looped" and the three times on sample files. Numbers are read and
// written locale-free; a bool is true when its first character is 1, T or
// t. The writer never writes the times, "Delay" or "WaitAfter".
//
// Game thread only.
#pragma once

#include "audio/ISoundInstance.h"
#include "core/rtti/NumberText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CSampleFile;
class CSoundContainer;

// Attribute values of the script form: the default when absent; given, when
// asked for, tells whether the attribute was there.
float ReadFloatAttribute(const IXMLNode& element, const char* name, float fallback, bool* given = nullptr);
int32_t ReadIntAttribute(const IXMLNode& element, const char* name, int32_t fallback, bool* given = nullptr);
bool ReadBoolAttribute(const IXMLNode& element, const char* name, bool fallback, bool* given = nullptr);

// Scripts nest at most this many levels below the root; deeper elements are
// skipped with an error line.
inline constexpr int16_t kMaxSoundScriptDepth = 32;

// The values every node has.
class CContainerContent : public ISoundInstance {
public:
    bool IsPlaying() const override { return m_running; }
    void SetVolume(float volume) override;
    void SetPitch(float pitch) override;
    void SetPan(float pan) override;
    int32_t GetWeight() const override { return m_weight; }
    void SetParentVolume(float volume) override;
    void SetParentPitch(float pitch) override;
    void SetParentPan(float pan) override;
    void SetFadeInTime(float seconds) override;
    void SetFadeOutTime(float seconds) override;
    void SetForcedEndTime(float seconds) override;
    void SetPlayId(int16_t id) override;

    // The common attributes; false without an element.
    bool LoadAttributes(const IXMLNode* element);
    // "Pan", "Pitch", "Volume", "Weight" and "Looped" from the own values.
    void SaveAttributes(IXMLNode& element) const;

    void SetDepth(int16_t depth) { m_depth = depth; }
    int16_t GetDepth() const { return m_depth; }
    int16_t GetPlayId() const { return m_playId; }
    float GetOwnVolume() const { return m_volume; }
    float GetOwnPitch() const { return m_pitch; }
    float GetOwnPan() const { return m_pan; }
    float GetParentVolume() const { return m_parentVolume; }
    float GetParentPitch() const { return m_parentPitch; }
    float GetParentPan() const { return m_parentPan; }
    bool IsLooped() const { return m_looped; }
    void SetLooped(bool looped) { m_looped = looped; }
    float GetFadeInTime() const { return m_fadeInTime; }
    float GetFadeOutTime() const { return m_fadeOutTime; }
    float GetForcedEndTime() const { return m_forcedEndTime; }

    // "I:" and "E:" lines of the sound debug log with the play id and depth.
    void LogInfo(const char* format, ...) const ORVEX_PRINTF_LIKE(2, 3);
    void LogError(const char* format, ...) const ORVEX_PRINTF_LIKE(2, 3);

protected:
    // What the node hands down: the combined values and the times reach
    // every child (or sample file).
    virtual void HandDownVolume(float volume) = 0;
    virtual void HandDownPitch(float pitch) = 0;
    virtual void HandDownPan(float pan) = 0;
    virtual void HandDownFadeInTime(float seconds) = 0;
    virtual void HandDownFadeOutTime(float seconds) = 0;
    virtual void HandDownForcedEndTime(float seconds) = 0;
    virtual void HandDownPlayId(int16_t id) = 0;
    // The values, times, flags, weight and depth of another node (a copy
    // plays nothing and has the play id -1).
    void CopyContent(const CContainerContent& other);

    float m_pitch = 1.0f;
    float m_pan = 0.0f;
    float m_volume = 1.0f;
    float m_parentPitch = 1.0f;
    float m_parentPan = 0.0f;
    float m_parentVolume = 1.0f;
    float m_fadeInTime = 0.0f;
    float m_fadeOutTime = 0.0f;
    float m_forcedEndTime = 2.0f;
    bool m_looped = false;
    bool m_running = false;
    bool m_fadeInGiven = false;
    bool m_fadeOutGiven = false;
    bool m_forcedEndGiven = false;
    int32_t m_weight = 1;
    int16_t m_depth = 0;
    int16_t m_playId = -1;
};

// A queued step of a container's cycle.
class CSoundAction {
public:
    virtual ~CSoundAction() = default;
    // True while the step still runs.
    virtual bool Update(float seconds) = 0;
};

// Plays the container's children the first time it runs and lasts while
// any of them plays.
class CSoundActionPlay final : public CSoundAction {
public:
    explicit CSoundActionPlay(CSoundContainer& container) : m_container(container) {}
    bool Update(float seconds) override;

private:
    CSoundContainer& m_container;
    bool m_started = false;
};

class CSoundActionWait final : public CSoundAction {
public:
    explicit CSoundActionWait(float seconds) : m_secondsLeft(seconds) {}
    bool Update(float seconds) override;
    float GetSecondsLeft() const { return m_secondsLeft; }

private:
    float m_secondsLeft;
};

class CSoundContainer : public CContainerContent {
public:
    uint32_t GetChildCount() const override { return static_cast<uint32_t>(m_children.size()); }
    std::shared_ptr<ISoundInstance> GetChild(uint32_t index) const override;
    const char* GetClassName() const override { return "CSoundContainer"; }
    void Play() override;
    void Stop() override;
    void ForceEnd() override;
    void CollectSounds(std::vector<std::shared_ptr<ISoundLow>>& sounds) override;
    void CollectFileNames(std::vector<std::string>& names) const override;
    void Update(float seconds) override;
    void LoadData() override;
    void UnloadData() override;
    std::shared_ptr<ISoundInstance> Clone(bool share) const override;
    bool Load(const std::shared_ptr<IXMLNode>& element) override;
    bool Save(const std::shared_ptr<IXMLNode>& element) const override;
    void StopLooping() override;
    void SetPaused(bool paused) override;
    void SetMasterVolume(float volume) override;

    virtual void SetInstancePaused(bool paused) {}
    // Starts a new cycle when looped.
    virtual void OnQueueEmpty();
    // What a play step plays.
    virtual void ExecutePlay();
    // Updates every child and answers whether any plays.
    virtual bool UpdateChildren(float seconds);

    void AppendChild(const std::shared_ptr<ISoundInstance>& child) { m_children.push_back(child); }
    void SetDelay(float minimum, float maximum);
    void SetWaitAfter(float minimum, float maximum);
    float GetDelayMin() const { return m_delayMin; }
    float GetDelayMax() const { return m_delayMax; }
    float GetWaitAfterMin() const { return m_waitAfterMin; }
    float GetWaitAfterMax() const { return m_waitAfterMax; }
    // The steps queued, front first (for checks).
    const std::vector<std::shared_ptr<CSoundAction>>& GetQueue() const { return m_queue; }

protected:
    void HandDownVolume(float volume) override;
    void HandDownPitch(float pitch) override;
    void HandDownPan(float pan) override;
    void HandDownFadeInTime(float seconds) override;
    void HandDownFadeOutTime(float seconds) override;
    void HandDownForcedEndTime(float seconds) override;
    void HandDownPlayId(int16_t id) override;

    // Clears the queue and queues the delay, the play step and the wait
    // after it; false (nothing done) while running.
    bool StartCycle();
    // A wait drawn between the bounds.
    static float Draw(float minimum, float maximum);
    // The bounds, children (copied with the flag) and content of the other.
    void CopyContainer(const CSoundContainer& other, bool share);
    // The container reader, the root's included.
    bool LoadContainer(const IXMLNode& element);

    float m_delayMin = 0.0f;
    float m_delayMax = 0.0f;
    float m_waitAfterMin = 0.0f;
    float m_waitAfterMax = 0.0f;
    std::vector<std::shared_ptr<CSoundAction>> m_queue;
    std::vector<std::shared_ptr<ISoundInstance>> m_children;
};

class CRandomContainer final : public CSoundContainer {
public:
    const char* GetClassName() const override { return "CRandomContainer"; }
    std::shared_ptr<ISoundInstance> Clone(bool share) const override;
    // One child chosen by weight (negative weights count as 0); nothing
    // when the weights add up to 0.
    void ExecutePlay() override;
};

class CSequenceContainer final : public CSoundContainer {
public:
    const char* GetClassName() const override { return "CSequenceContainer"; }
    // The cycle: the delay, then for each child a play step and its wait.
    void Play() override;
    std::shared_ptr<ISoundInstance> Clone(bool share) const override;
    // The next child.
    void ExecutePlay() override;

private:
    uint32_t m_nextIndex = 0;
};

class CSoundInstance final : public CSoundContainer {
public:
    CSoundInstance();
    ~CSoundInstance() override;

    const char* GetClassName() const override { return "CSoundInstance"; }
    void Play() override;
    void Update(float seconds) override;
    std::shared_ptr<ISoundInstance> Clone(bool share) const override;
    bool Load(const std::shared_ptr<IXMLNode>& element) override;
    bool Save(const std::shared_ptr<IXMLNode>& element) const override;
    // True pauses at once; false resumes only when the instance is not
    // paused by itself.
    void SetPaused(bool paused) override;
    void SetMasterVolume(float volume) override;
    // Taken only by an ambient script.
    void SetAmbientVolume(float volume) override;
    // The instance's own pause: its queue stands still meanwhile.
    void SetInstancePaused(bool paused) override;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The prototype and its live copies.
    int32_t GetLiveCount() const { return *m_liveCount; }
    bool IsAmbient() const { return m_ambient; }
    bool IsInstancePaused() const { return m_instancePaused; }

private:
    void HandDownMasterVolume();

    std::shared_ptr<int32_t> m_liveCount;
    std::string m_name;
    bool m_instancePaused = false;
    bool m_ambient = false;
    float m_masterVolume = 1.0f;
    float m_ambientVolume = 1.0f;
};

class CSample final : public CContainerContent {
public:
    const char* GetClassName() const override { return "CSample"; }
    // The first sample file only.
    void Play() override;
    void Stop() override;
    void ForceEnd() override;
    // Whether any file is active.
    bool IsPlaying() const override;
    void CollectSounds(std::vector<std::shared_ptr<ISoundLow>>& sounds) override;
    void CollectFileNames(std::vector<std::string>& names) const override;
    void Update(float seconds) override;
    void LoadData() override;
    void UnloadData() override;
    std::shared_ptr<ISoundInstance> Clone(bool share) const override;
    bool Load(const std::shared_ptr<IXMLNode>& element) override;
    bool Save(const std::shared_ptr<IXMLNode>& element) const override;
    void StopLooping() override;
    void SetPaused(bool paused) override;
    void SetMasterVolume(float volume) override;

    void AppendFile(const std::shared_ptr<CSampleFile>& file) { m_files.push_back(file); }
    const std::vector<std::shared_ptr<CSampleFile>>& GetFiles() const { return m_files; }

protected:
    void HandDownVolume(float volume) override;
    void HandDownPitch(float pitch) override;
    void HandDownPan(float pan) override;
    void HandDownFadeInTime(float seconds) override;
    void HandDownFadeOutTime(float seconds) override;
    void HandDownForcedEndTime(float seconds) override;
    void HandDownPlayId(int16_t id) override;

private:
    std::vector<std::shared_ptr<CSampleFile>> m_files;
};

} // namespace Orvex
