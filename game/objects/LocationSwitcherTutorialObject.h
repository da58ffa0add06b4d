// CLocationSwitcherTutorialObject: a tutorial that reports taps missing its
// targets. While it runs it listens to the widgets input manager; a tap, or
// a gesture that is recognised or begins, anywhere but on one of its
// resolved "Targets" fires "On Miss Tap".
#pragma once

#include "game/objects/TutorialObject.h"

#include <memory>

namespace Orvex {

class CLocationSwitcherTutorialObject : public CTutorialObject {
    ORVEX_CLASS(CLocationSwitcherTutorialObject, CTutorialObject)
public:
    CLocationSwitcherTutorialObject();
    ~CLocationSwitcherTutorialObject() override;

    // The base steps, then listens with no gesture kinds of its own.
    void ActivateTutorial() override;
    // The base steps, then stops listening.
    void DeactivateTutorial() override;

    // "On Miss Tap" unless the widget is one of the resolved targets
    // themselves (not the widget a target stands for).
    void ReportTap(const std::shared_ptr<CWidget>& widget);

    void OnInputTap(std::shared_ptr<CWidget> widget, const vec2& position) override;
    void OnInputGesture(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;
    void OnInputGestureBegan(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;
};

} // namespace Orvex
