// cD3D9Texture: a device texture in the managed pool (loaded or created by
// the game) or the default pool (the drawn-into texture of a render texture).
#pragma once

#include "Source/LowLevel/RendererResources.h"

#include <memory>
#include <string>

namespace Orvex::D3D9 {
class Texture;
class Surface;
} // namespace Orvex::D3D9

namespace Orvex {

class IGfxStream;

class cD3D9Texture : public cTexture {
public:
    cD3D9Texture() = default;
    ~cD3D9Texture() override;

    void Release() override;
    void* Lock(uint16_t& pitch) override;
    void Unlock() override;

    bool LoadFromFile(const std::string& fileName) override;
    bool Create(uint16_t width, uint16_t height, const void* pixels, int32_t format) override;
    bool Create(uint16_t width, uint16_t height, const void* pixels) override {
        return Create(width, height, pixels, 0);
    }
    bool CreateRenderTarget(uint16_t width, uint16_t height) override;
    // The top level's surface (one reference for the caller).
    bool GetSurface(D3D9::Surface** surface);
    bool UpdateData(const void* pixels, uint16_t width, uint16_t height);
    bool TryLoadDXT(const std::string& fileName, bool withMipMaps);
    bool TryLoadPVR(const std::string& fileName, bool keepCompressed);
    bool TryLoadETC(const std::string& fileName, bool keepCompressed);
    static bool IsDXTStream(IGfxStream& stream);

    D3D9::Texture* GetD3DTexture() const { return m_texture; }

private:
    bool AdjustSize(uint32_t& width, uint32_t& height) const;
    bool FillFromRgba(const uint8_t* pixels, uint32_t width, uint32_t height, int32_t sourceFormat);

    D3D9::Texture* m_texture = nullptr;
    int32_t m_pitch = 0;
    bool m_locked = false;
};

// The smallest power of two from 1 upwards not below the value.
uint32_t NextPowerOfTwo(uint32_t value);

} // namespace Orvex
