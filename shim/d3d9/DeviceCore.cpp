// The device's side of drawing (DeviceCore.h): the images it makes, locks
// and unlocks, the pending draws handed to the rasterizer's queue, and the
// flush that asks the target's frame log what to draw. A flush draws the
// pixels a drawing of every pending draw in order would: the log's plan
// leaves out only pixels the last drawing left as this one would draw them.
#include "shim/d3d9/DeviceCore.h"

#include "shim/d3d9/D3D9Device.h"
#include "shim/raster/FrameLog.h"

#include <algorithm>

namespace Orvex::D3D9 {
namespace DeviceCoreCpp {
namespace {

// A draw's primitives into the queue, set up for the rasterizer.
void QueueDraw(RasterQueue& queue, uint32_t type, const DrawState* state, const Target& target, const ClipRect& clip,
               const ScreenVertex* sv, uint32_t count, uint32_t texSets) {
    if (type == PT::TriangleList) {
        for (uint32_t i = 0; i + 3 <= count; i += 3) {
            if (state->fill == Fill::Solid) {
                queue.AddTriangle(state, target, clip, sv + i, texSets);
            } else if (state->fill == Fill::Wireframe) {
                for (int e = 0; e < 3; ++e)
                    queue.AddLine(state, target, clip, sv[i + e], sv[i + (e + 1) % 3], texSets);
            } else {
                for (int e = 0; e < 3; ++e)
                    queue.AddPoint(state, target, clip, sv[i + e], texSets);
            }
        }
    } else if (type == PT::LineList) {
        for (uint32_t i = 0; i + 2 <= count; i += 2)
            queue.AddLine(state, target, clip, sv[i], sv[i + 1], texSets);
    } else {
        for (uint32_t i = 0; i < count; ++i)
            queue.AddPoint(state, target, clip, sv[i], texSets);
    }
}

} // namespace
} // namespace DeviceCoreCpp

using namespace DeviceCoreCpp;

std::shared_ptr<Image> MakeImage(uint32_t format, int width, int height, uint32_t usage, uint32_t pool) {
    auto img = std::make_shared<Image>();
    img->format = format;
    img->usage = usage;
    img->pool = pool;
    img->width = width;
    img->height = height;
    img->opaqueAlpha = format == Format::X8R8G8B8;
    img->pixels.assign(size_t(width) * size_t(height), img->opaqueAlpha ? 0xFF000000u : 0u);
    if (format == Format::A8) {
        img->rawPitch = width;
        img->raw.assign(size_t(width) * size_t(height), 0);
    } else if (img->IsRaw()) {
        int blockSize = format == Format::Dxt1 ? 8 : 16;
        int across = std::max(1, (width + 3) / 4), down = std::max(1, (height + 3) / 4);
        img->rawPitch = across * blockSize;
        img->raw.assign(size_t(img->rawPitch) * size_t(down), 0);
        img->Decode();
    }
    return img;
}

HResult LockImage(DeviceCore* core, Image& img, LockedRect* locked, const Rect* rect) {
    if (!locked)
        return kErrInvalidCall;
    // Queued draws that write or read the image finish first.
    if (core) {
        std::lock_guard<std::mutex> lock(core->mutex);
        if (core->InUse(&img))
            core->FlushLocked();
    }
    if (img.locked || (img.usage & Usage::RenderTarget && img.pool == Pool::Default && img.format != Format::X8R8G8B8 &&
                       img.format != Format::A8R8G8B8))
        return kErrInvalidCall;
    int x = 0, y = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > img.width || rect->bottom > img.height ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return kErrInvalidCall;
        x = rect->left;
        y = rect->top;
    }
    if (img.IsRaw()) {
        if (img.format != Format::A8) {
            x /= 4;
            y /= 4;
            x *= img.format == Format::Dxt1 ? 8 : 16;
        }
        locked->pitch = img.rawPitch;
        locked->bits = img.raw.data() + size_t(y) * img.rawPitch + size_t(x);
    } else {
        locked->pitch = img.width * 4;
        locked->bits = img.pixels.data() + size_t(y) * img.width + size_t(x);
    }
    img.locked = true;
    return kOk;
}

HResult UnlockImage(Image& img) {
    if (!img.locked)
        return kErrInvalidCall;
    img.locked = false;
    img.version = NextImageVersion();
    img.changedFrom = 0;
    if (img.IsRaw())
        img.Decode();
    else if (img.opaqueAlpha)
        for (uint32_t& p : img.pixels)
            p |= 0xFF000000u;
    return kOk;
}

bool DeviceCore::InUse(const Image* img) const {
    return std::any_of(targetsInUse.begin(), targetsInUse.end(),
                       [&](const std::shared_ptr<Image>& t) { return t.get() == img; }) ||
           std::find(sampledInUse.begin(), sampledInUse.end(), img) != sampledInUse.end();
}

