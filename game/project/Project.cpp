/*
 * Runs one game session from attach to teardown. Start sets up display, input mapping and
 * profiles, then builds a table with one hierarchy per entry outside the game contents; files not
 * wanted at once are loaded by a background task that works on the same table. EnterFirstHierarchy
 * makes the start-up entry current, after which Update steps input, dialogs, sound, switching and
 * the current scene in a fixed order and Render draws the result. The pointer m_loadingTask tells
 * the main thread whether the loader is still to be collected, and switch detection is held back
 * until it is. Shutdown waits for the loader, saves while the table is still filled, and only then
 * unloads and clears it.
 */
#include "game/project/Project.h"

#include "audio/IMusicManager.h"
#include "audio/ISoundManager.h"
#include "core/engine/IConfig.h"
#include "core/engine/Lorq.h"
#include "core/files/IOManager.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "game/project/Console.h"
#include "game/project/ProfileManager.h"
#include "game/project/ProjectAchievements.h"
#include "game/project/ProjectSaves.h"
#include "gui/widgets/IProjectVersion.h"
#include "graphics/IGfxRenderer.h"
#include "input/CursorObject.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "platform/windows/IOrvexApp.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/BaseScene2D.h"

#include <cctype>
#include <chrono>
#include <thread>

namespace Orvex {
namespace ProjectCpp {
namespace {

// The process-wide current project.
std::weak_ptr<CProject> g_current;
// Raised when the host resumes the game (and after every switch): the next
// frame resets the input state.
bool g_inputReset = false;

// The cursor layer of the pointer-area check.
constexpr int32_t kSceneAreaCursorLayer = 18;

// The steady clock does not jump when the system time is set, so differences are usable as
// durations. Its zero point is arbitrary: a single value means nothing as a date.
int64_t NowNs() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Whole milliseconds, cut off rather than rounded: 16,700,000 ns gives 16, and anything under
// 1,000,000 ns gives 0.
int64_t MillisecondsSince(int64_t startNs) { return (NowNs() - startNs) / 1000000; }

// Comparing this name matches one exact class, while the dynamic casts used elsewhere also accept
// derived classes. The two are not interchangeable when an entry class gains a subclass.
const std::string& ClassNameOf(const IHierarchyObject& object) { return object.GetTypeInfo()->GetName(); }

// Empty both without an engine root and when the root's input object is not a CNewInput, so
// callers test the result before use.
std::shared_ptr<CNewInput> InputService() {
    CLorq* root = GetEngineRoot();
    return std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
}

std::shared_ptr<ICursor> CursorService() {
    CLorq* root = GetEngineRoot();
    return root ? root->GetCursor() : nullptr;
}

// Version labels read their project's "Version" and edition through this.
bool AnswerProjectVersion(const CProject& project, SProjectVersion& out) {
    out.version = project.GetVersionText();
    out.ceEdition = project.IsCE();
    return true;
}

// The call is made for its effect: as a namespace-scope initializer it installs the answer
// function during static initialization, without a project having to do it.
const ProjectVersionQuery g_previousVersionQuery = SetProjectVersionQuery(&AnswerProjectVersion);

} // namespace
} // namespace ProjectCpp

// The quoted names are separate from the C++ members. "SwitchMap" and "UpdateWorkingThread" are
// also fired or removed by string in Update and Shutdown, so renaming one here means renaming it
// there too.
ORVEX_REGISTER_CLASS(CProject, 0) {
    using C = CProject;
    b.Field("StartUp Hierarchy", &C::m_startupHierarchy)
        .Desc("Select a hierarchy to load as the first one when the game is launched.");
    b.Field("Common ZoomScene", &C::m_commonZoomScene)
        .Desc("Default zoom scene to be used if a custom one is not set for a location.");
    b.Field("SurveyUrl", &C::m_surveyUrl);
    b.Field("Game ID CE", &C::m_gameIdCE);
    b.Field("Game ID SE", &C::m_gameIdSE);
    b.Field("is_ce", &C::m_isCE);
    b.Field("Survey", &C::m_survey);
    b.Field("Widescreen Project", &C::m_widescreen);
    b.Field("Native Resolution", &C::m_nativeResolution);
    b.Field("Game name", &C::m_gameName);
    b.Field("Company name", &C::m_companyName);
    b.Field("Version", &C::m_version);
    b.Field("Override Scene Deformation", &C::m_overrideSceneDeformation);
    b.Field("Default Credentials", &C::m_defaultCredentials);
    b.Field("In Game Menu Class Name", &C::m_inGameMenuClassName);
    b.Method("QueryRenderToBitmap", &C::QueryRenderToBitmap);
    b.Trigger<void()>("OnFocusLost");
    b.Trigger<void()>("OnShowInGameMenu");
    b.Trigger<void()>("OnLoadingThreadDone");
    b.Trigger<void()>("OnSavingThreadDone");
    b.Trigger<void()>("OnOpenDialog");
    b.Trigger<void()>("SwitchMap");
    b.Trigger<void()>("OnShowDialog");
    b.Trigger<void()>("OnHideDialog");
    b.Method("NotifyOnFadeOutEnd", &C::NotifyOnFadeOutEnd);
    b.Method("OnInGameMenuDialogHide", &C::OnInGameMenuDialogHide);
    b.Method("DoSwitchMap", &C::DoSwitchMap);
    b.Trigger<void()>("UpdateWorkingThread");
}

CProject::CProject() = default;

// The loader's job captures a raw this, which does not keep the project alive. Waiting in the body
// works because members are destroyed only after the body ends. Normally Shutdown has already let
// the task go and nothing is left to wait for.
CProject::~CProject() {
    // A loader still running reads the table: it ends first.
    if (m_loadingTask)
        m_loadingTask->Wait();
}

// The global is weak, so it never prolongs the project's life; the returned pointer does, for as
// long as the caller holds it.
std::shared_ptr<CProject> CProject::GetCurrent() { return ProjectCpp::g_current.lock(); }

// --- attach and detach -----------------------------------------------------------------

void CProject::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CHierarchyRoot::AttachToHierarchy(hierarchy);
    // The project needs a shared pointer to itself to hand out. When the cast gives none, the
    // current project, the hierarchy and the profile manager are all left as they were, and only
    // the saving flag is set.
    auto self = std::dynamic_pointer_cast<CProject>(GetSelf());
    if (self) {
        ProjectCpp::g_current = self;
        SetSceneProject(self);
    }
    // Starting from 0 makes "saving disabled" the outcome when there is no config. A stored value
    // of 1, or anything else but 0, enables saving.
    int useSave = 0;
    CLorq* root = GetEngineRoot();
    if (std::shared_ptr<IConfig> config = root ? root->GetConfig() : nullptr)
        config->GetInt("USE_SAVE", useSave);
    m_savingDisabled = useSave == 0 ? 1 : 0;
    auto own = std::dynamic_pointer_cast<CHierarchy>(hierarchy);
    if (own && self)
        own->SetProject(self);
    // A project opened in an editor hierarchy is not handed to the profile manager, though it
    // still becomes the current project above. A hierarchy that is no CHierarchy counts as not
    // being an editor one.
    if (self && !(own && own->IsEditorHierarchy()))
        if (std::shared_ptr<CProfileManager> profiles = GetProfileManager())
            profiles->SetProject(self);
}

