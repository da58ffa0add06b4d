// Hit maps as the layers below the scenarios see them: a mask asked in unit
// coordinates, and the process-wide cache that reads each hit-map file once
// and hands every later caller the same map (ResourceCache.h).
#pragma once

#include <memory>
#include <string>

namespace Orvex {

class IHitMap {
public:
    virtual ~IHitMap() = default;
    // u and v in [0, 1] across the mask's width and height.
    virtual bool HitTest(float u, float v) const = 0;
};

class IHitMapCache {
public:
    virtual ~IHitMapCache() = default;
    // The map of the file; empty when it cannot be opened or is no hit map.
    virtual std::shared_ptr<IHitMap> GetHitMap(const std::string& fileName) = 0;
};

// The cache of the process, made on first use (ResourceCache.cpp).
IHitMapCache& GetHitMapCache();

} // namespace Orvex
