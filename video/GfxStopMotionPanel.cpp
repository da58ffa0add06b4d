/*
 * Plays a list of timed frames cut from still images, optionally cross-fading each frame into the
 * next. Load reads the descriptor into frames and image names, and Open turns the names into
 * images and reserves vertices. Advance moves the current frame and the fraction of it that has
 * passed, PrepareFrame turns both into one or two clipped quads, and Draw submits them. BuildQuads
 * also decides whether the panel is hidden and whether a blend is active, and Draw reads those
 * results, so PrepareFrame must come first.
 */
#include "video/GfxStopMotionPanel.h"

#include "Source/LowLevel/IRenderer.h"
#include "core/rtti/Random.h"
#include "graphics/GfxDrawHelpers.h"
#include "graphics/GfxRenderer.h"
#include "graphics/resources/GfxImage.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

namespace {

// Rounds halves away from zero (2.5 gives 3). NaN and infinity become 0, and the clamp keeps the
// value inside 32 bits before the conversion.
int32_t StopMotionRound(float value) {
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(std::lround(std::clamp(value, -2.0e9f, 2.0e9f)));
}

// The corners of one quad: screen x0, y0, x1, y1 and texture p0 (left top),
// p1 (right top), p2 (left bottom), p3 (right bottom).
struct SStopMotionQuad {
    float x0 = 0.0f, y0 = 0.0f, x1 = 1.0f, y1 = 1.0f;
    vec2 p[4];
};

vec2 StopMotionLerp(const vec2& from, const vec2& to, float f) {
    return vec2{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f};
}

// Gives a frame's quad in units of the source rectangle, with texture corners that the image
// remaps through MapUVs. Without an image the plain 0 to 1 square is used. An empty rectangle
// divides by zero here; BuildQuads checks for that and hides the panel.
SStopMotionQuad StopMotionCorners(const SImageFrame& frame, const std::shared_ptr<CGfxImage>& image,
                                  const float* rect) {
    SStopMotionQuad quad;
    if (image) {
        quad.p[0] = vec2{frame.left, frame.top};
        quad.p[1] = vec2{frame.right, frame.top};
        quad.p[2] = vec2{frame.left, frame.bottom};
        quad.p[3] = vec2{frame.right, frame.bottom};
        image->MapUVs(quad.p, 4);
    } else {
        quad.p[0] = vec2{0.0f, 0.0f};
        quad.p[1] = vec2{1.0f, 0.0f};
        quad.p[2] = vec2{0.0f, 1.0f};
        quad.p[3] = vec2{1.0f, 1.0f};
    }
    const float l = rect[0], t = rect[1], r = rect[2], b = rect[3];
    // With a rectangle from 0 to 200, a frame at dx 50 and 100 wide spans 0.25 to 0.75.
    quad.x0 = (frame.dx - l) / (r - l);
    quad.x1 = (frame.dx + frame.width - l) / (r - l);
    quad.y0 = (frame.dy - t) / (b - t);
    quad.y1 = (frame.dy + frame.height - t) / (b - t);
    return quad;
}

// Moves two texture corners toward their partners across the quad by the
// share f that was cut off; true when more than the whole was cut.
bool StopMotionCut(float f, vec2& a, const vec2& aToward, vec2& b, const vec2& bToward) {
    a = StopMotionLerp(a, aToward, f);
    b = StopMotionLerp(b, bToward, f);
    return f > 1.0f;
}

// Cuts the quad to the unit square, moving its texture corners by the same
// share; true when nothing of it is left.
bool StopMotionClip(SStopMotionQuad& q) {
    bool hidden = false;
    if (q.x0 < 0.0f) {
        // A quad from -0.5 to 1.5 loses 0.5 / 2 = 0.25 on the left, so its left texture corners
        // move a quarter of the way to the right ones.
        hidden |= StopMotionCut(-q.x0 / (q.x1 - q.x0), q.p[0], q.p[1], q.p[2], q.p[3]);
        q.x0 = 0.0f;
    }
    if (q.x1 > 1.0f) {
        // The share is of what the left cut kept, which is why x0 must be updated first. In the
        // same example 0.5 / 1.5 is a third, and u goes from 1 back to 0.75, leaving 0.25 to 0.75.
        hidden |= StopMotionCut((q.x1 - 1.0f) / (q.x1 - q.x0), q.p[1], q.p[0], q.p[3], q.p[2]);
        q.x1 = 1.0f;
    }
    if (q.y0 < 0.0f) {
        hidden |= StopMotionCut(-q.y0 / (q.y1 - q.y0), q.p[0], q.p[2], q.p[1], q.p[3]);
        q.y0 = 0.0f;
    }
    if (q.y1 > 1.0f) {
        hidden |= StopMotionCut((q.y1 - 1.0f) / (q.y1 - q.y0), q.p[2], q.p[0], q.p[3], q.p[1]);
        q.y1 = 1.0f;
    }
    return hidden;
}

// Writes two triangles that share the edge from right top to left bottom; out must have room for
// six vertices.
void StopMotionVertices(const SStopMotionQuad& q, uint32_t c, SGfxVertex21* out) {
    out[0] = {q.x0, q.y0, 0.0f, c, q.p[0].x, q.p[0].y};
    out[1] = {q.x1, q.y0, 0.0f, c, q.p[1].x, q.p[1].y};
    out[2] = {q.x0, q.y1, 0.0f, c, q.p[2].x, q.p[2].y};
    out[3] = {q.x1, q.y0, 0.0f, c, q.p[1].x, q.p[1].y};
    out[4] = {q.x1, q.y1, 0.0f, c, q.p[3].x, q.p[3].y};
    out[5] = {q.x0, q.y1, 0.0f, c, q.p[2].x, q.p[2].y};
}

} // namespace

