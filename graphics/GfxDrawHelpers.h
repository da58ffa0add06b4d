// Pieces the 2D drawables share while they build and draw their geometry:
// the vertex record of format 21, the stage-1 recipe by which an "_alpha"
// mask texture multiplies the drawn alpha, a record of the texture-stage
// states of stages 0 to 3, the forwarders of the animation operations to an
// animated element, and a process-wide scratch buffer per drawable class.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Orvex {

class CGfxAnimatedElement;
class IRenderer;
class ITexture;
struct Matrix4;
struct SGfx2DRenderStates;
struct color;

// One vertex of format 21: position, packed A8R8G8B8 colour, one texture
// coordinate pair (24 bytes).
struct SGfxVertex21 {
    float x, y, z;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(SGfxVertex21) == 24, "format 21 vertices are 24 bytes");

// The start of a 2D drawable's draw: saves the states it may change, sets
// its world matrix, switches depth testing off and applies its blend mode.
void StartDraw2D(IRenderer& renderer, SGfx2DRenderStates& saved, const Matrix4& world, int32_t blendMode,
                 const color& tint);
// The end: writes the saved states back and leaves stage 1 off and empty.
void FinishDraw2D(IRenderer& renderer, const SGfx2DRenderStates& saved);

// Stage 1 enabled with the mask bound; its alpha (argument texture) times
// the current alpha, its colour the current colour.
void ApplyMaskStage(IRenderer& renderer, const std::shared_ptr<ITexture>& mask);

// Of texture stages 0 to 3: enable flag, colour and alpha operations,
// colour and alpha arguments 0 and 1, texture-coordinate index.
struct SGfxStageStates {
    static constexpr uint8_t kStages = 4;
    bool enabled[kStages] = {};
    int32_t colorOp[kStages] = {};
    int32_t alphaOp[kStages] = {};
    int32_t colorArg[kStages][2] = {};
    int32_t alphaArg[kStages][2] = {};
    uint8_t texCoords[kStages] = {};

    void Save(IRenderer& renderer);
    void Restore(IRenderer& renderer) const;
};

// A byte buffer shared by every live drawable of one class, grown on
// demand and freed when the last of them goes (Retain in the constructor,
// Drop in the destructor). Main thread only.
class CGfxScratchBuffer {
public:
    // Drawables are made and dropped on whichever thread loads or unloads
    // their location: the count and the release take the lock.
    void Retain() {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_users;
    }
    void Drop();
    // At least `bytes` bytes, valid until the next call.
    void* Get(size_t bytes);
    size_t GetCapacity() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_bytes.size();
    }

private:
    mutable std::mutex m_lock;
    std::vector<uint8_t> m_bytes;
    size_t m_users = 0;
};

// The animation operations of drawables that host an animated element:
// false or 0 without an element.
namespace GfxAnimation {
bool Play(CGfxAnimatedElement* element, bool looped);
bool Stop(CGfxAnimatedElement* element);
bool Pause(CGfxAnimatedElement* element);
bool Resume(CGfxAnimatedElement* element);
bool IsPlaying(const CGfxAnimatedElement* element);
bool IsPaused(const CGfxAnimatedElement* element);
bool HasWrapped(const CGfxAnimatedElement* element);
bool HasFinished(const CGfxAnimatedElement* element);
bool IsLooped(const CGfxAnimatedElement* element);
bool SetLooped(CGfxAnimatedElement* element, bool looped);
int32_t GetFrameCount(const CGfxAnimatedElement* element);
int32_t GetFrame(const CGfxAnimatedElement* element);
bool SetFrame(CGfxAnimatedElement* element, int32_t frame);
float FrameToTime(CGfxAnimatedElement* element, int32_t frame);
int32_t TimeToFrame(CGfxAnimatedElement* element, float seconds);
} // namespace GfxAnimation

} // namespace Orvex
