/*
 * Publishes one settings object through an atomic slot: creation in a hierarchy stores it,
 * detaching clears it, and the static getters read it from any thread without keeping it alive
 * between calls.
 */
#include "game/inventory/ItemLogicSettings.h"

#include "core/rtti/ClassRegistration.h"

#include <atomic>

namespace Orvex {

namespace ItemLogicSettingsFile {
namespace {
// Set when the settings are made, on whichever thread loads them.
std::atomic<std::weak_ptr<CItemLogicSettings>>& Current() {
    static std::atomic<std::weak_ptr<CItemLogicSettings>> current;
    return current;
}
} // namespace
} // namespace ItemLogicSettingsFile

ORVEX_REGISTER_CLASS(CItemLogicSettings, CLASSFLAG_MARK_FIELDS) {
    b.Field("Drop Item On Wrong Move", &CItemLogicSettings::m_dropItemOnWrongMove)
        .Desc("After the player uses the held item where it does not fit, the inventory drops it.");
}

std::shared_ptr<CItemLogicSettings> CItemLogicSettings::GetInstance() {
    return ItemLogicSettingsFile::Current().load().lock();
}

bool CItemLogicSettings::GetDropItemOnWrongMove() {
    // Holding the shared pointer keeps the object alive while its switch is read.
    std::shared_ptr<CItemLogicSettings> settings = GetInstance();
    return settings && settings->m_dropItemOnWrongMove;
}

void CItemLogicSettings::OnCreatedInHierarchy(bool loadedFromFile) {
    CHierarchyObject::OnCreatedInHierarchy(loadedFromFile);
    if (std::shared_ptr<CItemLogicSettings> self = SceneCast<CItemLogicSettings>(GetSelfObject()))
        ItemLogicSettingsFile::Current() = self;
}

void CItemLogicSettings::DetachFromHierarchy() {
    std::weak_ptr<CItemLogicSettings> current = ItemLogicSettingsFile::Current().load();
    // The exchange succeeds only if the slot still holds the value loaded above. Should another
    // thread publish newer settings in between, it fails and those stay current.
    if (current.lock().get() == this)
        ItemLogicSettingsFile::Current().compare_exchange_strong(current, {});
    CHierarchyObject::DetachFromHierarchy();
}

} // namespace Orvex
