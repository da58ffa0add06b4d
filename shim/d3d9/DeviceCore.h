// The device's side of drawing: the draws it took and has not handed to
// the rasterizer yet, and the flush that hands them over.
//
// A draw into a render target is recorded in the target's frame log
// (shim/raster/FrameLog.h) and kept as a pending draw with its vertices
// after the vertex stage. A flush (a present, a lock of an image the draws
// use, a move to another target) asks the log what must be drawn, sets up
// only the draws that reach those pixels, and draws the queue. Everything
// here is guarded by the core's mutex; the objects of one device (the
// device, its swap chains, surfaces and textures) share one core.
#pragma once

#include "shim/d3d9/D3D9Device.h"
#include "shim/raster/SoftRaster.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace Orvex::D3D9 {

// Makes elements without value-initialising them: a vector of vertices the
// device writes in full grows without zeroing them first.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A draw the device took but has not handed to the queue yet: its
// triangles are set up only once the frame's comparison with the last one
// shows they are to be drawn (none of a frame drawn as the last one, only
// those that reach the changed rectangles of a frame drawn in part).
struct PendingDraw {
    uint32_t type = 0; // the primitive type; 0: a fill of clip with color
    const DrawState* state = nullptr;
    Target target;
    ClipRect clip;
    ClipRect bounds; // the pixels it may change
    uint32_t first = 0, count = 0, texCoordSets = 0;
    uint32_t color = 0;
};

struct DeviceCore {
    std::mutex mutex;
    RasterQueue queue;
    std::vector<PendingDraw> pending;
    // Their vertices, after the vertex stage: each written whole but for the
    // texture coordinates of sets the draw does not have.
    std::vector<ScreenVertex, UninitialisedAllocator<ScreenVertex>> pendingVertices;
    std::vector<ClipRect> pieces;                     // the parts of the draw being recorded
    std::vector<std::shared_ptr<Image>> targetsInUse; // kept alive until drawn
    std::vector<const Image*> sampledInUse;           // textures the queued draws read
    // The frame comparison's copies (SetFrameCompare): of pending, and of
    // the target's pixels while it draws the drawing whole; kept from frame
    // to frame.
    std::vector<PendingDraw> compareDraws;
    std::vector<uint32_t> comparePixels;
    // A flush's rectangles to draw and, of a texture's drawing in part,
    // where they changed its pixels; kept from flush to flush.
    std::vector<ClipRect> flushDamage;
    RasterQueue::Changes flushChanges;
    bool alive = true;
    int defaultPoolResources = 0;
    int managedTextures = 0, vertexBuffers = 0, indexBuffers = 0;
    void Flush() {
        std::lock_guard<std::mutex> lock(mutex);
        FlushLocked();
    }
    // Draws the queue, with the mutex held: what its target's log (FrameLog)
    // finds drawn already is not drawn again. Answers how the target's
    // draws were drawn.
    FrameOutcome FlushLocked();
    // Whether the queued draws write or read img.
    bool InUse(const Image* img) const;
    // Hands the pending draws to the queue: all of them (only empty), or
    // those whose pixels reach one of the rectangles, but for the first
    // `layers` when skipLayers; forgets them. Answers the queue's command
    // count where the draw numbered layers begins.
    uint32_t QueuePending(const std::vector<ClipRect>& only, size_t layers = 0, bool skipLayers = false);
    // The log of a render target's draws, made at its first draw (null for
    // other images).
    static FrameLog* LogOf(Image& target);
};

// A new image of the format and size, every pixel zero (alpha 255 in an X8
// format).
std::shared_ptr<Image> MakeImage(uint32_t format, int width, int height, uint32_t usage, uint32_t pool);
// Locks the whole image or rect of it, once the draws queued on core that
// write or read it are drawn; the pixels (or raw bytes of A8 and DXT) are
// the caller's until the unlock, which gives the contents a new version.
HResult LockImage(DeviceCore* core, Image& img, LockedRect* locked, const Rect* rect);
HResult UnlockImage(Image& img);

} // namespace Orvex::D3D9
