/*
 * Builds mouse cursors from image files or from descriptors that list several frames, and plays
 * the animated ones. SetImage resolves a cursor state to files and frames, decodes and cuts them,
 * and caches the finished handles by hotspot, file and tint. Start copies a cached set into the
 * playback fields and shows its first frame; Update then moves through the frames by elapsed time
 * until Stop. Update does nothing before a successful SetImage, because it needs at least two
 * frames to work on.
 */
#include "platform/windows/ICursorImpl.h"

#include "core/engine/ILorq.h"
#include "core/files/AnimatedImage.h"
#include "core/files/IFileSystem.h"
#include "core/files/ImageData.h"
#include "core/files/Streams.h"
#include "core/rtti/Log.h"
#include "core/rtti/NumberText.h"

#include <algorithm>

namespace Orvex {
namespace CursorImplCpp {
namespace {

// A texture coordinate times the image's side, rounded, kept within 0..side
// (NaN counts as 0).
int32_t ToPixel(float coordinate, int32_t side) {
    const double value = static_cast<double>(coordinate) * side + 0.5;
    // The negated test is what catches NaN, for which every comparison is false; it must not reach
    // the integer cast below.
    if (!(value > 0.0))
        return 0;
    if (value >= side)
        return side;
    return static_cast<int32_t>(value);
}

// A colour channel as 0..255 (channel x 255, truncated, kept in range; NaN
// counts as 0).
uint32_t ToByte(float channel) { return static_cast<uint32_t>(ClampToInt32(channel * 255.0f, 0, 255)); }

// Alpha goes in the top byte, as in the cut pixels. Tints that truncate to the same four bytes
// share one cache entry.
uint32_t PackTint(const color& tint) {
    return ToByte(tint.a) << 24 | ToByte(tint.r) << 16 | ToByte(tint.g) << 8 | ToByte(tint.b);
}

std::string Extension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// The defaults describe the whole of the first file with no duration, which is what a plain image
// file uses; Update never advances past such a frame.
struct SFrame {
    int32_t file = 0;
    float left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
    float duration = 0.0f;
};

} // namespace
} // namespace CursorImplCpp

ICursorImpl::ICursorImpl() = default;
ICursorImpl::~ICursorImpl() = default;

// An installed opener replaces the file system entirely: when it returns null, no second lookup
// follows.
std::shared_ptr<IStreamReader> ICursorImpl::Open(const std::string& name) {
    if (m_opener)
        return m_opener(name);
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IFileSystem> files = root ? root->GetFileSystem() : nullptr;
    if (!files || !files->FileExists(name))
        return nullptr;
    return files->OpenRead(name, false);
}

std::shared_ptr<SImageData> ICursorImpl::LoadFrameFile(const std::string& name) {
    // The extension keeps its case, so only lower-case names find a loader. The choice comes
    // before opening, so an unknown type touches no file.
    const std::string extension = CursorImplCpp::Extension(name);
    using Loader = std::shared_ptr<SImageData> (*)(std::shared_ptr<IStreamReader>);
    Loader loader = nullptr;
    if (extension == "bmp")
        loader = &SImageData::LoadBMP;
    else if (extension == "dds")
        loader = &SImageData::LoadDDS;
    else if (extension == "png")
        loader = &SImageData::LoadPNG;
    else if (extension == "jpg")
        loader = &SImageData::LoadJPEG;
    if (!loader)
        return nullptr;
    std::shared_ptr<IStreamReader> stream = Open(name);
    return stream ? loader(stream) : nullptr;
}

// The edges are fractions of the image's sides. The output is written only after all checks have
// passed, so a false result leaves it untouched.
bool ICursorImpl::CutFrame(const SImageData& image, float left, float top, float right, float bottom, const color& tint,
                           SCursorPixels& out) {
    const int32_t width = image.width;
    const int32_t height = image.height;
    if (width <= 0 || height <= 0)
        return false;
    const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // The smaller of the declared and the held size counts, which keeps the reads below inside the
    // buffer. For 32x32 pixels, 3072 bytes give 3 per pixel and 4096 give 4; rows are taken as
    // packed without padding.
    const uint64_t size = std::min<uint64_t>(image.dataSize, image.pixels.size());
    const uint64_t bytesPerPixel = size / count;
    if (bytesPerPixel != 3 && bytesPerPixel != 4)
        return false;

    const int32_t x0 = CursorImplCpp::ToPixel(left, width);
    const int32_t y0 = CursorImplCpp::ToPixel(top, height);
    // The width is rounded by itself, not as a difference of rounded edges, so equal fractions
    // give equal frames. Quarters of a 50 pixel image are 13 wide each, except the last: it starts
    // at 38 and is limited to the 12 pixels left.
    const int32_t outWidth = std::min(CursorImplCpp::ToPixel(right - left, width), width - x0);
    const int32_t outHeight = std::min(CursorImplCpp::ToPixel(bottom - top, height), height - y0);
    if (outWidth <= 0 || outHeight <= 0)
        return false;

    out.width = outWidth;
    out.height = outHeight;
    out.pixels.resize(static_cast<size_t>(outWidth) * static_cast<size_t>(outHeight));
    const uint8_t* data = image.pixels.data();
    for (int32_t y = 0; y < outHeight; ++y) {
        for (int32_t x = 0; x < outWidth; ++x) {
            const uint8_t* p = data + ((static_cast<uint64_t>(y0 + y) * width) + (x0 + x)) * bytesPerPixel;
            // Decoded pixels are red, green, blue, or alpha, red, green, blue.
            const uint32_t value = bytesPerPixel == 3
                                       ? 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]
                                       : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
            out.pixels[static_cast<size_t>(y) * outWidth + x] = value;
        }
    }

