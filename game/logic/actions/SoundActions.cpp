/*
 * Registers the properties of the sound, music and location actions and runs them by handing their
 * fields to the sound manager, the music manager or a location. Managers are fetched and
 * references resolved when a body runs, so an object that appears later is picked up. The play
 * action keeps a weak handle on the instance it started and uses it to end the sound on leaving or
 * detaching. The unique action builds on that handle: it stops its group's entry, runs the
 * inherited body, then stores the handle in a shared table.
 */
#include "game/logic/actions/SoundActions.h"

#include "audio/IMusicManager.h"
#include "audio/ISoundInstance.h"
#include "audio/ISoundManager.h"
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "game/logic/GameQueries.h"
#include "game/logic/LogicReferences.h"
#include "game/objects/ILocation.h"
#include "game/project/IProject.h"
#include "scene/hierarchy/Hierarchy.h"

#include <algorithm>
#include <map>

namespace Orvex {

namespace SoundActionsFile {
namespace {

const char* const kSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
const char* const kPlaylistClass = "CProject_MusicPlaylist";
// These three names both register the fields and pick the range in OnPropertyChanged, so a rename
// here keeps the two in step.
const char* const kVolumeProperty = "Volume";
const char* const kPitchProperty = "Pitch";
const char* const kPanProperty = "Pan";

std::shared_ptr<ISoundManager> SoundManager() {
    // Without an engine root the result is null, just as without a manager, so callers need a
    // single check.
    CLorq* root = GetEngineRoot();
    return root ? root->GetSoundManager() : nullptr;
}

std::shared_ptr<IMusicManager> MusicManager() {
    CLorq* root = GetEngineRoot();
    return root ? root->GetMusicManager() : nullptr;
}

// The object the reference names when it is a music playlist.
std::shared_ptr<IHierarchyObject> ResolvePlaylist(const base_reference_ptr& reference) {
    std::shared_ptr<IHierarchyObject> object = ResolveObject(reference);
    // The playlist fields accept any hierarchy object, so the class is checked here; an object of
    // another class gives null, like a reference that does not resolve.
    return IsOfClassNamed(object.get(), kPlaylistClass) ? object : nullptr;
}

std::shared_ptr<ILocation> ResolveLocation(const base_reference_ptr& reference) {
    return InterfaceCache<ILocation>().Cast(ResolveObject(reference));
}

// The instance each "Group ID" started last, for the whole run.
std::map<int32_t, std::weak_ptr<ISoundInstance>>& GroupTable() {
    // Weak entries let a finished instance die; its entry then locks to null and there is nothing
    // to stop.
    static std::map<int32_t, std::weak_ptr<ISoundInstance>> table;
    return table;
}

} // namespace
} // namespace SoundActionsFile

using namespace SoundActionsFile;

ORVEX_REGISTER_ACTION(CPlaySoundAction) {
    using C = CPlaySoundAction;
    b.Field("Sound", &C::m_sound).Flags(FIELDFLAG_FILE_NAME).Filter(kSoundFilter);
    b.Field(kVolumeProperty, &C::m_volume);
    b.Field(kPitchProperty, &C::m_pitch);
    b.Field(kPanProperty, &C::m_pan);
}

ORVEX_REGISTER_ACTION(CPlayUniqueSoundAction) { b.Field("Group ID", &CPlayUniqueSoundAction::m_groupId); }

ORVEX_REGISTER_ACTION(CStopSoundAction) {
    b.Field("Sound", &CStopSoundAction::m_sound).Flags(FIELDFLAG_FILE_NAME).Filter(kSoundFilter);
    b.Field("Use Fade", &CStopSoundAction::m_useFade);
}

ORVEX_REGISTER_ACTION(CForcePlaylistAction) {
    b.Field("Playlist", &CForcePlaylistAction::m_playlist);
    b.Field("Stop On Location Leave", &CForcePlaylistAction::m_stopOnLocationLeave);
}

ORVEX_REGISTER_ACTION(CStopSongAction) {}

ORVEX_REGISTER_ACTION(CStopSongForTimeAction) { b.Field("Silence time", &CStopSongForTimeAction::m_silenceTime); }

ORVEX_REGISTER_ACTION(CSetAmbientVolumeAction) {
    b.Field("Volume", &CSetAmbientVolumeAction::m_volume);
    b.Field("Fade Time", &CSetAmbientVolumeAction::m_fadeTime);
}

ORVEX_REGISTER_ACTION(CSetMusicVolumeMultiplerAction) { b.Field("Volume", &CSetMusicVolumeMultiplerAction::m_volume); }

ORVEX_REGISTER_ACTION(CStopLocationAmbientsAction) {
    b.Field("Target", &CStopLocationAmbientsAction::m_target);
    b.Field("Destroy Sounds", &CStopLocationAmbientsAction::m_destroySounds);
}

ORVEX_REGISTER_ACTION(CStartLocationAmbientsAction) { b.Field("Target", &CStartLocationAmbientsAction::m_target); }

ORVEX_REGISTER_ACTION(CSwapLocationPlaylistAction) {
    using C = CSwapLocationPlaylistAction;
    b.Field("Playlist", &C::m_playlist);
    b.Field("Force New Track", &C::m_forceNewTrack);
    b.Field("Replace Immediately", &C::m_replaceImmediately);
}

// --- playing sounds ----------------------------------------------------------------------------

bool CPlaySoundAction::DoAction() {
    // Checked before the silent cases, so a missing manager answers false even during a
    // fast-forward.
    std::shared_ptr<ISoundManager> sounds = SoundManager();
    if (!sounds)
        return false;
    // A scene played forward or skipped to its end stays silent.
    std::shared_ptr<IProject> project = GetProjectOf(*this);
    if (project && project->IsFastForwarding())
        return true;
    std::shared_ptr<CHierarchy> hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if (hierarchy && hierarchy->IsFinishingMotions())
        return true;
    // Locking holds the instance for the three setters below.
    std::shared_ptr<ISoundInstance> sound = sounds->PlaySound(m_sound).lock();
    // Assigned even when null: after a failed start the earlier instance is forgotten and
    // EndLastSound can no longer reach it. The silent returns above leave the handle as it was.
    m_lastSound = sound;
    if (sound) {
        sound->SetVolume(m_volume);
        sound->SetPitch(m_pitch);
        sound->SetPan(m_pan);
    }
    return true;
}

void CPlaySoundAction::EndLastSound() {
    // Runs from both OnLeave and DetachFromHierarchy; the reset makes a second call in a row do
    // nothing.
    if (std::shared_ptr<ISoundInstance> sound = m_lastSound.lock())
        sound->ForceEnd();
    m_lastSound.reset();
}

void CPlaySoundAction::OnLeave() {
    CActionLogic::OnLeave();
    EndLastSound();
}

void CPlaySoundAction::DetachFromHierarchy() {
    CActionLogic::DetachFromHierarchy();
    EndLastSound();
}

// Clamps the member itself, so it relies on the new value being stored already: a "Pitch" of 3
// becomes 2, and 0.1 becomes 0.5. Code that assigns the public fields directly bypasses these
// ranges.
void CPlaySoundAction::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CActionLogic::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string name = property->GetName();
    if (name == kPanProperty)
        m_pan = std::clamp(m_pan, -1.0f, 1.0f);
    else if (name == kPitchProperty)
        m_pitch = std::clamp(m_pitch, 0.5f, 2.0f);
    else if (name == kVolumeProperty)
        m_volume = std::clamp(m_volume, 0.0f, 1.0f);
}

