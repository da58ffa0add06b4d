// CFlickListener: a widget that runs its "OnFlick" actions when the player
// flicks (a quick straight swipe) starting inside its rectangle, in any
// direction or in the one "Direction" names.
//
// It never takes a flick from another widget: while its hierarchy is entered
// it listens to every flick the input service recognises and reacts only to
// those that no widget under the pointer took. With "Input Active" off the
// widget is meant to have "No Input" set, so that it takes no clicks from
// what lies below it; with "Input Active" on, "No Input" silences it.
#pragma once

#include "gui/widgets/Widget.h"

#include <cstdint>

namespace Orvex {

class CFlickListener : public CWidget {
    ORVEX_CLASS(CFlickListener, CWidget)
public:
    // "Direction" values, also the answers of FlickDirection.
    enum EFlickDirection : int32_t {
        FLICK_LEFT = 0,
        FLICK_RIGHT = 1,
        FLICK_UP = 2,
        FLICK_DOWN = 3,
        FLICK_ANY = 4,
    };

    CFlickListener();
    ~CFlickListener() override;

    // Listening to flicks while the hierarchy is entered.
    void OnEnter() override;
    void OnLeave() override;
    void DetachFromHierarchy() override;
    // A one-shot gesture anywhere on screen: the "OnFlick" actions when it
    // is a flick that started inside the listener, that no widget took and
    // that goes the listener's way, and the listener is shown, enabled and
    // (with "Input Active") not switched to "No Input".
    void OnInputGesture(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;

    // The direction of a velocity in screen axes (y downwards): the axis
    // whose component is strictly the larger, by its sign; FLICK_ANY for
    // (0, 0) and exact diagonals.
    static int32_t FlickDirection(const vec2& velocity);

    int32_t GetDirection() const { return m_direction; }
    void SetDirection(int32_t direction) { m_direction = direction; }
    bool IsInputActive() const { return m_inputActive; }
    void SetInputActive(bool active) { m_inputActive = active; }

private:
    void Listen(bool on);

    int32_t m_direction = FLICK_ANY;
    bool m_inputActive = false;
};

} // namespace Orvex
