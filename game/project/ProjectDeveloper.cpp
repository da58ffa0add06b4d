// CProject: the developer layer beside the game, run once per frame. F6
// shows or removes a chart of the frame's times while the cheat profile is
// active; for every profile except the one named by "DEVELOPER_LOCK_NAME"
// (empty by default: none is locked) there are shortcuts (Ctrl+M back to
// the main menu, Ctrl+Alt+I touch simulation, Ctrl+Alt+B and key 131 the
// menu refresh), the console's keys (the key left of 1 shows and hides
// it, Enter runs the line, Backspace deletes, Page Up and Page Down
// scroll, Up and Down recall the history) and the words of a console line
// ("save", "mute", "unmute", "renderer ...", "audio ...", "music ...",
// "reload_sounds" or "rs", "all_items", and any entry's "Cheat" word,
// which jumps there).
#include "game/project/Project.h"

#include "audio/IAudioDevice.h"
#include "audio/IMusicManager.h"
#include "audio/ISoundManager.h"
#include "core/engine/IConfig.h"
#include "core/engine/Lorq.h"
#include "game/project/Console.h"
#include "game/project/IProfileManager.h"
#include "graphics/IGfxChart2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxRenderer.h"
#include "graphics/IGfxScene.h"
#include "input/Cursor.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "scene/hierarchy/Matrix4.h"

