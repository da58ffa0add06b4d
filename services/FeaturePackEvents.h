// Events of the feature pack's scene objects, fired by name: first the
// trigger of that name (its connections run), then the action list kept
// under the event field of that name in the group the class declares it in
// (the advertising widget's "Logic", the newsletter's default group). The
// engine's own FireEventActions looks only in the group "Events".
#pragma once

#include <memory>
#include <string>

namespace Orvex {

class CHierarchyObject;
class IAdService;
class IFeaturePack;
class INewsletterService;

// Fires the trigger, then runs the actions of the event field (group.name);
// answers whether an action ran.
bool FireFeaturePackEvent(CHierarchyObject& object, const std::string& group, const std::string& name);

// The pack through the engine root, and its services; empty without a
// root, a pack or the service.
std::shared_ptr<IFeaturePack> FindFeaturePack();
std::shared_ptr<IAdService> FindAdService();
std::shared_ptr<INewsletterService> FindNewsletterService();

// Whether the project that owns the object's hierarchy holds that very
// hierarchy as its current one.
bool IsInCurrentHierarchy(const CHierarchyObject& object);

} // namespace Orvex
