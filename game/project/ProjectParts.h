// The parts of the project tree: the folders, the game contents, the entries
// that name one hierarchy file each (told apart by their exact class name),
// the dashboard hook and the settings nodes.
//
// Every part is an ordinary reflected class created by name while the
// project file loads; each property is written only when it differs from
// the class default.
#pragma once

#include "core/rtti/Reference.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Orvex {

class CProject;
class CProject_GameContent;

// A folder node; "CE_Only" marks everything below it as CE content.
class CProject_Group : public CHierarchyObject {
    ORVEX_CLASS(CProject_Group, CHierarchyObject)
public:
    void SetCEOnly(bool ceOnly) override { m_ceOnly = ceOnly; }
    bool IsCEOnly() const override { return m_ceOnly; }

    bool m_ceOnly = false;
};

// An entry of the project: the logical name of one hierarchy file and the
// switches the running project reads for it.
class CProject_Hierarchy : public CHierarchyObject {
    ORVEX_CLASS(CProject_Hierarchy, CHierarchyObject)
public:
    // Called by the project after it entered the entry's hierarchy.
    virtual void OnEntered(const std::shared_ptr<CProject_GameContent>& content) {}
    // True when switching to this entry counts as switching inside a game.
    virtual bool CountsAsInGame() const { return false; }
    virtual bool UsesOwnResourceGroup() const { return false; }
    virtual bool HasNoResourceGroup() const { return m_noResGroup; }
    virtual bool IsMainMenu() const { return m_isMainMenu; }
    virtual std::string GetFilename() const { return m_fileName; }
    virtual bool IsInGameMenuAllowed() const { return true; }

    void SetCEOnly(bool ceOnly) override { m_ceOnly = ceOnly; }
    bool IsCEOnly() const override { return m_ceOnly; }

    // The root object of the entry's own hierarchy when its class is exactly
    // "CProject"; empty otherwise.
    std::shared_ptr<CProject> GetOwningProject() const;

    std::string m_fileName;
    reference_ptr<IHierarchyObject> m_target;
    reference_ptr<IHierarchyObject> m_customZoomScene;
    std::string m_cheat;
    bool m_forceNoBack = false;
    bool m_isMainMenu = false;
    bool m_noResGroup = false;
    bool m_ceOnly = false;
};

class CProject_Location : public CProject_Hierarchy {
    ORVEX_CLASS(CProject_Location, CProject_Hierarchy)
public:
    // "Disable InGameMenu": bit 16 of the object's flags word.
    static constexpr uint32_t kDisableInGameMenuBit = 0x10000;

    bool IsInGameMenuAllowed() const override { return (m_customWord & kDisableInGameMenuBit) == 0; }
    void SetInGameMenuDisabled(bool disabled) {
        m_customWord = disabled ? (m_customWord | kDisableInGameMenuBit) : (m_customWord & ~kDisableInGameMenuBit);
    }

    reference_ptr<IHierarchyObject> m_zoomRoot;
};

class CProject_HOGame : public CProject_Hierarchy {
    ORVEX_CLASS(CProject_HOGame, CProject_Hierarchy)
};

class CProject_MiniGame : public CProject_Hierarchy {
    ORVEX_CLASS(CProject_MiniGame, CProject_Hierarchy)
};

class CProject_Zoom : public CProject_Hierarchy {
    ORVEX_CLASS(CProject_Zoom, CProject_Hierarchy)
public:
    bool UsesOwnResourceGroup() const override { return m_useOwnResGroup; }

    bool m_useOwnResGroup = false;
};

class CProject_CutScene : public CProject_Hierarchy {
    ORVEX_CLASS(CProject_CutScene, CProject_Hierarchy)
};

// CProject_CutSceneWorkingThread, the loading and saving screen, is in
// ProjectJobs.h.

class CProject_StrategyGuide : public CProject_CutScene {
    ORVEX_CLASS(CProject_StrategyGuide, CProject_CutScene)
public:
    bool CountsAsInGame() const override { return true; }
};

class CProject_CustomMap : public CProject_Hierarchy {
    ORVEX_CLASS(CProject_CustomMap, CProject_Hierarchy)
};

class CProject_Items : public CProject_Hierarchy {
    ORVEX_CLASS(CProject_Items, CProject_Hierarchy)
};

class CProject_Diary : public CProject_Hierarchy {
    ORVEX_CLASS(CProject_Diary, CProject_Hierarchy)
};

class CProject_InGameMenu : public CProject_Hierarchy {
    ORVEX_CLASS(CProject_InGameMenu, CProject_Hierarchy)
};

class CProject_HUD : public CProject_Hierarchy {
    ORVEX_CLASS(CProject_HUD, CProject_Hierarchy)
};

// The dialogs hierarchy of one content type.
class CProject_Dialogs : public CProject_Hierarchy {
    ORVEX_CLASS(CProject_Dialogs, CProject_Hierarchy)
public:
    int32_t GetContentType() const { return m_contentType; }

    int32_t m_contentType = 0;
};

// The hierarchy that holds the object templates.
class CProject_Templates : public CProject_Hierarchy {
    ORVEX_CLASS(CProject_Templates, CProject_Hierarchy)
};

// Hands the platform dashboard service a callback that returns the owning
// project to the main menu: whenever the entry is loaded or created afresh;
// detaching hands the service an empty callback.
class CProject_Dashboard : public CProject_Hierarchy {
    ORVEX_CLASS(CProject_Dashboard, CProject_Hierarchy)
public:
    ~CProject_Dashboard() override;

    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void DetachFromHierarchy() override;

    // The callback last handed to the service (empty when none).
    const std::function<void()>& GetCallback() const { return m_callback; }

private:
    void RegisterCallback();

    std::function<void()> m_callback;
};

// Settings nodes; their members come with the settings they carry.
class CProject_Settings : public CHierarchyObject {
    ORVEX_CLASS(CProject_Settings, CHierarchyObject)
};

class CProject_TapSettings : public CHierarchyObject {
    ORVEX_CLASS(CProject_TapSettings, CHierarchyObject)
};

class CProject_PortingSettings : public CHierarchyObject {
    ORVEX_CLASS(CProject_PortingSettings, CHierarchyObject)
};

class CPlatformGroupBinding : public CHierarchyObject {
    ORVEX_CLASS(CPlatformGroupBinding, CHierarchyObject)
};

} // namespace Orvex
