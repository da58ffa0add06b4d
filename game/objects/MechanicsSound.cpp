/*
 * Plays the project's named mechanics sounds and keeps the list that holds them. The project part
 * finds an entry by name and leaves playback to it; the entry goes through the engine's sound
 * manager and keeps the instance it gets. Editor code can have missing entries created, and an
 * attaching part may register itself as the process-wide current one.
 */
#include "game/objects/MechanicsSound.h"

#include "audio/ISoundInstance.h"
#include "audio/ISoundManager.h"
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "game/objects/ProjectMechanicsSounds.h"
#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

const char* SoundFileFilter() { return "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)"; }

ORVEX_REGISTER_CLASS(CMechanicsSound, 0) {
    b.Field("Sound File", &CMechanicsSound::m_soundFile).Flags(FIELDFLAG_FILE_NAME).Filter(SoundFileFilter());
}

bool CMechanicsSound::Play() {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<ISoundManager> sounds = root ? root->GetSoundManager() : nullptr;
    if (!sounds)
        return false;
    // If the manager answers with an expired instance, m_sound becomes empty and the next play
    // starts from the file again.
    m_sound = (m_sound ? sounds->PlayInstance(m_sound) : sounds->PlaySound(m_soundFile)).lock();
    return m_sound != nullptr;
}

ORVEX_REGISTER_CLASS(CProject_MechanicsSounds, CLASSFLAG_MARK_FIELDS) {
    b.EditorEvent("", CProject_MechanicsSounds::kListName).Flags(FIELDFLAG_READ_ONLY | FIELDFLAG_EDITOR_0x20);
}

bool CProject_MechanicsSounds::PlaySound(const std::string& name) {
    for (const auto& entry : CollectNamedObjects(*this, kListName)) {
        if (entry->GetName() != name)
            continue;
        // An entry with the right name but another class is passed over and the search goes on.
        if (std::shared_ptr<CMechanicsSound> sound = SceneCast<CMechanicsSound>(entry)) {
            sound->Play();
            return true;
        }
    }
    return false;
}

void CProject_MechanicsSounds::EnsureSound(const std::string& name) {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy || name.empty())
        return;
    std::shared_ptr<IHierarchyObject> group = FindChild(kListName);
    if (!group)
        group = hierarchy->CreateNamedObject(kListName, "CGroup", GetSelfObject());
    // An existing child of that name is left as it is, so repeated calls add no duplicates.
    if (group && !group->FindChild(name))
        hierarchy->CreateNamedObject(name, "CMechanicsSound", group);
}

void CProject_MechanicsSounds::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CHierarchyObject::AttachToHierarchy(hierarchy);
    if (!hierarchy)
        return;
    std::weak_ptr<CProject_MechanicsSounds> live = s_current.load();
    // Replaces only the expired reference read above. If another thread registered a part in
    // between, the exchange fails and that part stays current.
    if (live.expired())
        s_current.compare_exchange_strong(live, std::static_pointer_cast<CProject_MechanicsSounds>(GetSelfObject()));
}

} // namespace Orvex
