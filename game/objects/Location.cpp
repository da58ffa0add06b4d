/*
 * Ties sound and music to the time the player spends in a location. OnEnter saves the current
 * volumes, applies the location's own and then starts playlist and ambients; OnLeave puts the
 * saved values back and stops them, so the two must run as a pair. The ambient sounds are looked
 * up afresh from the object's list on each start or stop, while the playlist is a weak link that
 * SwapPlaylist can replace at run time.
 */
#include "game/objects/Location.h"

#include "audio/IMusicManager.h"
#include "audio/ISoundManager.h"
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "game/objects/AmbientSound.h"
#include "game/project/Project.h"
#include "game/project/ProjectMusic.h"
#include "scene/hierarchy/Hierarchy.h"

namespace Orvex {

namespace LocationFile {
namespace {

std::shared_ptr<ISoundManager> SoundManager() {
    CLorq* root = GetEngineRoot();
    return root ? root->GetSoundManager() : nullptr;
}

std::shared_ptr<IMusicManager> MusicManager() {
    CLorq* root = GetEngineRoot();
    return root ? root->GetMusicManager() : nullptr;
}

} // namespace
} // namespace LocationFile

ORVEX_REGISTER_CLASS(CLocation, 0) {
    using C = CLocation;
    b.Field("Ambient Sounds Volume", &C::m_ambientSoundsVolume);
    b.Field("Music Volume", &C::m_musicVolume);
    b.Field("Location Playlist", &C::m_playlist).Group("Music");
    b.Field("Replace Immediately", &C::m_replaceImmediately).Group("Music");
    b.Field("Force New Track", &C::m_forceNewTrack).Group("Music");
    b.EditorEvent("", C::kAmbientSoundsList).Flags(FIELDFLAG_READ_ONLY | FIELDFLAG_EDITOR_0x20);
    b.ConditionList("", C::kPlaylistConditionList);
    b.Field("All conditions must be true", &C::m_allConditions);
}

CLocation::CLocation() = default;

CLocation::~CLocation() = default;

std::shared_ptr<CProject_MusicPlaylist> CLocation::GetPlaylist() const { return m_playlist.lock(); }

void CLocation::OnEnter() {
    if (std::shared_ptr<ISoundManager> sounds = LocationFile::SoundManager()) {
        // Takes the fade target, not the momentary level: entered halfway through a fade from 1.0
        // to 0.4, the location saves 0.4.
        m_savedSoundVolume = sounds->GetAmbientVolumeTarget();
        // Zero means "leave the volume alone", so it cannot be used to ask for silence. The same
        // holds for the music volume below.
        if (m_ambientSoundsVolume != 0.0f)
            sounds->FadeVolume(m_ambientSoundsVolume, kVolumeFadeSeconds);
    }
    if (std::shared_ptr<IMusicManager> music = LocationFile::MusicManager()) {
        m_savedMusicVolume = music->GetVolumeMultiplier();
        if (m_musicVolume != 0.0f)
            music->SetVolumeMultiplier(m_musicVolume);
    }
    CLogicObject::OnEnter();
    StartMusicAndAmbients();
}

void CLocation::OnLeave() {
    // Runs even when entering changed nothing, so a volume set by other code during the stay is
    // overwritten with the saved one.
    if (std::shared_ptr<ISoundManager> sounds = LocationFile::SoundManager())
        sounds->FadeVolume(m_savedSoundVolume, kVolumeFadeSeconds);
    if (std::shared_ptr<IMusicManager> music = LocationFile::MusicManager())
        music->SetVolumeMultiplier(m_savedMusicVolume);
    CLogicObject::OnLeave();
    StopMusicAndAmbients();
}

void CLocation::ApplyNewObjectDefaults() {
    // Compares the exact class name, since a cast would also match subclasses.
    if (GetClassName() == "CLocation")
        SetNoInput(true);
}

void CLocation::StartMusicAndAmbients() {
    std::shared_ptr<CProject_MusicPlaylist> playlist = GetPlaylist();
    std::shared_ptr<IMusicManager> music = LocationFile::MusicManager();
    // The conditions are evaluated last, only with a playlist and a manager at hand; the ambients
    // below start whatever the outcome.
    if (playlist && music && EvaluateConditions(kPlaylistConditionList, m_allConditions)) {
        music->SetPlaylist(playlist, m_replaceImmediately, m_forceNewTrack);
        music->Play();
    }
    StartAmbients();
}

void CLocation::StopMusicAndAmbients() {
    StopAmbients(false);
    if (std::shared_ptr<IMusicManager> music = LocationFile::MusicManager())
        music->OnLocationLeave();
}

bool CLocation::GetAmbientSounds(std::vector<std::shared_ptr<CAmbientSound>>& sounds) {
    // Appends without clearing the vector, so the result is only meaningful when the caller passes
    // an empty one. Listed objects of other classes are skipped.
    for (const auto& entry : CollectNamedObjects(*this, kAmbientSoundsList))
        if (std::shared_ptr<CAmbientSound> sound = SceneCast<CAmbientSound>(entry))
            sounds.push_back(std::move(sound));
    return !sounds.empty();
}

void CLocation::StartAmbients() {
    std::vector<std::shared_ptr<CAmbientSound>> sounds;
    GetAmbientSounds(sounds);
    for (const auto& sound : sounds)
        sound->Start();
}

void CLocation::StopAmbients(bool remove) {
    std::vector<std::shared_ptr<CAmbientSound>> sounds;
    // Collected before the loop, so deleting objects from the hierarchy does not disturb the walk.
    GetAmbientSounds(sounds);
    std::shared_ptr<CHierarchy> hierarchy = remove ? std::dynamic_pointer_cast<CHierarchy>(GetHierarchy()) : nullptr;
    for (const auto& sound : sounds) {
        if (!remove)
            sound->Stop();
        else if (hierarchy)
            hierarchy->DeleteObjectById(sound->GetId());
    }
}

void CLocation::SwapPlaylist(const std::shared_ptr<IHierarchyObject>& object, bool playNow, bool replaceImmediately) {
    std::shared_ptr<CProject_MusicPlaylist> playlist = SceneCast<CProject_MusicPlaylist>(object);
    // Stored before the checks below, so a swap that plays nothing now still takes effect at the
    // next enter.
    m_playlist = playlist;
    std::shared_ptr<IMusicManager> music = LocationFile::MusicManager();
    if (!playlist || !music || !playNow)
        return;
    std::shared_ptr<CProject> project = GetProject();
    std::shared_ptr<IHierarchy> own = GetHierarchy();
    if (!project || !own || project->GetCurrentHierarchy().get() != own.get())
        return;
    // The caller's flags replace the location's own two fields here, and the playlist conditions
    // are not consulted; playNow is true at this point, so a new track is forced.
    music->SetPlaylist(playlist, replaceImmediately, playNow);
    music->Play();
}

} // namespace Orvex
