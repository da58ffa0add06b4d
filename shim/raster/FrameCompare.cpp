// The frame comparison (SetFrameCompare), the one check that a drawing the
// frame log drew in part, skipped or started from its kept bottom layers
// holds the pixels of the same drawing drawn whole: each drawing of a
// render target is also drawn whole, over a copy of the target as drawings
// drawn whole left it, and the two must agree pixel for pixel. A target that
// differs is counted and reported to the hook, once per drawing.
#include "shim/d3d9/D3D9Device.h"
#include "shim/d3d9/SettingSwitch.h"
#include "shim/raster/FrameLog.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace Orvex::D3D9 {
namespace FrameCompareCpp {
namespace {

SettingSwitch g_compare{"ORVEX_FRAME_COMPARE", SettingSwitch::Reading::SetTurnsOn};
std::atomic<uint64_t> g_compareMismatches{0};
std::mutex& MismatchHookMutex() {
    static std::mutex mutex;
    return mutex;
}
FrameMismatchHook& MismatchHook() {
    static FrameMismatchHook hook;
    return hook;
}

// Counts a target that differs from its copy drawn whole and tells the hook.
void ReportFrameMismatch(const Image& target, const std::vector<uint32_t>& whole) {
    g_compareMismatches.fetch_add(1);
    FrameMismatch m;
    m.width = target.width;
    m.height = target.height;
    for (size_t i = 0; i < whole.size() && i < target.pixels.size(); ++i) {
        if (target.pixels[i] == whole[i])
            continue;
        if (m.differing++ == 0) {
            m.firstX = int(i % size_t(std::max(target.width, 1)));
            m.firstY = int(i / size_t(std::max(target.width, 1)));
            m.tracked = target.pixels[i];
            m.whole = whole[i];
        }
    }
    FrameMismatchHook hook;
    {
        std::lock_guard<std::mutex> lock(MismatchHookMutex());
        hook = MismatchHook();
    }
    if (hook)
        hook(m);
}

} // namespace
} // namespace FrameCompareCpp

using namespace FrameCompareCpp;

void SetFrameCompare(bool on) { g_compare.Set(on); }
bool IsFrameCompareOn() { return g_compare.On(); }

FrameMismatchHook SetFrameMismatchHook(FrameMismatchHook hook) {
    std::lock_guard<std::mutex> lock(MismatchHookMutex());
    std::swap(MismatchHook(), hook);
    return hook;
}

uint64_t FrameCompareMismatches() { return g_compareMismatches.load(); }

void DrawWhole(RasterQueue& queue, Image& img, FrameLog& log, std::vector<uint32_t>& pixels) {
    // The copy is taken again from the target when something other than a
    // drawing changed it since (a lock, a copy into it).
    pixels.assign(img.pixels.begin(), img.pixels.end());
    if (log.wholeVersion != img.version || log.whole.size() != img.pixels.size())
        log.whole.assign(img.pixels.begin(), img.pixels.end());
    std::copy(log.whole.begin(), log.whole.end(), img.pixels.begin());
    queue.Flush({}, true);
    log.whole.assign(img.pixels.begin(), img.pixels.end());
    std::copy(pixels.begin(), pixels.end(), img.pixels.begin());
}

void CompareWhole(Image& img, FrameLog& log) {
    if (img.pixels != log.whole) {
        ReportFrameMismatch(img, log.whole);
        log.whole.assign(img.pixels.begin(), img.pixels.end());
    }
    log.wholeVersion = img.version;
}

} // namespace Orvex::D3D9