void CProject::SetUpProfiles() {
    std::shared_ptr<CProfileManager> profiles = GetProfileManager();
    if (!profiles)
        return;
    // The folder names go in before LoadProfiles, which works with them. The survey flag outranks
    // the edition: a game named "Foo" with both flags set uses "Foo/Survey", with m_isCE alone
    // "Foo/CE", and with neither "Foo/SE". Changing a flag therefore changes which profiles are
    // found.
    profiles->SetGameFolderName(GetProfileFolder());
    profiles->SetCompanyFolderName(m_companyName);
    profiles->LoadProfiles();
}

void CProject::SaveProfile() {
    // The table is empty before Start has built it and after Shutdown has cleared it, so a save is
    // possible only in between. Shutdown has to call this before it clears the table.
    if (m_table.empty())
        return;
    if (std::shared_ptr<CProfileManager> profiles = GetProfileManager())
        profiles->SaveProfiles();
}

void CProject::ShowPlayerNotices() {
    std::shared_ptr<CProfileManager> profiles = GetProfileManager();
    // Returning before TakeNotices leaves the notices with the manager, so a later call with a
    // host can still show them.
    if (!profiles || !m_host)
        return;
    for (const std::string& text : profiles->TakeNotices())
        m_host->ShowMessage(text);
}

void CProject::DetachFromHierarchy() {
    // Done first, while the project is still attached: AddKeyListener needs GetSelf to name the
    // listener it removes.
    AddKeyListener(false);
    CHierarchyRoot::DetachFromHierarchy();
}

// The range test has to stand before std::isprint, which is defined only for values that fit an
// unsigned char (and EOF); a code such as 300 must be turned away first. What counts as printable
// above 126 depends on the C locale.
void CProject::OnInputChar(uint32_t character) {
    // The developer console's line takes the printable characters while it
    // shows, except the character of its own key.
    if (character < 1 || character > 254 || character == '\t' || !std::isprint(static_cast<int>(character)) ||
        character == '`')
        return;
    std::shared_ptr<CConsole> console = CConsole::GetInstance();
    if (!console->IsVisible())
        return;
    // Each accepted character adds exactly one byte, so codes from 128 up are stored as single
    // bytes and not as UTF-8 sequences.
    console->SetText(console->GetText() + static_cast<char>(character));
}