    // White skips the pass because the shift by 8 would darken even a full channel: 255 * 255 >> 8
    // is 254.
    if (!(tint == color{1.0f, 1.0f, 1.0f, 1.0f})) {
        const uint32_t factors[4] = {CursorImplCpp::ToByte(tint.a), CursorImplCpp::ToByte(tint.r),
                                     CursorImplCpp::ToByte(tint.g), CursorImplCpp::ToByte(tint.b)};
        for (uint32_t& pixel : out.pixels) {
            uint32_t tinted = 0;
            // Channels run alpha, red, green, blue, in the order of the factors. A tint channel of
            // 0.5 becomes 127 and turns a value of 200 into 99.
            for (int channel = 0; channel < 4; ++channel) {
                const int shift = 24 - 8 * channel;
                const uint32_t value = (pixel >> shift) & 0xFFu;
                tinted |= ((value * factors[channel]) >> 8) << shift;
            }
            pixel = tinted;
        }
    }
    return true;
}

// Start is reached only on success, so after a false result the cursor shown before goes on as it
// was.
bool ICursorImpl::SetImage(const SCursorState& state) {
    const std::string file = !state.presetImage.empty() ? state.presetImage : state.name;
    if (file.empty())
        return false;
    const int32_t hotX = ClampToInt32(state.hotspot.x + 0.5f);
    const int32_t hotY = ClampToInt32(state.hotspot.y + 0.5f);
    // The tint is part of the key: the same image in another colour is
    // another cursor.
    const CacheKey key{hotX, hotY, file, CursorImplCpp::PackTint(state.tint)};
    if (auto found = m_cache.find(key); found != m_cache.end()) {
        // Start takes the first frame unconditionally, so an empty set must not get there.
        if (found->second.frames.empty())
            return false;
        Start(found->second);
        return true;
    }

    std::vector<std::string> files;
    std::vector<CursorImplCpp::SFrame> frames;
    if (file.find(".lorqimage") != std::string::npos) {
        if (std::shared_ptr<IStreamReader> stream = Open(file)) {
            std::string bytes(stream->GetSize(), '\0');
            const int32_t read = bytes.empty() ? 0 : stream->Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
            // Cuts the buffer to what was really read; a failed read leaves it empty.
            bytes.resize(read > 0 ? static_cast<size_t>(read) : 0);
            CLorqImageParser parser(nullptr);
            if (parser.ParseDocument(std::move(bytes))) {
                files = parser.GetImageNames();
                for (const SImageFrame& frame : parser.GetFrames())
                    frames.push_back(
                        {frame.imageIndex, frame.left, frame.top, frame.right, frame.bottom, frame.duration});
                if (frames.empty()) {
                    LogWarning("cursor: the descriptor %s lists no frames", file.c_str());
                    return false;
                }
            }
        }
    }
    // Reached by plain images, and by descriptors that could not be opened or parsed or that name
    // no images. The name itself is then tried as a single image.
    if (files.empty()) {
        files.assign(1, file);
        frames.assign(1, CursorImplCpp::SFrame{});
    }

    std::vector<std::shared_ptr<SImageData>> images;
    // Frames refer to images by position in this list, so a file that fails to load ends the whole
    // attempt; skipping it would shift the later indices.
    for (const std::string& name : files) {
        std::shared_ptr<SImageData> image = LoadFrameFile(name);
        if (!image)
            return false;
        images.push_back(std::move(image));
    }

    CursorSet set;
    for (const CursorImplCpp::SFrame& frame : frames) {
        if (frame.file < 0 || static_cast<size_t>(frame.file) >= images.size())
            return false;
        SCursorPixels pixels;
        if (!CutFrame(*images[static_cast<size_t>(frame.file)], frame.left, frame.top, frame.right, frame.bottom,
                      state.tint, pixels)) {
            LogWarning("cursor: a frame of %s cannot be cut", file.c_str());
            return false;
        }
        pixels.hotX = hotX;
        pixels.hotY = hotY;
        set.frames.push_back(CreateCursorFromPixels(pixels));
        set.durations.push_back(frame.duration);
        set.width = pixels.width;
        set.height = pixels.height;
    }
    set.frameCount = static_cast<int32_t>(set.frames.size());
    // Only a complete set enters the cache, so a failed load is tried again at the next call.
    Start(m_cache.emplace(key, std::move(set)).first->second);
    return true;
}

