// CZoomContent: the content of one close-up. Scene objects find the zoom
// content that encloses them (CHierarchyObject::GetZoomContent). While its
// active override is on, the content reports itself visible, enabled and
// accepting input, so that what lies inside a close-up that is not open can
// be judged as if it were.
//
// Its "Expired Counter" counts down the uses left before the close-up closes
// for good: actions lower it, and on reaching 0 the content hides itself and
// runs its "OnExpired" list. A negative counter (the default) never expires.
#pragma once

#include "game/objects/LogicObject.h"
#include "game/zoom/IZoomContent.h"

#include <cstdint>

namespace Orvex {

class CZoomContent : public CLogicObject, public IZoomContent {
    ORVEX_CLASS(CZoomContent, CLogicObject)
public:
    bool IsVisibleInHierarchy() const override {
        return GetActiveOverride() || CLogicObject::IsVisibleInHierarchy();
    }
    bool IsEnabled() const override { return GetActiveOverride() || CLogicObject::IsEnabled(); }
    bool IsNoInput() const override { return !GetActiveOverride() && CLogicObject::IsNoInput(); }
    // A content is ready while it is visible in its hierarchy.
    bool IsReady() override { return IsVisibleInHierarchy(); }

    bool IsShown() const override { return m_shown; }
    void DecExpiredCounter() override;
    void ProbeExpiry() override;
    int32_t GetExpiredCounter() const override { return m_expiredCounter; }
    bool IsExpired() const override { return m_expiredCounter == 0; }

    // Counted down by actions; the content closes when it reaches 0. Below
    // 0 it never expires.
    int32_t m_expiredCounter = -1;
    bool m_shown = false;
};

// A close-up that pops up over the location; a switch closes it.
class CPopUpContent : public CZoomContent {
    ORVEX_CLASS(CPopUpContent, CZoomContent)
};

} // namespace Orvex