// Start adds the listener and DetachFromHierarchy removes it. Without an input service or its
// widgets manager both calls quietly do nothing.
void CProject::AddKeyListener(bool add) {
    std::shared_ptr<CNewInput> input = ProjectCpp::InputService();
    std::shared_ptr<CWidgetsInputManager> manager = input ? input->GetWidgetsInputManager() : nullptr;
    auto self = std::dynamic_pointer_cast<CHierarchyObject>(GetSelf());
    if (!manager || !self)
        return;
    if (add)
        manager->AddListener(self, {});
    else
        manager->RemoveListener(self);
}

std::shared_ptr<CHierarchy> CProject::OwnHierarchy() const {
    return std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
}

// --- start-up ----------------------------------------------------------------------------

std::string CProject::GetProfileFolder() const { return m_gameName + (m_survey ? "/Survey" : m_isCE ? "/CE" : "/SE"); }

// The order carries dependencies. SetUpDisplay fixes the scene size the input mapping targets; the
// stored display choices come from the profiles, so those load first; and the table must be
// complete before the loading task starts, because its job iterates the same map.
void CProject::Start() {
    SetUpDisplay();
    UpdateInputMapping();
    m_profileFolder = GetProfileFolder();
    SetUpProfiles();
    ApplyStoredDisplayChoices();
    BuildHierarchyTable();
    StartLoadingTask();
    AddKeyListener(true);
    m_started = true;
}

// Walks the project's tree once and makes a record for each qualifying entry. It runs on the
// calling thread, so the files loaded here are ready when it returns; the rest stay marked
// pendingLoad for RegisterGameContents.
void CProject::BuildHierarchyTable() {
    CLorq* root = GetEngineRoot();
    auto self = std::dynamic_pointer_cast<CProject>(GetSelf());
    if (!root || !self)
        return;
    const std::shared_ptr<CProject_Hierarchy> startup = m_startupHierarchy.lock();
    for (CHierarchyObjectIterator it(self); std::shared_ptr<IHierarchyObject> object = it.Current(); it.Advance()) {
        auto entry = std::dynamic_pointer_cast<CProject_Hierarchy>(object);
        // Zoom entries and entries inside a game content are left out here; GetHierarchyForEntry
        // finds the hierarchies of such entries through the open content instead.
        if (!entry || std::dynamic_pointer_cast<CProject_Zoom>(entry) || entry->GetFilename().empty() ||
            IsInsideGameContent(entry))
            continue;
        auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(root->CreateHierarchy(false));
        if (!hierarchy)
            continue;
        hierarchy->SetProject(self);
        // The key is the entry's raw address. The record's shared pointer to the same entry keeps
        // that address valid for as long as the record exists.
        SProjectHierarchyRecord& record = m_table[entry.get()];
        record.entry = entry;
        record.hierarchy = hierarchy;
        record.fileName = entry->GetFilename();
        record.pendingLoad = 1;

        bool now = entry == startup;
        // A match anywhere in the name counts, so "MainMenu_CE" loads at once. EnterFirstHierarchy
        // relies on this: it activates a hierarchy picked by the same name test without waiting
        // for the loader. The name alone does not make the entry m_mainMenuEntry.
        if (entry->GetName().find("MainMenu") != std::string::npos)
            now = true;
        if (entry->IsMainMenu()) {
            now = true;
            // With several main-menu entries the last one in tree order is kept.
            m_mainMenuEntry = entry;
        }
        if (std::dynamic_pointer_cast<CProject_Templates>(entry)) {
            now = true;
            // Every templates file loads at once, but only the first one whose hierarchy was
            // created becomes the templates hierarchy.
            if (!m_templates)
                m_templates = hierarchy;
        }
        if (now) {
            hierarchy->Load(record.fileName, true);
            record.pendingLoad = 0;
        }
    }
}

