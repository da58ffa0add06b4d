#include "core/files/JpegDecoder.h"

#include <turbojpeg.h>

#include <algorithm>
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
uint8_t ScaleBy(uint32_t x, uint32_t y) {
    const uint32_t t = x * y + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

// Scan data is decoded leniently (damage leaves grey or stale blocks, as in
// other readers); progressive files with an absurd number of scans, which
// cost a pass over the whole image each, are refused.
constexpr int kDecodeFlags = TJFLAG_LIMITSCANS;

// The header alone (the tables and the frame, nothing of the scans) and
// the checks made before decoding: sides, pixel count, and the pixels the
// entropy-coded bytes can code at most.
bool ReadCheckedHeader(void* handle, const uint8_t* data, size_t length, uint64_t maxPixels, int32_t maxSide, int& w,
                       int& h, int& colorSpace, SJpegLayout& layout) {
    if (data == nullptr || length == 0 || length > size_t(INT_MAX))
        return false;
    int subsampling = 0;
    if (tjDecompressHeader3(handle, data, static_cast<unsigned long>(length), &w, &h, &subsampling, &colorSpace) != 0)
        return false;
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide)
        return false;
    const uint64_t count = uint64_t(w) * uint64_t(h);
    if (count > maxPixels || !ScanJPEGLayout(layout, data, length))
        return false;
    return count <= std::max<uint64_t>(layout.entropyBytes, 1) * kMaxJpegPixelsPerByte;
}

} // namespace
} // namespace JpegDecoderCpp

bool ScanJPEGLayout(SJpegLayout& layout, const uint8_t* data, size_t length) {
    layout = SJpegLayout();
    if (data == nullptr || length < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    size_t at = 2;
    while (at < length) {
        // Bytes between segments are skipped, as the library skips them.
        if (data[at] != 0xFF) {
            ++at;
            continue;
        }
        while (at < length && data[at] == 0xFF)
            ++at;
        if (at >= length)
            break;
        const uint8_t marker = data[at++];
        if (marker == 0xD9) {
            layout.whole = true;
            return true;
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (length - at < 2)
            break;
        const size_t segment = (size_t(data[at]) << 8) | data[at + 1];
        if (segment < 2 || segment > length - at)
            break;
        at += segment;
        if (marker != 0xDA)
            continue;
        // The scan's coded data runs to the next marker other than a
        // stuffed zero or a restart marker.
        while (at < length) {
            if (data[at] != 0xFF) {
                ++layout.entropyBytes;
                ++at;
                continue;
            }
            if (at + 1 >= length) {
                at = length;
                break;
            }
            const uint8_t next = data[at + 1];
            if (next == 0x00) {
                ++layout.entropyBytes;
                at += 2;
            } else if (next >= 0xD0 && next <= 0xD7) {
                at += 2;
            } else {
                break;
            }
        }
    }
    return true;
}

bool ReadJPEGSize(int32_t& width, int32_t& height, const uint8_t* data, size_t length, uint64_t maxPixels,
                  int32_t maxSide, bool whole) {
    using namespace JpegDecoderCpp;
    width = 0;
    height = 0;
    DecompressorHandle handle(tjInitDecompress());
    int w = 0, h = 0, colorSpace = 0;
    SJpegLayout layout;
    if (!handle || !ReadCheckedHeader(handle.get(), data, length, maxPixels, maxSide, w, h, colorSpace, layout) ||
        (whole && !layout.whole))
        return false;
    width = w;
    height = h;
    return true;
}

bool DecodeJPEG(std::vector<uint8_t>& pixels, int32_t& width, int32_t& height, const uint8_t* data, size_t length,
                uint64_t maxPixels, int32_t maxSide, bool whole) {
    using namespace JpegDecoderCpp;
    pixels.clear();
    width = 0;
    height = 0;
    DecompressorHandle handle(tjInitDecompress());
    if (!handle)
        return false;
    int w = 0;
    int h = 0;
    int colorSpace = 0;
    SJpegLayout layout;
    if (!ReadCheckedHeader(handle.get(), data, length, maxPixels, maxSide, w, h, colorSpace, layout))
        return false;
    if (whole && !layout.whole)
        return false;
    const uint64_t count = uint64_t(w) * uint64_t(h);
    // A warning is damage the library decoded past.
    const auto failed = [&](int result) {
        return result != 0 && (whole || tjGetErrorCode(handle.get()) != TJERR_WARNING);
    };

    if (colorSpace == TJCS_CMYK || colorSpace == TJCS_YCCK) {
        std::vector<uint8_t> cmyk(size_t(count) * 4);
        if (failed(tjDecompress2(handle.get(), data, static_cast<unsigned long>(length), cmyk.data(), w, 0, h,
                                 TJPF_CMYK, kDecodeFlags)))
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
        if (failed(tjDecompress2(handle.get(), data, static_cast<unsigned long>(length), pixels.data(), w, 0, h,
                                 TJPF_RGB, kDecodeFlags))) {
            pixels.clear();
            return false;
        }
    }
    width = w;
    height = h;
    return true;
}

} // namespace Orvex