CGfxStopMotionPanel::~CGfxStopMotionPanel() { CGfxVertexBufferManager::Release(m_range); }

// The start time of a frame is the sum of the durations before it: with 0.5 and 0.25 first, frame
// 2 starts at 0.75. A position past the end gives 0.
float CGfxStopMotionPanel::IndexToTime(uint32_t position) {
    if (position >= m_frames.size())
        return 0.0f;
    float seconds = 0.0f;
    for (uint32_t i = 0; i < position; ++i)
        seconds += m_frames[i].duration;
    return seconds;
}

// Subtracts durations until the time is used up. A time exactly on a boundary gives the frame that
// ends there, and a time beyond the total gives frame 0.
uint32_t CGfxStopMotionPanel::TimeToIndex(float seconds) {
    for (size_t i = 0; i < m_frames.size(); ++i) {
        seconds -= m_frames[i].duration;
        if (seconds <= 0.0f)
            return static_cast<uint32_t>(i);
    }
    return 0;
}

// Null for a bad frame or image index, and also outside Open and Close, when m_images is empty.
// Load checks just the first frame's index, so the others rely on this test.
std::shared_ptr<CGfxImage> CGfxStopMotionPanel::FrameImage(size_t frame) const {
    if (frame >= m_frames.size())
        return nullptr;
    const int32_t index = m_frames[frame].imageIndex;
    if (index < 0 || static_cast<size_t>(index) >= m_images.size())
        return nullptr;
    return m_images[static_cast<size_t>(index)];
}

std::shared_ptr<CGfxImage> CGfxStopMotionPanel::GetCurrentImage() {
    if (m_currentFrame < 0)
        return nullptr;
    return FrameImage(static_cast<size_t>(m_currentFrame));
}

// The result points into a member that the next call overwrites, so callers should not keep it.
const float* CGfxStopMotionPanel::GetFrameUV() {
    if (m_currentFrame < 0 || static_cast<size_t>(m_currentFrame) >= m_frames.size())
        return CGfxAnimatedElement::GetFrameUV();
    const SImageFrame& frame = m_frames[static_cast<size_t>(m_currentFrame)];
    m_frameUV[0] = frame.left;
    m_frameUV[1] = frame.top;
    m_frameUV[2] = frame.right;
    m_frameUV[3] = frame.bottom;
    return m_frameUV;
}