void CProject::RegisterGameContents() {
    // This runs on the loader's thread, or inside Start when no task could be started. The map is
    // ordered by entry address, so records are not visited in tree order. Files loaded earlier are
    // skipped, yet their records still take part in the dialog registration below.
    for (auto& [entry, record] : m_table) {
        if (record.pendingLoad) {
            if (record.hierarchy)
                record.hierarchy->Load(record.fileName, true);
            record.pendingLoad = 0;
        }
        // Each content type's dialogs: the first hierarchy of a type serves.
        if (auto dialogs = std::dynamic_pointer_cast<CProject_Dialogs>(record.entry))
            RegisterDialogHierarchy(dialogs->GetContentType(), record.hierarchy);
    }
    auto self = std::dynamic_pointer_cast<CProject>(GetSelf());
    if (!self)
        return;
    for (CHierarchyObjectIterator it(self); std::shared_ptr<IHierarchyObject> object = it.Current(); it.Advance()) {
        // An exact name test, so an object of a class derived from CProject_GameContent is passed
        // over. A match also means the cast below is used without a null test.
        if (ProjectCpp::ClassNameOf(*object) != "CProject_GameContent")
            continue;
        auto content = std::dynamic_pointer_cast<CProject_GameContent>(object);
        content->CollectEntries();
        // A type outside 0 to 2 has no slot: it is found only through its
        // entries.
        const int32_t type = content->GetContentType();
        // When two contents share a type, the later one in tree order takes the slot. The check
        // for negative values comes before the conversion to size_t, which would turn -1 into a
        // huge index.
        if (type >= 0 && type < static_cast<int32_t>(m_editionContents.size()))
            m_editionContents[static_cast<size_t>(type)] = content;
    }
}

std::shared_ptr<CProject_GameContent> CProject::GetEditionContent(int32_t type) const {
    if (type < 0 || type >= static_cast<int32_t>(m_editionContents.size()))
        return nullptr;
    // The slots are weak: a content that has since been destroyed gives an empty pointer, the same
    // answer as a type that was never registered.
    return m_editionContents[static_cast<size_t>(type)].lock();
}

void CProject::StartLoadingTask() {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<IIOManager> io = root ? root->GetIOManager() : nullptr;
    std::shared_ptr<IAsyncTask> task = io ? io->CreateAsyncTask() : nullptr;
    if (task) {
        task->SetJob([this](const std::shared_ptr<IAsyncTask>&) { RegisterGameContents(); }, false);
        // The member is set only after the task has really started. A task that was created but
        // refused to start is dropped, and the work is done on this thread instead.
        if (task->Start(1)) {
            m_loadingTask = std::move(task);
            return;
        }
    }
    // No thread: everything is loaded before Start returns.
    RegisterGameContents();
    // Without a task WaitForLoadingTask returns early and would never adopt the achievements, so
    // it happens here.
    AdoptAchievements();
}

// Calling this again is harmless: the first call empties m_loadingTask, later ones return at once,
// and the achievements are adopted once per started task.
void CProject::WaitForLoadingTask() {
    if (!m_loadingTask)
        return;
    m_loadingTask->Wait();
    m_loadingTask.reset();
    AdoptAchievements();
}

// The frame's polling form of the wait. It joins only a task that reports it has stopped, so a
// frame is not held up by files still loading.
void CProject::ReleaseFinishedLoadingTask() {
    if (m_loadingTask && !m_loadingTask->IsRunning())
        WaitForLoadingTask();
}

// --- the first hierarchy ---------------------------------------------------------------

std::shared_ptr<IHierarchy> CProject::EnterFirstHierarchy() {
    m_renderToBitmapCountdown = kRenderToBitmapDelay;
    std::shared_ptr<CProject_Hierarchy> entry = m_startupHierarchy.lock();
    if (!entry) {
        LogWarning("The project has no start-up hierarchy to enter.");
        return m_currentHierarchy;
    }
    // A start-up entry inside a content needs the loader's result, since the content's entries are
    // collected at the end of that job. Outside a content the start-up file was already loaded by
    // BuildHierarchyTable and no wait is needed.
    if (std::shared_ptr<CProject_GameContent> content = GetGameContentOf(entry)) {
        WaitForLoadingTask();
        OpenGameContent(content);
    } else {
        for (auto& [node, record] : m_table) {
            if (record.entry->GetName().find("MainMenu") == std::string::npos || !record.hierarchy)
                continue;
            // Only the first match with a hierarchy is switched on and off again, and it is not
            // made current.
            record.hierarchy->Activate();
            record.hierarchy->Deactivate();
            break;
        }
    }
    // The entry becomes current before its file is checked. If the hierarchy turns out missing or
    // without a root, m_currentEntry names the new entry while m_currentHierarchy stays what it
    // was.
    m_currentEntry = entry;
    m_inMainMenu = entry->IsMainMenu() ? 1 : 0;
    if (entry->GetFilename().empty())
        return m_currentHierarchy;
    std::shared_ptr<CHierarchy> hierarchy = GetHierarchyForEntry(entry);
    if (!hierarchy || !hierarchy->HasRoot()) {
        LogWarning("The start-up hierarchy %s did not load.", entry->GetFilename().c_str());
        return m_currentHierarchy;
    }
    m_currentHierarchy = hierarchy;
    const std::string& kind = ProjectCpp::ClassNameOf(*entry);
    // Plain entries and cut-scenes take no HUD; other kinds inside a content do. This must follow
    // the assignment of m_currentHierarchy, since the HUD is moved under that hierarchy's root.
    if (kind != "CProject_Hierarchy" && kind != "CProject_CutScene" && IsInsideGameContent(entry))
        MoveHUDIntoCurrentHierarchy(false, true);
    BindCursorObject();
    hierarchy->Activate();
    RegisterSwitchers();
    SwitchTouchFeedback(true);
    hierarchy->Enter();
    CConsole::GetInstance()->SetHierarchy(hierarchy);
    LogInfo("Entered the first hierarchy %s (%s).", entry->GetName().c_str(), entry->GetFilename().c_str());
    return m_currentHierarchy;
}

