/*
 * Layers a hover cursor and a target filter over the location switcher: both mouse handlers run
 * the base's first, while SetTarget() reaches the base only for entries it accepts.
 */
#include "game/zoom/BackSwitcher.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

namespace BackSwitcherFile {
namespace {
const char* const kNavBackCursor = "Nav Back";
// The project entry of a hidden-object scene.
const char* const kHOGameEntryClass = "CProject_HOGame";
} // namespace
} // namespace BackSwitcherFile

using namespace BackSwitcherFile;

ORVEX_REGISTER_CLASS(CBackSwitcher, 0) {
    b.Field("Can back to HO", &CBackSwitcher::m_canBackToHO).Desc("Allow back to HO");
}

CBackSwitcher::CBackSwitcher() { SetKinds(false, false, true); }

CBackSwitcher::~CBackSwitcher() = default;

void CBackSwitcher::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CLocationSwitcher::OnMouseEnter(previous, position);
    if (IsReady())
        SetCursorOnLayer(kCursorLayer, kNavBackCursor);
}

void CBackSwitcher::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CLocationSwitcher::OnMouseLeave(next, position);
    // Done without asking IsReady(), so a switcher that stopped being ready while hovered still
    // gives up its cursor.
    SetCursorOnLayer(kCursorLayer, std::string());
}

void CBackSwitcher::SetTarget(const std::shared_ptr<IHierarchyObject>& target) {
    if (!target)
        return;
    // The exact class name is compared, so an entry of a derived class would pass.
    if (!m_canBackToHO && target->GetClassName() == kHOGameEntryClass)
        return;
    CLocationSwitcher::SetTarget(target);
}

} // namespace Orvex
