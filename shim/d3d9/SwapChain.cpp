// The swap chain and its present: the back buffer drawn (the frame log
// decides how much of it), then handed to the window, whole or only the
// rectangles that changed since the window's last picture, at the refresh.
// A window is handed exactly the back buffer's pixels; a present that finds
// the window showing them already hands it nothing.
#include "shim/d3d9/D3D9Device.h"
#include "shim/d3d9/DeviceCore.h"
#include "shim/d3d9/SdlPresenter.h"
#include "shim/raster/FrameLog.h"

#include <algorithm>

namespace Orvex::D3D9 {
namespace SwapChainCpp {
namespace {

// A presenter installed in place of the default one (the SDL window's
// surface, in two steps); empty: the default.
PresentHook& Presenter() {
    static PresentHook hook;
    return hook;
}

} // namespace
} // namespace SwapChainCpp

using namespace SwapChainCpp;

void SetPresentHook(PresentHook hook) { Presenter() = std::move(hook); }

SwapChain::SwapChain(std::shared_ptr<DeviceCore> core, const PresentParameters& pp, bool implicit,
                     std::shared_ptr<PresentPacer> pacer)
    : m_core(std::move(core)), m_pacer(std::move(pacer)), m_pp(pp), m_implicit(implicit) {
    if (m_pp.backBufferWidth == 0)
        m_pp.backBufferWidth = 640;
    if (m_pp.backBufferHeight == 0)
        m_pp.backBufferHeight = 480;
    if (m_pp.backBufferCount == 0)
        m_pp.backBufferCount = 1;
    int desktopWidth = 0, desktopHeight = 0;
    if (m_implicit && !m_pp.windowed && GetWindowDesktopSize(m_pp.deviceWindow, desktopWidth, desktopHeight) &&
        desktopWidth > 0 && desktopHeight > 0) {
        m_pp.backBufferWidth = uint32_t(desktopWidth);
        m_pp.backBufferHeight = uint32_t(desktopHeight);
    }
    m_pp.backBufferFormat = Format::X8R8G8B8;
    m_backBuffer = new Surface(m_core, MakeImage(Format::X8R8G8B8, int(m_pp.backBufferWidth),
                                                 int(m_pp.backBufferHeight), Usage::RenderTarget, Pool::Default));
    if (!m_implicit)
        ++m_core->defaultPoolResources;
}
SwapChain::~SwapChain() {
    if (!m_implicit)
        --m_core->defaultPoolResources;
    m_backBuffer->Release();
}
HResult SwapChain::GetBackBuffer(uint32_t index, uint32_t, Surface** surface) {
    if (index != 0 || !surface)
        return kErrInvalidCall;
    m_backBuffer->AddRef();
    *surface = m_backBuffer;
    return kOk;
}
HResult SwapChain::GetPresentParameters(PresentParameters* pp) const {
    if (!pp)
        return kErrInvalidCall;
    *pp = m_pp;
    return kOk;
}
HResult SwapChain::Present(const Rect*, const Rect*, void* overrideWindow, const void*, uint32_t) {
    Image& img = *m_backBuffer->GetImage();
    void* window = overrideWindow ? overrideWindow : m_pp.deviceWindow;
    FrameOutcome outcome = FrameOutcome::Drawn;
    // Kept from present to present, so a frame allocates nothing here.
    thread_local std::vector<ClipRect> presentRects;
    {
        std::lock_guard<std::mutex> lock(m_core->mutex);
        const uint64_t epoch = RedrawEpoch();
        // A window that lost its picture gets a whole new drawing.
        if (epoch != m_presentedEpoch && img.frameLog)
            img.frameLog->Invalidate();
        const bool ownDraws = std::any_of(m_core->targetsInUse.begin(), m_core->targetsInUse.end(),
                                          [&](const std::shared_ptr<Image>& t) { return t.get() == &img; });
        const FrameOutcome drawing = m_core->FlushLocked();
        // The window shows the back buffer's contents already: nothing was
        // drawn into it since, or what was drawn left the same pixels.
        if (IsFrameReuseOn() && m_presented && img.version == m_presentedVersion && window == m_presentedWindow &&
            epoch == m_presentedEpoch)
            outcome = FrameOutcome::Skipped;
        else
            outcome = ownDraws && drawing == FrameOutcome::Partial ? FrameOutcome::Partial : FrameOutcome::Drawn;
        // The window shows the last version: only the rectangles drawn since
        // need to reach it.
        presentRects.clear();
        if (outcome == FrameOutcome::Partial && img.changedFrom == m_presentedVersion && window == m_presentedWindow &&
            epoch == m_presentedEpoch)
            presentRects = img.changed;
        m_presented = true;
        m_presentedVersion = img.version;
        m_presentedWindow = window;
        m_presentedEpoch = epoch;
    }
    CountFrame(outcome);
    // The default presenter copies the picture into the window's surface
    // now, while the pixels just drawn are in the caches (after the wait
    // they are not), and shows it after the wait.
    const bool show = window && outcome != FrameOutcome::Skipped;
    const PresentHook& hook = Presenter();
    const bool twoSteps = show && !hook;
    thread_local SdlWindowPicture picture;
    if (show) {
        SetPresentRects(presentRects.empty() ? nullptr : &presentRects);
        if (twoSteps)
            CopyToSdlWindowSurface(window, img.pixels.data(), img.width, img.height, img.width, picture);
    }
    // The picture reaches the window at the refresh, as a flip would; a frame
    // not drawn again waits for it as well.
    if (m_pp.presentationInterval == kPresentIntervalOne && m_pacer && IsPresentPaced())
        m_pacer->WaitForRefresh(RefreshPeriodNs(window));
    if (show) {
        if (twoSteps)
            ShowSdlWindowSurface(picture);
        else
            hook(window, img.pixels.data(), img.width, img.height, img.width);
        SetPresentRects(nullptr);
    }
    ReportFrame(outcome);
    return kOk;
}

} // namespace Orvex::D3D9
