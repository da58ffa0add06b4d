// What the layers below the particle system ask of the effect cache: an
// effect by its file's path, and the textures an effect file draws with.
// CEffectManager (EffectManager.h) implements it; the engine root keeps the
// one cache that the start-up makes.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CEffectInstance2D;

class IEffectManager {
public:
    virtual ~IEffectManager() = default;

    // The cached effect of the path (see CEffectManager::GetEffect).
    virtual std::shared_ptr<CEffectInstance2D> GetEffect(const std::string& path, bool load) = 0;
    // Loads the effect when it is not cached yet and appends every emitter's
    // texture name; false only for a path without a key.
    virtual bool ListEffectTextures(const std::string& path, std::vector<std::string>& textures) = 0;
};

} // namespace Orvex
