// Golden images of the frame tests: PNG files under the test data's
// "graphics" folder, compared pixel for pixel with a presented frame
// (packed X8R8G8B8). With ORVEX_UPDATE_GOLDEN set, a missing or differing
// golden image is written instead (look at it before committing it).
#pragma once

#include "shim/ShimTestSupport.h"
#include "core/files/PngDecoder.h"
#include "core/files/PngTestWriter.h"
#include "shim/d3d9/D3D9Device.h"
#include "platform/windows/IHost.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace OrvexTest {

// For one test: the drawing device's machine reset, its window of a fixed
// client size on a desktop of a size the test may set, and the last
// presented frame kept (packed X8R8G8B8, row by row); everything put back at
// the end.
class DeviceFrameCapture {
public:
    DeviceFrameCapture(int width, int height) {
        Orvex::D3D9::ResetMachine();
        Orvex::D3D9::SetPresentHook([this](void*, const uint32_t* pixels, int w, int h, int pitch) {
            presented.clear();
            for (int y = 0; y < h; ++y)
                presented.insert(presented.end(), pixels + size_t(y) * pitch, pixels + size_t(y) * pitch + w);
            return true;
        });
        Orvex::D3D9::SetWindowHooks(Orvex::D3D9::WindowHooks{[width, height](void*, int& w, int& h) {
                                                                 w = width;
                                                                 h = height;
                                                                 return true;
                                                             },
                                                             [](void*, int, int) { return true; },
                                                             [this](void*, int& w, int& h) {
                                                                 w = desktopWidth;
                                                                 h = desktopHeight;
                                                                 return w > 0 && h > 0;
                                                             }});
    }
    ~DeviceFrameCapture() {
        Orvex::D3D9::SetPresentHook(nullptr);
        Orvex::D3D9::SetWindowHooks({});
        Orvex::D3D9::ResetMachine();
    }
    DeviceFrameCapture(const DeviceFrameCapture&) = delete;
    DeviceFrameCapture& operator=(const DeviceFrameCapture&) = delete;

    std::vector<uint32_t> presented;
    // The desktop a full-screen back buffer covers; unset (0), it keeps the
    // size asked for.
    int desktopWidth = 0, desktopHeight = 0;
};

// A host whose window has a fixed client size.
class FixedSizeHost : public Orvex::IHost {
public:
    FixedSizeHost(int width, int height) : m_width(width), m_height(height) {}
    void* GetWindowHandle() override { return reinterpret_cast<void*>(uintptr_t(0x1234)); }
    int32_t GetClientWidth() override { return m_width; }
    int32_t GetClientHeight() override { return m_height; }

private:
    int m_width;
    int m_height;
};

inline std::string GoldenPath(const std::string& fileName) { return TestDataFolder() + "/graphics/" + fileName; }

inline void WriteGolden(const std::string& path, const std::vector<uint32_t>& argb, int width, int height) {
    PngTestWriter::Image image;
    image.width = width;
    image.height = height;
    image.colorType = 2;
    for (uint32_t pixel : argb) {
        image.samples.push_back(uint16_t((pixel >> 16) & 0xFF));
        image.samples.push_back(uint16_t((pixel >> 8) & 0xFF));
        image.samples.push_back(uint16_t(pixel & 0xFF));
    }
    PngTestWriter::PngOptions options;
    options.filter = PngTestWriter::FILTER_ADAPTIVE;
    const PngTestWriter::Bytes png = PngTestWriter::EncodePng(image, options);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

struct SGoldenResult {
    bool decoded = false;
    int differing = 0;
    bool written = false;
};

// Compares a frame with the golden image of that name (writing it when
// asked to).
inline SGoldenResult CompareWithGolden(const std::string& fileName, const std::vector<uint32_t>& presented, int width,
                                       int height) {
    SGoldenResult result;
    const std::string path = GoldenPath(fileName);
    const std::string bytes = OrvexTest::ReadWholeFile(path);
    const std::vector<uint8_t> file(bytes.begin(), bytes.end());
    std::vector<uint8_t> golden;
    Orvex::SPngInfo info;
    result.decoded = !file.empty() && Orvex::DecodePNG(golden, info, file.data(), file.size()) == 0 &&
                     int(info.width) == width && int(info.height) == height && golden.size() >= presented.size() * 4;
    if (result.decoded) {
        for (size_t i = 0; i < presented.size(); ++i) {
            const uint32_t p = presented[i];
            if (golden[i * 4] != ((p >> 16) & 0xFF) || golden[i * 4 + 1] != ((p >> 8) & 0xFF) ||
                golden[i * 4 + 2] != (p & 0xFF))
                ++result.differing;
        }
    }
    if (std::getenv("ORVEX_UPDATE_GOLDEN") && (!result.decoded || result.differing)) {
        WriteGolden(path, presented, width, height);
        result.written = true;
    }
    return result;
}

// The pixels of one colour in a frame (0x00RRGGBB words; the top byte is
// not compared): their bounds, right and bottom exclusive, and number, so
// that one comparison shows where a shape landed and whether it is whole.
struct SColourBox {
    int left = 0, top = 0, right = 0, bottom = 0, count = 0;
};
inline SColourBox FindColour(const std::vector<uint32_t>& pixels, int width, int height, uint32_t rgb) {
    SColourBox box{width, height, 0, 0, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (((pixels[size_t(y) * width + x] ^ rgb) & 0x00FFFFFFu) != 0)
                continue;
            ++box.count;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
}
inline std::string Describe(const SColourBox& box) {
    return "(" + std::to_string(box.left) + "," + std::to_string(box.top) + ")-(" + std::to_string(box.right) + "," +
           std::to_string(box.bottom) + "), " + std::to_string(box.count) + " pixels";
}
// The box of a whole square of side pixels at (left, top).
inline SColourBox Square(int left, int top, int side) { return {left, top, left + side, top + side, side * side}; }

} // namespace OrvexTest