void CProject::BindCursorObject() {
    std::shared_ptr<CHierarchy> hierarchy = m_currentHierarchy;
    std::shared_ptr<IHierarchyObject> root = hierarchy ? hierarchy->GetRoot() : nullptr;
    std::shared_ptr<IHierarchyObject> scene;
    // Searches the root's direct children from the end, so the last 2D scene wins: with children
    // scene, scene, other it picks index 1. Without a root the index starts at -1 and the loop
    // does not run.
    for (int i = root ? root->GetChildCount() - 1 : -1; i >= 0 && !scene; --i) {
        std::shared_ptr<IHierarchyObject> child = root->GetChild(i);
        if (std::dynamic_pointer_cast<CBaseScene2D>(child))
            scene = child;
    }
    std::shared_ptr<CCursorObject> object;
    if (scene)
        object = std::dynamic_pointer_cast<CCursorObject>(
            hierarchy->CreateNamedObject("CCursorObject", "CCursorObject", scene));
    m_cursorObject = object;
    // The hierarchy is remembered along with the object because m_currentHierarchy may be another
    // one by the time the object has to be deleted.
    m_cursorHierarchy = object ? hierarchy : nullptr;
    if (std::shared_ptr<ICursor> cursor = ProjectCpp::CursorService())
        cursor->SetCursorObject(object);
}

// The cursor lets go of the object before the object is deleted from its hierarchy. If either weak
// pointer has expired there is nothing left to delete, and the members are just cleared.
void CProject::UnbindCursorObject() {
    if (std::shared_ptr<ICursor> cursor = ProjectCpp::CursorService())
        cursor->SetCursorObject(nullptr);
    std::shared_ptr<CCursorObject> object = m_cursorObject.lock();
    std::shared_ptr<CHierarchy> hierarchy = m_cursorHierarchy.lock();
    if (object && hierarchy)
        hierarchy->DeleteObject(object);
    m_cursorObject.reset();
    m_cursorHierarchy.reset();
}

std::shared_ptr<CCursorObject> CProject::GetCursorObject() const { return m_cursorObject.lock(); }

void CProject::SwitchTouchFeedback(bool on) {
    // Touch feedback needs a touch platform; this build has none, so the
    // state stays off.
}

// --- the frame ---------------------------------------------------------------------------

void CProject::QueryRenderToBitmap() { ++m_renderToBitmapCount; }

