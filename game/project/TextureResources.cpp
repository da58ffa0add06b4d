/*
 * Registers the texture description's node classes with the type system; the list classes add no
 * fields, and just the per-texture entry exposes its four options as editable properties.
 */
#include "game/project/TextureResources.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CProject_ResourcesRoot, 0) {}
ORVEX_REGISTER_CLASS(CProject_Resources, 0) {}
ORVEX_REGISTER_CLASS(CProject_TextureResources, 0) {}
ORVEX_REGISTER_CLASS(CProject_TextureResourcesUsed, 0) {}
ORVEX_REGISTER_CLASS(CProject_TextureResourcesUnused, 0) {}

ORVEX_REGISTER_CLASS(CProject_TextureResource, 0) {
    using C = CProject_TextureResource;
    // Integer choices of the editor.
    constexpr uint32_t kChoice = 0x40;
    b.Field("Exclude from atlas", &C::m_excludeFromAtlas)
        .Desc("When this flag is set, the texture will not be stored in atlases, but added to packs as-is.");
    b.Field("Force common group", &C::m_forceCommonGroup)
        .Desc("When this flag is set, the texture will be stored in common group (i.e. HUD), instead of automatic "
              "assignment to per-location atlas.");
    // The stored integer is not the factor itself: GetDownscaleFactor() converts it through
    // TextureDownscaleFactor().
    b.Field("Atlas downscale factor", &C::m_downscaleFactor).Flags(kChoice);
    // GetAtlasCategory() returns this plus one, so a stored 0 reads as category 1.
    b.Field("Atlas category", &C::m_atlasCategory).Flags(kChoice);
}

} // namespace Orvex
