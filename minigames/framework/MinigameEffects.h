// Particle effects that mini-games play at their pieces: copies of an
// authored template made under a parent, and the effects of a subtree.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <memory>
#include <vector>

namespace Orvex {

class CParticleEffect2D;
class IHierarchyObject;

// A copy of the template (with its children) made under the parent through
// the template's hierarchy; empty when either is missing or the copy is no
// particle effect.
std::shared_ptr<CParticleEffect2D> InstantiateParticleEffect(const std::shared_ptr<CParticleEffect2D>& effect,
                                                             const std::shared_ptr<IHierarchyObject>& parent);

// A copy of the template under the template's own parent, moved to the world
// point, set to delete itself when it stops, and played. Empty when no copy
// could be made.
std::shared_ptr<CParticleEffect2D> PlayParticleEffectCopyAt(const std::shared_ptr<CParticleEffect2D>& effect,
                                                            const vec2& worldPoint);

// The root and its descendants that are particle effects, pre-order.
void CollectParticleEffects(const std::shared_ptr<IHierarchyObject>& root,
                            std::vector<std::shared_ptr<CParticleEffect2D>>& found);

} // namespace Orvex
