// CKeyTrigger: lets authored data react to one keyboard key. When the key
// set in "Character" (an engine key code) is released, the trigger runs its
// "OnKeyPressed" action list; presses do nothing. Key releases reach every
// widget of the current hierarchy, so visibility, "Enabled" and "No Input"
// play no part. A new trigger stays silent until its author clears
// "Debug mode only".
#pragma once

#include "gui/widgets/Widget.h"

#include <cstdint>

namespace Orvex {

class CKeyTrigger : public CWidget {
    ORVEX_CLASS(CKeyTrigger, CWidget)
public:
    CKeyTrigger();
    ~CKeyTrigger() override;

    void OnKeyUp(const SKeyEventRecord& event) override;
    // Characters are not keys: nothing.
    void OnCharacter(const SCharEventRecord& event) override {}

    int32_t GetKey() const { return m_key; }
    bool IsDebugModeOnly() const { return m_debugModeOnly; }

private:
    // No key until a file or the editor sets one.
    int32_t m_key = 0;
    bool m_debugModeOnly = true;
};

} // namespace Orvex