namespace Orvex {

namespace ProjectDeveloperCpp {
namespace {

// Engine key codes of the developer layer.
constexpr int32_t kKeyUp = 6;
constexpr int32_t kKeyDown = 7;
constexpr int32_t kKeyBackspace = 10;
constexpr int32_t kKeyEnter = 19;
constexpr int32_t kKeyPageUp = 24;
constexpr int32_t kKeyPageDown = 25;
constexpr int32_t kKeyB = 37;
constexpr int32_t kKeyI = 44;
constexpr int32_t kKeyM = 48;
constexpr int32_t kKeyF6 = 87;
// The key left of 1.
constexpr int32_t kKeyConsole = 107;
// A key no Windows key maps to: the menu refresh.
constexpr int32_t kKeyRefresh = 131;
// The touch simulation the shortcut switches on.
constexpr uint32_t kTouchSimulation = 0x22;

// The chart: overlay layer, draw order, place and size, value range, grid.
constexpr int32_t kChartLayer = 15;
constexpr uint32_t kChartOrder = 168000;
constexpr float kChartLeft = 30.0f;
constexpr float kChartTop = 30.0f;
constexpr float kChartWidth = 300.0f;
constexpr float kChartHeight = 200.0f;
constexpr int32_t kChartMax = 100;
constexpr uint32_t kChartGrid = 10;
// One colour for each series, in the order in which FeedFrameChart fills its samples.
constexpr color kChartColours[CProject::kChartSeries] = {
    {0.0f, 139.0f / 255.0f, 139.0f / 255.0f, 0.6f},
    {107.0f / 255.0f, 142.0f / 255.0f, 35.0f / 255.0f, 0.6f},
    {106.0f / 255.0f, 90.0f / 255.0f, 205.0f / 255.0f, 0.6f},
    {1.0f, 69.0f / 255.0f, 0.0f, 0.6f},
    {0.8f, 0.8f, 0.0f, 0.6f},
};

// Console words.
constexpr const char* kRendererPrefix = "renderer";
constexpr const char* kAudioPrefix = "audio ";
constexpr const char* kMusicPrefix = "music ";

// Empty when there is no engine root, no input, or an input of another class; callers have to test
// for it.
std::shared_ptr<CNewInput> Input() {
    CLorq* root = GetEngineRoot();
    return std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
}

// A text shorter than the prefix compares unequal and is not an error: "aud" does not start with
// "audio ".
bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Meant for a text that StartsWith has accepted, since the prefix itself is not checked again.
// "audio stop" loses six characters and gives "stop", while "audio " alone gives an empty command.
std::string After(const std::string& text, const char* prefix) {
    const size_t length = std::char_traits<char>::length(prefix);
    return text.size() > length ? text.substr(length) : std::string();
}

// Offers the word to every object below the object (no object answers
// yet).
void OfferCheat(const std::shared_ptr<IHierarchyObject>& start, const std::string& word) {
    // The walk ends when the iterator has no current object. Objects that are not a
    // CHierarchyObject are passed over.
    for (CHierarchyObjectIterator it(start); std::shared_ptr<IHierarchyObject> object = it.Current(); it.Advance())
        if (auto scene = std::dynamic_pointer_cast<CHierarchyObject>(object))
            scene->OnCheat(word);
}

void OfferCheat(const std::shared_ptr<CHierarchy>& hierarchy, const std::string& word) {
    if (hierarchy && hierarchy->HasRoot())
        OfferCheat(hierarchy->GetRoot(), word);
}

// Turns the plain const key of an entry table into a shared, mutable pointer through the object's
// own self reference, so the caller shares ownership. A null key gives an empty result.
std::shared_ptr<CProject_Hierarchy> EntryOf(const CProject_Hierarchy* key) {
    return key ? std::dynamic_pointer_cast<CProject_Hierarchy>(std::const_pointer_cast<CRttiClass>(key->GetSelf()))
               : nullptr;
}

} // namespace
} // namespace ProjectDeveloperCpp

// --- the frame chart ---------------------------------------------------------------------------

void CProject::ToggleFrameChart() {
    namespace PD = ProjectDeveloperCpp;
    CLorq* root = GetEngineRoot();
    std::shared_ptr<IGfxRenderer> renderer = root ? root->GetGfxRenderer() : nullptr;
    std::shared_ptr<IGfxScene2D> overlay = renderer ? renderer->GetOverlayScene() : nullptr;
    // An existing chart means this call removes it. The reference is dropped even if the overlay
    // is gone, so the next call builds a new chart.
    if (m_frameChart) {
        if (overlay)
            overlay->RemoveObject(m_frameChart);
        m_frameChart.reset();
        return;
    }
    std::shared_ptr<IGfxObject2D> item = renderer ? renderer->CreateChart2D() : nullptr;
    auto chart = std::dynamic_pointer_cast<IGfxChart2D>(item);
    // Both are needed before anything is attached. Returning here leaves m_frameChart empty, and
    // FeedFrameChart then does nothing.
    if (!chart || !overlay)
        return;
    // item and chart are two interfaces of the same object: the first places it in the overlay,
    // the second sets up its series.
    overlay->AddObject(item);
    item->SetLayer(PD::kChartLayer);
    item->SetOrder(PD::kChartOrder);
    item->Attach();
    const Matrix4 place = Matrix4().Translation(vec3{PD::kChartLeft, PD::kChartTop, 0.0f});
    item->SetAbsoluteTransform(&place);
    chart->SetChartWidth(PD::kChartWidth);
    chart->SetChartHeight(PD::kChartHeight);
    chart->SetupChart(kChartSeries, kChartSamples);
    // The series are stacked, which is why FeedFrameChart supplies parts that do not overlap.
    chart->SetStacked(1);
    chart->SetMinValue(0);
    chart->SetMaxValue(PD::kChartMax);
    chart->SetGridBands(PD::kChartGrid);
    for (int32_t i = 0; i < kChartSeries; ++i)
        chart->SetSeriesColor(static_cast<uint32_t>(i), PD::kChartColours[i]);
    m_frameChart = item;
}

void CProject::FeedFrameChart() {
    auto chart = std::dynamic_pointer_cast<IGfxChart2D>(m_frameChart);
    if (!chart)
        return;
    // The measured times are nested, so each inner one is subtracted from the one around it. With
    // an update of 10 holding a scene update of 6, and render times of 8, 5 and 2 from outer to
    // inner, the samples are 4, 6, 3, 3 and 2. They add up to 18, the update and the render
    // together.
    const int64_t samples[kChartSeries] = {m_updateTime - m_sceneUpdateTime, m_sceneUpdateTime,
                                           m_renderTime - m_renderTimes[1], m_renderTimes[1] - m_renderTimes[2],
                                           m_renderTimes[2]};
    for (int32_t i = 0; i < kChartSeries; ++i)
        chart->SetValue(static_cast<uint32_t>(i), static_cast<int32_t>(samples[i]));
    // The chart moves on one step only after the values of all series for this frame are set.
    chart->AdvanceChart(1);
}

// --- the developer layer -----------------------------------------------------------------------

bool CProject::IsDeveloperLocked() const {
    CLorq* root = GetEngineRoot();
    std::string lockName;
    if (std::shared_ptr<IConfig> config = root ? root->GetConfig() : nullptr)
        config->GetString("DEVELOPER_LOCK_NAME", lockName);
    // Without a configured name the profiles are not consulted at all.
    if (lockName.empty())
        return false;
    // The root is used without a test because a name can only have been read through it.
    std::shared_ptr<IProfileManager> profiles = root->GetProfileManager();
    std::shared_ptr<IProfile> active = profiles ? profiles->GetActiveProfile() : nullptr;
    return active && active->GetName() == lockName;
}

void CProject::HandleDeveloperCommands() {
    namespace PD = ProjectDeveloperCpp;
    std::shared_ptr<CNewInput> input = PD::Input();
    // Stands before the lock test, so the chart answers to the cheat profile alone, even when the
    // active profile is locked.
    if (input && IsCheatProfileActive() && input->WasReleased(PD::kKeyF6))
        ToggleFrameChart();
    if (IsDeveloperLocked())
        return;
    if (input) {
        const bool ctrl = input->IsControlHeld();
        const bool alt = input->IsAltHeld();
        // Leaving for the main menu ends the whole step. A console line already waiting keeps its
        // flag and runs in a later frame.
        if (ctrl && input->WasReleased(PD::kKeyM)) {
            ReturnToMainMenu();
            return;
        }
        // The other shortcuts end the keys of this frame; a console line
        // waiting to run still runs.
        if (ctrl && alt && input->WasReleased(PD::kKeyI)) {
            // A toggle: mode 0 becomes the simulation, and any other mode goes back to 0. The
            // cursor is created again afterwards, when the new mode is already in force.
            input->SetTouchEmulationMode(input->GetTouchEmulationMode() == 0 ? PD::kTouchSimulation : 0);
            CLorq* root = GetEngineRoot();
            if (auto cursor = std::dynamic_pointer_cast<CCursor>(root ? root->GetCursor() : nullptr))
                cursor->CreateImpl();
        } else if ((ctrl && alt && input->WasReleased(PD::kKeyB) && m_currentHierarchy) ||
                   input->WasReleased(PD::kKeyRefresh)) {
            // The Ctrl+Alt+B form needs a current hierarchy, while the refresh key gets here
            // without one. The in-game menu is asked for after the refresh has been started.
            RefreshThroughMenu();
            ShowInGameMenuAfterReenter();
        } else {
            HandleConsoleKeys();
        }
    }
    if (!m_consoleCommand)
        return;
    std::shared_ptr<CConsole> console = CConsole::GetInstance();
    // A copy, because the console's text is emptied before the words are run.
    const std::string line = console->GetText();
    // Lowered before the line runs, so that a command raised while it executes is kept for the
    // next frame and not wiped out.
    m_consoleCommand = false;
    console->Execute(line);
    console->SetText(std::string());
    // An empty line must not reach the cheat search: it would equal the m_cheat of an entry that
    // has no word, and the game would jump there.
    if (!line.empty())
        RunDeveloperWords(line);
}

void CProject::HandleConsoleKeys() {
    namespace PD = ProjectDeveloperCpp;
    std::shared_ptr<CNewInput> input = PD::Input();
    std::shared_ptr<CConsole> console = CConsole::GetInstance();
    if (!input)
        return;
    // The toggle uses up the frame, so no other console key is read along with it. It is tested
    // before visibility, as it has to work on a hidden console.
    if (input->WasPressed(PD::kKeyConsole)) {
        console->SetVisible(!console->IsVisible());
        return;
    }
    // A hidden console ignores the remaining keys, which leaves Enter and the arrows to the game.
    if (!console->IsVisible())
        return;
    if (input->WasPressed(PD::kKeyEnter))
        RaiseConsoleCommand();
    if (input->WasPressed(PD::kKeyBackspace))
        console->DeleteLastCharacter();
    if (input->WasPressed(PD::kKeyPageUp))
        console->Scroll(1);
    if (input->WasPressed(PD::kKeyPageDown))
        console->Scroll(-1);
    if (input->WasPressed(PD::kKeyUp))
        console->RecallHistory(-1);
    if (input->WasPressed(PD::kKeyDown))
        console->RecallHistory(1);
}

void CProject::RunDeveloperWords(const std::string& line) {
    namespace PD = ProjectDeveloperCpp;
    CLorq* root = GetEngineRoot();
    std::shared_ptr<ISoundManager> sound = root ? root->GetSoundManager() : nullptr;
    // A match here does not end the method. "save", "mute" and the prefixed commands are also
    // tried as cheat words further down.
    if (line == "save")
        RequestSave();
    std::shared_ptr<IAudioDevice> device = root ? root->GetAudioDevice() : nullptr;
    if (line == "mute" && device)
        device->FadeOut(2.0f);
    if (line == "unmute" && device)
        device->FadeIn(2.0f);
    // This prefix has no trailing space, unlike the audio and music ones, so "renderer x" hands
    // over " x" with the space still in front.
    if (PD::StartsWith(line, PD::kRendererPrefix))
        if (std::shared_ptr<IGfxRenderer> renderer = root ? root->GetGfxRenderer() : nullptr)
            renderer->HandleConsoleCommand(PD::After(line, PD::kRendererPrefix));
    if (PD::StartsWith(line, PD::kAudioPrefix) && sound)
        sound->ExecuteCommand(PD::After(line, PD::kAudioPrefix));
    if (PD::StartsWith(line, PD::kMusicPrefix))
        if (std::shared_ptr<IMusicManager> music = root ? root->GetMusicManager() : nullptr)
            music->ExecuteCommand(PD::After(line, PD::kMusicPrefix));
    // These two words end here, before the pending target is touched and before any cheat search.
    if (line == "reload_sounds" || line == "rs") {
        if (sound)
            sound->ReloadAll();
        return;
    }
    // A target left from an earlier request is dropped before the word can choose a new one.
    m_pendingTarget = reference_ptr<IHierarchyObject>();
    if (line == "all_items") {
        // Each item of the current hierarchy is offered its own name.
        std::shared_ptr<CClassTypeInfo> items = root ? root->FindClassByName("CItem") : nullptr;
        if (items && m_currentHierarchy)
            for (const std::shared_ptr<IHierarchyObject>& item : m_currentHierarchy->CollectObjectsOfType(items))
                if (auto scene = std::dynamic_pointer_cast<CHierarchyObject>(item))
                    scene->OnCheat(item->GetName());
        // The word stops here and is not tried as a cheat jump.
        return;
    }
    // A jump uses the word up. Otherwise it is offered to the objects of the project's entries and
    // then to those of the project's own hierarchy.
    if (JumpByCheatWord(line))
        return;
    for (const auto& [entry, record] : m_table)
        PD::OfferCheat(record.hierarchy, line);
    PD::OfferCheat(OwnHierarchy(), line);
}

// --- cheat jumps -------------------------------------------------------------------------------

std::shared_ptr<CProject_Hierarchy> CProject_GameContent::FindCheatTarget(const std::string& word) const {
    // Entries are searched first, and the first match returns before any object hears the word.
    for (const auto& [key, record] : GetEntries())
        if (key && key->m_cheat == word)
            return ProjectDeveloperCpp::EntryOf(key);
    // With no matching entry the objects of this content's hierarchies get the word. Nothing they
    // do is reported back, so the caller still sees no target and goes on searching.
    for (const auto& [key, record] : GetEntries())
        ProjectDeveloperCpp::OfferCheat(record.hierarchy, word);
    return nullptr;
}

bool CProject::JumpByCheatWord(const std::string& word) {
    std::shared_ptr<CProject_Hierarchy> target;
    // The project's own entries come first, so a word used both here and in a game content leads
    // to the project's entry.
    for (const auto& [key, record] : m_table)
        if (record.entry && record.entry->m_cheat == word) {
            target = record.entry;
            break;
        }
    // Inside a game content the search stays in the content being played. The editions are not
    // tried even if it finds nothing, which keeps the word from jumping into another edition.
    if (!target && m_currentEntry && IsInsideGameContent(m_currentEntry)) {
        if (m_gameContent)
            target = m_gameContent->FindCheatTarget(word);
    } else if (!target) {
        // From outside, the editions are tried in index order until one has a target. If the third
        // has it, the objects of the first two have already been offered the word by
        // FindCheatTarget.
        for (int32_t type = 0; type < static_cast<int32_t>(m_editionContents.size()) && !target; ++type)
            if (std::shared_ptr<CProject_GameContent> content = GetEditionContent(type))
                target = content->FindCheatTarget(word);
    }
    // Reporting false lets RunDeveloperWords offer the word to the objects it still has to reach.
    if (!target)
        return false;
    JumpTo(target);
    return true;
}

bool CProject::SelectStartupByWord(const std::string& word) {
    // The walk needs a shared pointer to the project, so it fails if the object cannot supply one.
    auto self = std::dynamic_pointer_cast<CProject>(GetSelf());
    if (!self)
        return false;
    for (CHierarchyObjectIterator it(self); std::shared_ptr<IHierarchyObject> object = it.Current(); it.Advance()) {
        auto entry = std::dynamic_pointer_cast<CProject_Hierarchy>(object);
        // The first entry in walk order wins, whichever of its three names matches. An entry found
        // early by its plain name therefore hides a later one with the same cheat word.
        if (entry && (entry->m_cheat == word || entry->GetName() == word || entry->GetFullName() == word)) {
            // The entry is only noted as the startup choice here; nothing is loaded or entered by
            // this call.
            m_startupHierarchy = entry;
            return true;
        }
    }
    return false;
}

} // namespace Orvex
