/*
 * Turns clicks and taps on a scene object into a request to change hierarchy, expressed as a
 * raised flag bit. A pointer event passes the held-item check, may first go to the touch effect,
 * and then reaches SwitchToTarget, which calls DoSwitchTarget at once or lets a scenario's end
 * trigger call it by name. During that wait a layer of the shared input filter blocks widgets, so
 * block and unblock must stay paired. The touch effect is a clone in the HUD's hierarchy, tracked
 * here by a weak pointer and a flag, and OnLeave takes it down.
 */
#include "scene/scenarios/HierarchySwitcher.h"

#include "core/engine/IConfig.h"
#include "core/engine/ILorq.h"
#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "game/inventory/IInventory.h"
#include "game/objects/IComment.h"
#include "game/objects/IHUD.h"
#include "game/project/Project.h"
#include "gui/widgets/Panel.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "platform/windows/GestureEventInfo.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyCompaction.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/ICaptionLabel.h"
#include "scene/scenarios/IScene2DView.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"

#include <cmath>

namespace Orvex {

namespace HierarchySwitcherFile {
namespace {

// Names used both in the registration below and in later lookups by name; sharing the constant
// keeps the two from drifting apart.
const char* const kConditions = "Conditions";
const char* const kOnMove = "OnMove";
const char* const kOnEnd = "OnEnd";
const char* const kDoSwitchTarget = "DoSwitchTarget";
const char* const kTargetProperty = "Target";
const char* const kCursorContextProperty = "Cursor Context Text";
const char* const kCursorContextTextKey = "CursorContext";
// The transition whose duration a switch zoom takes.
constexpr int kZoomTransitionKind = 1;
constexpr int kZoomTransitionIndex = 0;
// Without a project.
constexpr float kDefaultTransitionDuration = 0.5f;

// Empty without an engine, or when its input service is not a CNewInput, so callers test the
// result before use.
std::shared_ptr<CWidgetsInputManager> InputManager() {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<CNewInput> input = root ? std::dynamic_pointer_cast<CNewInput>(root->GetInput()) : nullptr;
    return input ? input->GetWidgetsInputManager() : nullptr;
}

bool IsTouchInput() { return CNewInput::IsEngineTouchAvailable(); }

std::shared_ptr<ICursor> Cursor() {
    ILorq* root = GetEngineInterface();
    return root ? root->GetCursor() : nullptr;
}

// Every rule of the switch layer out, then "CWidget" in: no widget takes
// input until the layer is cleared.
void BlockWidgetInput() {
    if (std::shared_ptr<CWidgetsInputManager> manager = InputManager()) {
        // Clearing first keeps a repeated block from piling up rules in the layer.
        manager->GetFilter().ClearEntry(CHierarchySwitcher::kInputBlockLayer);
        manager->GetFilter().AddBlockedClass("CWidget", CHierarchySwitcher::kInputBlockLayer);
    }
}

// Drops the whole layer. Blocks are not counted, so a single call ends the blocking however many
// times it was requested.
void UnblockWidgetInput() {
    if (std::shared_ptr<CWidgetsInputManager> manager = InputManager())
        manager->GetFilter().ClearEntry(CHierarchySwitcher::kInputBlockLayer);
}

// The configuration's screen size: 1280 (with "WIDESCREEN") or 1024 by 768;
// 1024 by 768 without a configuration.
vec2 ConfiguredScreenSize() {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IConfig> config = root ? root->GetConfig() : nullptr;
    if (!config)
        return vec2{1024.0f, 768.0f};
    return vec2{static_cast<float>(config->GetBaseWidth()), static_cast<float>(config->GetBaseHeight())};
}

float Length(const vec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

} // namespace
} // namespace HierarchySwitcherFile

using namespace HierarchySwitcherFile;

const std::shared_ptr<CClassTypeInfo>& IHierarchySwitcher::GetClassInfo() {
    return CHierarchySwitcher::GetStaticTypeInfo();
}

ORVEX_REGISTER_CLASS(CHierarchySwitcher, 0) {
    using C = CHierarchySwitcher;
    b.CurrentGroup("Logic");
    b.Field("Cursor", &C::m_cursor);
    b.Field("Custom Cursor", &C::m_customCursor).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field(kTargetProperty, &C::m_target).Desc("Select the target Project_Hierarchy object to switch to.");
    // "Active", "NoFade" and "FixedSwitcher" are bits of one shared word, so code that changes one
    // has to preserve the others, as SetFlagBit does.
    b.Flag("Active", &C::m_customWord, C::kActiveBit);
    b.Flag("NoFade", &C::m_customWord, C::kNoFadeBit);
    b.Field("OnHighlightScenario", &C::m_highlightScenario);
    b.Field("On Switch Target Scenario", &C::m_switchScenario);
    b.Field("Hint Image", &C::m_hintImage).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field(kCursorContextProperty, &C::m_cursorContextText).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Switch sound", &C::m_switchSound);
    b.Field("Enable", &C::m_zoomEnabled).Group("Zooming On Switch");
    b.Field("Target Scale", &C::m_targetScale).Group("Zooming On Switch");
    b.Field("Custom Offset Enable", &C::m_customOffsetEnabled).Group("Zooming On Switch");
    b.Field("Custom Offset", &C::m_customOffset).Group("Zooming On Switch").Precision(1).Step(0.5f);
    b.Flag("FixedSwitcher", &C::m_customWord, C::kFixedSwitcherBit);
    b.ConditionList("", kConditions);
    b.Event("Events", kOnMove).Flags(FIELDFLAG_READ_ONLY);
    b.Method("SwitchToTarget", &C::SwitchToTarget);
    // Must stay registered under this name: the switch scenario's end trigger is connected to the
    // name, not to a function pointer.
    b.Method(kDoSwitchTarget, &C::DoSwitchTarget);
    b.Trigger<void()>("AfterEnterTarget");
}

CHierarchySwitcher::CHierarchySwitcher() = default;

CHierarchySwitcher::~CHierarchySwitcher() = default;

// Touches only the given bit. With "NoFade" set the word holds 0x04000000; raising "Active" gives
// 0x04002000, and lowering it again gives back 0x04000000.
void CHierarchySwitcher::SetFlagBit(uint32_t bit, bool on) {
    m_customWord = on ? (m_customWord | bit) : (m_customWord & ~bit);
}

// --- the switch -------------------------------------------------------------------------------

void CHierarchySwitcher::SwitchToTarget() {
    std::shared_ptr<IHierarchy> target = GetTargetHierarchy();
    // Only a target that resolves to the switcher's own hierarchy stops the switch. An unresolved
    // one passes this test, and "Active" can still be raised for it.
    if (target && target == GetHierarchy())
        return;
    if (!CheckConditions())
        return;
    if (std::shared_ptr<CScenario> scenario = m_switchScenario.lock()) {
        scenario->Play();
        // Once only: a second start must not leave a stale connection that a
        // later play of the scenario would turn into a switch.
        scenario->ConnectTriggerOnce(kOnEnd, GetSelfObject(), kDoSwitchTarget);
        // Stays in force until DoSwitchTarget runs at the scenario's end, so further clicks on
        // widgets cannot start a second switch meanwhile.
        BlockWidgetInput();
    } else {
        // Raises "Active" before the zoom, the "OnMove" actions and the sound below, so without a
        // scenario those actions already see the flag set. With a scenario they run while it is
        // still playing.
        DoSwitchTarget();
    }
    if (m_zoomEnabled) {
        if (std::shared_ptr<IScene2DView> scene = FindSceneView())
            ZoomSceneToSwitcher(*scene);
    }
    FireEventActions(kOnMove);
    PlaySoundByName(m_switchSound);
}

void CHierarchySwitcher::DoSwitchTarget() {
    // The method is also reached directly, without a scenario; then there is no connection to drop
    // and no input block to lift.
    if (std::shared_ptr<CScenario> scenario = m_switchScenario.lock()) {
        scenario->DisconnectTrigger(kOnEnd, GetSelfObject(), kDoSwitchTarget);
        UnblockWidgetInput();
    }
    SetFlagBit(kActiveBit, true);
}

// The zoom is the ratio of the visible rectangle's diagonal to the view's diagonal after dividing
// the latter by the target scale. With both diagonals 1280 and a scale of 170, t is 1.7, b about
// 752.9 and the zoom 1.7; with a view diagonal of 640, b is about 376.5 and the zoom 3.4.
void CHierarchySwitcher::ZoomSceneToSwitcher(IScene2DView& scene) {
    // The scale is a percentage, and values below 100 count as 100: a setting of 50 gives t = 1,
    // not 0.5.
    const float t = m_targetScale / 100.0f > 1.0f ? m_targetScale / 100.0f : 1.0f;
    const float rectDiagonal = Length(scene.GetOwnVisibleRectSize());
    const float viewDiagonal = Length(scene.GetViewSize());
    // The lower bound of 1 keeps the division below away from zero when the view has no size.
    const float b = viewDiagonal / t > 1.0f ? viewDiagonal / t : 1.0f;
    const float zoom = rectDiagonal / b;
    float duration = kDefaultTransitionDuration;
    if (auto project = std::dynamic_pointer_cast<ISwitcherProject>(GetProject()))
        duration = project->GetTransitionDuration(kZoomTransitionKind, kZoomTransitionIndex);
    // The custom offset replaces the pivot and, like it, is in the switcher's local coordinates;
    // the next line takes the point through world space into the scene's own space, where the zoom
    // is anchored.
    const vec2 local = m_customOffsetEnabled ? m_customOffset : GetPivot();
    const vec2 anchor = scene.ScreenToScene(LocalToWorld(local, true));
    scene.ZoomToPoint(anchor, duration, vec2{zoom, zoom}, false);
}

std::shared_ptr<IScene2DView> CHierarchySwitcher::FindSceneView() const {
    return std::dynamic_pointer_cast<IScene2DView>(GetScene2D());
}

// --- queries ----------------------------------------------------------------------------------

std::shared_ptr<CProject_Hierarchy> CHierarchySwitcher::GetTarget() const { return m_target.lock(); }

std::shared_ptr<IHierarchyObject> CHierarchySwitcher::GetSwitchTarget() { return GetTarget(); }

void CHierarchySwitcher::SetTarget(const std::shared_ptr<IHierarchyObject>& target) {
    // An empty object is ignored, so this call cannot clear a target that is already set.
    if (!target)
        return;
    // Stores the object's id through the reflected property instead of assigning the member, so
    // the change takes the same path as any other property write.
    if (std::shared_ptr<IProperty> property = FindProperty(kTargetProperty, std::string()))
        property->SetGuid(target->GetId());
}

std::shared_ptr<IHierarchy> CHierarchySwitcher::GetTargetHierarchy() {
    std::shared_ptr<CProject_Hierarchy> target = GetTarget();
    if (!target)
        return nullptr;
    // Climbs from the target's parent to the nearest ancestor that is a switcher project and asks
    // that one alone; if it has no entry for the target, the search does not continue higher.
    for (std::shared_ptr<IHierarchyObject> up = target->GetParent(); up; up = up->GetParent()) {
        if (auto project = std::dynamic_pointer_cast<ISwitcherProject>(up))
            return project->FindHierarchyEntry(target);
    }
    return nullptr;
}

std::string CHierarchySwitcher::GetHintImage() {
    if (!m_hintImage.empty())
        return m_hintImage;
    // Without a hint image the cursor service supplies the picture, using the same choice as
    // hovering: the custom cursor if it is named, else the preset.
    std::shared_ptr<ICursor> cursor = Cursor();
    if (!cursor)
        return std::string();
    return cursor->GetPresetImageName(m_customCursor.empty() ? m_cursor : m_customCursor);
}

bool CHierarchySwitcher::CheckConditions() { return EvaluateConditions(kConditions, true); }

bool CHierarchySwitcher::HoldsItem() {
    std::shared_ptr<IInventory> inventory = IInventory::GetInstance();
    return inventory && inventory->GetSelectedItem();
}

bool CHierarchySwitcher::CanSwitch() { return !HoldsItem(); }

// --- pointer ----------------------------------------------------------------------------------

void CHierarchySwitcher::OnMouseClick(int32_t kind, const vec2& position) {
    CGameObject::OnMouseClick(kind, position);
    if (kind == CLICK_LEFT) {
        // While an item is held the click does nothing beyond the base class's handling, leaving
        // comments and the touch effect as they are.
        if (CanSwitch()) {
            IComment::HideAll();
            RemoveTouchEffect();
            SwitchToTarget();
        }
    } else if (kind == CLICK_TOUCH) {
        if (!CanSwitch())
            return;
        bool effects = true;
        if (auto project = std::dynamic_pointer_cast<ISwitcherProject>(GetProject()))
            effects = project->AreSwitcherTouchEffectsEnabled();
        IComment::HideAll();
        // The first tap shows the effect and stops here. On the second tap TryShowTouchEffect
        // removes it and returns false, so control falls through to the switch. The same
        // fall-through makes a single tap enough when effects are disabled or the effect cannot be
        // created.
        if (effects && HasTouchEffects() && TryShowTouchEffect())
            return;
        SwitchToTarget();
    }
}

void CHierarchySwitcher::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CGameObject::OnMouseEnter(previous, position);
    // Failed conditions suppress only the cursor; the hover text and the highlight below do not
    // depend on them.
    if (CheckConditions()) {
        if (std::shared_ptr<ICursor> cursor = Cursor())
            cursor->SetNamedCursor(kCursorLayer, m_customCursor.empty() ? m_cursor : m_customCursor);
    }
    if (m_contextText && !HoldsItem()) {
        if (std::shared_ptr<IHUD> hud = IHUD::GetInstance())
            hud->ShowHoverText(m_cursorContextText, color{1.0f, 1.0f, 1.0f, 1.0f}, std::string());
    }
    if (std::shared_ptr<CScenario> highlight = m_highlightScenario.lock()) {
        // A highlight still running backward is turned round where it is, and a stopped one is
        // started. One already running forward is left alone, so entering again does not restart
        // it.
        if (highlight->IsPlaying() && !highlight->IsForward())
            highlight->ChangeDirection();
        else if (!highlight->IsPlaying())
            highlight->PlayForward();
    }
}

void CHierarchySwitcher::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CGameObject::OnMouseLeave(next, position);
    if (std::shared_ptr<ICursor> cursor = Cursor())
        cursor->SetNamedCursor(kCursorLayer, std::string());
    // Unlike showing, hiding does not ask about a held item, so text shown before an item was
    // picked up still goes away.
    if (m_contextText) {
        if (std::shared_ptr<IHUD> hud = IHUD::GetInstance())
            hud->HideHoverText();
    }
    if (std::shared_ptr<CScenario> highlight = m_highlightScenario.lock()) {
        // Mirrors OnMouseEnter: a forward run is reversed in place, a stopped scenario is played
        // backward, and one already running backward continues.
        if (highlight->IsPlaying() && highlight->IsForward())
            highlight->ChangeDirection();
        else if (!highlight->IsPlaying())
            highlight->PlayBackward();
    }
}

