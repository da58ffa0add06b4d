// CGestureTutorialObject: a tutorial that waits for a gesture instead of a
// click. While it runs it listens to the gestures of the widgets input
// manager; a counted gesture of "Gesturename" fires "OnGestureRecognized"
// (and, over a target, that target's click event). Pinches may be narrowed
// to spreading or closing ones by "Pinch Type". The "Excluded Objects" keep
// every gesture while the tutorial runs.
#pragma once

#include "game/objects/TutorialObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CGestureTutorialObject : public CTutorialObject {
    ORVEX_CLASS(CGestureTutorialObject, CTutorialObject)
public:
    // "Pinch Type" values.
    enum EPinchType : int32_t { PINCH_ANY = 0, PINCH_SPREADING = 1, PINCH_CLOSING = 2 };

    CGestureTutorialObject();
    ~CGestureTutorialObject() override;

    // The base steps; then listens to the gestures (of "Gesturename" only
    // without targets, and never to grabs), narrows the category's gestures
    // to "Gesturename" and lets the excluded objects take every gesture.
    void ActivateTutorial() override;
    // Stops listening, then the base steps.
    void DeactivateTutorial() override;
    // A gesture tutorial does not listen to target clicks.
    void ConnectTarget(const std::shared_ptr<CWidget>& widget) override {}

    // A counted gesture over the widget (may be empty): without targets and
    // without a widget it fires "OnGestureRecognized"; with a target that is
    // (or stands for) the widget, that target's click event and then
    // "OnGestureRecognized"; otherwise nothing.
    void HandleGesture(const std::shared_ptr<CWidget>& widget);
    // Whether a gesture that ended (or was cancelled) counts.
    bool CountsEndedGesture(const SGestureEvent& gesture) const;

    // Whether the editor shows "Pinch Type" (only for pinches).
    bool IsPinchTypeShown() const { return m_pinchTypeShown; }

    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void OnInputTap(std::shared_ptr<CWidget> widget, const vec2& position) override;
    void OnInputGesture(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;
    void OnInputGestureEnded(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;
    void OnInputGestureCancelled(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;

    int32_t m_gestureName = 0;
    int32_t m_pinchType = PINCH_ANY;
    std::vector<reference_ptr<CWidget>> m_excludedObjects;

private:
    // In the editor: "Pinch Type" is shown while "Gesturename" is a pinch.
    void UpdatePinchTypeShown();

    bool m_pinchTypeShown = true;
};

} // namespace Orvex
