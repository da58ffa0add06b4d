// CMovablePanel: a panel with one more authored point, "m_FinalPos"; the
// inventory's slots derive from it and read that point. It has no
// behaviour of its own.
#pragma once

#include "gui/widgets/Panel.h"

#include <cstdint>

namespace Orvex {

class CMovablePanel : public CPanel {
    ORVEX_CLASS(CMovablePanel, CPanel)
public:
    CMovablePanel();
    ~CMovablePanel() override;

    const vec2& GetFinalPosition() const { return m_finalPos; }

protected:
    // Two words this class keeps empty.
    uint32_t m_reserved[2] = {0, 0};
    vec2 m_finalPos;
};

} // namespace Orvex
