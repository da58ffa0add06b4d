/*
 * Extends the running tutorial so that input landing off its targets can run its own list of
 * actions. The base activation sets up the input restriction first and gesture listening follows;
 * deactivation undoes both. Taps, gestures and gesture starts all arrive at ReportTap, which
 * compares the widget with the live targets.
 */
#include "game/objects/LocationSwitcherTutorialObject.h"

#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/GestureListening.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CLocationSwitcherTutorialObject, 0) { b.Event("Events", "On Miss Tap"); }

CLocationSwitcherTutorialObject::CLocationSwitcherTutorialObject() = default;

CLocationSwitcherTutorialObject::~CLocationSwitcherTutorialObject() = default;

void CLocationSwitcherTutorialObject::ActivateTutorial() {
    CTutorialObject::ActivateTutorial();
    ListenToGestures(*this, 0);
}

void CLocationSwitcherTutorialObject::DeactivateTutorial() {
    CTutorialObject::DeactivateTutorial();
    StopListeningToGestures(*this);
}

void CLocationSwitcherTutorialObject::ReportTap(const std::shared_ptr<CWidget>& widget) {
    for (const reference_ptr<CWidget>& reference : m_targets) {
        // A target that no longer resolves is skipped, so it cannot match. A null widget matches
        // no target either and therefore counts as a miss.
        std::shared_ptr<CWidget> target = reference.lock();
        if (target && target == widget)
            return;
    }
    FireEventActions("On Miss Tap");
}

void CLocationSwitcherTutorialObject::OnInputTap(std::shared_ptr<CWidget> widget, const vec2& position) {
    ReportTap(widget);
}

void CLocationSwitcherTutorialObject::OnInputGesture(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) {
    ReportTap(widget);
}

void CLocationSwitcherTutorialObject::OnInputGestureBegan(std::shared_ptr<CWidget> widget,
                                                          const SGestureEvent& gesture) {
    ReportTap(widget);
}

} // namespace Orvex