bool CGfxStopMotionPanel::Load(const std::string& name) {
    std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    std::shared_ptr<CLorqImageParser> parser = renderer ? renderer->CreateImageParser() : nullptr;
    // A null renderer leaves the parser null and returns here, so the renderer can be used below
    // without another test. Members filled before a later failure are not reset;
    // CreateStopMotionPanel discards such a panel.
    if (!parser || !parser->Parse(name))
        return false;
    m_blendFrames = parser->GetBlendFrames();
    m_frames = parser->GetFrames();
    m_imageNames = parser->GetImageNames();
    if (m_frames.empty())
        return false;
    // Every frame must use up time, or an advance would never end.
    for (SImageFrame& frame : m_frames) {
        // The finite test refuses NaN and infinity; zero and negative durations fail the second
        // one. Tiny positive values are raised to the minimum, which also bounds the passes of the
        // loop in Advance.
        if (!std::isfinite(frame.duration) || !(frame.duration > 0.0f))
            return false;
        frame.duration = std::max(frame.duration, kMinFrameDuration);
    }
    const int32_t first = m_frames[0].imageIndex;
    if (first < 0 || static_cast<size_t>(first) >= m_imageNames.size())
        return false;
    // A missing image is cached as a placeholder: that is no image either.
    std::shared_ptr<IGfxImage> image = renderer->GetImage(m_imageNames[static_cast<size_t>(first)]);
    auto resource = std::dynamic_pointer_cast<CGfxImage>(image);
    if (!image || (resource && resource->IsPlaceholder()))
        return false;
    const SImageFrame& frame0 = m_frames[0];
    // The frame edges are fractions of the image: 0 to 0.5 of a 256-wide image is 128. Reversed
    // edges give 0. This uses the descriptor's first frame, before a random start can put another
    // one in its place.
    m_frameWidth = static_cast<uint32_t>(
        std::max(StopMotionRound((frame0.right - frame0.left) * static_cast<float>(image->GetWidth())), 0));
    m_frameHeight = static_cast<uint32_t>(
        std::max(StopMotionRound((frame0.bottom - frame0.top) * static_cast<float>(image->GetHeight())), 0));
    m_frameCount = static_cast<int32_t>(m_frames.size());
    if (parser->GetRandomStart()) {
        const int32_t count = m_frameCount;
        // The clamp matters at the top end: with 4 frames, 0.9 * 4 = 3.6 rounds to 4, which
        // becomes 3.
        const int32_t start = std::clamp(StopMotionRound(OrvexRandUnit() * static_cast<float>(count)), 0, count - 1);
        // Rotating keeps the playing order. Positions and times count from the new first frame
        // from here on.
        std::rotate(m_frames.begin(), m_frames.begin() + start, m_frames.end());
    }
    return true;
}

bool CGfxStopMotionPanel::SetPosition(uint32_t position) {
    m_fraction = 0.0f;
    m_geometryDirty = true;
    if (position < m_frames.size()) {
        m_currentFrame = static_cast<int32_t>(position);
        return true;
    }
    // A position outside the list falls back to the first frame and reports false.
    m_currentFrame = 0;
    return false;
}

bool CGfxStopMotionPanel::OnRectChanged(const float*) {
    m_geometryDirty = true;
    return true;
}

bool CGfxStopMotionPanel::OnColorChanged(const color&) {
    m_geometryDirty = true;
    return true;
}

bool CGfxStopMotionPanel::Open() {
    // The room for a second quad depends on m_blendFrames, so Load has to come before Open.
    // BuildQuads writes two quads only when that flag is set.
    CGfxVertexBufferManager::Reserve(m_range, kVertexFormat, m_blendFrames ? 2 * kQuadVertices : kQuadVertices);
    std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    m_images.clear();
    for (const std::string& name : m_imageNames)
        m_images.push_back(renderer ? renderer->AcquireImage(name) : nullptr);
    m_geometryDirty = true;
    return true;
}

bool CGfxStopMotionPanel::Close() {
    CGfxVertexBufferManager::Release(m_range);
    m_images.clear();
    return true;
}

bool CGfxStopMotionPanel::Advance(float seconds) {
    if (!m_playing || m_paused || m_frames.empty())
        return true;
    if (m_currentFrame < 0 || m_currentFrame >= m_frameCount)
        m_currentFrame = 0;
    // Time left over is carried on, so one long step can pass several frames. With frames of 0.1,
    // a step of 0.25 from the start passes two and leaves 0.05 in the third, a fraction of 0.5.
    m_timeInFrame += seconds;
    while (m_playing) {
        const float duration = m_frames[static_cast<size_t>(m_currentFrame)].duration;
        if (m_timeInFrame < duration)
            break;
        m_frameChanged = true;
        m_timeInFrame -= duration;
        if (++m_currentFrame >= m_frameCount) {
            if (m_looped) {
                m_currentFrame = 0;
                m_wrapped = true;
            } else {
                // An unlooped panel stays on its last frame with a fraction of 0, and clearing
                // m_playing ends the loop.
                m_currentFrame = m_frameCount - 1;
                m_timeInFrame = 0.0f;
                m_playing = false;
                m_finished = true;
            }
        }
    }
    // Below 1, since the loop ends either with less than a full duration left or with the time set
    // to 0.
    m_fraction = m_timeInFrame / m_frames[static_cast<size_t>(m_currentFrame)].duration;
    m_geometryDirty = true;
    return true;
}

bool CGfxStopMotionPanel::PrepareFrame(std::shared_ptr<IRenderer> renderer) {
    renderer.reset();
    // The range's own dirty flag is tested as well, so the vertices are written again even if the
    // panel did not change.
    if (m_geometryDirty || m_range.dirty)
        BuildQuads();
    return true;
}