void CHierarchySwitcher::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    CGameObject::RegisterGestureKinds(kinds);
    kinds.insert(GESTURE_TAP);
    kinds.insert(GESTURE_FIRST_TOUCH);
}

// --- touch effect -----------------------------------------------------------------------------

bool CHierarchySwitcher::TryShowTouchEffect() {
    if (!IsTouchInput())
        return false;
    // Works as a toggle: with the effect up, the call removes it and reports false, which
    // OnMouseClick reads as permission to switch.
    if (m_touchEffectShown) {
        RemoveTouchEffect();
        return false;
    }
    if (!CreateTouchEffect())
        return false;
    m_touchEffectShown = true;
    return true;
}

bool CHierarchySwitcher::ShowTouchEffect() {
    if (!CanSwitch())
        return false;
    IComment::HideAll();
    // Clears the flag first; otherwise TryShowTouchEffect would take its removal branch and return
    // false instead of showing a new effect.
    RemoveTouchEffect();
    return TryShowTouchEffect();
}

bool CHierarchySwitcher::CreateTouchEffect() {
    std::shared_ptr<IHUD> hud = IHUD::GetInstance();
    std::shared_ptr<CScenario> source = hud ? hud->GetTouchSwitcherScenario() : nullptr;
    // Track 0 carries the panel to be placed, so a HUD scenario without it is refused before
    // anything is cloned.
    if (!source || !source->GetTrack(0))
        return false;
    std::shared_ptr<IHierarchyObject> hudObject = hud->GetHudObject();
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(hudObject ? hudObject->GetHierarchy() : nullptr);
    if (!hierarchy)
        return false;
    std::shared_ptr<CScenario> copy = SceneCast<CScenario>(hierarchy->CloneObjectBinary(source, hudObject));
    if (!copy)
        return false;
    if (!copy->GetTrack(0)) {
        // The clone already belongs to the HUD's hierarchy, so giving up here without deleting it
        // would leave it there with nothing referring to it.
        hierarchy->DeleteObject(copy);
        return false;
    }
    // The copy repeats until RemoveTouchEffect stops and deletes it, so it must not delete itself
    // earlier.
    copy->SetAutoDelete(false);
    copy->SetLooping(true);
    std::shared_ptr<CTrack> track = copy->GetTrack(0);
    // If the track's target is not a panel, the copy still plays and counts as shown, but gets no
    // position, image or labels from the switcher.
    if (auto panel = SceneCast<CPanel>(track->GetTarget())) {
        panel->SetWorldPosition(GetWorldPosition());
        const std::string image = GetHintImage();
        // With no image found, the panel keeps the texture it was cloned with.
        if (!image.empty())
            panel->SetTexture(image);
        if (m_contextText && !m_cursorContextText.empty() && !HoldsItem())
            ShowContextLabels(copy, panel->GetWorldPosition());
    }
    copy->Play();
    m_touchEffect = copy;
    return true;
}