uint32_t DeviceCore::QueuePending(const std::vector<ClipRect>& only, size_t layers, bool skipLayers) {
    const auto reaches = [&](const ClipRect& b) {
        return only.empty() || std::any_of(only.begin(), only.end(), [&](const ClipRect& r) { return Meets(b, r); });
    };
    uint32_t split = 0;
    for (size_t i = 0; i < pending.size(); ++i) {
        const PendingDraw& d = pending[i];
        if (i == layers) {
            queue.Separate();
            split = queue.CommandCount();
        }
        if ((skipLayers && i < layers) || !reaches(d.bounds))
            continue;
        if (d.type == 0)
            queue.AddFill(d.target, d.clip, d.color);
        else
            QueueDraw(queue, d.type, d.state, d.target, d.clip, pendingVertices.data() + d.first, d.count,
                      d.texCoordSets);
    }
    if (layers >= pending.size())
        split = queue.CommandCount();
    pending.clear();
    return split;
}

FrameLog* DeviceCore::LogOf(Image& target) {
    if (!(target.usage & Usage::RenderTarget))
        return nullptr;
    if (!target.frameLog)
        target.frameLog = std::make_shared<FrameLog>(&target);
    return target.frameLog.get();
}

FrameOutcome DeviceCore::FlushLocked() {
    FrameOutcome outcome = FrameOutcome::Drawn;
    if (pending.empty() && queue.Empty()) {
        // Draws that touch no pixel: the target is as it was.
        for (const std::shared_ptr<Image>& t : targetsInUse)
            if (t->frameLog)
                t->frameLog->Drawn(t->version);
        targetsInUse.clear();
        sampledInUse.clear();
        // The states kept for draws that were dropped go with the textures
        // they sample: those may change now without a flush.
        queue.Discard();
        return outcome;
    }
    // The queue holds the draws of one target (the device draws what it
    // queued for a target before it moves on to another); its log decides.
    Image* target = targetsInUse.size() == 1 ? targetsInUse[0].get() : nullptr;
    FrameLog* log = target ? target->frameLog.get() : nullptr;
    std::vector<ClipRect>& damage = flushDamage;
    FrameLog::BasePlan base;
    if (log) {
        outcome = log->Plan(target->version, damage);
        // The target's bottom layers kept apart, when every draw queued is
        // one of its log's.
        if (pending.size() == log->DrawCount())
            base = log->PlanBase(outcome, damage);
    }
    const bool fromBase = base.draws > 0 && !base.make;
    // The comparison draws every draw whole first, on its own, so that the
    // drawing compared is the one made without it.
    const bool compare = log && IsFrameCompareOn() && queue.Empty();
    if (compare) {
        compareDraws.assign(pending.begin(), pending.end());
        QueuePending({}, pending.size(), false);
        DrawWhole(queue, *target, *log, comparePixels);
        queue.DropCommands();
        pending.swap(compareDraws);
    }
    RasterQueue::BaseLayer layer;
    if (outcome == FrameOutcome::Skipped)
        pending.clear();
    else
        layer.command = QueuePending(damage, base.draws, fromBase);
    pendingVertices.clear();
    if (base.draws > 0) {
        layer.pixels = base.pixels;
        layer.target = Target{target->pixels.data(), target->width, target->height, target->width, 0};
        layer.make = base.make;
    }
    const RasterQueue::BaseLayer* useLayer = base.draws > 0 ? &layer : nullptr;
    if (outcome == FrameOutcome::Skipped) {
        queue.Discard();
    } else {
        // A texture's drawing in part tells where its pixels changed: the
        // rectangles drawn again often hold mostly the pixels they held (a
        // spark's place a step on, a glow over a still background), and a
        // draw that reads the texture (the picture scaled onto the back
        // buffer) then redraws less.
        const bool part = outcome == FrameOutcome::Partial && target && target->sampled && !damage.empty();
        if (part)
            flushChanges.target = Target{target->pixels.data(), target->width, target->height, target->width, 0};
        queue.Flush(damage, false, useLayer, part ? &flushChanges : nullptr);
        // A drawing in part that changed no pixel leaves the contents as
        // they were, their version too.
        const bool same = part && flushChanges.rects.empty();
        for (const std::shared_ptr<Image>& t : targetsInUse) {
            if (same && t.get() == target)
                continue;
            t->changedFrom = t.get() == target ? t->version : 0;
            t->version = NextImageVersion();
            if (t->frameLog && t.get() != target)
                t->frameLog->Invalidate();
        }
        if (target && !same) {
            if (outcome == FrameOutcome::Drawn)
                target->changed.assign(1, ClipRect{0, 0, target->width, target->height});
            else if (part)
                target->changed.swap(flushChanges.rects);
            else
                target->changed = damage;
        }
    }
    if (compare)
        CompareWhole(*target, *log);
    if (log)
        log->Drawn(target->version);
    targetsInUse.clear();
    sampledInUse.clear();
    return outcome;
}

} // namespace Orvex::D3D9
