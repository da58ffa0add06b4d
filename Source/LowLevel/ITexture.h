// A texture of the low-level renderer, as far as code outside the renderer
// reads it.
#pragma once

#include <cstdint>

namespace Orvex {

class ITexture {
public:
    virtual ~ITexture() = default;
    virtual uint16_t GetWidth() const = 0;
    virtual uint16_t GetHeight() const = 0;
};

} // namespace Orvex
