#include "game/zoom/ZoomContent.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CZoomContent, 0) {
    b.Field("Expired Counter", &CZoomContent::m_expiredCounter)
        .Desc("When this value reaches 0, the Zoom will be closed and deactivated automatically. This value can be "
              "decremented using actions.");
    b.Field("Shown", &CZoomContent::m_shown);
    b.Event("Events", "OnExpired");
}

ORVEX_REGISTER_CLASS(CPopUpContent, 0) {}

void CZoomContent::DecExpiredCounter() {
    if (m_expiredCounter < 1)
        return;
    --m_expiredCounter;
    if (m_expiredCounter != 0)
        return;
    Hide();
    FireEventActions("OnExpired");
}

void CZoomContent::ProbeExpiry() {
    if (m_expiredCounter == 1)
        FireEventActions("OnExpired");
}

} // namespace Orvex
