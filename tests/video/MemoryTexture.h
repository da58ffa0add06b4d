// A texture in memory for the movie tests and the movie fuzz target: it
// reports any format and byte order, counts its locks and can refuse them.
#pragma once

#include "Source/LowLevel/IRendererRes.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace OrvexTest {

// A texture whose texels live in a vector; Lock fails while locked or when
// told to.
class CMemoryTexture final : public Orvex::ITexture {
public:
    CMemoryTexture(uint16_t width, uint16_t height, int32_t format, bool bgra = true, uint16_t pitch = 0)
        : m_width(width), m_height(height), m_format(format), m_bgra(bgra),
          m_pitch(pitch ? pitch : static_cast<uint16_t>(width * 4)), pixels(size_t(m_pitch) * height, 0xCD) {}
    void Release() override {}
    bool IsManaged() override { return true; }
    int32_t GetResourceType() override { return Orvex::RES_TEXTURE; }
    int32_t GetFormat() override { return m_format; }
    uint16_t GetWidth() const override { return m_width; }
    uint16_t GetHeight() const override { return m_height; }
    void* Lock(uint16_t& pitch) override {
        if (locked || refuseLock)
            return nullptr;
        locked = true;
        ++lockCount;
        pitch = m_pitch;
        return pixels.data();
    }
    void Unlock() override { locked = false; }
    int32_t GetSizeInBytes() override { return static_cast<int32_t>(pixels.size()); }
    bool IsCreated() override { return true; }
    const std::string& GetName() override { return m_name; }
    bool HasAlphaChannel() override { return true; }
    int32_t GetLastUsedFrame() override { return 0; }
    bool IsBgra() override { return m_bgra; }

    uint32_t Texel(int x, int y) const {
        uint32_t value;
        std::memcpy(&value, &pixels[size_t(y) * m_pitch + size_t(x) * 4], 4);
        return value;
    }
    // Bytes 0, 1, 2, 3 of a texel.
    std::vector<uint8_t> Bytes(int x, int y) const {
        const uint8_t* p = &pixels[size_t(y) * m_pitch + size_t(x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    uint16_t Pitch() const { return m_pitch; }

    bool locked = false;
    bool refuseLock = false;
    int lockCount = 0;

private:
    uint16_t m_width, m_height;
    int32_t m_format;
    bool m_bgra;
    uint16_t m_pitch;
    std::string m_name = "memory";

public:
    std::vector<uint8_t> pixels;
};

} // namespace OrvexTest
