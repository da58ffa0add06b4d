/*
 * Plays one sound on request and remembers the instance weakly, so repeated calls to Start do not
 * stack copies. Start checks the conditions, then whether the sound still plays, and only then
 * asks the sound manager; Stop and detaching end it.
 */
#include "game/objects/AmbientSound.h"

#include "audio/ISoundInstance.h"
#include "audio/ISoundManager.h"
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "game/objects/MechanicsSound.h"
#include "game/project/Project.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CAmbientSound, 0) {
    using C = CAmbientSound;
    b.Field("Sound", &C::m_sound).Flags(FIELDFLAG_FILE_NAME).Filter(SoundFileFilter());
    b.Field("Pan", &C::m_pan);
    b.Field("Pitch", &C::m_pitch);
    b.Field("Volume", &C::m_volume);
    b.Flag("All conditions must be true", &C::m_customWord, C::kAllConditionsBit)
        .Desc("Indicates that all of the conditions must be true to fire the action.");
    b.ConditionList("", C::kConditionsList);
}

// The bit is added to the word already there, so new objects require all conditions while other
// flags survive.
CAmbientSound::CAmbientSound() { SetCustomWord(GetCustomWord() | kAllConditionsBit); }

bool CAmbientSound::Start() {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<ISoundManager> sounds = root ? root->GetSoundManager() : nullptr;
    // Conditions come first, so a call whose conditions fail returns false even while the sound is
    // playing, and does not stop it.
    if (!sounds || !EvaluateConditions(kConditionsList, AllConditionsMustHold()))
        return false;
    std::shared_ptr<ISoundInstance> playing = m_playing.lock();
    if (playing && playing->IsPlaying())
        return true;
    std::shared_ptr<CProject> project = GetProject();
    // Nothing is started here, so a later Start after fast-forwarding can still play the sound.
    if (project && project->IsFastForwarding())
        return true;
    playing = sounds->PlaySound(m_sound).lock();
    m_playing = playing;
    if (!playing)
        return false;
    playing->SetVolume(m_volume);
    playing->SetPitch(m_pitch);
    playing->SetPan(m_pan);
    return true;
}

bool CAmbientSound::Stop() {
    std::shared_ptr<ISoundInstance> playing = m_playing.lock();
    if (!playing)
        return false;
    playing->Stop();
    m_playing.reset();
    return true;
}

void CAmbientSound::DetachFromHierarchy() {
    Stop();
    CHierarchyObject::DetachFromHierarchy();
}

} // namespace Orvex
