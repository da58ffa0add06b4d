/*
 * Runs a tutorial step that waits for one chosen gesture, either on a listed target or, with no
 * targets, away from every widget. Activation starts the listening and narrows the input filter to
 * that gesture; deactivation undoes the listening before the base class finishes. The input
 * callbacks first check the kind of gesture, and for pinches the direction, then pass the widget
 * to HandleGesture, which decides whether the place counts and fires the event.
 */
#include "game/objects/GestureTutorialObject.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Property.h"
#include "gui/widgets/GestureListening.h"
#include "input/ActiveWidgetsFilter.h"
#include "platform/windows/GestureEventInfo.h"

namespace Orvex {

namespace GestureTutorialObjectFile {
namespace {

const char* const kOnGestureRecognized = "OnGestureRecognized";
const char* const kGestureNameProperty = "Gesturename";

} // namespace
} // namespace GestureTutorialObjectFile

ORVEX_REGISTER_CLASS(CGestureTutorialObject, 0) {
    using C = CGestureTutorialObject;
    b.Field(GestureTutorialObjectFile::kGestureNameProperty, &C::m_gestureName);
    b.Field("Pinch Type", &C::m_pinchType);
    b.Field("Excluded Objects", &C::m_excludedObjects)
        .Desc("Objects which should process all gestures during tutorial");
    b.Event("Events", GestureTutorialObjectFile::kOnGestureRecognized);
}

CGestureTutorialObject::CGestureTutorialObject() = default;

CGestureTutorialObject::~CGestureTutorialObject() = default;

void CGestureTutorialObject::ActivateTutorial() {
    CTutorialObject::ActivateTutorial();
    uint32_t kinds = 0;
    // The mask is built only for a step without targets and never for a grab; otherwise it stays
    // 0. The range test keeps the shift defined for a 32-bit value: gesture 3 gives 1u << 3 = 8,
    // while -1 or 32 gives 0.
    if (m_targets.empty() && m_gestureName != GESTURE_GRAB && m_gestureName >= 0 && m_gestureName < 32)
        kinds = 1u << m_gestureName;
    ListenToGestures(*this, kinds);
    CActiveWidgetsFilter* filter = Filter();
    // Without a filter the step still listens, but other input is not restricted.
    if (!filter)
        return;
    filter->SetAllowedGestures({m_gestureName}, WIDGET_CATEGORY_TUTORIAL);
    for (const reference_ptr<CWidget>& reference : m_excludedObjects) {
        // References that no longer resolve to a widget are skipped.
        if (std::shared_ptr<CWidget> widget = reference.lock()) {
            filter->AddAllowedObject(widget, WIDGET_CATEGORY_TUTORIAL);
            filter->AddGestureExemptObject(widget, WIDGET_CATEGORY_TUTORIAL);
        }
    }
}

void CGestureTutorialObject::DeactivateTutorial() {
    StopListeningToGestures(*this);
    CTutorialObject::DeactivateTutorial();
}

// --- gestures --------------------------------------------------------------------------------------

void CGestureTutorialObject::HandleGesture(const std::shared_ptr<CWidget>& widget) {
    if (m_targets.empty()) {
        // With no targets, a gesture that landed on a widget is ignored.
        if (!widget)
            FireEventActions(GestureTutorialObjectFile::kOnGestureRecognized);
        return;
    }
    if (!widget)
        return;
    for (const reference_ptr<CWidget>& reference : m_targets) {
        // The gesture arrives with the widget that takes the input, so each target is mapped to
        // its input widget before comparing. A null widget was turned away above, so an unresolved
        // target cannot match it.
        if (InputWidgetOf(reference.lock()) == widget) {
            SEventCallInfo info;
            info.sender = widget;
            TargetClicked(info);
            FireEventActions(GestureTutorialObjectFile::kOnGestureRecognized);
            // Stopping at the first match makes a target listed twice fire once per gesture.
            return;
        }
    }
}

bool CGestureTutorialObject::CountsEndedGesture(const SGestureEvent& gesture) const {
    if (gesture.kind != m_gestureName)
        return false;
    if (gesture.kind != GESTURE_PINCH)
        return true;
    // The cast relies on the kind test above, since only a pinch is read as carrying a scale.
    const float scale = static_cast<const SZoomGestureEventInfo&>(gesture).scale;
    switch (m_pinchType) {
    case PINCH_ANY:
        return true;
    case PINCH_SPREADING:
        // Scale 1.2 counts as spreading and 0.8 as closing; exactly 1.0 matches neither and counts
        // only for PINCH_ANY.
        return scale > 1.0f;
    case PINCH_CLOSING:
        return scale < 1.0f;
    default:
        return false;
    }
}

void CGestureTutorialObject::OnInputTap(std::shared_ptr<CWidget> widget, const vec2& position) {
    if (m_gestureName == GESTURE_TAP)
        HandleGesture(widget);
}

void CGestureTutorialObject::OnInputGesture(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) {
    if (gesture.kind == m_gestureName)
        HandleGesture(widget);
}

void CGestureTutorialObject::OnInputGestureEnded(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) {
    if (CountsEndedGesture(gesture))
        HandleGesture(widget);
}

void CGestureTutorialObject::OnInputGestureCancelled(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) {
    // Only a cancelled pinch counts, judged as one that ended.
    if (gesture.kind == GESTURE_PINCH && CountsEndedGesture(gesture))
        HandleGesture(widget);
}

// --- the editor ------------------------------------------------------------------------------------

void CGestureTutorialObject::UpdatePinchTypeShown() {
    // Outside the editor the shown flag is left untouched.
    if (IsEditing())
        m_pinchTypeShown = m_gestureName == GESTURE_PINCH;
}

void CGestureTutorialObject::OnLoaded() {
    CTutorialObject::OnLoaded();
    UpdatePinchTypeShown();
}

void CGestureTutorialObject::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CTutorialObject::OnPropertyChanged(property);
    // The flag depends on the gesture name alone, so changes to other properties need no update
    // here.
    if (property && property->GetName() == GestureTutorialObjectFile::kGestureNameProperty)
        UpdatePinchTypeShown();
}

} // namespace Orvex
