// CProject: the running game's central object and the root object of the
// project file.
//
// The engine root loads it from the start-up project file; the host hands it
// the host and the window size, calls Start and EnterFirstHierarchy once,
// then Update and Render once per frame, and Shutdown before the input and
// the engine root go.
//
// Start builds the hierarchy table from the entries of the tree (every
// CProject_Hierarchy outside the game contents and the zoom entries, with a
// file name): the start-up entry, the main menus and the templates load at
// once, every other file on one background task. EnterFirstHierarchy enters
// the "StartUp Hierarchy" entry. One Update runs the frame's steps in a
// fixed order; steps whose subsystems have not landed yet (dialogs,
// developer layer) are empty virtual operations here. The game contents
// (CProject_GameContent) load, save and time themselves.
//
// Display (ProjectDisplay.cpp): Start fixes the base resolution (the scene
// size every hierarchy is laid out for), measures the display, gives the
// renderer its sizes and sets the input mapping from window pixels to scene
// pixels; every later change of the window mode, the aspect correction or
// the window's size sets the mapping again.
#pragma once

#include "core/files/CriticalSection.h"
#include "core/rtti/Reference.h"
#include "game/project/IProject.h"
#include "game/project/ProjectGameContent.h"
#include "game/project/ProjectParts.h"
#include "scene/hierarchy/HierarchyRoot.h"
#include "scene/scenarios/IFaderRegistry.h"
#include "scene/scenarios/ISceneProject.h"
#include "scene/scenarios/IHierarchySwitcher.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CCursorObject;
class CDialog;
class CHierarchy;
class CProject_Achievements;
class CProject_TapSettings;
class IAsyncTask;
class IGfxObject2D;
class IHierarchy;
class IOrvexApp;
class IProperty;
struct SEventCallInfo;

// One record of the project's hierarchy table.
struct SProjectHierarchyRecord {
    std::shared_ptr<CProject_Hierarchy> entry;
    std::shared_ptr<CHierarchy> hierarchy;
    std::string fileName;
    std::vector<std::string> loaderList;
    // 1 while the background task still has to load the file.
    uint8_t pendingLoad = 1;
    uint8_t second = 0;
    // Set when the file is to be loaded afresh on the next entry.
    uint8_t reload = 0;
};

// A recorded switch: the switcher that asked (weak) and the entry it leads to.
struct SSwitchRequest {
    std::weak_ptr<IHierarchyObject> requester;
    std::shared_ptr<CProject_Hierarchy> target;
};

