// Animated-image descriptors (".lorqimage"): a stop-motion texture described
// as an ordered list of frames, each naming a source image and the part of
// it to show, with a frame rate and two play options.
//
//   <animatedimage fps="12" blendframes="0" randomstart="1" width="200" height="100">
//     <frame source="walk.png" left="0" top="0" right="0.5" bottom="1" dx="10" dy="0"/>
//     ...
//   </animatedimage>
//
// The root's name is matched ignoring A-Z case; every child element, whatever
// its name, is one frame. Numbers are read from the start of the attribute
// text ("12abc" reads as 12); a text without a leading number counts as
// absent. Booleans must read as the number 0 or 1. "source" is the first
// word of its text and is required. Frame sizes and offsets are stored as
// fractions of the root's "width" and "height" (1 and 0 when the root gives
// none).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IFileSystem;

struct SImageFrame {
    int32_t imageIndex = 0; // into the parser's image-name list
    float duration = 0.0f;  // seconds: 1 / frames per second
    float left = 0.0f;      // the part of the source image, as fractions of
    float top = 0.0f;       // its width (left, right) and height (top, bottom)
    float right = 1.0f;
    float bottom = 1.0f;
    float width = 1.0f; // size as a fraction of the reference size
    float height = 1.0f;
    float dx = 0.0f; // offset as a fraction of the reference size
    float dy = 0.0f;
};

class ILorqImageParser {
public:
    virtual ~ILorqImageParser() = default;
    // Reads the descriptor; true when the whole file was read. Each parse
    // starts from empty lists. After false the lists hold what was read
    // before the failure, without durations.
    virtual bool Parse(const std::string& fileName) = 0;
    // Each distinct source name once, in order of first use.
    virtual const std::vector<std::string>& GetImageNames() const = 0;
    virtual const std::vector<SImageFrame>& GetFrames() const = 0;
    virtual bool GetBlendFrames() const = 0;
    virtual bool GetRandomStart() const = 0;
    virtual float GetFps() const = 0;
};

class CLorqImageParser final : public ILorqImageParser {
public:
    // Files are opened through this file system (may be empty: every parse
    // fails).
    explicit CLorqImageParser(std::shared_ptr<IFileSystem> fileSystem);

    bool Parse(const std::string& fileName) override;
    const std::vector<std::string>& GetImageNames() const override { return m_imageNames; }
    const std::vector<SImageFrame>& GetFrames() const override { return m_frames; }
    bool GetBlendFrames() const override { return m_blendFrames; }
    bool GetRandomStart() const override { return m_randomStart; }
    float GetFps() const override { return m_fps; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

    // The index of the name in the image-name list (compared exactly),
    // appended when new.
    int32_t AddImageName(const std::string& name);

    // Parse from the document's bytes instead of a file.
    bool ParseDocument(std::string&& bytes);

private:
    std::shared_ptr<IFileSystem> m_fileSystem;
    std::vector<std::string> m_imageNames;
    std::vector<SImageFrame> m_frames;
    bool m_blendFrames = false;
    bool m_randomStart = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
    float m_fps = 0.0f;
};

} // namespace Orvex