// Three times are in play: dt is the raw frame time and feeds m_runTime, step is dt scaled by
// m_speed, and sceneStep is step or 0 while a dialog pauses the game. With m_speed 2 and dt 0.016,
// step is 0.032. Choosing the wrong one makes a part run on, or stop, during a pause.
void CProject::Update(double dt) {
    FeedFrameChart();
    const int64_t start = ProjectCpp::NowNs();
    ++m_frames;
    m_runTime += dt;
    const float step = m_speed * static_cast<float>(dt);
    ShowPlayerNotices();
    CLorq* root = GetEngineRoot();
    std::shared_ptr<CNewInput> input = ProjectCpp::InputService();
    std::shared_ptr<ICursor> cursor = ProjectCpp::CursorService();

    // During a fast-forward the reset is put off, not lost: the flag stays raised until a frame
    // outside it finds an input service or clears it without one.
    if (ProjectCpp::g_inputReset && !IsFastForwarding()) {
        if (input)
            input->Reset();
        ProjectCpp::g_inputReset = false;
    }
    if (m_currentHierarchy && input)
        input->Update(m_currentHierarchy);
    if (input) {
        const bool inside = input->GetPositionsTransformer().WasLastInside();
        // Acts only when the pointer crosses the edge of the scene area. m_pointerInside starts
        // true, so a pointer that begins inside triggers nothing. Leaving the area in windowed
        // mode updates the flag but leaves the cursor layer alone.
        if (inside != m_pointerInside) {
            m_pointerInside = inside;
            if (cursor && inside)
                cursor->SetNamedCursor(ProjectCpp::kSceneAreaCursorLayer, std::string());
            else if (cursor && IsFullscreen())
                cursor->SetNamedCursor(ProjectCpp::kSceneAreaCursorLayer, "Default");
        }
    }
    HandleDeveloperCommands();
    // The countdown fires once, on the frame where it reaches zero or less, and then rests until
    // EnterFirstHierarchy sets it again. From 2.0 with steps of 0.5 that is the fourth frame.
    if (m_renderToBitmapCountdown > 0.0f) {
        m_renderToBitmapCountdown -= step;
        if (m_renderToBitmapCountdown <= 0.0f)
            QueryRenderToBitmap();
    }
    std::shared_ptr<CHierarchy> own = OwnHierarchy();
    // The project's own hierarchy gets the unpaused step, so it keeps running while a dialog holds
    // the scene.
    if (own)
        own->Update(step);
    // Recomputed each frame, which overwrites whatever SetPausedByDialog stored. A fast-forward
    // skips the dialogs altogether and so cannot be paused by them.
    m_pausedByDialog = IsFastForwarding() ? 0 : (StepDialogs(step) ? 1 : 0);
    const float sceneStep = m_pausedByDialog ? 0.0f : step;
    FireTrigger("UpdateWorkingThread");
    if (!own || !own->IsEditorHierarchy()) {
        // Sounds stop with the scene, while the music below gets the unpaused step and plays on
        // through a pause.
        if (std::shared_ptr<ISoundManager> sound = root ? root->GetSoundManager() : nullptr)
            sound->Update(sceneStep);
        if (std::shared_ptr<IMusicManager> music = root ? root->GetMusicManager() : nullptr)
            music->Update(step);
    }
    // Collecting the loader before the test below lets switching begin in the same frame the
    // loader is found finished. Until then no switch is looked for, as the target's file may still
    // be loading.
    ReleaseFinishedLoadingTask();
    if (!m_loadingTask)
        DetectSwitch();
    // Firing and then dropping the connections makes a map switch run once. It happens before the
    // scene update, so that update already works on the newly entered hierarchy.
    FireTrigger("SwitchMap");
    RemoveTrigger("SwitchMap");
    if (m_currentHierarchy) {
        const int64_t sceneStart = ProjectCpp::NowNs();
        SwitchTouchFeedback(true);
        m_currentHierarchy->Update(sceneStep);
        if (cursor)
            cursor->Update(sceneStep);
        m_sceneUpdateTime = ProjectCpp::MillisecondsSince(sceneStart);
    }
    // After a step of a run that goes on, the hierarchy's state code 8
    // finishes what the step set moving.
    if (m_fastForwardPending && StepFastForward() && m_currentHierarchy)
        m_currentHierarchy->FinishAllMotions(8);
    if (m_achievements)
        m_achievements->ProcessGameEvents();
    m_updateTime = ProjectCpp::MillisecondsSince(start);
}

void CProject::Render() {
    const int64_t start = ProjectCpp::NowNs();
    CLorq* root = GetEngineRoot();
    // A fast-forward that runs without resources is not drawn; the frame's timing is still
    // recorded.
    const bool draw = !(m_fastForwardPending && !m_fastForwardWithResources);
    CConsole::GetInstance()->Render();
    if (root && root->GetGfxRenderer()) {
        if (draw && m_currentHierarchy)
            m_currentHierarchy->Render(m_renderTimes[0], m_renderTimes[1], m_renderTimes[2]);
        if (draw)
            FollowWindowSize();
        m_renderTime = ProjectCpp::MillisecondsSince(start);
        return;
    }
    // Without a renderer to present (and wait for the display), a frame
    // waits out the rest of a 60th of a second.
    constexpr int64_t kFrameNs = 1000000000LL / 60;
    const int64_t now = ProjectCpp::NowNs();
    // Worked example with a frame of 16,666,666 ns: last mark 100,000,000 and now 110,000,000 give
    // a wait of 6,666,666. At 120,000,000 the wait is negative and there is no sleep.
    const int64_t wait = m_lastRenderNs + kFrameNs - now;
    if (m_lastRenderNs != 0 && wait > 0 && wait <= kFrameNs)
        std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
    // Stores the planned end of the wait rather than the time of waking, 116,666,666 for a last
    // mark of 100,000,000, so oversleeping does not add up over frames. A late frame restarts the
    // rhythm from now.
    m_lastRenderNs = now + (wait > 0 && wait <= kFrameNs ? wait : 0);
    m_renderTime = ProjectCpp::MillisecondsSince(start);
}

void CProject::RaiseInputReset() { ProjectCpp::g_inputReset = true; }

void CProject::SetPaused(bool resume) {
    // The game content's play clock stops and restarts with the game; the
    // paused time is not counted.
    if (m_gameContent)
        m_gameContent->StopClock(!resume);
    // Only a flag is raised here; the reset itself is done by the next Update that is not
    // fast-forwarding.
    if (resume)
        ProjectCpp::g_inputReset = true;
}