void CHierarchySwitcher::RemoveTouchEffect() {
    if (m_touchEffectShown) {
        // The weak pointer may be empty if the HUD's hierarchy has already dropped the copy; the
        // flag is lowered all the same, so the next tap starts afresh.
        if (std::shared_ptr<CScenario> copy = m_touchEffect.lock()) {
            copy->Stop();
            // The copy lives in the HUD's hierarchy, which alone can delete it.
            if (auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(copy->GetHierarchy()))
                hierarchy->DeleteObject(copy);
        }
        m_touchEffect.reset();
    }
    m_touchEffectShown = false;
}

void CHierarchySwitcher::ShowContextLabels(const std::shared_ptr<IHierarchyObject>& container, vec2 position) {
    if (!container)
        return;
    vec2 screen = ConfiguredScreenSize();
    // The project's screen size takes precedence; the configured one serves only when there is no
    // switcher project.
    if (auto project = std::dynamic_pointer_cast<ISwitcherProject>(GetProject()))
        screen = project->GetScreenSize();
    // Labels are gathered first and changed in a second pass, so nothing is altered under the
    // running iterator. An object qualifies only if it is both a caption label and a widget, which
    // is why the casts below are not tested again.
    std::vector<std::shared_ptr<IHierarchyObject>> labels;
    for (CHierarchyObjectIterator it(container); auto object = it.Current(); it.Advance()) {
        if (std::dynamic_pointer_cast<ICaptionLabel>(object) && SceneCast<CWidget>(object))
            labels.push_back(object);
    }
    for (const auto& object : labels) {
        auto label = std::dynamic_pointer_cast<ICaptionLabel>(object);
        auto widget = SceneCast<CWidget>(object);
        label->SetCaption(m_cursorContextText);
        label->FitWidthToText();
        widget->SetVisible(true);
        widget->SetNoInput(true);
        // Measured after FitWidthToText, because the width depends on the new caption. The
        // switcher's own transform converts the size and the pivot.
        const vec2 size = LocalToWorldVector(vec2{widget->GetWidth(), widget->GetHeight()});
        const vec2 pivot = LocalToWorldVector(widget->GetPivot());
        vec2 place = position;
        if (place.x + size.x - pivot.x > screen.x - kLabelRightMargin)
            place.x = place.x - (size.x - pivot.x) + kLabelRightMargin;
        // Lifts a label whose bottom would pass the screen's edge. With a height of 768, a
        // position of 760, a label 40 high and a pivot of 20, the bottom would be at 780; the
        // position becomes 748 and the bottom 768.
        if (place.y + size.y - pivot.y > screen.y)
            place.y = screen.y - size.y + pivot.y;
        widget->SetWorldPosition(place);
    }
}