void CGfxStopMotionPanel::BuildQuads() {
    if (!CGfxVertexBufferManager::IsRangeValid(m_range) || m_frames.empty())
        return;
    const size_t count = m_frames.size();
    const size_t current =
        m_currentFrame >= 0 && static_cast<size_t>(m_currentFrame) < count ? static_cast<size_t>(m_currentFrame) : 0;
    // The last frame's partner is the first one, but an unlooped panel has nothing to fade into
    // there, so the blend is off for it.
    const size_t next = (current + 1) % count;
    m_blendActive = m_blendFrames && (m_looped || current + 1 < count);
    m_hidden = false;

    SStopMotionQuad quads[2];
    quads[0] = StopMotionCorners(m_frames[current], FrameImage(current), m_sourceRect);
    if (m_blendActive)
        quads[1] = StopMotionCorners(m_frames[next], FrameImage(next), m_sourceRect);
    const int quadCount = m_blendActive ? 2 : 1;
    const float l = m_sourceRect[0], t = m_sourceRect[1], r = m_sourceRect[2], b = m_sourceRect[3];
    // Both axes need a size, because the corners were divided by it. The clip is skipped, and the
    // vertices written below are not drawn because Draw returns on m_hidden.
    if (r - l == 0.0f || b - t == 0.0f) {
        m_hidden = true;
    } else {
        m_hidden = r < l || b < t;
        for (int i = 0; i < quadCount; ++i) {
            const bool gone = StopMotionClip(quads[i]);
            // The current frame decides whether anything shows.
            if (i == 0)
                m_hidden |= gone;
        }
    }

    SGfxVertex21* vertices = m_vertices;
    if (m_blendActive) {
        // Both weights are curved: at 0 they are 1 and 0, at 0.5 both are 0.75. The two frames
        // thus stay stronger in the middle of the fade than with a straight one, where each would
        // be 0.5.
        const float phi = m_fraction;
        color fading = m_color;
        fading.a = m_color.a * (1.0f - phi * phi);
        color rising = m_color;
        rising.a = m_color.a * (1.0f - (1.0f - phi) * (1.0f - phi));
        StopMotionVertices(quads[0], fading.ToARGB(), vertices);
        StopMotionVertices(quads[1], rising.ToARGB(), vertices + kQuadVertices);
    } else {
        StopMotionVertices(quads[0], m_color.ToARGB(), vertices);
    }
    m_vertexCount = quadCount * kQuadVertices;
    CGfxVertexBufferManager::WriteVertices(m_range, 0, m_vertexCount, vertices);
    m_geometryDirty = false;
    m_range.dirty = false;
}

bool CGfxStopMotionPanel::Draw(std::shared_ptr<IRenderer> renderer) {
    if (!renderer || !CGfxVertexBufferManager::IsRangeValid(m_range))
        return false;
    // Being hidden counts as success, while a missing renderer or range returns false.
    if (m_hidden)
        return true;
    if (std::shared_ptr<CGfxImage> image = GetCurrentImage()) {
        renderer->SetTexture(0, image->GetTexture());
        if (std::shared_ptr<ITexture> mask = image->GetMaskTexture()) {
            // A masked frame shows alone: its partner would need a mask too.
            m_blendActive = false;
            ApplyMaskStage(*renderer, mask);
        }
    } else {
        // Clears the stage, so that the quad does not pick up a texture bound by an earlier draw.
        renderer->SetTexture(0, nullptr);
    }
    renderer->SetVertexBuffer(CGfxVertexBufferManager::GetRange(m_range));
    renderer->Render(1, m_range.start, 2);
    if (m_blendActive) {
        // Chooses the same partner as BuildQuads. The frame list cannot be empty here, since
        // BuildQuads returns before it sets m_blendActive when there are no frames.
        const size_t next = (static_cast<size_t>(std::max(m_currentFrame, 0)) + 1) % m_frames.size();
        std::shared_ptr<CGfxImage> nextImage = FrameImage(next);
        renderer->SetTexture(0, nextImage ? nextImage->GetTexture() : nullptr);
        // The second quad follows the first in the range and is drawn over it with the rising
        // alpha.
        renderer->Render(1, m_range.start + kQuadVertices, 2);
    }
    return true;
}

std::shared_ptr<CGfxStopMotionPanel> CreateStopMotionPanel(const std::string& name) {
    if (name.find(".lorqimage") == std::string::npos)
        return nullptr;
    auto panel = std::make_shared<CGfxStopMotionPanel>();
    // A failed load gives null, as a name of another kind does.
    return panel->Load(name) ? panel : nullptr;
}

} // namespace Orvex