void CProject::SetActive(bool active) {
    m_active = active;
    // The value passes through unchanged because SetPaused takes true as "resume".
    SetPaused(active);
}

void CProject::SaveOnExit() {
    // Has to be a named object living to the end of the function, so that the game save and the
    // profile save both fall within its scope.
    ProjectSaves::ScopedOccasion occasion(ProjectSaves::AwaitedOccasion());
    // Outside a game content only the profile is saved. The first false lets SaveGameState carry
    // out pending switches before it writes.
    if (m_currentEntry && IsInsideGameContent(m_currentEntry))
        SaveGameState(false, false);
    SaveProfile();
    // Shown right after the saves, so that notices from them reach the player without waiting for
    // another Update.
    ShowPlayerNotices();
}

// --- teardown ----------------------------------------------------------------------------

void CProject::Shutdown(bool final) {
    if (std::shared_ptr<CNewInput> input = ProjectCpp::InputService())
        input->Reset();
    // The loader's job iterates m_table, so it must have ended before the table is cleared below.
    WaitForLoadingTask();
    // Quitting: the player waits for these saves.
    ProjectSaves::ScopedOccasion occasion(ProjectSaves::AwaitedOccasion());
    const bool inContent = m_currentEntry && IsInsideGameContent(m_currentEntry);
    if (inContent && m_achievements)
        m_achievements->PostEvent(SProjectEventRecord(8, 2, m_currentEntry));
    // Inside a content with saving on, the game is saved and then closed; the save needs the
    // content still loaded. With saving off the last branch closes an open content without
    // writing.
    if (inContent && !m_savingDisabled) {
        SaveGameState(false, false);
        CloseGameContent();
    } else if (!inContent && m_contentOpen) {
        // A content left open outside the contents (a loading screen): saved
        // only when saving is enabled, like every other save.
        RemoveTrigger("UpdateWorkingThread");
        if (!m_savingDisabled) {
            CLorq* root = GetEngineRoot();
            // Lets outstanding file work finish before the save. The save then skips pending
            // switches, unlike the one made inside a content.
            if (std::shared_ptr<IIOManager> io = root ? root->GetIOManager() : nullptr)
                io->WaitIdle();
            SaveGameState(true, false);
        }
        CloseGameContent();
    } else if (m_savingDisabled && m_contentOpen) {
        CloseGameContent();
    }
    m_currentEntry.reset();
    // Must stay ahead of m_table.clear(), since SaveProfile does nothing once the table is empty.
    SaveProfile();
    ShowPlayerNotices();

    // The cursor object belongs to one of the hierarchies unloaded below, so it is removed while
    // that hierarchy still exists.
    UnbindCursorObject();
    if (m_currentHierarchy)
        m_currentHierarchy->Deactivate();
    for (auto& [entry, record] : m_table)
        if (record.hierarchy)
            record.hierarchy->Unload();
    m_table.clear();
    m_templates.reset();
    // Moving the pointer out leaves m_currentHierarchy empty while Unload runs. A current
    // hierarchy that came from the table was already unloaded in the loop above, so Unload has to
    // accept a second call.
    if (std::shared_ptr<CHierarchy> current = std::move(m_currentHierarchy))
        current->Unload();
    ForgetSwitchers();
    m_gameContent.reset();
    m_request = SSwitchRequest();
    m_pendingTarget = reference_ptr<IHierarchyObject>();
    m_backEntry.reset();
    m_achievements.reset();
    // The project's own hierarchy keeps itself until it is unloaded.
    if (std::shared_ptr<IHierarchy> own = GetHierarchy())
        own->Unload();
    m_started = false;
}

void CProject::OpenGameContent(const std::shared_ptr<CProject_GameContent>& content) {
    // Set before loading, so code that asks for the current content during the load finds it. The
    // content counts as open only once loading has returned.
    m_gameContent = content;
    LoadGameContent(content);
    m_contentOpen = 1;
}

