/*
 * Exposes the trigger's key, debug switch and action list to the editor, and fires that list when
 * the key is released.
 */
#include "gui/widgets/KeyTrigger.h"

#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/WidgetInputEvents.h"

namespace Orvex {

namespace KeyTriggerFile {
namespace {

// The field flag the editor gives drop-down integers.
constexpr uint32_t kDropDownFieldFlag = 64;

} // namespace
} // namespace KeyTriggerFile

ORVEX_REGISTER_CLASS(CKeyTrigger, 0) {
    using C = CKeyTrigger;
    b.Field("Character", &C::m_key).Flags(KeyTriggerFile::kDropDownFieldFlag);
    b.Field("Debug mode only", &C::m_debugModeOnly);
    b.Event("Events", "OnKeyPressed");
}

CKeyTrigger::CKeyTrigger() = default;

CKeyTrigger::~CKeyTrigger() = default;

void CKeyTrigger::OnKeyUp(const SKeyEventRecord& event) {
    // The flag alone silences the trigger: while m_debugModeOnly is set, its default, even a
    // matching key fires nothing.
    if (event.key == m_key && !m_debugModeOnly)
        FireEventActions("OnKeyPressed");
}

} // namespace Orvex
