// CBaseScene2D: the scene object that opens a 2D drawing space inside a
// hierarchy. The drawables of the 2D objects below it go into the graphics
// scene it keeps.
#pragma once

#include "graphics/GfxScene.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <memory>

namespace Orvex {

class CBaseScene2D : public CHierarchyObject {
public:
    CBaseScene2D() : m_ownGfxScene(std::make_shared<CGfxScene>()) {}

    // The scene's graphics scene (may be empty).
    std::shared_ptr<CGfxScene> GetGfxScene() const { return m_ownGfxScene; }

private:
    std::shared_ptr<CGfxScene> m_ownGfxScene;
};

} // namespace Orvex
