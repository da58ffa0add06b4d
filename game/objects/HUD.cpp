/*
 * Runs the shared in-game panel: hover text, mini-game buttons, help text and cut-scene bars.
 * Nearly all its parts are weak references set in data, so each method locks what it needs and
 * skips or reports what is absent. Motion is left to scenarios, whose end triggers call back into
 * this class by method name; that is how the skip button becomes usable and how hidden buttons are
 * finally removed. Loading makes the panel current and puts the buttons in their hidden state, and
 * each frame then repositions the text and lets hidden-object rounds start.
 */
#include "game/objects/HUD.h"

#include "core/engine/IConfig.h"
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/ShutdownCallbacks.h"
#include "game/hiddenobject/IHOInstance.h"
#include "game/hints/IHintSystem.h"
#include "game/logic/LogicReferences.h"
#include "game/logic/actions/SignalActions.h"
#include "game/project/IProfileManager.h"
#include "game/project/Project.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/LabelWithBackground.h"
#include "input/NewInput.h"
#include "minigames/framework/IMinigame.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/Scenario.h"

#include <atomic>

namespace Orvex {

namespace HUDFile {
namespace {

// Trigger names are matched as text, so they must stay equal to what scenarios and widgets raise.
const char* const kOnEnd = "OnEnd";
const char* const kOnClick = "OnClick";
const char* const kPopupSwitcherClass = "CPopupSwitcher";

// Whether the callback that forgets the current HUD at teardown is
// registered (it clears this too, so the next load registers it again).
// The HUD loads on the loader thread as well as on the main thread.
std::atomic<bool> g_shutdownRegistered{false};

void ForgetHudAtShutdown() {
    IHUD::SetInstance(nullptr);
    g_shutdownRegistered = false;
}

// A missing engine root, profile manager or active profile counts as right-handed.
bool IsLeftHandedPlayer() {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<IProfileManager> profiles = root ? root->GetProfileManager() : nullptr;
    std::shared_ptr<IProfile> profile = profiles ? profiles->GetActiveProfile() : nullptr;
    return profile && profile->IsLeftHandedMode();
}

// Empties the text of every label of the subtree, the object included.
void ClearLabels(const std::shared_ptr<IHierarchyObject>& object) {
    if (!object)
        return;
    if (std::shared_ptr<CLabel> label = SceneCast<CLabel>(object))
        label->SetText(std::string());
    for (int i = 0; i < object->GetChildCount(); ++i)
        ClearLabels(object->GetChild(i));
}

// The target class of "MG guidelines popup switcher": the pop-up switcher
// lies in a later layer, so its registered class is found by name when the
// HUD's class is completed.
std::shared_ptr<CTypeInfo> PopupSwitcherClass() {
    CRTTISystem* registry = CRTTISystem::Get();
    return registry ? registry->FindClass(kPopupSwitcherClass) : nullptr;
}

} // namespace
} // namespace HUDFile

// Besides exposing fields to data, this table names the methods that triggers in this class
// connect to by string, such as "EnableSkipMinigameButton" and "HideMgButtons". Renaming one here
// means changing the matching connect call as well.
ORVEX_REGISTER_CLASS(CHUD, 0) {
    using C = CHUD;
    b.Field("Blackbars widget", &C::m_blackbarsWidget);
    b.Field("Cursor context label", &C::m_cursorContextLabel)
        .Desc("Select a Label object to display the cursor context text.");
    b.Field("Highlight parent", &C::m_highlightParent)
        .Desc("Select a Highlight parent, to which the Highlight objects will be moved during display.");
    b.Field("Bad Use Item Action", &C::m_badUseItemAction);
    b.Field("MG Skip parent", &C::m_mgSkipParent);
    b.Field("MG Skip button", &C::m_mgSkipButton);
    b.Field("MG Progress Bar Scenario", &C::m_mgProgressBarScenario);
    b.Field("Show Skip Scenario", &C::m_showSkipScenario);
    b.Field("Cutscene Skip button", &C::m_cutsceneSkipButton);
    b.Field("Show Help Scenario", &C::m_showHelpScenario);
    b.Field("Help Label", &C::m_helpLabel);
    b.Field("Note write scenario", &C::m_noteWriteScenario);
    b.Field("Cutscene parent", &C::m_cutsceneParent)
        .Desc("Select a Cutscene parent, to which the CutsceneInvoker objects will be moved during cutscene "
              "playback.");
    b.Field("MG guidelines button", &C::m_mgGuidelinesButton);
    // The target type is only forward-declared here, so the field is described by its offset and a
    // function that looks the class up, not by the typed form used for the others.
    b.Add(MakeReferenceField("", "MG guidelines popup switcher", b.OffsetOf(&C::m_mgGuidelinesPopupSwitcher),
                             &HUDFile::PopupSwitcherClass));
    b.Field("Touch Device switcher scenario", &C::m_touchSwitcherScenario);
    b.Field("Tutorial skipped", &C::m_tutorialSkipped);
    b.Method("SetActive", &C::SetActive);
    b.Method("Activate", &C::Activate);
    b.Method("Deactivate", &C::Deactivate);
    b.Method("ShowBlackbars", &C::ShowBlackBars);
    b.Method("HideBlackbars", &C::HideBlackBarsScript);
    b.Method("HideMgButtons", &C::HideMgButtons);
    b.Method("RememberSkipMinigameTime", &C::RememberSkipMinigameTime);
    b.Method("EnableSkipMinigameButton", &C::EnableSkipMinigameButton);
    b.Method("OnBlackbarsHidden", &C::OnBlackbarsHidden);
    b.Method("PlayerPushedSkipButton", &C::PlayerPushedSkipButton);
    b.Method("PlayerPushedMgGuidelines", &C::PlayerPushedMgGuidelines);
}

CHUD::CHUD() = default;

CHUD::~CHUD() = default;

std::shared_ptr<CHUD> CHUD::GetInstance() { return std::dynamic_pointer_cast<CHUD>(IHUD::GetInstance()); }

std::shared_ptr<CScenario> CHUD::GetTouchSwitcherScenario() { return m_touchSwitcherScenario.lock(); }

// An object without a hierarchy counts as being in the game, not in the editor.
bool CHUD::IsEditing() const {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// --- activation ----------------------------------------------------------------------------------

void CHUD::Activate() {
    SetNoInput(false);
    SetEnabled(true);
}

void CHUD::Deactivate() {
    SetNoInput(true);
    SetEnabled(false);
}

// Both flags must agree: a HUD that is enabled but refuses input, or the reverse, is not active.
bool CHUD::IsActive() const { return AcceptsInput() && IsEnabled(); }

void CHUD::SetActive(bool active) {
    if (active)
        Activate();
    else
        Deactivate();
}

// --- load and frame ------------------------------------------------------------------------------

void CHUD::OnLoaded() {
    CPanel::OnLoaded();
    // This happens before the editor check, so a HUD loaded in the editor also becomes the current
    // one.
    IHUD::SetInstance(std::dynamic_pointer_cast<IHUD>(GetSelfObject()));
    // The atomic exchange lets just one of several loading threads see false, so the callback is
    // registered once per run between shutdowns.
    if (!HUDFile::g_shutdownRegistered.exchange(true))
        RegisterShutdownCallback(&HUDFile::ForgetHudAtShutdown);
    if (IsEditing())
        return;
    if (std::shared_ptr<CLabel> label = m_cursorContextLabel.lock())
        label->SetVisible(false);
    // No mini-game holds the buttons yet, so they are put away without a visible slide.
    HideMinigameButtons(true);
    if (std::shared_ptr<CWidget> skip = m_mgSkipButton.lock())
        skip->ConnectTriggerOnce(HUDFile::kOnClick, GetSelfObject(), "PlayerPushedSkipButton");
    if (std::shared_ptr<CWidget> guidelines = m_mgGuidelinesButton.lock())
        guidelines->ConnectTriggerOnce(HUDFile::kOnClick, GetSelfObject(), "PlayerPushedMgGuidelines");
}

void CHUD::Update(float timeStep) {
    CPanel::Update(timeStep);
    if (IsEditing())
        return;
    // The anchor may move every frame, whether it is the cursor or an object, so the text is
    // placed again each time.
    PositionHoverText();
    IHOInstance::AutoStartRounds();
}

// --- cursor context text -------------------------------------------------------------------------

void CHUD::ShowHoverText(const std::string& textKey, const color& colour, const std::string& background) {
    std::shared_ptr<CLabel> label = m_cursorContextLabel.lock();
    if (textKey.empty() || !label)
        return;
    if (!background.empty()) {
        if (std::shared_ptr<CLabelWithBackground> framed = SceneCast<CLabelWithBackground>(label)) {
            // Only the label's own texture is kept: a second show before a
            // hide must not make a borrowed texture the one to restore.
            if (!m_hasSavedBackground) {
                m_savedBackground = framed->GetBackgroundTexture();
                m_hasSavedBackground = true;
            }
            framed->SetBackgroundTexture(background);
        }
    }
    // Order matters from here on. The caption must be set before the layout, since placement reads
    // the label's width and height, and the shown flag must be set before PositionHoverText, which
    // returns early without it.
    label->SetCaption(textKey);
    // The text sits right next to the pointer, so it must not take input meant for what lies
    // beneath.
    label->SetNoInput(true);
    label->SetColor(colour);
    m_hoverTextShown = true;
    label->UpdateLayout();
    PositionHoverText();
    label->SetVisible(true);
}

void CHUD::HideHoverText() {
    std::shared_ptr<CLabel> label = m_cursorContextLabel.lock();
    if (!label)
        return;
    m_hoverTextShown = false;
    label->SetVisible(false);
    label->SetCaption(std::string());
    // The original texture goes back only if a show replaced it; the flag is needed because the
    // label's own texture name may be empty.
    if (m_hasSavedBackground)
        if (std::shared_ptr<CLabelWithBackground> framed = SceneCast<CLabelWithBackground>(label))
            framed->SetBackgroundTexture(m_savedBackground);
    m_savedBackground.clear();
    m_hasSavedBackground = false;
}

bool CHUD::CollectLabelFont(std::vector<std::string>& fonts) {
    std::shared_ptr<CLabel> label = m_cursorContextLabel.lock();
    if (!label)
        return false;
    fonts.push_back(label->GetFontName());
    return true;
}

void CHUD::FindHoverAnchor(vec2& anchor, vec2& size, bool& rightSide) {
    // A hovered object that has been destroyed, or that is not a 2D object, falls through to the
    // cursor.
    if (std::shared_ptr<CHierarchyObject2D> object = SceneCast<CHierarchyObject2D>(m_hoveredObject.lock())) {
        anchor = object->GetWorldPosition();
        // The size is converted to world units because the caller mixes it with world positions
        // and the text's world size.
        size = object->LocalToWorldVector(vec2{object->GetWidth(), object->GetHeight()});
        rightSide = HUDFile::IsLeftHandedPlayer();
        return;
    }
    CLorq* root = GetEngineRoot();
    std::shared_ptr<CNewInput> input = std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
    std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr;
    anchor = input ? input->GetPointerPosition() : vec2{0.0f, 0.0f};
    size = vec2{0.0f, 0.0f};
    if (cursor) {
        const SCursorState state = cursor->GetCurrentState();
        // Subtracting the hotspot turns the pointer position into the cursor image's origin, and
        // the cursor's own hint offset is added to that. With the pointer at 300, a hotspot of 8
        // and an offset of 20, the anchor is 312.
        anchor = vec2{anchor.x - state.hotspot.x + state.hintContextOffset.x,
                      anchor.y - state.hotspot.y + state.hintContextOffset.y};
        size = cursor->GetCursorSize();
    }
    rightSide = false;
}

void CHUD::PositionHoverText() {
    std::shared_ptr<CLabel> label = m_cursorContextLabel.lock();
    if (!m_hoverTextShown || !label)
        return;
    CLorq* root = GetEngineRoot();
    std::shared_ptr<CNewInput> input = std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
    // Only the label is hidden; the shown flag stays set, so the text comes back by itself once
    // the pointer returns.
    if (input && !input->IsPointerOverWindow()) {
        label->SetVisible(false);
        return;
    }
    const vec2 text = label->LocalToWorldVector(vec2{label->GetWidth(), label->GetHeight()});
    vec2 anchor;
    vec2 size;
    bool rightSide = false;
    FindHoverAnchor(anchor, size, rightSide);
    // The text's lower edge is lined up with the point half the anchor's size below the anchor.
    float y = anchor.y + size.y / 2.0f - text.y;
    // With anchor 500, anchor width 100 and text width 200, the left placement starts at 250 and
    // ends at 450, while the right placement starts at 550.
    float x = rightSide ? anchor.x + size.x / 2.0f : anchor.x - (text.x + size.x / 2.0f);

    // The project's screen size comes first, then the configured base size; these numbers serve
    // only when neither is available.
    vec2 screen{1024.0f, 768.0f};
    if (std::shared_ptr<const CProject> project = GetProject())
        screen = project->GetScreenSize();
    else if (std::shared_ptr<IConfig> config = root ? root->GetConfig() : nullptr)
        screen = vec2{static_cast<float>(config->GetBaseWidth()), static_cast<float>(config->GetBaseHeight())};
    // Text that would leave the screen moves to the other side of its anchor. With anchor 100,
    // anchor width 100 and text width 200, the left placement gives -150, which becomes -150 + 10
    // + 100 + 200 = 160, 10 past the anchor's right edge at 150.
    if (x + text.x > screen.x)
        x = x - kHoverGap - (size.x + text.x);
    else if (x < 0.0f)
        x = x + kHoverGap + size.x + text.x;
    // Vertically the text is clamped, not flipped: on a 768 high screen, a text 30 high at y 750
    // moves up to 738.
    if (y + text.y > screen.y)
        y = screen.y - text.y;
    label->SetWorldPosition(vec2{x, y});
    label->SetVisible(true);
}

// --- black bars ----------------------------------------------------------------------------------

std::shared_ptr<CScenario> CHUD::BarsScenario(const std::shared_ptr<CWidget>& bars, const char* name) const {
    return bars ? SceneCast<CScenario>(bars->FindChild(name)) : nullptr;
}

void CHUD::ShowBlackBars() {
    std::shared_ptr<CWidget> bars = m_blackbarsWidget.lock();
    if (!bars)
        return;
    // Input is refused even when the bars have no scenario; HideBlackBars turns it on again.
    Deactivate();
    if (std::shared_ptr<CScenario> show = BarsScenario(bars, "ShowScenario")) {
        show->Play();
        show->Replay();
    } else {
        bars->SetVisible(true);
    }
}

bool CHUD::HideBlackBars(const std::shared_ptr<IHierarchyObject>& target, const std::string& method) {
    std::shared_ptr<CWidget> bars = m_blackbarsWidget.lock();
    if (!bars)
        return false;
    // Input returns as the hide starts, not when the bars have finished moving.
    Activate();
    bool connected = false;
    if (std::shared_ptr<CScenario> hide = BarsScenario(bars, "HideScenario")) {
        hide->Play();
        hide->Replay();
        if (target && !method.empty()) {
            // The target's connection is removed by OnBlackbarsHidden, which drops every end
            // connection of the scenario. Without that, the method would run again at the end of a
            // later hide.
            connected = hide->ConnectTrigger(HUDFile::kOnEnd, target, method);
            hide->ConnectTriggerOnce(HUDFile::kOnEnd, GetSelfObject(), "OnBlackbarsHidden");
        }
    } else {
        // With no scenario there is no end to wait for, so the target is not connected and the
        // result is false. A caller that relies on its method being run must check the result.
        bars->SetVisible(false);
    }
    HUDFile::ClearLabels(bars);
    return connected;
}

void CHUD::OnBlackbarsHidden() {
    // BarsScenario accepts an empty widget, so bars destroyed during the hide do no harm here.
    if (std::shared_ptr<CScenario> hide = BarsScenario(m_blackbarsWidget.lock(), "HideScenario"))
        hide->RemoveTrigger(HUDFile::kOnEnd);
}

// --- mini-game buttons and help ------------------------------------------------------------------

void CHUD::SetMgButtonsShown(bool show) {
    if (std::shared_ptr<CHierarchyObject2D> parent = m_mgSkipParent.lock()) {
        if (show)
            parent->Show();
        else
            parent->Hide();
    }
    if (std::shared_ptr<CWidget> guidelines = m_mgGuidelinesButton.lock()) {
        if (show)
            guidelines->FadeIn(kButtonFadeSeconds);
        else
            guidelines->FadeOut(kButtonFadeSeconds);
        // The hint button is switched only inside this branch, so without a guidelines button it
        // stays as it was.
        if (std::shared_ptr<IHintSystem> hints = IHintSystem::GetInstance())
            hints->SetHintButtonShown(!show);
    }
}

void CHUD::ShowMinigameButtons(float skipTime, const std::weak_ptr<IMinigame>& minigame) {
    m_minigame = minigame;
    SetMgButtonsShown(true);
    m_skipTime = skipTime;
    // The button starts refusing input each time, even if an earlier mini-game had already
    // unlocked it.
    ResetSkipButton();
    if (std::shared_ptr<CScenario> progress = m_mgProgressBarScenario.lock()) {
        // Connected first, so that a resumed time at the very end still
        // enables the button.
        progress->ConnectTriggerOnce(HUDFile::kOnEnd, GetSelfObject(), "EnableSkipMinigameButton");
        // The scenario is stretched or squeezed to last the skip time, so its end marks the moment
        // when skipping is allowed.
        progress->ScaleToDuration(skipTime);
        progress->Play();
        if (m_skipTimeRemembered) {
            progress->SetTime(m_rememberedProgressTime);
            // A remembered time is used up by one show; the next mini-game starts its wait from
            // the beginning.
            m_skipTimeRemembered = false;
        }
    }
    if (std::shared_ptr<CScenario> slide = m_showSkipScenario.lock()) {
        slide->SetForward(true);
        slide->Play();
        // An earlier hide may have left HideMgButtons connected to this scenario's end. If it
        // stayed, the buttons would vanish as soon as they had finished sliding in.
        slide->RemoveTrigger(HUDFile::kOnEnd);
    }
}

void CHUD::HideMinigameButtons(bool immediately) {
    // Dropping the mini-game first means that a click during the slide-out finds no mini-game and
    // does nothing.
    m_minigame.reset();
    ResetSkipButton();
    // A progress scenario left running could reach its end and enable the skip button after the
    // buttons have gone.
    if (std::shared_ptr<CScenario> progress = m_mgProgressBarScenario.lock())
        progress->Stop();
    std::shared_ptr<CScenario> slide = m_showSkipScenario.lock();
    if (!slide) {
        SetMgButtonsShown(false);
        return;
    }
    // A slide still under way is brought to its end before the direction changes.
    if (slide->IsPlaying())
        slide->Rewind();
    slide->SetForward(false);
    slide->Play();
    // This has to be connected before the Rewind below, because the immediate form relies on the
    // end trigger to hide the buttons before the call returns.
    slide->ConnectTriggerOnce(HUDFile::kOnEnd, GetSelfObject(), "HideMgButtons");
    if (immediately)
        slide->Rewind();
}

void CHUD::RememberSkipMinigameTime() {
    if (std::shared_ptr<CScenario> progress = m_mgProgressBarScenario.lock()) {
        m_rememberedProgressTime = progress->GetTime();
        // A separate flag is used because 0 is a valid time to resume. Without a progress scenario
        // nothing is remembered.
        m_skipTimeRemembered = true;
    }
}

// Only input is blocked; the progress scenario keeps its time and state.
void CHUD::ResetSkipButton() {
    if (std::shared_ptr<CWidget> skip = m_mgSkipButton.lock())
        skip->SetNoInput(true);
}

void CHUD::EnableSkipMinigameButton() {
    if (std::shared_ptr<CWidget> skip = m_mgSkipButton.lock())
        skip->SetNoInput(false);
}

void CHUD::PlayerPushedSkipButton() {
    // The mini-game is held weakly, so a click after it has been destroyed is ignored.
    if (std::shared_ptr<IMinigame> minigame = m_minigame.lock())
        minigame->TrySkip();
}

void CHUD::PlayerPushedMgGuidelines() {
    std::shared_ptr<IMinigame> minigame = m_minigame.lock();
    if (!minigame)
        return;
    // A target of another class counts as none.
    std::shared_ptr<IHierarchyObject> switcher = ResolveObject(m_mgGuidelinesPopupSwitcher);
    if (!IsOfClassNamed(switcher.get(), HUDFile::kPopupSwitcherClass))
        switcher.reset();
    // The switcher may be empty here; the mini-game is told of the click either way.
    minigame->ToggleGuidelines(switcher);
}

bool CHUD::SetHelpShown(bool show, const std::string& text) {
    std::shared_ptr<CScenario> scenario = m_showHelpScenario.lock();
    if (!scenario)
        return false;
    // Stopping first lets a call in the middle of the opposite movement change direction cleanly.
    scenario->Stop();
    scenario->SetForward(show);
    scenario->Play();
    // On hiding, the label keeps its text, so the words stay readable while the scenario runs
    // backwards.
    if (!show)
        return true;
    std::shared_ptr<CLabel> label = m_helpLabel.lock();
    // The scenario is already playing at this point, so false here means that the help appears
    // without new text, not that nothing happened.
    if (!label)
        return false;
    label->SetCaption(text);
    return true;
}

void CHUD::GetHelpLabelFont(std::string& font) {
    // Without the label the caller's string keeps its previous value.
    if (std::shared_ptr<CLabel> label = m_helpLabel.lock())
        font = label->GetFontName();
}

// --- getters -------------------------------------------------------------------------------------

std::shared_ptr<CHierarchyObject2D> CHUD::GetMgSkipParent() const { return m_mgSkipParent.lock(); }
std::shared_ptr<CWidget> CHUD::GetMgSkipButton() const { return m_mgSkipButton.lock(); }
std::shared_ptr<CScenario> CHUD::GetMgProgressBarScenario() const { return m_mgProgressBarScenario.lock(); }
std::shared_ptr<CWidget> CHUD::GetCutsceneSkipButton() const { return m_cutsceneSkipButton.lock(); }
std::shared_ptr<CCustomAction> CHUD::GetBadUseItemAction() const { return m_badUseItemAction.lock(); }

std::shared_ptr<IHierarchyObject> CHUD::GetHighlightParent() const {
    if (std::shared_ptr<IHierarchyObject> parent = m_highlightParent.lock())
        return parent;
    // Callers thus get a usable parent even when none was set or the chosen one has been
    // destroyed.
    return GetSelfObject();
}

} // namespace Orvex
