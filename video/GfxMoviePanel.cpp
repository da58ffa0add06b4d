/*
 * Plays a movie decoder into one texture and draws it as a two-triangle quad. Open starts the
 * decoder, reads its sizes and makes the vertex range and texture; Advance then moves the decoder
 * and flags a new frame, PrepareFrame rebuilds the quad and uploads that frame, and Draw submits
 * both. Two dirty flags, one for geometry and one for the frame, carry work from the state changes
 * to PrepareFrame, so PrepareFrame has to run before Draw for a change to show. After a decode or
 * rewind the position is read back from the decoder.
 */
#include "video/GfxMoviePanel.h"

#include "Source/LowLevel/IRenderer.h"
#include "Source/LowLevel/IRendererRes.h"
#include "audio/IAVSyncTimer.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDrawHelpers.h"
#include "graphics/resources/GfxStream.h"
#include "video/MovieDecoder.h"
#include "video/OggDecoder.h"
#include "video/WebmDecoder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvex {

namespace {

// Seconds to hundredths, truncated toward zero and kept inside the range
// of a position (a damaged movie may claim any time).
uint32_t MovieHundredths(float seconds) {
    const double hundredths = static_cast<double>(seconds) * 100.0;
    // Written as a negated test so that NaN lands here too, along with zero and negative times.
    if (!(hundredths > 0.0))
        return 0;
    // Converting a double beyond the target's range to an integer is undefined, so large and
    // infinite values stop here. Ordinary times just lose their fraction: 1.239 s gives 123.
    if (hundredths >= static_cast<double>(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(hundredths);
}

} // namespace

CGfxMoviePanel::CGfxMoviePanel(std::shared_ptr<CMovieDecoder> decoder) : m_decoder(std::move(decoder)) {}

// Covers a panel destroyed without Close; after a Close the same handle is simply released again.
CGfxMoviePanel::~CGfxMoviePanel() { CGfxVertexBufferManager::Release(m_range); }

bool CGfxMoviePanel::SetSyncTimer(const std::shared_ptr<IGfxTimeSource>& timer) {
    // A null timer, or one that is not an IAVSyncTimer, casts to null. That also drops a timer set
    // earlier, and the panel goes back to its own steps.
    m_syncTimer = std::dynamic_pointer_cast<IAVSyncTimer>(timer);
    return m_syncTimer != nullptr;
}

float CGfxMoviePanel::IndexToTime(uint32_t position) { return static_cast<float>(position) * 0.01f; }

uint32_t CGfxMoviePanel::TimeToIndex(float seconds) { return MovieHundredths(seconds); }

void CGfxMoviePanel::TakeDecoderPosition() {
    m_currentFrame = static_cast<int32_t>(MovieHundredths(m_decoder->GetTime()));
}

bool CGfxMoviePanel::Load(const std::string& name) { return !name.empty() && m_decoder && m_decoder->Open(name); }

bool CGfxMoviePanel::Rewind() {
    if (!m_decoder)
        return true;
    m_decoder->Rewind();
    TakeDecoderPosition();
    return true;
}

// Position 250 asks the decoder for 2.5 s. The picture is copied here at once because m_newFrame
// is not raised, and UploadFrame would skip a paused panel that has already uploaded. The position
// is then replaced by the time the decoder really reached.
bool CGfxMoviePanel::SetPosition(uint32_t position) {
    m_currentFrame = static_cast<int32_t>(position);
    if (m_decoder) {
        m_decoder->DecodeTo(IndexToTime(position), true);
        if (m_texture)
            CopyFrame();
        TakeDecoderPosition();
    }
    m_geometryDirty = true;
    return true;
}

bool CGfxMoviePanel::OnColorChanged(const color&) {
    // The colour is part of the vertices.
    m_geometryDirty = true;
    return true;
}

void CGfxMoviePanel::MakeGraphics() {
    std::shared_ptr<IRenderer> renderer = GfxContext::GetLowLevelRenderer();
    if (!renderer || m_frameWidthTexels <= 0 || m_frameHeightTexels <= 0)
        return;
    // The 16-bit casts below rely on Open having zeroed any size that MovieFrameSizeFits refuses.
    // With a zero size neither range nor texture is made, and Draw returns false.
    CGfxVertexBufferManager::Reserve(m_range, kVertexFormat, kVertexCount);
    const auto width = static_cast<uint16_t>(m_frameWidthTexels);
    const auto height = static_cast<uint16_t>(m_frameHeightTexels);
    renderer->CreateTexture(m_texture, width, height, nullptr, kTextureFormatPackedYuva);
    if (!m_texture)
        renderer->CreateTexture(m_texture, width, height, nullptr, kFallbackFormat);
}

bool CGfxMoviePanel::Open() {
    m_frameWidthTexels = m_frameHeightTexels = m_frameCount = 0;
    if (m_decoder) {
        // Load only opens the movie; the decoder is started here, before its sizes are asked for.
        // The picture size becomes the element's size, while the frame size in texels sizes the
        // texture.
        m_decoder->Start();
        int32_t width = 0, height = 0;
        if (m_decoder->GetPictureSize(&width, &height)) {
            m_frameWidth = static_cast<uint32_t>(std::max(width, 0));
            m_frameHeight = static_cast<uint32_t>(std::max(height, 0));
        }
        if (!m_decoder->GetFrameSize(&m_frameWidthTexels, &m_frameHeightTexels))
            m_frameWidthTexels = m_frameHeightTexels = 0;
        // A frame no texture can hold is not shown.
        if (!MovieFrameSizeFits(m_frameWidthTexels, m_frameHeightTexels))
            m_frameWidthTexels = m_frameHeightTexels = 0;
        m_decoder->GetFrameCount(&m_frameCount);
    }
    m_texture.reset();
    MakeGraphics();
    m_geometryDirty = m_newFrame = true;
    // The texture is new, so the first decode and the first upload must both happen again after
    // each Open.
    m_firstDecodeDone = m_uploadedOnce = false;
    return true;
}

bool CGfxMoviePanel::Close() {
    CGfxVertexBufferManager::Release(m_range);
    m_texture.reset();
    // The decoder object itself is kept, and a later Open calls Start on it again.
    if (m_decoder)
        m_decoder->Stop();
    return true;
}

void CGfxMoviePanel::ReleaseGraphics() { m_texture.reset(); }

void CGfxMoviePanel::RestoreGraphics() {
    if (!GfxContext::GetLowLevelRenderer())
        return;
    // The new texture is created without data. The current position is therefore decoded and
    // copied right away; a paused panel would otherwise stay without its picture, since
    // m_uploadedOnce is still set.
    m_texture.reset();
    MakeGraphics();
    m_newFrame = true;
    m_geometryDirty = true;
    if (m_texture && m_decoder) {
        m_decoder->DecodeTo(IndexToTime(static_cast<uint32_t>(m_currentFrame)), true);
        CopyFrame();
    }
}

void CGfxMoviePanel::BuildQuad() {
    // Returning early leaves m_geometryDirty set, so the quad is tried again at the next
    // PrepareFrame.
    if (!CGfxVertexBufferManager::IsRangeValid(m_range) || !m_texture)
        return;
    const uint32_t c = m_color.ToARGB();
    const float textureWidth = m_texture->GetWidth(), textureHeight = m_texture->GetHeight();
    m_maxU = textureWidth > 0.0f ? static_cast<float>(m_frameWidth) / textureWidth : 0.0f;
    // Keeps padding outside the picture off the screen: a 1080-line picture in a 1088-line texture
    // gives v = 1080 / 1088, about 0.993.
    m_maxV = textureHeight > 0.0f ? static_cast<float>(m_frameHeight) / textureHeight : 0.0f;
    const float u = m_maxU, v = m_maxV;
    const SGfxVertex21 vertices[kVertexCount] = {
        {0.0f, 0.0f, 0.0f, c, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, c, u, 0.0f}, {0.0f, 1.0f, 0.0f, c, 0.0f, v},
        {1.0f, 0.0f, 0.0f, c, u, 0.0f},    {1.0f, 1.0f, 0.0f, c, u, v},    {0.0f, 1.0f, 0.0f, c, 0.0f, v},
    };
    CGfxVertexBufferManager::WriteVertices(m_range, 0, kVertexCount, vertices);
    m_geometryDirty = false;
    m_range.dirty = false;
}

void CGfxMoviePanel::CopyFrame() {
    m_decoder->CopyFrameToTexture(m_texture);
    m_uploadedSerial = m_decoder->GetFrameSerial();
}

void CGfxMoviePanel::UploadFrame() {
    // m_newFrame stays set here, so the upload is still due once a texture exists.
    if (!m_texture)
        return;
    // A stopped or paused panel uploads only its first frame; a playing
    // one skips the conversion while the decoder holds the frame the
    // texture already shows (the game steps faster than the movie).
    if (m_decoder && ((m_playing && !m_paused) || !m_uploadedOnce)) {
        // The first upload ignores the serial, because m_uploadedSerial may still describe a
        // texture that Open has since replaced.
        if (!m_uploadedOnce || m_decoder->GetFrameSerial() != m_uploadedSerial)
            CopyFrame();
        m_uploadedOnce = true;
    }
    m_newFrame = false;
}

bool CGfxMoviePanel::PrepareFrame(std::shared_ptr<IRenderer> renderer) {
    renderer.reset();
    if (m_geometryDirty || m_range.dirty)
        BuildQuad();
    if (!m_firstDecodeDone) {
        // A zero step fetches the opening picture even for a panel that is not playing. It is
        // tried once per Open, whether or not it succeeds.
        if (m_decoder && m_decoder->DecodeTo(0.0f, false)) {
            m_newFrame = true;
            TakeDecoderPosition();
        }
        m_firstDecodeDone = true;
    }
    if (m_newFrame)
        UploadFrame();
    return true;
}

bool CGfxMoviePanel::Draw(std::shared_ptr<IRenderer> renderer) {
    if (!renderer || !CGfxVertexBufferManager::IsRangeValid(m_range) || !m_texture)
        return false;
    renderer->SetTexture(0, m_texture);
    renderer->SetVertexBuffer(CGfxVertexBufferManager::GetRange(m_range));
    renderer->Render(1, m_range.start, 2);
    return true;
}

void CGfxMoviePanel::FollowSyncTime(float dt, float timerTime) {
    if (timerTime <= kSyncLag) {
        m_followedTime = 0.0f;
        return;
    }
    // With the timer at 2.0 the target is 1.9. A followed time of 1.9 stepped by 0.05 is 0.05
    // ahead and is kept as 1.95. From 2.1 the step gives 2.15, 0.25 ahead, so it holds at 2.1.
    // From 1.0 the step gives 1.05, too far behind, so it jumps to 1.9.
    const float target = timerTime - kSyncLag;
    const float stepped = m_followedTime + dt;
    const float diff = stepped - target;
    if (std::fabs(diff) <= kSyncDeadBand)
        m_followedTime = stepped;
    else if (diff > kSyncDeadBand && diff <= kSyncHoldLimit)
        m_followedTime = std::max(m_followedTime, target);
    else
        m_followedTime = target;
}

bool CGfxMoviePanel::Advance(float seconds) {
    bool absolute = false;
    if (m_syncTimer) {
        // Checked before the play state, so an invalid timer is dropped even while the panel is
        // stopped or paused.
        if (m_syncTimer->IsValid())
            absolute = true;
        else
            m_syncTimer.reset(); // for good: the panel runs on its own steps
    }
    if (!m_decoder || !m_playing || m_paused)
        return true;
    float target = seconds;
    if (m_syncTimer) {
        FollowSyncTime(seconds, m_syncTimer->GetTime());
        target = m_followedTime;
    }
    // With a timer the target is a movie time, without one it is a step from where the decoder
    // stands; the second argument says which. A false result is taken as the end of the movie.
    if (m_decoder->DecodeTo(target, absolute)) {
        m_newFrame = true;
        TakeDecoderPosition();
    } else if (m_looped) {
        m_decoder->Rewind();
        m_wrapped = true;
        // The first frame of the new pass is uploaded with the next one.
        m_decoder->DecodeTo(0.0f, false);
        TakeDecoderPosition();
    } else {
        m_playing = m_paused = false;
        m_finished = true;
    }
    return true;
}

namespace {

// A panel whose decoder loaded the file; empty when the file cannot be
// opened (the Ogg decoder's Open only keeps the name), so that later kinds
// still see the name.
template <typename Decoder>
std::shared_ptr<CGfxMoviePanel> LoadedMoviePanel(const std::string& name) {
    // The stream is opened just as a test, and the result is not kept.
    if (!CGfxStream::Open(name, false))
        return nullptr;
    auto panel = std::make_shared<CGfxMoviePanel>(std::make_shared<Decoder>());
    return panel->Load(name) ? panel : nullptr;
}

} // namespace

std::shared_ptr<CGfxMoviePanel> CreateMoviePanel(const std::string& name) {
    if (name.find(".ogv") != std::string::npos) {
        const size_t dot = name.rfind('.');
        // "intro.ogv" gives "intro.webm". A dot is sure to be found, since the name contains
        // ".ogv".
        const std::string twin = name.substr(0, dot) + ".webm";
        if (CGfxFileSystem::FileExists(twin))
            if (std::shared_ptr<CGfxMoviePanel> panel = LoadedMoviePanel<CWebmDecoder>(twin))
                return panel;
        return LoadedMoviePanel<COggDecoder>(name);
    }
    if (name.find(".webm") != std::string::npos)
        return LoadedMoviePanel<CWebmDecoder>(name);
    return nullptr;
}

} // namespace Orvex
