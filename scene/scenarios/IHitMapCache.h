// Hit maps as the layers below the scenarios see them: a mask asked in unit
// coordinates, the process-wide cache that reads each hit-map file once
// and hands every later caller the same map (ResourceCache.h), and masks
// built from an image's alpha for writing as hit-map files (HitMap.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class IStreamWriter;
struct SImageData;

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

// A mask built from an image, as its writer sees it.
class IHitMapMask {
public:
    virtual ~IHitMapMask() = default;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    // The 1-bit BMP form; true when every byte was written.
    virtual bool WriteBmp(IStreamWriter& writer) const = 0;
};

// The mask of the alpha of an image stored 4 bytes per pixel, one mask
// pixel per step x step block (HitMap.cpp); empty when no valid mask can be
// built (fewer bytes per pixel, an empty image, a step below 1).
std::shared_ptr<IHitMapMask> BuildHitMapMask(const SImageData& image, int32_t step);

} // namespace Orvex
