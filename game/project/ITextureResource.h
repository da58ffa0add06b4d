// The atlas options of one texture as the texture resource description
// keeps them (one entry per texture, named after it).
#pragma once

#include <cstdint>

namespace Orvex {

// The factor of an "Atlas downscale factor" choice: 1 -> 2, 2 -> 4, 3 -> 8,
// 4 -> 0.5, 5 -> 0.25, 6 -> 0.125; 0 and any other value -> 1.
inline float TextureDownscaleFactor(int32_t choice) {
    constexpr float kFactors[7] = {1.0f, 2.0f, 4.0f, 8.0f, 0.5f, 0.25f, 0.125f};
    return choice >= 0 && choice < 7 ? kFactors[choice] : 1.0f;
}

class ITextureResource {
public:
    virtual ~ITextureResource() = default;
    virtual bool IsExcludedFromAtlas() const = 0;
    virtual bool IsForcedCommonGroup() const = 0;
    virtual float GetDownscaleFactor() const = 0;
    // The atlas category as the texture information counts it: the entry's
    // "Atlas category" plus one.
    virtual int32_t GetAtlasCategory() const = 0;
};

} // namespace Orvex
