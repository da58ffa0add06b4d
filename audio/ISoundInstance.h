// The nodes of a playing sound script (SoundScript.h) as the rest of the
// game holds them: ISoundComponent, a node of the tree, and ISoundInstance,
// a node that plays. Game code keeps a playing root (through the sound
// manager's weak reference) and uses IsPlaying, SetVolume, SetPitch and
// SetPan on it; these scale the script's own values. The other operations
// are the tree's own, called down the tree and by the sound manager.
#pragma once

#include "audio/ISfxBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class ISoundInstance;
class IXMLNode;

class ISoundComponent {
public:
    virtual ~ISoundComponent() = default;
    virtual uint32_t GetChildCount() const { return 0; }
    // Empty when the index is out of range.
    virtual std::shared_ptr<ISoundInstance> GetChild(uint32_t index) const { return nullptr; }
    // The element name of the node in a script.
    virtual const char* GetClassName() const { return ""; }
};

class ISoundInstance : public ISoundComponent {
public:
    virtual void Play() {}
    virtual void Stop() {}
    // Ends softly: sample files fade out over their forced-end times and
    // nothing new starts.
    virtual void ForceEnd() { Stop(); }
    virtual bool IsPlaying() const { return false; }
    // The node's own values; they scale what the script gives.
    virtual void SetVolume(float volume) {}
    virtual void SetPitch(float pitch) {}
    virtual void SetPan(float pan) {}
    // Appends the sound object of every sample file below, in order.
    virtual void CollectSounds(std::vector<std::shared_ptr<ISoundLow>>& sounds) {}
    // Appends the file name of every sample file below, in order.
    virtual void CollectFileNames(std::vector<std::string>& names) const {}
    // The chance of the node in a random container.
    virtual int32_t GetWeight() const { return 1; }
    // Advances the node by the seconds of a frame.
    virtual void Update(float seconds) {}
    virtual void LoadData() {}
    virtual void UnloadData() {}
    // A copy of the subtree, not playing; with share its sample files share
    // this tree's loaded sound data.
    virtual std::shared_ptr<ISoundInstance> Clone(bool share) const { return nullptr; }
    // The script element of the node (reading and writing).
    virtual bool Load(const std::shared_ptr<IXMLNode>& element) { return false; }
    virtual bool Save(const std::shared_ptr<IXMLNode>& element) const { return false; }
    // The combined values handed down from above.
    virtual void SetParentVolume(float volume) {}
    virtual void SetParentPitch(float pitch) {}
    virtual void SetParentPan(float pan) {}
    virtual void StopLooping() {}
    virtual void SetPaused(bool paused) {}
    // Inherited unless the node's element gave its own.
    virtual void SetFadeInTime(float seconds) {}
    virtual void SetFadeOutTime(float seconds) {}
    virtual void SetForcedEndTime(float seconds) {}
    // The sound manager's volumes.
    virtual void SetMasterVolume(float volume) {}
    virtual void SetAmbientVolume(float volume) {}
    // The play id of log lines.
    virtual void SetPlayId(int16_t id) {}

    // A helper over CollectSounds, which the lip-sync widget reads: the
    // position in seconds of each collected sound that plays.
    virtual void GetPlayingPositions(std::vector<float>& positions) {
        std::vector<std::shared_ptr<ISoundLow>> sounds;
        CollectSounds(sounds);
        for (const std::shared_ptr<ISoundLow>& sound : sounds)
            if (sound && sound->IsPlaying())
                positions.push_back(sound->GetPosition());
    }
};

} // namespace Orvex
