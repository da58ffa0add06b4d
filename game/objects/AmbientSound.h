// CAmbientSound: a sound a location plays while the player is in it. It
// keeps only a weak reference to the playing instance, so a sound that ended
// by itself is started again by the next Start.
#pragma once

#include "scene/hierarchy/HierarchyObject.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class ISoundInstance;

class CAmbientSound : public CHierarchyObject {
    ORVEX_CLASS(CAmbientSound, CHierarchyObject)
public:
    // "All conditions must be true" in the flags word.
    static constexpr uint32_t kAllConditionsBit = 0x20000000u;
    static constexpr const char* kConditionsList = "Conditions";

    CAmbientSound();

    // False without a sound manager, when "Conditions" do not pass or the
    // sound cannot be had; true when it plays (already, or now) or while the
    // project fast-forwards.
    virtual bool Start();
    // Stops and forgets the playing instance; false when none is alive.
    virtual bool Stop();

    // Stops the sound first.
    void DetachFromHierarchy() override;

    bool AllConditionsMustHold() const { return (GetCustomWord() & kAllConditionsBit) != 0; }
    // The playing instance, or empty.
    std::shared_ptr<ISoundInstance> GetPlayingSound() const { return m_playing.lock(); }

    std::string m_sound;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    float m_pan = 0.0f;

private:
    std::weak_ptr<ISoundInstance> m_playing;
};

} // namespace Orvex
