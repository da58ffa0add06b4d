/*
 * Registers the show and hide actions and forwards them to the target tool box, passing back the
 * answer of its Show or Hide.
 */
#include "game/logic/actions/ToolBoxActions.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

namespace ToolBoxActionsFile {
namespace {

// The two actions register the same fields.
template <class C>
void RegisterToolBoxFields(ClassBuilder<C>& b) {
    b.Field("Target ToolBox", &C::m_targetToolBox);
    b.Field("Instant", &C::m_instant);
}

} // namespace
} // namespace ToolBoxActionsFile

ORVEX_REGISTER_ACTION(CShowToolBoxAction) { ToolBoxActionsFile::RegisterToolBoxFields(b); }

ORVEX_REGISTER_ACTION(CHideToolBoxAction) { ToolBoxActionsFile::RegisterToolBoxFields(b); }

bool CShowToolBoxAction::DoAction() {
    std::shared_ptr<CToolBox> toolBox = m_targetToolBox.lock();
    // The local shared pointer keeps the tool box alive while Show runs; a missing target
    // short-circuits to false.
    return toolBox && toolBox->Show(m_instant);
}

bool CHideToolBoxAction::DoAction() {
    std::shared_ptr<CToolBox> toolBox = m_targetToolBox.lock();
    return toolBox && toolBox->Hide(m_instant);
}

} // namespace Orvex
