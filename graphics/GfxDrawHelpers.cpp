/*
 * Brackets a 2D draw with saved and restored renderer states, adds a mask through texture stage 1,
 * snapshots stage settings, manages a counted byte buffer, and forwards animation calls to an
 * element that may be null. A draw runs StartDraw2D, then optionally ApplyMaskStage, then the draw
 * call, then FinishDraw2D with the same saved record. The animation functions keep no state of
 * their own; the playing and paused flags live in the element.
 */
#include "graphics/GfxDrawHelpers.h"

#include "Source/LowLevel/IRenderer.h"
#include "graphics/GfxObject2D.h"
#include "video/IGfxAnimatedElement.h"

namespace Orvex {

void StartDraw2D(IRenderer& renderer, SGfx2DRenderStates& saved, const Matrix4& world, int32_t blendMode,
                 const color& tint) {
    // Saving has to come first, because the next calls overwrite the world matrix, depth and blend
    // states.
    saved.Save(renderer);
    renderer.SetWorldTransform(world);
    renderer.EnableZBuffer(false);
    ApplyBlendMode(renderer, blendMode, tint);
}

void FinishDraw2D(IRenderer& renderer, const SGfx2DRenderStates& saved) {
    saved.Restore(renderer);
    // Done after the restore, so stage 1 ends disabled and releases its mask whatever the saved
    // record held.
    renderer.EnableStage(1, false);
    renderer.SetTexture(1, nullptr);
}

void ApplyMaskStage(IRenderer& renderer, const std::shared_ptr<ITexture>& mask) {
    renderer.EnableStage(1, true);
    renderer.SetTexture(1, mask);
    renderer.SetAlphaArg(1, 0, 4);
    renderer.SetAlphaArg(1, 1, 0);
    renderer.SetAlphaOp(1, 0);
    renderer.SetColorArg(1, 0, 0);
    renderer.SetColorOp(1, 3);
}

// Bound textures are not part of the record, so a caller that changes them has to rebind them
// itself.
void SGfxStageStates::Save(IRenderer& renderer) {
    for (uint8_t stage = 0; stage < kStages; ++stage) {
        enabled[stage] = renderer.IsStageEnabled(stage);
        colorOp[stage] = renderer.GetColorOp(stage);
        alphaOp[stage] = renderer.GetAlphaOp(stage);
        for (int32_t which = 0; which < 2; ++which) {
            colorArg[stage][which] = renderer.GetColorArg(stage, which);
            alphaArg[stage][which] = renderer.GetAlphaArg(stage, which);
        }
        texCoords[stage] = renderer.GetTexCoordsIndex(stage);
    }
}

void SGfxStageStates::Restore(IRenderer& renderer) const {
    for (uint8_t stage = 0; stage < kStages; ++stage) {
        renderer.EnableStage(stage, enabled[stage]);
        renderer.SetColorOp(stage, colorOp[stage]);
        renderer.SetAlphaOp(stage, alphaOp[stage]);
        for (int32_t which = 0; which < 2; ++which) {
            renderer.SetColorArg(stage, which, colorArg[stage][which]);
            renderer.SetAlphaArg(stage, which, alphaArg[stage][which]);
        }
        renderer.SetTexCoordsIndex(stage, texCoords[stage]);
    }
}

void CGfxScratchBuffer::Drop() {
    std::lock_guard<std::mutex> guard(m_lock);
    // The zero test keeps a surplus Drop from wrapping the unsigned count.
    if (m_users > 0 && --m_users == 0) {
        m_bytes.clear();
        // clear() alone would keep the capacity allocated.
        m_bytes.shrink_to_fit();
    }
}

void* CGfxScratchBuffer::Get(size_t bytes) {
    std::lock_guard<std::mutex> guard(m_lock);
    // The buffer only grows: after a request for 4800 bytes, one for 2400 returns the same block,
    // with old contents still in it. Growth may move the storage, which ends the validity of
    // earlier pointers.
    if (m_bytes.size() < bytes)
        m_bytes.resize(bytes);
    return m_bytes.data();
}

namespace GfxAnimation {

bool Play(CGfxAnimatedElement* element, bool looped) { return element && element->Restart(looped); }

bool Stop(CGfxAnimatedElement* element) {
    // A paused element still counts as playing, so it can be stopped too.
    if (!element || !element->m_playing)
        return false;
    element->m_playing = false;
    element->m_paused = false;
    // The flags are already cleared here, so they stay cleared even if DoStop returns false.
    return element->DoStop();
}

bool Pause(CGfxAnimatedElement* element) {
    // Pausing leaves m_playing set; a second Pause returns false without reaching DoPause.
    if (!element || !element->m_playing || element->m_paused)
        return false;
    element->m_paused = true;
    return element->DoPause();
}

bool Resume(CGfxAnimatedElement* element) {
    if (!element || !element->m_playing || !element->m_paused)
        return false;
    element->m_paused = false;
    return element->DoResume();
}

bool IsPlaying(const CGfxAnimatedElement* element) { return element && element->m_playing; }
bool IsPaused(const CGfxAnimatedElement* element) { return element && element->m_paused; }
bool HasWrapped(const CGfxAnimatedElement* element) { return element && element->m_wrapped; }
bool HasFinished(const CGfxAnimatedElement* element) { return element && element->m_finished; }
bool IsLooped(const CGfxAnimatedElement* element) { return element && element->m_looped; }
bool SetLooped(CGfxAnimatedElement* element, bool looped) { return element && element->SetLooped(looped); }
int32_t GetFrameCount(const CGfxAnimatedElement* element) { return element ? element->m_frameCount : 0; }
int32_t GetFrame(const CGfxAnimatedElement* element) { return element ? element->m_currentFrame : 0; }
bool SetFrame(CGfxAnimatedElement* element, int32_t frame) {
    return element && element->SetPosition(static_cast<uint32_t>(frame));
}
float FrameToTime(CGfxAnimatedElement* element, int32_t frame) {
    return element ? element->IndexToTime(static_cast<uint32_t>(frame)) : 0.0f;
}
int32_t TimeToFrame(CGfxAnimatedElement* element, float seconds) {
    return element ? static_cast<int32_t>(element->TimeToIndex(seconds)) : 0;
}

} // namespace GfxAnimation

} // namespace Orvex