bool CPlayUniqueSoundAction::DoAction() {
    // Indexing creates an empty entry for a group not seen before. The previous instance is
    // stopped before the inherited body runs, so it ends even if that body then stays silent or
    // finds no sound. For example, with two actions sharing group 3, running the second stops the
    // first one's sound and leaves the second's handle in the entry.
    std::weak_ptr<ISoundInstance>& entry = GroupTable()[m_groupId];
    if (std::shared_ptr<ISoundInstance> previous = entry.lock())
        previous->Stop();
    const bool done = CPlaySoundAction::DoAction();
    // Map entries stay where they are while others are added.
    entry = GetLastSound();
    return done;
}

bool CStopSoundAction::DoAction() {
    std::shared_ptr<ISoundManager> sounds = SoundManager();
    if (!sounds)
        return false;
    // The answer tells only that the manager was there, not whether an instance of the sound was
    // playing.
    sounds->StopSound(m_sound, m_useFade);
    return true;
}

bool CSetAmbientVolumeAction::DoAction() {
    std::shared_ptr<ISoundManager> sounds = SoundManager();
    if (!sounds)
        return false;
    sounds->FadeVolume(m_volume, m_fadeTime);
    return true;
}

// --- music ---------------------------------------------------------------------------------------

bool CForcePlaylistAction::DoAction() {
    std::shared_ptr<IMusicManager> music = MusicManager();
    std::shared_ptr<IHierarchyObject> playlist = ResolvePlaylist(m_playlist);
    // Both are needed before anything changes, so a false answer leaves the current music
    // untouched.
    if (!music || !playlist)
        return false;
    // The playlist is handed over first, so that Play is called with it in place.
    music->ForcePlaylist(playlist, m_stopOnLocationLeave);
    music->Play();
    return true;
}

bool CStopSongAction::DoAction() {
    std::shared_ptr<IMusicManager> music = MusicManager();
    if (!music)
        return false;
    music->Stop();
    return true;
}

bool CStopSongForTimeAction::DoAction() {
    std::shared_ptr<IMusicManager> music = MusicManager();
    if (!music)
        return false;
    music->StopForTime(m_silenceTime);
    return true;
}

bool CSetMusicVolumeMultiplerAction::DoAction() {
    std::shared_ptr<IMusicManager> music = MusicManager();
    if (!music)
        return false;
    // Passed on as it stands; no range is applied to the multiplier here.
    music->SetVolumeMultiplier(m_volume);
    return true;
}

// --- locations -----------------------------------------------------------------------------------

bool CStopLocationAmbientsAction::DoAction() {
    std::shared_ptr<ILocation> location = ResolveLocation(m_target);
    if (!location)
        return false;
    location->StopAmbients(m_destroySounds);
    return true;
}

bool CStartLocationAmbientsAction::DoAction() {
    std::shared_ptr<ILocation> location = ResolveLocation(m_target);
    if (!location)
        return false;
    location->StartAmbients();
    return true;
}

bool CSwapLocationPlaylistAction::DoAction() {
    // The manager is only tested for; the swap itself goes through the location.
    if (!MusicManager())
        return false;
    std::shared_ptr<ILocation> location = ResolveLocation(m_location);
    if (!location)
        return true;
    // A playlist that does not resolve is passed on as null and does not stop the swap call.
    location->SwapPlaylist(ResolvePlaylist(m_playlist), m_forceNewTrack, m_replaceImmediately);
    return true;
}

} // namespace Orvex
