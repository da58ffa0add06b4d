/*
 * Makes the panel's extra point an authored field; all other behaviour comes from CPanel.
 */
#include "gui/widgets/MovablePanel.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CMovablePanel, 0) { b.Field("m_FinalPos", &CMovablePanel::m_finalPos); }

CMovablePanel::CMovablePanel() = default;

CMovablePanel::~CMovablePanel() = default;

} // namespace Orvex
