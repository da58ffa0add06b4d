// Graphics scenes and viewports as their users see them.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <memory>
#include <vector>

namespace Orvex {

class CGfxScene;
class IGfxObject;

class IGfxScene {
public:
    virtual ~IGfxScene() = default;
    virtual bool AddObject(const std::shared_ptr<IGfxObject>& object) = 0;
    virtual bool RemoveObject(const std::shared_ptr<IGfxObject>& object) = 0;
    virtual bool ClearObjects() = 0;
    virtual bool AddScene(const std::shared_ptr<IGfxScene>& scene) = 0;
    virtual bool RemoveScene(const std::shared_ptr<IGfxScene>& scene) = 0;
    virtual bool ClearScenes() = 0;
    // Live child scenes, depth first.
    virtual bool GetScenes(std::vector<std::shared_ptr<CGfxScene>>& scenes) = 0;
    virtual bool PruneObjects() = 0;
};

class IGfxScene2D : public IGfxScene {};

// Which part of a render target a binding draws into: fractions of the
// target's size, a clear colour and whether the part is cleared first.
class IGfxViewport {
public:
    virtual ~IGfxViewport() = default;
    virtual float GetX() = 0;
    virtual float GetY() = 0;
    virtual float GetWidth() = 0;
    virtual float GetHeight() = 0;
    virtual bool SetRect(float x, float y, float width, float height) = 0;
    virtual bool GetClear() = 0;
    virtual bool SetClear(bool clear) = 0;
    virtual const color* GetClearColor() = 0;
    virtual bool SetClearColor(const color* value) = 0;
};

} // namespace Orvex