// --- life cycle and listener ------------------------------------------------------------------

void CHierarchySwitcher::OnEnter() {
    CGameObject::OnEnter();
    // Listening is what brings in releases and taps on other widgets, which dismiss the touch
    // effect; OnLeave must undo it.
    if (std::shared_ptr<CWidgetsInputManager> manager = InputManager())
        manager->AddListener(GetSelfObject(), std::set<int32_t>());
}

void CHierarchySwitcher::OnLeave() {
    CGameObject::OnLeave();
    // The copy lives in the HUD's hierarchy, so leaving this one would not take it away.
    RemoveTouchEffect();
    if (std::shared_ptr<CWidgetsInputManager> manager = InputManager())
        manager->RemoveListener(GetSelfObject());
    if (std::shared_ptr<IScene2DView> scene = FindSceneView())
        scene->ResetView(0.0f);
}

void CHierarchySwitcher::OnCreatedInHierarchy(bool loadedFromFile) {
    CGameObject::OnCreatedInHierarchy(loadedFromFile);
    if (!loadedFromFile)
        SetFlagBit(kFixedSwitcherBit, true);
}

void CHierarchySwitcher::OnInputButtonUp(std::shared_ptr<CWidget> widget, const vec2& position, int32_t button,
                                         uint32_t modifiers) {
    // Releases over the switcher itself are left to OnMouseClick. Removing the effect here for
    // them could make the second tap show it again instead of switching.
    if (m_touchEffectShown && widget != GetSelfWidget())
        RemoveTouchEffect();
}

void CHierarchySwitcher::OnInputTap(std::shared_ptr<CWidget> widget, const vec2& position) {
    if (m_touchEffectShown && widget != GetSelfWidget())
        RemoveTouchEffect();
}

// --- font reports -----------------------------------------------------------------------------

bool CHierarchySwitcher::CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                          const std::string& extra) {
    if (property == kCursorContextProperty) {
        // Reports a font key built from the fixed prefix and the edition's suffix; other
        // properties go to the base class.
        fonts.push_back(kCursorContextTextKey + GetEditionSuffix(contentType));
        return true;
    }
    return CGameObject::CollectUsedFonts(property, contentType, fonts, extra);
}

void CHierarchySwitcher::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CGameObject::CollectFontTexts(texts);
    std::shared_ptr<IHUD> hud = IHUD::GetInstance();
    std::vector<std::string> fonts;
    // Of the fonts the HUD reports, the last one is paired with the context text. Without a HUD or
    // a font, nothing is added.
    if (hud && hud->CollectLabelFont(fonts) && !fonts.empty())
        texts.emplace_back(fonts.back(), m_cursorContextText);
}

} // namespace Orvex
