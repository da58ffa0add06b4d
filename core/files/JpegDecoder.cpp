#include "core/files/JpegDecoder.h"

#include <climits>
#include <cstring>
#include <memory>

// The image library's implementation lives here, private to this file and
// cut down to its JPEG reader.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop
// Names the library leaves defined behind it in a unity batch.
#undef FAST_BITS

namespace Orvex {

bool DecodeJPEG(std::vector<uint8_t>& pixels, int32_t& width, int32_t& height, const uint8_t* data, size_t length,
                uint64_t maxPixels)
{
    pixels.clear();
    width = 0;
    height = 0;
    if (data == nullptr || length == 0 || length > size_t(INT_MAX))
        return false;
    const int size = int(length);
    int w = 0;
    int h = 0;
    int channels = 0;
    // The size is checked before the library allocates anything for it.
    if (!stbi_info_from_memory(data, size, &w, &h, &channels))
        return false;
    if (w <= 0 || h <= 0 || uint64_t(w) * uint64_t(h) > maxPixels)
        return false;
    std::unique_ptr<stbi_uc, void (*)(void*)> decoded(stbi_load_from_memory(data, size, &w, &h, &channels, 3),
                                                     stbi_image_free);
    if (!decoded || w <= 0 || h <= 0 || uint64_t(w) * uint64_t(h) > maxPixels)
        return false;
    const size_t bytes = size_t(w) * size_t(h) * 3;
    pixels.assign(decoded.get(), decoded.get() + bytes);
    width = w;
    height = h;
    return true;
}

} // namespace Orvex
