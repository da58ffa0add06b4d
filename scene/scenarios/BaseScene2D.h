// CBaseScene2D: the scene object that opens a 2D drawing space inside a
// hierarchy. The drawables of the 2D objects below it go into the 2D
// graphics scene it keeps; each frame, once its objects have their draw
// orders, it registers that scene to be drawn into the window.
#pragma once

#include "core/engine/ILorq.h"
#include "graphics/GfxScene.h"
#include "graphics/IGfxRenderer.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <memory>

namespace Orvex {

class CBaseScene2D : public CHierarchyObject {
public:
    CBaseScene2D() : m_ownGfxScene(std::make_shared<CGfxScene2D>()) {}

    // The scene's graphics scene (may be empty).
    std::shared_ptr<CGfxScene> GetGfxScene() const { return m_ownGfxScene; }

    void RefreshGraphics() override
    {
        CHierarchyObject::RefreshGraphics();
        ILorq* root = GetEngineInterface();
        std::shared_ptr<IGfxRenderer> renderer = root ? root->GetGfxRenderer() : nullptr;
        if (renderer && m_ownGfxScene)
            renderer->AddScenePass(nullptr, nullptr, std::static_pointer_cast<IGfxScene2D>(m_ownGfxScene));
    }

private:
    std::shared_ptr<CGfxScene2D> m_ownGfxScene;
};

} // namespace Orvex
