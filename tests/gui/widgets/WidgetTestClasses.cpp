/*
 * Registers the test classes, so that the fixture can create them by class name and connect events
 * to the recorder's methods.
 */
#include "WidgetTestSupport.h"

#include "core/rtti/ClassRegistration.h"

namespace WidgetTest {

ORVEX_REGISTER_CLASS(TRecorder, 0) {
    b.Method("Heard", &TRecorder::Heard);
    b.Method("HeardPoint", &TRecorder::HeardPoint);
    b.Method("HeardState", &TRecorder::HeardState);
    b.Method("HeardDrag", &TRecorder::HeardDrag);
    b.Method("HeardGrab", &TRecorder::HeardGrab);
}
ORVEX_REGISTER_CLASS(TLogWidget, 0) {}

} // namespace WidgetTest
