/*
 * Registers the fakes' methods under the names scripts use, so that actions calling by name reach
 * them.
 */
#include "ActionFakes.h"

namespace LogicTest {

#if !ORVEX_TEST_REAL_ZOOM_SWITCHER
// Lookups by class name find the fake as "CZoomSwitcher", not under its C++ name.
ORVEX_REGISTER_CLASS_AS(TFakeZoomSwitcher, "CZoomSwitcher", 0) { b.Method("OpenZoom", &TFakeZoomSwitcher::OpenZoom); }
#endif

ORVEX_REGISTER_CLASS(TRecordingActiveElement, 0) { b.Method("SetState", &TRecordingActiveElement::SetState); }

ORVEX_REGISTER_CLASS(TMethodTarget, 0) {
    b.Method("Ring", &TMethodTarget::Ring);
    b.Method("RingWith", &TMethodTarget::RingWith);
    b.Method("Check", &TMethodTarget::Check);
    b.Method("Solve", &TMethodTarget::Solve);
    b.Method("ReceiveCustomValue", &TMethodTarget::ReceiveCustomValue);
}

} // namespace LogicTest