void CProject::CloseGameContent() {
    // This copy keeps the content alive: ReleaseGameContent empties m_gameContent, yet the content
    // is still needed afterwards to release its own hierarchy.
    std::shared_ptr<CProject_GameContent> content = m_gameContent;
    if (!content) {
        m_contentOpen = 0;
        return;
    }
    std::shared_ptr<IHierarchyObject> hud = content->GetHUDScene();
    std::shared_ptr<CHierarchy> home = hud ? std::dynamic_pointer_cast<CHierarchy>(hud->GetHierarchy()) : nullptr;
    // The HUD may have been moved, so its present hierarchy is compared with the content's own
    // and, in the loop, with those of its entries. Only if none matches is the HUD deleted
    // separately; otherwise it goes with its hierarchy.
    bool homeIsContent = home && home == content->GetContentHierarchy();
    for (const auto& [entry, record] : content->GetEntries()) {
        if (!record.hierarchy)
            continue;
        homeIsContent = homeIsContent || record.hierarchy == home;
        // If the player is inside one of the content's hierarchies, it is left before the content
        // is unloaded.
        if (record.hierarchy == m_currentHierarchy)
            m_currentHierarchy->Leave();
    }
    // A HUD moved into a hierarchy outside the content goes with the content.
    if (home && !homeIsContent)
        home->DeleteObject(hud);
    // An open content takes the path that also resets the input. One that is loaded but not marked
    // open is only unloaded.
    if (m_contentOpen)
        ReleaseGameContent();
    else if (content->IsLoaded())
        content->UnloadGame();
    content->ReleaseContentHierarchy();
    m_gameContent.reset();
    m_contentOpen = 0;
}

void CProject::ReleaseGameContent() {
    // Needs both the open mark and a content, so a repeated call changes nothing.
    if (!m_contentOpen || !m_gameContent)
        return;
    m_gameContent->UnloadGame();
    if (std::shared_ptr<CNewInput> input = ProjectCpp::InputService())
        input->Reset();
    m_gameContent.reset();
    m_contentOpen = 0;
}


std::shared_ptr<IHierarchyObject> CProject::GetHUDScene() const {
    return m_gameContent ? m_gameContent->GetHUDScene() : nullptr;
}

// --- queries -------------------------------------------------------------------------------

int32_t CProject::GetCurrentKind() const {
    if (!m_currentEntry)
        return KIND_OTHER;
    // Exact class names decide, so a new subclass of, say, a location reports KIND_OTHER until its
    // name is added here.
    const std::string& name = ProjectCpp::ClassNameOf(*m_currentEntry);
    if (name == "CProject_Location")
        return KIND_LOCATION;
    if (name == "CProject_HOGame")
        return KIND_HO_GAME;
    if (name == "CProject_CutSceneWorkingThread" || name == "CProject_CutScene")
        return KIND_CUT_SCENE;
    if (name == "CProject_MiniGame")
        return KIND_MINI_GAME;
    if (name == "CProject_Diary")
        return KIND_DIARY;
    if (name == "CProject_Zoom")
        return KIND_ZOOM;
    // Tested after the names above, so an entry of the class CProject_Location that is marked as a
    // main menu still reports KIND_LOCATION.
    if (m_currentEntry->IsMainMenu())
        return KIND_MAIN_MENU;
    if (name == "CProject_Dialogs")
        return KIND_DIALOGS;
    return KIND_OTHER;
}

bool CProject::IsInHiddenObjectScene() const { return GetCurrentKind() == KIND_HO_GAME; }

std::shared_ptr<CHierarchy> CProject::GetHierarchyForEntry(const std::shared_ptr<CProject_Hierarchy>& entry) const {
    if (!entry)
        return nullptr;
    // The table is asked first and its answer is final, even when the record's hierarchy is empty.
    // An entry of a content that is not the current one is looked up in the current content all
    // the same.
    auto found = m_table.find(entry.get());
    if (found != m_table.end())
        return found->second.hierarchy;
    // The hierarchies of a game content's entries are the open content's.
    return m_gameContent ? m_gameContent->GetLoadedHierarchy(entry) : nullptr;
}

std::shared_ptr<CProject_GameContent> CProject::GetGameContentOf(const std::shared_ptr<IHierarchyObject>& node) {
    // The search begins at the node itself, so a game content counts as inside itself. An empty
    // node gives an empty result.
    for (std::shared_ptr<IHierarchyObject> at = node; at; at = at->GetParent()) {
        if (ProjectCpp::ClassNameOf(*at) == "CProject_GameContent")
            return std::dynamic_pointer_cast<CProject_GameContent>(at);
    }
    return nullptr;
}

bool CProject::IsInsideGameContent(const std::shared_ptr<IHierarchyObject>& node) {
    return GetGameContentOf(node) != nullptr;
}

// --- what the host asks ---------------------------------------------------------------------

void CProject::SetWindowSize(float width, float height) {
    // The fraction is cut off: 1023.9 becomes 1023. SetScreenSize below keeps its values as
    // floats.
    m_windowWidth = static_cast<int32_t>(width);
    m_windowHeight = static_cast<int32_t>(height);
}

void CProject::SetScreenSize(float width, float height) {
    m_screenWidth = width;
    m_screenHeight = height;
}

std::string CProject::GetProjectName() const {
    if (!m_gameName.empty())
        return m_gameName;
    return GetName();
}

} // namespace Orvex