class CProject : public CHierarchyRoot,
                 public IProject,
                 public ISwitcherProject,
                 public IFaderRegistry,
                 public ISceneProject {
    ORVEX_CLASS(CProject, CHierarchyRoot)
public:
    // The base resolutions "Native Resolution" picks from (rows 0 to 2).
    static constexpr int32_t kBaseWidths[3] = {1024, 1280, 1366};
    static constexpr int32_t kBaseHeight = 768;
    // Displays wider than this (width / height in single precision) are wide.
    static constexpr float kFourThirds = 1.3333334f;
    // The input mapping keeps the pointer this many scene pixels inside the
    // right and bottom edges of a full-screen picture.
    static constexpr float kPointerEdgeMargin = 6.0f;
    // Seconds of scaled game time after an entry before the frame capture.
    static constexpr float kRenderToBitmapDelay = 2.0f;

    // Kind codes of GetCurrentKind.
    enum EEntryKind : int32_t {
        KIND_LOCATION = 0,
        KIND_HO_GAME = 1,
        KIND_CUT_SCENE = 2,
        KIND_MINI_GAME = 3,
        KIND_DIARY = 4,
        KIND_ZOOM = 5,
        KIND_MAIN_MENU = 6,
        KIND_DIALOGS = 7,
        KIND_OTHER = 8,
    };

    CProject();
    ~CProject() override;

    // The process-wide current project (set when a project attaches to its
    // hierarchy); empty when none.
    static std::shared_ptr<CProject> GetCurrent();

    // --- IProject ---------------------------------------------------------------------
    void SetLoadFlag(uint8_t flag) override { m_loadFlag = flag; }
    bool HasGameContent() const override { return m_gameContent != nullptr; }
    // The current game content's "Content Type"; 4 without a current content.
    int32_t GetGameContentType() const override;
    int32_t GetCurrentHierarchyKind() const override { return GetCurrentKind(); }
    bool IsOpenedFromMainMenu() const override { return m_inMainMenu != 0; }
    std::shared_ptr<IHierarchy> FindHierarchyOfEntry(const std::shared_ptr<IHierarchyObject>& entry) override {
        return FindHierarchyEntry(entry);
    }
    bool RequestFastForward(const std::shared_ptr<IHierarchyObject>& requester, bool withResources) override;
    bool FinishGameContent() override;
    // The requester of the running fast-forward; empty when it is gone.
    std::shared_ptr<IHierarchyObject> GetFastForwardRequester() const { return m_fastForwardAction.lock(); }
    bool IsFastForwardingWithResources() const { return m_fastForwardWithResources != 0; }

    // --- scene-object slots --------------------------------------------------------------
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void DetachFromHierarchy() override;
    // The project is never picked.
    bool IsPickable(const vec2& point) override { return false; }
    // Printable characters (1-254, not tab) go to the visible developer console.
    void OnInputChar(uint32_t character) override;
    // Key presses reach the project's command slot.
    void OnInputKeyDown(int32_t key, uint32_t modifiers) override { OnCommand(key); }
    // Taps reach OnTap (ProjectTaps.cpp).
    void OnInputTap(std::shared_ptr<CWidget> widget, const vec2& position) override;

    // --- start-up and frame ---------------------------------------------------------------
    virtual void Start();
    // Enters the "StartUp Hierarchy" entry; the current hierarchy (empty when
    // there is none).
    virtual std::shared_ptr<IHierarchy> EnterFirstHierarchy();
    virtual void Update(double step);
    virtual void Render();
    // The host's pause (false) and resume (true).
    virtual void SetPaused(bool resume);
    // Saves the game state and the global profile when the game quits.
    virtual void SaveOnExit();
    // Tears the running game down (the host calls it before the input and
    // the engine root go).
    virtual void Shutdown(bool final);

    // --- what the scene objects ask ----------------------------------------------------
    bool IsFastForwarding() const override { return m_fastForwardPending != 0; }
    virtual bool IsInMainMenu() const { return m_inMainMenu != 0; }
    // The achievements part; may be empty.
    virtual std::shared_ptr<CProject_Achievements> GetAchievements() const { return m_achievements; }
    virtual void SetHierarchyFlag(uint8_t flag) { m_hierarchyFlag = flag; }
    uint8_t GetHierarchyFlag() const { return m_hierarchyFlag; }

    const std::shared_ptr<CHierarchy>& GetCurrentHierarchy() const { return m_currentHierarchy; }
    const std::shared_ptr<CProject_Hierarchy>& GetCurrentEntry() const { return m_currentEntry; }
    const std::shared_ptr<CProject_GameContent>& GetGameContent() const { return m_gameContent; }
    // The content registered at start-up for a content type 0 to 2; empty
    // for another type or when none was.
    std::shared_ptr<CProject_GameContent> GetEditionContent(int32_t type) const;
    // Unloads the current game content when it is loaded, resets the input
    // state and drops it; nothing otherwise.
    void ReleaseGameContent();

    // --- names, templates and save names (ProjectNames.cpp) --------------------------------
    // The file under which the hierarchy was loaded (the hierarchy table,
    // then the edition contents); "Unknown HO" when nothing holds it.
    std::string GetHOSurveyName(const std::shared_ptr<CHierarchy>& hierarchy) const;
    // The templates hierarchy's object named name + the edition suffix,
    // trying "_Extras", "_CE", "_SE" and "" downwards from the content
    // type's own; empty without a templates hierarchy or a match.
    std::shared_ptr<IHierarchyObject> FindTemplate(const std::string& name, int32_t contentType) const;
    std::shared_ptr<IHierarchyObject> FindTemplateForCurrentContent(const std::string& name) const;
    // The active profile's save name (or its backup form) for a save kind;
    // creates and activates a "developer" profile (the first free name of
    // that stem) when none is active.
    // Empty without a profile manager.
    std::string GetSaveFileName(int32_t kind, bool backup) const;
    bool IsPausedByDialog() const { return m_pausedByDialog != 0; }
    // Sets the hold flag until the next update recomputes it.
    void SetPausedByDialog(bool paused) { m_pausedByDialog = paused ? 1 : 0; }
    const std::string& GetVersionText() const { return m_version; }
    int32_t GetCurrentKind() const;
    bool IsInHiddenObjectScene() const;
    // The table's hierarchy of the entry; for an entry outside the table, the
    // one its game content holds (none yet); empty otherwise.
    std::shared_ptr<CHierarchy> GetHierarchyForEntry(const std::shared_ptr<CProject_Hierarchy>& entry) const;
    static bool IsInsideGameContent(const std::shared_ptr<IHierarchyObject>& node);
    static std::shared_ptr<CProject_GameContent> GetGameContentOf(const std::shared_ptr<IHierarchyObject>& node);
    // "Game name" + "/Survey", "/CE" or "/SE".
    std::string GetProfileFolder() const;
    // Asks for a return to the main menu, taken up by the frames until the
    // switch enters the main menu (waits for the content's save or load
    // task first and closes the open dialogs).
    void ReturnToMainMenu();
    bool IsReturnToMainMenuRequested() const { return m_returnToMainMenu != 0; }

    // Script-callable methods.
    virtual void QueryRenderToBitmap();
    // Bound to the fade-out fader's "OnEnd": the switch runs in the frame's
    // "SwitchMap" firing, once per fade-out.
    void NotifyOnFadeOutEnd();
    // Bound to the in-game menu's "OnHide": drops that connection and the
    // input filter's in-game dialog rules.
    void OnInGameMenuDialogHide(const SEventCallInfo& info);
    // Leaves the current hierarchy and enters the recorded target.
    void DoSwitchMap();

    // --- switching ----------------------------------------------------------------------
    // ISwitcherProject.
    std::shared_ptr<IHierarchy> FindHierarchyEntry(const std::shared_ptr<IHierarchyObject>& entry) override;
    // The tap settings' "Enable Touch Effects On Switchers"; true without
    // tap settings.
    bool AreSwitcherTouchEffectsEnabled() override;
    // The fader's duration in seconds, 0.5 without a fader there.
    float GetTransitionDuration(int kind, int index) override;
    vec2 GetScreenSize() override { return vec2{m_screenWidth, m_screenHeight}; }

    // ISceneProject. A scene is painted at the table row of the project's
    // "Native Resolution" (1280 x 768 for a wide project, whatever the
    // display), and shown in the picture the set-up fixed (1024 x 768 on a
    // display that is not wide): the wide scene then shows its middle.
    vec2 GetBaseResolution() const override;
    // The picture the renderer draws and the pointer is mapped into: the
    // size SetUpDisplay fixed.
    vec2 GetScreenSize() const override { return GetSetUpResolution(); }
    vec2 GetSetUpResolution() const { return vec2{static_cast<float>(m_baseWidth), static_cast<float>(m_baseHeight)}; }
    // "Widescreen Project" set and the display wide.
    bool IsWidescreen() const override;
    bool IsWidescreenProject() const override { return m_widescreen; }
    bool QueryStateFlag() const override { return false; }
    // IFaderRegistry: kind 0 fades in after an entry, kind 1 fades out before
    // leaving; index 0 an ordinary entry, 1 a cut-scene, 2 the main menu. A
    // slot holding another live fader keeps it.
    void RegisterFader(int direction, int type, const std::shared_ptr<CFaderScenario>& fader) override;
    void UnregisterFader(int direction, int type, const CFaderScenario* fader) override;
    std::shared_ptr<CFaderScenario> FindFader(int direction, int type) const override;
    // The fader index of an entry.
    static int TransitionIndexOf(const std::shared_ptr<CProject_Hierarchy>& entry);

    // Visits the registered switchers for a raised "Active"; true when one
    // was accepted into the record. With keepLooking only targets inside a
    // game content are accepted.
    bool PollSwitchRequests(SSwitchRequest& request, bool keepLooking);
    void PlayTransition(int kind, const std::shared_ptr<CProject_Hierarchy>& entry);
    // Sets save requested unless the content is the extras or a fast-forward
    // is pending.
    void RequestSave();
    // Drops the request and asks the host to close its window.
    virtual void ExitGame();
    // A developer jump: the next frame switches to the entry.
    void JumpTo(const std::shared_ptr<CProject_Hierarchy>& entry);
    // Saves the game state; unless skipLeave, first carries out the pending
    // switches without fades (at most as many rounds as the project has
    // entries).
    virtual void SaveGameState(bool skipLeave, bool asyncFlag);
    const std::shared_ptr<CProject_Hierarchy>& GetBackEntry() const { return m_backEntry; }
    bool IsSwitchInProgress() const { return m_switchInProgress != 0; }
    bool IsSaveRequested() const { return m_saveRequested != 0; }
    const std::vector<std::weak_ptr<IHierarchyObject>>& GetRegisteredSwitchers() const { return m_switchers; }
    const SSwitchRequest& GetSwitchRequest() const { return m_request; }
    // Marks the table record of the entry to be loaded afresh on its next entry.
    void MarkForReload(const std::shared_ptr<CProject_Hierarchy>& entry);
    // After a tap that hit nothing: outside hidden-object scenes and in a
    // game content, every ready location switcher shows its touch effect
    // (OnTap calls it only while no tutorial runs).
    void ShowSwitchersOnMissTap();
    // Every ready registered switcher but the given one (may be empty)
    // removes its touch effect.
    void StopOtherHighlights(const std::shared_ptr<IHierarchyObject>& switcher);

    // --- taps (ProjectTaps.cpp) ------------------------------------------------------------
    // Keeps the tap settings unless a live one is kept already.
    void RegisterTapSettings(const std::weak_ptr<CProject_TapSettings>& settings);
    std::shared_ptr<CProject_TapSettings> GetTapSettings() const;
    // A recognised tap: on the object hit (empty for none) at the position
    // in scene pixels. Shows the tap feedback the tap settings ask for,
    // counts the misses in a row and, at "Miss Tap Count In Game" of them,
    // points the player at the location switchers.
    void OnTap(const std::shared_ptr<IHierarchyObject>& hit, const vec2& position);
    // A "TapIndicator" made from the template of that name under the top 2D
    // scene of the current hierarchy, placed at the position and played;
    // false while a dialog holds the game, without a scene or when the
    // template makes no tap indicator.
    bool ShowTapIndicator(const std::string& templateName, const vec2& position);
    // The last child of the current hierarchy's root that is a 2D scene.
    std::shared_ptr<IHierarchyObject> FindTopScene() const;
    int32_t GetMissedTaps() const { return m_missedTaps; }

    // --- zoom scene and HUD ----------------------------------------------------------------
    // The entry's "Custom ZoomScene", else "Common ZoomScene", else the first
    // zoom scene under the current hierarchy's "HUDScene"; without an entry
    // the "Common ZoomScene".
    std::shared_ptr<IHierarchyObject> GetZoomScene(const std::shared_ptr<CProject_Hierarchy>& entry);
    // Hides the current entry's zoom scene (resetting its contents when
    // asked); the current hierarchy's "HUDScene" child.
    std::shared_ptr<IHierarchyObject> LeaveZoomScene(bool resetContents);
    // Moves the content's "HUDScene" under the current hierarchy's root and
    // keeps "TopScene2D" last.
    void MoveHUDIntoCurrentHierarchy(bool createIfMissing, bool restoreShared);
    void RestoreSharedObjects();
    // The content's "HUDScene" object; empty when none is loaded.
    std::shared_ptr<IHierarchyObject> GetHUDScene() const;

    // --- the hierarchy table -------------------------------------------------------------
    const std::map<const CProject_Hierarchy*, SProjectHierarchyRecord>& GetHierarchyTable() const { return m_table; }
    std::shared_ptr<CProject_Hierarchy> GetMainMenuEntry() const { return m_mainMenuEntry.lock(); }
    const std::shared_ptr<CHierarchy>& GetTemplatesHierarchy() const { return m_templates; }
    // Waits for the background loader and lets it go.
    void WaitForLoadingTask();
    bool HasLoadingTask() const { return m_loadingTask != nullptr; }
    void SetSpeed(float speed) { m_speed = speed; }
    float GetSpeed() const { return m_speed; }
    std::shared_ptr<CCursorObject> GetCursorObject() const;
    bool IsSavingDisabled() const { return m_savingDisabled != 0; }
    // The last switch came from a force-new-game switcher, or saving is
    // off: a loading screen's job reads no saved game.
    bool IsNewGameRequested() const { return m_newGame != 0 || m_savingDisabled != 0; }
    bool IsContentOpen() const { return m_contentOpen != 0; }

    // --- what the host asks -----------------------------------------------------------
    virtual void SetHost(IOrvexApp* host) { m_host = host; }
    IOrvexApp* GetHost() const { return m_host; }
    virtual void SetWindowSize(float width, float height);
    virtual void SetScreenSize(float width, float height);
    bool IsCE() const override { return m_isCE; }
    // The "Game name" setting; the object's name when that is empty.
    virtual std::string GetProjectName() const;
    // The host's activation: false pauses the game, true resumes it.
    virtual void SetActive(bool active);

    // --- dialogs, in-game menu and quit (ProjectDialogs.cpp) -----------------------------
    // The hierarchies tell of their dialog stacks: the first dialog opened
    // puts a game into dialog mode (cursor, filter, sounds, held item), the
    // last closed takes it out; switchers inside dialogs take part in
    // switching.
    void OnDialogOpened(bool first) override;
    void OnDialogClosed(bool last) override;
    // The dialogs hierarchy of a content type; the first registration of a
    // type wins. Registered by the start-up loader.
    void RegisterDialogHierarchy(int32_t type, const std::shared_ptr<CHierarchy>& hierarchy);
    std::shared_ptr<CHierarchy> GetDialogHierarchy(int32_t type) const;
    // The first object of the class in the dialogs hierarchy of the current
    // content type (0 without a content), then of the lower types down to 0;
    // empty when none has one.
    std::shared_ptr<IHierarchyObject> GetContentObject(const std::string& className) const override;
    // The content object of the class as a dialog; empty when it is none.
    std::shared_ptr<CDialog> GetDialogByClass(const std::string& className) const;
    std::shared_ptr<IHierarchyObject> GetInGameMenuDialog() const override {
        return GetContentObject(m_inGameMenuClassName);
    }
    // Whether the current entry lets the in-game menu open ("Disable
    // InGameMenu" of a location forbids it).
    bool AllowsInGameMenu() const;
    // Opens the in-game menu over the current hierarchy (at once, or with a
    // fade of 0.125 s), in a game without an open dialog, outside switches
    // and cut-scenes.
    virtual void ShowInGameMenu(bool instant);
    // Steps the open dialogs and closes the top one on Escape or Enter;
    // true while an in-game menu pauses a game.
    bool DialogStep(float step);
    // Developer helpers: enter the current hierarchy again and open the
    // menu; open, draw and close the menu once, then save.
    void ShowInGameMenuAfterReenter();
    void RefreshThroughMenu();
    // Seconds of the fades of dialogs the project opens and closes.
    static constexpr float kDialogFade = 0.125f;

    // --- developer keys, words and cheat jumps (ProjectDeveloper.cpp) --------------------
    // Raised when a console line waits to be run by the next frame.
    void RaiseConsoleCommand() { m_consoleCommand = true; }
    bool IsConsoleCommandPending() const { return m_consoleCommand; }
    // Whether the developer layer is locked for the active profile: its name
    // equals the setting "DEVELOPER_LOCK_NAME" (empty: no profile is locked).
    bool IsDeveloperLocked() const;
    // The words of one console line after the console ran it.
    void RunDeveloperWords(const std::string& line);
    // The first entry whose "Cheat" is the word becomes the jump target: the
    // hierarchy table's entries, then the game contents' tables; false when
    // none matched.
    bool JumpByCheatWord(const std::string& word);
    // The first entry of the tree whose "Cheat", name or full path is the
    // word becomes the "StartUp Hierarchy"; false when none matched.
    virtual bool SelectStartupByWord(const std::string& word);
    // The frame-time chart while it is shown (F6 with the cheat profile).
    const std::shared_ptr<IGfxObject2D>& GetFrameChart() const { return m_frameChart; }
    // The jump target a developer command left; empty when none.
    std::shared_ptr<IHierarchyObject> GetPendingTarget() const { return m_pendingTarget.lock(); }
    static constexpr int32_t kChartSeries = 5;
    static constexpr int32_t kChartSamples = 301;

    // --- fast-forward through hints (ProjectFastForward.cpp) -----------------------------
    // One step of a running fast-forward: the hint system's next action is
    // performed; true while the run goes on.
    bool FastForwardStep();
    int32_t GetFastForwardFailures() const { return m_fastForwardFailures; }

    // --- display mode, base resolution and input mapping (ProjectDisplay.cpp) -----------
    bool IsFullscreen() const override { return m_fullScreen != 0; }
    // A window whose client area has the base size fits the desktop work
    // area (as the last display query found).
    bool IsWindowedModeAvailable() override { return m_windowedAvailable != 0; }
    bool IsAspectCorrectionOn() const override { return m_aspectCorrection != 0; }
    bool IsFullscreenDisabled() const { return m_fullScreenDisabled != 0; }
    bool IsSceneDeformationOverridden() const { return m_overrideSceneDeformation; }
    // 1024; for IsWidescreen 1366 when "Native Resolution" is 2, else 1280.
    int32_t GetLogicalSceneWidth() const;
    // For IsWidescreen the aspect of GetBaseResolution, else 4:3 (the host
    // sizes its window by it).
    virtual float GetPreferredAspect();
    // The table row of the current project's "Native Resolution" (row 0
    // without a project, row 1 for a value outside the table); "Widescreen
    // Project" is not consulted. The size the project set up is the scenes'
    // GetScreenSize() above.
    static void GetBaseResolution(int32_t& width, int32_t& height);
    // Full screen on and the window's aspect differs from the base aspect.
    bool NeedsLetterbox() const override;
    // Windowed: the input source's view size when it has a view; otherwise
    // GetLogicalSceneWidth() x 768.
    vec2 GetViewSize() const;
    // Base resolution, full-screen permission, display query and the
    // renderer's sizes (the first step of Start).
    virtual void SetUpDisplay();
    // The display size (or the renderer's nearest display mode) becomes the
    // window size; windowed mode is available when a base-size window fits.
    void QueryDisplay();
    // Sets the input service's mapping from window to scene pixels.
    void UpdateInputMapping();
    // Brings the display into full screen (true) or a window (false) where
    // allowed; a desktop too small for the window keeps full screen.
    void ApplyFullscreen(bool wanted) override;
    // The renderer's answer; on acceptance the flag follows and the mapping
    // is set again.
    bool ApplyAspectCorrection(bool on) override;
    // Asks the renderer for the mode opposite to the current one; its answer
    // (false without a renderer). The flags stay as they are.
    virtual bool SwitchDisplayMode();
    // After a switch that happened: the full-screen flag flips, the cursor
    // refreshes and the mapping is set again.
    virtual void OnWindowModeChanged(bool changed);
    // Asks the renderer to refresh the frame, only in full screen.
    virtual void RepaintFullscreen();
    // Asks the renderer for a screenshot; true.
    virtual bool TakeScreenshot();
    // The screen size the last display query found.
    int32_t GetDisplayWidth() const { return m_displayWidth; }
    int32_t GetDisplayHeight() const { return m_displayHeight; }

    // --- state --------------------------------------------------------------------------
    bool IsActive() const { return m_active; }
    bool IsStarted() const { return m_started; }
    // The drawing surface's size (the display's until the renderer reports one).
    int32_t GetWindowWidth() const { return m_windowWidth; }
    int32_t GetWindowHeight() const { return m_windowHeight; }
    uint8_t GetLoadFlag() const { return m_loadFlag; }
    // The frame steps the project has run, and their sum.
    uint64_t GetFrameCount() const { return m_frames; }
    double GetRunTime() const { return m_runTime; }
    uint32_t GetRenderToBitmapCount() const { return m_renderToBitmapCount; }
    // Milliseconds of the last frame's update, scene update and render.
    int64_t GetUpdateTime() const { return m_updateTime; }
    int64_t GetSceneUpdateTime() const { return m_sceneUpdateTime; }
    int64_t GetRenderTime() const { return m_renderTime; }
    // What the current hierarchy's render step reported last: 0 its objects'
    // refresh, 1 the renderer's frame, 2 the part of the frame presenting.
    int64_t GetHierarchyRenderTime(int32_t index) const { return index >= 0 && index < 3 ? m_renderTimes[index] : 0; }

    // Settings (the project file's properties).
    reference_ptr<CProject_Hierarchy> m_startupHierarchy;
    reference_ptr<IHierarchyObject> m_commonZoomScene;
    std::string m_surveyUrl;
    std::string m_gameIdCE;
    std::string m_gameIdSE;
    bool m_isCE = true;
    bool m_survey = false;
    bool m_widescreen = false;
    uint32_t m_nativeResolution = 1;
    std::string m_gameName = "UNKNOWN_GAME_NAME";
    std::string m_companyName = "Velhar Quisto";
    std::string m_version = "0.1";
    bool m_overrideSceneDeformation = false;
    int32_t m_defaultCredentials = 0;
    std::string m_inGameMenuClassName = "CInGameMenuDialog";

protected:
    // The aspect-correction and then the full-screen choice the global
    // profile keeps, applied once by Start (nothing without a profile
    // manager).
    virtual void ApplyStoredDisplayChoices();
    // The render step's size follow-up: the renderer's window size (and, in
    // a window, the view the input source reports) set the mapping again
    // when they change.
    void FollowWindowSize();
    // Updates the open dialogs; true while the in-game menu pauses a game
    // (DialogStep).
    virtual bool StepDialogs(float step) { return DialogStep(step); }
    // The developer layer, once per frame (ProjectDeveloper.cpp).
    virtual void HandleDeveloperCommands();
    // The back (132) and menu (133) commands: the top dialog, the cut-scene,
    // the in-game menu, the quit question and the options dialog.
    virtual void OnCommand(int32_t key);
    // The frame's switch detection: pending target, main-menu return or a
    // polled switcher, then the fade-out.
    virtual void DetectSwitch();
    // One fast-forward step (FastForwardStep); true while the run goes on.
    virtual bool StepFastForward() { return FastForwardStep(); }
    // Ends a fast-forward: the flag drops and the current hierarchy gets
    // the resources the run left out.
    void EndFastForward();
    // The developer chart: shown or removed (F6), fed with the last frame's
    // times at the start of each frame.
    void ToggleFrameChart();
    void FeedFrameChart();
    // The console's keys while the developer layer is allowed.
    void HandleConsoleKeys();
    // Loads the game content from its files (the start-up path into a game
    // content).
    virtual void LoadGameContent(const std::shared_ptr<CProject_GameContent>& content);
    // Loads the content (CProject_GameContent::LoadGame), from its saved
    // game when fromSave; the entry the saved game was left in, or empty.
    virtual std::shared_ptr<CProject_Hierarchy> LoadGame(const std::shared_ptr<CProject_GameContent>& content,
                                                         bool fromSave);
    // Writes the content's saved game (CProject_GameContent::SaveGame).
    virtual void SaveGame(const std::shared_ptr<CProject_GameContent>& content, bool asyncFlag);
    // Writes the profile files when the profile manager exists and the
    // hierarchy table is not empty.
    virtual void SaveProfile();
    // What the profile manager has to tell the player (files that could not
    // be written or read) goes to the host's message box; without a host it
    // waits (it is in the log already).
    void ShowPlayerNotices();
    // Gives the profile manager the profile folder's parts and loads the
    // profiles.
    void SetUpProfiles();
    // The achievements part saves the current user's achievements.
    virtual void SaveAchievements();
    // The zoom layer's operations on a zoom scene (IZoomSceneSwitching);
    // nothing for an object that is no zoom scene.
    virtual void ClosePopUpsOnSwitch(const std::shared_ptr<IHierarchyObject>& zoomScene, bool targetHasCustom);
    virtual void ResetZoomContents(const std::shared_ptr<IHierarchyObject>& zoomScene);
    virtual void RefreshZoomContents(const std::shared_ptr<IHierarchyObject>& zoomScene);
    // Waits for the content's save task, else its load task; nothing yet.
    virtual void WaitForContentTasks() {}
    // The current game content closes: a HUD left in a hierarchy outside the
    // content goes, the content is released with its HUD hierarchy.
    virtual void CloseGameContent();
    // The content becomes the current one and counts as open.
    void OpenGameContent(const std::shared_ptr<CProject_GameContent>& content);
    // The start-up task's body: loads every pending record of the table,
    // then collects the entries of every game content in tree order and
    // fills the three content slots.
    void RegisterGameContents();
    // One table record, with an empty hierarchy of its own, per hierarchy
    // entry outside the game contents; loads the start-up, main-menu and
    // template files at once.
    void BuildHierarchyTable();

private:
    // Once the loader has finished (on the main thread): the table's
    // achievements entry becomes the achievements part and gets its
    // hierarchy (ProjectAchievements.cpp).
    void AdoptAchievements();
    void StartLoadingTask();
    void ReleaseFinishedLoadingTask();
    void BindCursorObject();
    void UnbindCursorObject();
    // Collects the current hierarchy's switchers, clearing their "Active".
    void RegisterSwitchers();
    void ForgetSwitchers();
    void SwitchTouchFeedback(bool on);
    // The next frame resets the input state.
    static void RaiseInputReset();
    void AddKeyListener(bool add);
    std::shared_ptr<CHierarchy> OwnHierarchy() const;
    // The wide-display test.
    static bool IsDisplayWide();

    // Run-time state.
    // Switching (ProjectSwitching.cpp).
    void LeaveCurrentHierarchy(int32_t before, int32_t after, bool postEvent);
    void RetargetBackSwitchers();
    void ReloadRecord(SProjectHierarchyRecord& record);
    SProjectHierarchyRecord* FindRecord(const CProject_Hierarchy* entry);
    int CountEntries();

    std::shared_ptr<CProject_Hierarchy> m_currentEntry;
    SSwitchRequest m_request;
    std::weak_ptr<CFaderScenario> m_fadeOutFader;
    std::shared_ptr<CHierarchy> m_currentHierarchy;
    std::vector<std::weak_ptr<IHierarchyObject>> m_switchers;
    // Each switcher's "Active" handle, in m_switchers' order.
    std::vector<std::shared_ptr<IProperty>> m_switcherActive;
    std::map<const CProject_Hierarchy*, SProjectHierarchyRecord> m_table;
    std::array<std::weak_ptr<CProject_GameContent>, 3> m_editionContents;
    std::weak_ptr<CProject_Hierarchy> m_mainMenuEntry;
    uint8_t m_returnToMainMenu = 0;
    std::shared_ptr<CProject_GameContent> m_gameContent;
    std::weak_ptr<CCursorObject> m_cursorObject;
    std::weak_ptr<CHierarchy> m_cursorHierarchy;
    uint8_t m_touchFeedback = 0;
    uint8_t m_hierarchyFlag = 0;
    float m_speed = 1.0f;
    IOrvexApp* m_host = nullptr;
    uint8_t m_windowedAvailable = 0;
    uint8_t m_fullScreenDisabled = 0;
    uint8_t m_fullScreen = 0;
    uint8_t m_aspectCorrection = 0;
    int32_t m_baseWidth = kBaseWidths[0];
    int32_t m_baseHeight = kBaseHeight;
    int32_t m_windowWidth = 0;
    int32_t m_windowHeight = 0;
    int32_t m_displayWidth = 0;
    int32_t m_displayHeight = 0;
    // The input source's view when the mapping was last set (windowed).
    vec2 m_mappedView{0.0f, 0.0f};
    // The wide-display answer SetUpDisplay found.
    bool m_wideDisplay = false;
    bool m_displaySetUp = false;
    float m_screenWidth = 0.0f;
    float m_screenHeight = 0.0f;
    float m_renderToBitmapCountdown = kRenderToBitmapDelay;
    std::shared_ptr<CHierarchy> m_templates;
    std::weak_ptr<IHierarchyObject> m_tapSettings;
    int32_t m_missedTaps = 0;
    uint8_t m_contentOpen = 0;
    uint8_t m_savingDisabled = 0;
    uint8_t m_pausedByDialog = 0;
    std::array<std::array<std::weak_ptr<CFaderScenario>, 3>, 2> m_faders;
    uint8_t m_switchInProgress = 0;
    std::shared_ptr<IAsyncTask> m_loadingTask;
    reference_ptr<IHierarchyObject> m_pendingTarget;
    uint8_t m_fastForwardPending = 0;
    uint8_t m_fastForwardWithResources = 1;
    std::weak_ptr<IHierarchyObject> m_fastForwardAction;
    int32_t m_fastForwardFailures = 0;
    std::shared_ptr<CProject_Hierarchy> m_backEntry;
    uint8_t m_saveRequested = 0;
    // The entry the player was in when the save was requested: the place a
    // failure of that save is told for.
    std::string m_saveRequestPlace;
    uint8_t m_newGame = 0;
    std::shared_ptr<CProject_Achievements> m_achievements;
    uint8_t m_inMainMenu = 0;
    int64_t m_updateTime = 0;
    int64_t m_renderTime = 0;
    int64_t m_sceneUpdateTime = 0;
    int64_t m_renderTimes[3] = {0, 0, 0};
    std::shared_ptr<IGfxObject2D> m_frameChart;
    bool m_consoleCommand = false;
    // Dialogs hierarchies by content type (written by the start-up loader).
    std::map<int32_t, std::shared_ptr<CHierarchy>> m_dialogHierarchies;
    mutable CriticalSection m_dialogLock;

    // Host-side bookkeeping.
    uint8_t m_loadFlag = 0;
    bool m_active = true;
    bool m_started = false;
    bool m_pointerInside = true;
    std::string m_profileFolder;
    uint64_t m_frames = 0;
    int64_t m_lastRenderNs = 0;
    double m_runTime = 0.0;
    uint32_t m_renderToBitmapCount = 0;
};

} // namespace Orvex
