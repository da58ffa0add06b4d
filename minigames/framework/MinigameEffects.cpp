/*
 * Copies, plays and gathers particle effects for mini-games; the playing function goes through the
 * typed copy, which in turn relies on the inventory's.
 */
#include "minigames/framework/MinigameEffects.h"

#include "effects/ParticleEffect2D.h"
#include "game/inventory/ItemFlight.h"
#include "minigames/framework/MinigameHelpers.h"

namespace Orvex {

std::shared_ptr<CParticleEffect2D> InstantiateParticleEffect(const std::shared_ptr<CParticleEffect2D>& effect,
                                                             const std::shared_ptr<IHierarchyObject>& parent) {
    // The inventory's copy already refuses (and deletes) copies that are no
    // particle effect.
    std::shared_ptr<CHierarchyObject2D> source = effect;
    // The base-typed source selects the inventory's overload; passing effect itself would call
    // this function again without end.
    return std::dynamic_pointer_cast<CParticleEffect2D>(InstantiateParticleEffect(source, parent));
}

std::shared_ptr<CParticleEffect2D> PlayParticleEffectCopyAt(const std::shared_ptr<CParticleEffect2D>& effect,
                                                            const vec2& worldPoint) {
    if (!effect)
        return nullptr;
    std::shared_ptr<CParticleEffect2D> copy = InstantiateParticleEffect(effect, effect->GetParent());
    if (!copy)
        return nullptr;
    // Place and self-deletion are set before Play, so the effect is already at the point when it
    // starts.
    copy->SetWorldPosition(worldPoint);
    copy->SetAutoDelete(true);
    copy->Play();
    return copy;
}

void CollectParticleEffects(const std::shared_ptr<IHierarchyObject>& root,
                            std::vector<std::shared_ptr<CParticleEffect2D>>& found) {
    CollectSubtreeOfClass<CParticleEffect2D>(root, found);
}

} // namespace Orvex
