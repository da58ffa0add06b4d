// The settings nodes of the project tree: they carry settings rather than
// scenes.
//
// CProject_Settings hides itself in the editor. CProject_TapSettings says
// when taps and misses give visible feedback and after how many misses in a
// row the project points the player at the location switchers; the first
// one loaded registers with its project (CProject::RegisterTapSettings).
// CProject_PortingSettings hands the "Groups" of its CPlatformGroupBinding
// items ("Platform Groups Map") to the porting manager's device profiles.
#pragma once

#include "scene/hierarchy/HierarchyObject.h"

#include <array>
#include <cstdint>
#include <string>

namespace Orvex {

class CProject_Settings : public CHierarchyObject {
    ORVEX_CLASS(CProject_Settings, CHierarchyObject)
public:
    // Both hooks hide the node (the "HIDDEN" attribute).
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
};

class CProject_TapSettings : public CHierarchyObject {
    ORVEX_CLASS(CProject_TapSettings, CHierarchyObject)
public:
    // Registers with the owning project.
    void OnLoaded() override;

    bool m_tapInMenu = false;
    bool m_tapInGame = true;
    bool m_missTapInMenu = false;
    bool m_missTapInGame = true;
    bool m_missTapInHO = true;
    int32_t m_missTapCountInGame = 10;
    bool m_touchEffectsOnSwitchers = true;
    float m_minimalHOItemSize = 1.0f;
};

class CProject_PortingSettings : public CHierarchyObject {
    ORVEX_CLASS(CProject_PortingSettings, CHierarchyObject)
public:
    // As many profile names as the node keeps.
    static constexpr size_t kProfileNameCount = 11;
    static constexpr const char* kGroupsMapProperty = "Platform Groups Map";

    // Copies the porting manager's profile names, in its order, into the
    // node's texts (never more than it has).
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    // Hands every binding's "Groups", in list order, to the device profile
    // its "Platform" names exactly; a platform that names none is skipped.
    void ApplyPlatformGroups();
    const std::array<std::string, kProfileNameCount>& GetProfileNames() const { return m_profileNames; }

private:
    std::array<std::string, kProfileNameCount> m_profileNames;
};

class CPlatformGroupBinding : public CHierarchyObject {
    ORVEX_CLASS(CPlatformGroupBinding, CHierarchyObject)
public:
    // Any edit re-applies the bindings of the nearest porting-settings
    // ancestor.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    std::string m_platform;
    std::string m_groups;
};

} // namespace Orvex
