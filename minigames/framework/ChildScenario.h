// The scenarios a mini-game piece owns: its first CScenario child, or the
// first one of a given name, and playing that one.
#pragma once

#include <memory>
#include <string>

namespace Orvex {

class CScenario;
class IHierarchyObject;

// The first child of the object that is a scenario; empty without one.
std::shared_ptr<CScenario> FindChildScenario(const std::shared_ptr<IHierarchyObject>& object);

// The first child scenario whose name is exactly the name (case-sensitive,
// whole name); empty without one.
std::shared_ptr<CScenario> FindChildScenario(const std::shared_ptr<IHierarchyObject>& object, const std::string& name);

// The named child scenario stopped, then played backwards or forwards; it
// is returned. Nothing plays and the result is empty without one.
std::shared_ptr<CScenario> PlayNamedScenario(const std::shared_ptr<IHierarchyObject>& object, const std::string& name,
                                             bool backward);

// Whether the named child scenario is playing; false without one.
bool IsNamedScenarioPlaying(const std::shared_ptr<IHierarchyObject>& object, const std::string& name);

} // namespace Orvex
