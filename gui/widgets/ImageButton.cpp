/*
 * A button drawn by its child objects, one for each of the out, over and press states. Mouse and
 * touch handlers choose the state to show and fire the enter and leave actions, sharing one flag
 * for whether the pointer is over. A touch also starts a counter that Update runs down, which
 * keeps the press picture visible for a while even after a short tap.
 */
#include "gui/widgets/ImageButton.h"

#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/Button.h"
#include "platform/windows/GestureEvent.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/hierarchy/VisibleObject.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CImageButton, 0) {
    using C = CImageButton;
    b.Flag("Plays mechanics sounds", &C::m_customWord, kPlaysSoundsBit);
    b.Event("Events", "OnEnter");
    b.Event("Events", "OnLeave");
}

CImageButton::CImageButton() = default;

CImageButton::~CImageButton() = default;

// Missing pictures fall back from press to over to out, so a button with only an out child shows
// it in every state. An unknown state name gives null.
std::shared_ptr<IHierarchyObject> CImageButton::StateObject(const std::string& state) const {
    std::shared_ptr<IHierarchyObject> out = FindChild(kOutState);
    if (state == kOutState)
        return out;
    std::shared_ptr<IHierarchyObject> over = FindChild(kOverState);
    if (!over)
        over = out;
    if (state == kOverState)
        return over;
    if (state != kPressState)
        return nullptr;
    std::shared_ptr<IHierarchyObject> press = FindChild(kPressState);
    return press ? press : over;
}

void CImageButton::ShowState(const std::string& state) {
    // Everything is hidden before anything is shown because several states may resolve to the same
    // object; hiding afterwards could remove the picture just shown.
    for (const char* name : {kOutState, kOverState, kPressState}) {
        if (auto object = SceneCast<CVisibleObject>(StateObject(name)))
            object->Hide();
    }
    if (auto object = SceneCast<CVisibleObject>(StateObject(state)))
        object->Show();
}

void CImageButton::Update(float timeStep) {
    CWidget::Update(timeStep);
    if (m_pressCounter == 0)
        return;
    --m_pressCounter;
    // When the counter runs out during a touch, the press picture stays; it changes to out only if
    // the touch has already ended.
    if (m_pressCounter == 0 && !m_pointerOver)
        ShowState(kOutState);
}

void CImageButton::OnCreatedInHierarchy(bool loadedFromFile) {
    CWidget::OnCreatedInHierarchy(loadedFromFile);
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // The sounds are registered only in an editor hierarchy.
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        return;
    RegisterMechanicsSound(CButton::kClickSound);
    RegisterMechanicsSound(CButton::kOverSound);
}

void CImageButton::OnLoaded() {
    CWidget::OnLoaded();
    ShowState(kOutState);
}

void CImageButton::AddChild(const std::shared_ptr<IHierarchyObject>& child) {
    CWidget::AddChild(child);
    // Children take no input, so the pictures do not take the pointer from the button itself.
    if (auto widget = SceneCast<CWidget>(child))
        widget->SetNoInput(true);
}

// --- pointer ------------------------------------------------------------------------------------

void CImageButton::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CWidget::OnMouseEnter(previous, position);
    ShowState(kOverState);
    m_pointerOver = true;
    if (PlaysMechanicsSounds())
        PlayMechanicsSound(CButton::kOverSound);
    FireEventActions("OnEnter");
}

void CImageButton::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CWidget::OnMouseLeave(next, position);
    ShowState(kOutState);
    m_pointerOver = false;
    FireEventActions("OnLeave");
}

void CImageButton::OnMouseButtonDown(int32_t button, const vec2& position) {
    CWidget::OnMouseButtonDown(button, position);
    if (button == WIDGET_BUTTON_LEFT)
        ShowState(kPressState);
}

void CImageButton::OnMouseButtonUp(int32_t button, const vec2& position) {
    CWidget::OnMouseButtonUp(button, position);
    // The button may be released after the pointer has left, so the flag decides which picture
    // returns.
    if (button == WIDGET_BUTTON_LEFT)
        ShowState(m_pointerOver ? kOverState : kOutState);
}

void CImageButton::OnMouseClick(int32_t kind, const vec2& position) {
    ButtonClick(*this, kind, position, PlaysMechanicsSounds());
}

// --- touch ----------------------------------------------------------------------------------------

void CImageButton::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    CWidget::RegisterGestureKinds(kinds);
    kinds.insert(GESTURE_PRESS);
}

// A touch has no hovering, so its start stands for entering: it plays the over sound, fires
// "OnEnter" and sets the flag that Release later clears.
void CImageButton::DoGestureStart(SGestureEvent& record) {
    if (!IsTouchPress(record))
        return;
    m_pressCounter = CButton::kTouchPressUpdates;
    ShowState(kPressState);
    if (PlaysMechanicsSounds())
        PlayMechanicsSound(CButton::kOverSound);
    FireEventActions("OnEnter");
    m_pointerOver = true;
}

// The flag lets "OnLeave" fire once per entry. If the counter is still running, the press picture
// is left alone and Update switches it to out at zero, as the flag is cleared by then.
void CImageButton::Release() {
    if (!m_pointerOver)
        return;
    if (m_pressCounter == 0)
        ShowState(kOutState);
    FireEventActions("OnLeave");
    m_pointerOver = false;
}

void CImageButton::DoGestureEnd(SGestureEvent& record) {
    if (!IsTouchPress(record))
        return;
    // Leaving comes before the click, so "OnLeave" actions run before those of the click.
    Release();
    OnMouseClick(CLICK_LEFT, record.position);
}

// Ends the touch like a normal end, but without a click.
void CImageButton::DoGestureCancel(SGestureEvent& record) {
    if (IsTouchPress(record))
        Release();
}

} // namespace Orvex
