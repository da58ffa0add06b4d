// Golden images of the frame tests: PNG files under the test data's
// "graphics" folder, compared pixel for pixel with a presented frame
// (packed X8R8G8B8). With ORVEX_UPDATE_GOLDEN set, a missing or differing
// golden image is written instead (look at it before committing it).
#pragma once

#include "core/files/PngDecoder.h"
#include "core/files/PngTestWriter.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace OrvexTest {

inline std::string GoldenPath(const std::string& fileName)
{
    const char* data = std::getenv("ORVEX_TEST_DATA");
    return std::string(data ? data : "tests/data") + "/graphics/" + fileName;
}

inline void WriteGolden(const std::string& path, const std::vector<uint32_t>& argb, int width, int height)
{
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
                                       int height)
{
    SGoldenResult result;
    const std::string path = GoldenPath(fileName);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    std::vector<uint8_t> golden;
    Orvex::SPngInfo info;
    result.decoded = !file.empty() && Orvex::DecodePNG(golden, info, file.data(), file.size()) == 0 &&
                     int(info.width) == width && int(info.height) == height &&
                     golden.size() >= presented.size() * 4;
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

} // namespace OrvexTest
