// The scenario a mini-game piece owns: its first CScenario child.
#pragma once

#include <memory>

namespace Orvex {

class CScenario;
class IHierarchyObject;

// The first child of the object that is a scenario; empty without one.
std::shared_ptr<CScenario> FindChildScenario(const std::shared_ptr<IHierarchyObject>& object);

} // namespace Orvex
