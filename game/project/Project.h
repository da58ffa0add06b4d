// CProject: the running game's central object and the root object of the
// project file.
//
// This is the least of it that lets the host run: the settings the host
// reads ("is_ce", "Game name", "Widescreen Project", "Native Resolution",
// "StartUp Hierarchy"), the window-size and window-mode answers, and the
// first hierarchy, loaded and entered at start and updated every frame.
// The game's own project replaces it, keeping these operations.
#pragma once

#include "core/rtti/Reference.h"
#include "game/project/IProject.h"
#include "scene/hierarchy/HierarchyRoot.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CHierarchy;
class CProject_Achievements;
class IHierarchy;
class IOrvexApp;

// One hierarchy file of the project.
class CProject_Hierarchy : public CHierarchyObject {
    ORVEX_CLASS(CProject_Hierarchy, CHierarchyObject)
public:
    const std::string& GetFileName() const { return m_fileName; }

    std::string m_fileName;
};

class CProject : public CHierarchyRoot, public IProject {
    ORVEX_CLASS(CProject, CHierarchyRoot)
public:
    // The base resolutions "Native Resolution" picks from.
    static constexpr int32_t kBaseWidths[3] = {1024, 1280, 1366};
    static constexpr int32_t kBaseHeight = 768;

    CProject();
    ~CProject() override;

    // --- IProject ---------------------------------------------------------------------
    void SetLoadFlag(uint8_t flag) override { m_loadFlag = flag; }

    // --- what the scene objects ask ----------------------------------------------------
    // True while a fast-forward is pending.
    virtual bool IsFastForwarding() const { return false; }
    // The achievements part; may be empty.
    virtual std::shared_ptr<CProject_Achievements> GetAchievements() const { return nullptr; }

    // --- what the host asks -----------------------------------------------------------
    virtual void SetHost(IOrvexApp* host) { m_host = host; }
    IOrvexApp* GetHost() const { return m_host; }
    // 4/3, or for a wide-screen project on a wide display the aspect of its
    // wide base resolution.
    virtual float GetPreferredAspect();
    virtual void SetWindowSize(float width, float height);
    virtual bool IsCE() const { return m_isCE; }
    // The "Game name" setting; the object's name when that is empty.
    virtual std::string GetProjectName() const;
    virtual void Start();
    // Loads and enters the "StartUp Hierarchy"; empty when it cannot.
    virtual std::shared_ptr<IHierarchy> EnterFirstHierarchy();
    // Leaves and releases the running hierarchies and the project's own.
    virtual void Shutdown(bool final);
    virtual bool IsFullscreen() const { return m_fullScreen; }
    virtual void Update(double step);
    // Without a renderer to present (and wait for the display), a frame
    // waits out the rest of a 60th of a second.
    virtual void Render();
    virtual void SetActive(bool active) { m_active = active; }
    virtual void ToggleInGameMenu(bool open) {}
    virtual void OnPaint() {}
    virtual bool TakeScreenshot() { return true; }
    // True when the display can hold a window of the game's size.
    virtual bool IsWindowedModeAvailable();
    virtual int32_t GetDisplayWidth();
    virtual int32_t GetDisplayHeight();
    // Without a renderer there is no display mode to change: false.
    virtual bool SwitchDisplayMode() { return false; }
    virtual void OnWindowModeSwitched(bool switched);

    // --- state --------------------------------------------------------------------------
    bool IsActive() const { return m_active; }
    bool IsStarted() const { return m_started; }
    float GetWindowWidth() const { return m_windowWidth; }
    float GetWindowHeight() const { return m_windowHeight; }
    uint8_t GetLoadFlag() const { return m_loadFlag; }
    const std::shared_ptr<CHierarchy>& GetCurrentHierarchy() const { return m_current; }
    // The frame steps the project has run, and their sum.
    uint64_t GetFrameCount() const { return m_frames; }
    double GetRunTime() const { return m_runTime; }

    // Settings.
    reference_ptr<CProject_Hierarchy> m_startupHierarchy;
    bool m_isCE = true;
    bool m_widescreen = false;
    uint32_t m_nativeResolution = 1;
    std::string m_gameName = "UNKNOWN_GAME_NAME";

private:
    // True when the display is wider than 4/3.
    bool IsDisplayWide();
    int32_t BaseWidth();

    IOrvexApp* m_host = nullptr;
    uint8_t m_loadFlag = 0;
    bool m_active = true;
    bool m_started = false;
    bool m_fullScreen = false;
    float m_windowWidth = 0.0f;
    float m_windowHeight = 0.0f;
    std::shared_ptr<CHierarchy> m_current;
    uint64_t m_frames = 0;
    int64_t m_lastRenderNs = 0;
    double m_runTime = 0.0;
};

} // namespace Orvex
