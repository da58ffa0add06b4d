// The texture resource description: a hierarchy of its own whose root (named
// "resources") holds lists of per-texture atlas options. The texture
// information manager writes it with its reports and, when it reads it,
// copies each entry's options into its record of the texture of the entry's
// name (scene/hierarchy/TextureResourceSync).
#pragma once

#include "game/project/ITextureResource.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "scene/hierarchy/HierarchyRoot.h"

#include <cstdint>

namespace Orvex {

class CProject_ResourcesRoot : public CHierarchyRoot {
    ORVEX_CLASS(CProject_ResourcesRoot, CHierarchyRoot)
};

// A node of the description; the lists below are told apart by class and
// object name only.
class CProject_Resources : public CHierarchyObject {
    ORVEX_CLASS(CProject_Resources, CHierarchyObject)
};

class CProject_TextureResources : public CProject_Resources {
    ORVEX_CLASS(CProject_TextureResources, CProject_Resources)
};

class CProject_TextureResourcesUsed : public CProject_Resources {
    ORVEX_CLASS(CProject_TextureResourcesUsed, CProject_Resources)
};

class CProject_TextureResourcesUnused : public CProject_Resources {
    ORVEX_CLASS(CProject_TextureResourcesUnused, CProject_Resources)
};

// The atlas options of one texture.
class CProject_TextureResource : public CHierarchyObject, public ITextureResource {
    ORVEX_CLASS(CProject_TextureResource, CHierarchyObject)
public:
    bool IsExcludedFromAtlas() const override { return m_excludeFromAtlas; }
    bool IsForcedCommonGroup() const override { return m_forceCommonGroup; }
    float GetDownscaleFactor() const override { return TextureDownscaleFactor(m_downscaleFactor); }
    int32_t GetAtlasCategory() const override { return m_atlasCategory + 1; }

    bool m_excludeFromAtlas = false;
    bool m_forceCommonGroup = false;
    int32_t m_downscaleFactor = 0;
    int32_t m_atlasCategory = 0;
};

} // namespace Orvex
