/*
 * Registers the settings nodes and their editable fields with the class system and gives the nodes
 * their behaviour on load and on edit. On load, the tap settings look for a project at the root of
 * their hierarchy and hand themselves to it, while the porting settings push their platform
 * bindings into the porting manager. Attaching also copies the device names into a fixed array. An
 * edit of the porting node or of a single binding ends in the same ApplyPlatformGroups pass, which
 * goes through the whole map again.
 */
#include "game/project/ProjectSettings.h"

#include "core/engine/ILorq.h"
#include "core/engine/IPortingManager.h"
#include "core/rtti/ClassRegistration.h"
#include "scene/hierarchy/IHierarchy.h"
#include "game/project/Project.h"
#include "scene/hierarchy/IHierarchy.h"


namespace Orvex {

ORVEX_REGISTER_CLASS(CProject_Settings, 0) {}

ORVEX_REGISTER_CLASS(CProject_TapSettings, 0) {
    using C = CProject_TapSettings;
    b.Field("Tap In Menu", &C::m_tapInMenu).Desc("Show tap feedback on objects while no game content is current.");
    b.Field("Tap In Game", &C::m_tapInGame).Desc("Show tap feedback on objects while a game content is current.");
    b.Field("Miss Tap In Menu", &C::m_missTapInMenu).Desc("Show feedback for missed taps in the menus.");
    b.Field("Miss Tap In Game", &C::m_missTapInGame).Desc("Show feedback for missed taps in the game.");
    b.Field("Miss Tap In HO", &C::m_missTapInHO).Desc("Show feedback for missed taps in hidden-object scenes.");
    b.Field("Miss Tap Count In Game", &C::m_missTapCountInGame)
        .Desc("Missed taps in a row after which the location switchers are highlighted.");
    b.Field("Enable Touch Effects On Switchers", &C::m_touchEffectsOnSwitchers);
    b.Field("Minimal HOItem size in cm", &C::m_minimalHOItemSize);
}

ORVEX_REGISTER_CLASS(CProject_PortingSettings, 0) {
    // Registered under the same constant that ApplyPlatformGroups collects by, so the two have to
    // change together.
    b.Event("", CProject_PortingSettings::kGroupsMapProperty).Flags(FIELDFLAG_READ_ONLY);
}

ORVEX_REGISTER_CLASS(CPlatformGroupBinding, 0) {
    b.Field("Platform", &CPlatformGroupBinding::m_platform).Desc("The device profile the groups are for.");
    b.Field("Groups", &CPlatformGroupBinding::m_groups).Desc("The resource groups of that device profile.");
}

// --- settings --------------------------------------------------------------------------------

void CProject_Settings::OnCreatedInHierarchy(bool loadedFromFile) {
    CHierarchyObject::OnCreatedInHierarchy(loadedFromFile);
    SetMarked(true);
}

void CProject_Settings::OnLoaded() {
    CHierarchyObject::OnLoaded();
    SetMarked(true);
}

// --- tap settings ----------------------------------------------------------------------------

void CProject_TapSettings::OnLoaded() {
    CHierarchyObject::OnLoaded();
    auto self = std::dynamic_pointer_cast<CProject_TapSettings>(GetSelf());
    std::shared_ptr<IHierarchyObject> root;
    // Only the root of the hierarchy is tested: settings in a tree whose root is no CProject
    // register nowhere.
    if (std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
        root = hierarchy->GetRoot();
    // The project whose own tree holds the node.
    if (auto project = std::dynamic_pointer_cast<CProject>(root); project && self)
        project->RegisterTapSettings(self);
}

// --- porting settings ------------------------------------------------------------------------

void CProject_PortingSettings::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CHierarchyObject::AttachToHierarchy(hierarchy);
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IPortingManager> porting = root ? root->GetPortingManager() : nullptr;
    if (!porting)
        return;
    const std::vector<std::shared_ptr<IDeviceTypeInfo>> devices = porting->GetDevices();
    // Stops at the shorter list: of 14 devices the last three are left out, and with 4 devices the
    // slots from 4 on keep their text. A null device or name gives an empty text, so slot i still
    // stands for device i.
    for (size_t i = 0; i < devices.size() && i < m_profileNames.size(); ++i)
        m_profileNames[i] = devices[i] && devices[i]->GetName() ? devices[i]->GetName() : "";
}

void CProject_PortingSettings::OnLoaded() {
    CHierarchyObject::OnLoaded();
    ApplyPlatformGroups();
}

void CProject_PortingSettings::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CHierarchyObject::OnPropertyChanged(property);
    // The changed property is not looked at; any change of the node hands out the whole map again.
    ApplyPlatformGroups();
}

void CProject_PortingSettings::ApplyPlatformGroups() {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IPortingManager> porting = root ? root->GetPortingManager() : nullptr;
    if (!porting)
        return;
    const std::vector<std::shared_ptr<IDeviceTypeInfo>> devices = porting->GetDevices();
    for (const std::shared_ptr<IHierarchyObject>& item : CollectNamedObjects(*this, kGroupsMapProperty)) {
        auto binding = std::dynamic_pointer_cast<CPlatformGroupBinding>(item);
        if (!binding)
            continue;
        for (const std::shared_ptr<IDeviceTypeInfo>& device : devices) {
            if (device && device->GetName() && binding->m_platform == device->GetName()) {
                porting->SetDeviceGroups(device, binding->m_groups);
                // The first device with the name takes the groups. A later binding for the same
                // platform calls SetDeviceGroups on that device again.
                break;
            }
        }
    }
}

void CPlatformGroupBinding::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CHierarchyObject::OnPropertyChanged(property);
    // The search starts at the parent and stops at the nearest porting settings; a binding outside
    // such a node changes nothing.
    for (std::shared_ptr<IHierarchyObject> at = GetParent(); at; at = at->GetParent()) {
        if (auto settings = std::dynamic_pointer_cast<CProject_PortingSettings>(at)) {
            settings->ApplyPlatformGroups();
            return;
        }
    }
}

} // namespace Orvex