// Playback restarts at the first frame, even when the same set is already playing. The set must
// hold at least one frame.
void ICursorImpl::Start(const CursorSet& set) {
    m_stopped = false;
    m_frameCount = set.frameCount;
    m_width = set.width;
    m_height = set.height;
    m_frames = set.frames;
    m_durations = set.durations;
    m_currentFrame = 0;
    m_accumulated = 0.0f;
    SetCursorHandle(m_frames.front());
}

void ICursorImpl::Update(float step) {
    if (m_stopped || m_frames.size() < 2)
        return;
    const int32_t before = m_currentFrame;
    // A frame with practically no duration is held for good. This also protects the loop below,
    // which would never end on durations of zero.
    if (m_durations[static_cast<size_t>(m_currentFrame)] < 0.0001f)
        return;
    m_accumulated += step;
    // A long step may pass several frames, and the remainder carries over. With two frames of 0.1
    // and a step of 0.25, the index goes to 1 and back to 0 with about 0.05 left, so no new handle
    // is set.
    while (m_durations[static_cast<size_t>(m_currentFrame)] <= m_accumulated) {
        m_accumulated -= m_durations[static_cast<size_t>(m_currentFrame)];
        m_currentFrame = (m_currentFrame + 1) % static_cast<int32_t>(m_frames.size());
        // A later frame too short to show holds the animation there.
        if (m_durations[static_cast<size_t>(m_currentFrame)] < 0.0001f)
            break;
    }
    if (m_currentFrame != before)
        SetCursorHandle(m_frames[static_cast<size_t>(m_currentFrame)]);
}

// Freezes the animation on its current frame; the frames stay loaded, and the next Start clears
// the flag.
void ICursorImpl::Stop() { m_stopped = true; }

// Gathers the handles of all cached sets, not just those of the set now playing.
std::vector<ICursorImpl::Handle> ICursorImpl::CachedHandles() const {
    std::vector<Handle> handles;
    for (const auto& [key, set] : m_cache)
        handles.insert(handles.end(), set.frames.begin(), set.frames.end());
    return handles;
}

} // namespace Orvex
