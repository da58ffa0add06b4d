// What the boards built from authored pieces do to those pieces: play an
// authored scenario on a piece (a copy, so several pieces can play it at
// once), re-wire a piece's event to a bound method of the board, and ask
// once at set-up whether the player uses touch input.
#pragma once

#include <memory>
#include <string>

namespace Orvex {

class CScenario;
class IHierarchyObject;

// A copy of the scenario as the last child of the parent, its tracks aimed
// at the target, deleting itself when it ends, played forwards; with
// finishAtOnce it jumps to its end (and so is gone) before this returns.
// Empty when the scenario, the parent or the target is missing or the copy
// cannot be made or has no track.
std::shared_ptr<CScenario> PlayScenarioOn(const std::shared_ptr<CScenario>& scenario,
                                          const std::shared_ptr<IHierarchyObject>& parent,
                                          const std::shared_ptr<IHierarchyObject>& target, bool finishAtOnce);

// Drops every connection of the object's event, then connects the event to
// the target's bound method of that name; false when nothing was connected.
bool RewireEvent(const std::shared_ptr<IHierarchyObject>& object, const std::string& event,
                 const std::shared_ptr<IHierarchyObject>& target, const std::string& method);

// Whether the engine's input service offers touch input.
bool IsTouchInputAvailable();

} // namespace Orvex
