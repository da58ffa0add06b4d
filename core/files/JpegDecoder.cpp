#include "core/files/JpegDecoder.h"

#include <turbojpeg.h>

#include <climits>
#include <memory>

namespace Orvex {

namespace JpegDecoderCpp {
namespace {

struct SHandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using DecompressorHandle = std::unique_ptr<void, SHandleCloser>;

// x * y / 255, rounded.
uint8_t ScaleBy(uint32_t x, uint32_t y)
{
    const uint32_t t = x * y + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

// Scan data is decoded leniently (damage leaves grey or stale blocks, as in
// other readers); progressive files with an absurd number of scans, which
// cost a pass over the whole image each, are refused.
constexpr int kDecodeFlags = TJFLAG_LIMITSCANS;

} // namespace
} // namespace JpegDecoderCpp

bool DecodeJPEG(std::vector<uint8_t>& pixels, int32_t& width, int32_t& height, const uint8_t* data, size_t length,
                uint64_t maxPixels, int32_t maxSide)
{
    using namespace JpegDecoderCpp;
    pixels.clear();
    width = 0;
    height = 0;
    if (data == nullptr || length == 0 || length > size_t(INT_MAX))
        return false;
    DecompressorHandle handle(tjInitDecompress());
    if (!handle)
        return false;

    // The header alone: the tables and the frame, nothing of the scans.
    int w = 0;
    int h = 0;
    int subsampling = 0;
    int colorSpace = 0;
    if (tjDecompressHeader3(handle.get(), data, static_cast<unsigned long>(length), &w, &h, &subsampling,
                            &colorSpace) != 0)
        return false;
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide)
        return false;
    const uint64_t count = uint64_t(w) * uint64_t(h);
    if (count > maxPixels || count > uint64_t(length) * kMaxJpegPixelsPerByte)
        return false;

    if (colorSpace == TJCS_CMYK || colorSpace == TJCS_YCCK) {
        std::vector<uint8_t> cmyk(size_t(count) * 4);
        if (tjDecompress2(handle.get(), data, static_cast<unsigned long>(length), cmyk.data(), w, 0, h, TJPF_CMYK,
                          kDecodeFlags) != 0 &&
            tjGetErrorCode(handle.get()) != TJERR_WARNING)
            return false;
        // Stored inverted: each channel is its ink's complement, scaled by
        // the black channel's.
        pixels.resize(size_t(count) * 3);
        const uint8_t* in = cmyk.data();
        uint8_t* out = pixels.data();
        for (uint64_t i = 0; i < count; ++i, in += 4, out += 3) {
            out[0] = ScaleBy(in[0], in[3]);
            out[1] = ScaleBy(in[1], in[3]);
            out[2] = ScaleBy(in[2], in[3]);
        }
    } else {
        pixels.resize(size_t(count) * 3);
        if (tjDecompress2(handle.get(), data, static_cast<unsigned long>(length), pixels.data(), w, 0, h, TJPF_RGB,
                          kDecodeFlags) != 0 &&
            tjGetErrorCode(handle.get()) != TJERR_WARNING) {
            pixels.clear();
            return false;
        }
    }
    width = w;
    height = h;
    return true;
}

} // namespace Orvex
