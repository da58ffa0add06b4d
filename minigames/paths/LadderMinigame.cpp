/*
 * At its start, gathers the panels below the hierarchy's root, wraps each in a nail record and
 * connects its left-button trigger to this object; without a hierarchy it does nothing.
 */
#include "minigames/paths/LadderMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CLadderMinigame, 0) {}

CLadderMinigame::CLadderMinigame() = default;

CLadderMinigame::~CLadderMinigame() = default;

void CLadderMinigame::StartGame() {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return;
    std::vector<std::shared_ptr<CPanel>> panels;
    CollectSubtreeOfClass<CPanel>(hierarchy->GetRoot(), panels);
    const std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    for (const std::shared_ptr<CPanel>& panel : panels) {
        auto nail = std::make_shared<SNail>();
        // The record holds its panel weakly, so the list keeps no panel alive.
        nail->panel = panel;
        panel->ConnectTrigger("OnMouseLeftButtonDown", self, "NailPushed");
        m_nails.push_back(nail);
    }
}

} // namespace Orvex
