// The project's display: base resolution, full screen and window, aspect
// correction and the mapping of pointer positions from window pixels into
// scene pixels.
#include "game/project/Project.h"

#include "core/engine/IConfig.h"
#include "core/engine/IPortingManager.h"
#include "core/engine/Lorq.h"
#include "core/files/OsLayer.h"
#include "game/project/ProfileManager.h"
#include "graphics/IGfxRenderer.h"
#include "graphics/PictureFit.h"
#include "input/ILowLevelInputSource.h"
#include "input/NewInput.h"
#include "platform/windows/ICursor.h"
#include "platform/windows/IHost.h"

#include <cstring>

namespace Orvex {
namespace ProjectDisplayCpp {
namespace {

// What the host reports of the display.
struct SDisplayMetrics {
    // A size left at 0 means the measurement is unknown. IsDisplayWide and QueryDisplay test the
    // screen size for that before relying on it.
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t usableWidth = 0;
    int32_t usableHeight = 0;
};

// One measurement: the host's own answer, else the operating-system layer's
// measurement of the host's window (all 0 when no display is known).
SDisplayMetrics MeasureDisplay() {
    SDisplayMetrics metrics;
    CLorq* root = GetEngineRoot();
    // The engine root's host has priority. The main host stands in while there is no root or the
    // root has no host yet.
    IHost* host = root && root->GetHost() ? root->GetHost() : GetMainHost();
    if (host &&
        host->GetDisplayMetrics(metrics.screenWidth, metrics.screenHeight, metrics.usableWidth, metrics.usableHeight))
        return metrics;
    GetWindowFrameSize(host, metrics.screenWidth, metrics.screenHeight, metrics.usableWidth, metrics.usableHeight);
    return metrics;
}

IHost* Host() {
    CLorq* root = GetEngineRoot();
    return root && root->GetHost() ? root->GetHost() : GetMainHost();
}

std::shared_ptr<IGfxRenderer> Renderer() {
    CLorq* root = GetEngineRoot();
    return root ? root->GetGfxRenderer() : nullptr;
}

std::shared_ptr<CNewInput> InputService() {
    CLorq* root = GetEngineRoot();
    // The result is null when there is no root or when its input is not a CNewInput, so each
    // caller tests it before use.
    return std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
}

// The size of the view the input source has (its client area); false when
// there is no source or it knows no size.
bool InputViewSize(vec2& size) {
    std::shared_ptr<CNewInput> input = InputService();
    std::shared_ptr<ILowLevelInputSource> source = input ? input->GetSource() : nullptr;
    if (!source)
        return false;
    // The size is written even when the function then returns false, so a caller may use it only
    // after a true result.
    size = source->GetClientSize();
    return size.x > 0.0f && size.y > 0.0f;
}

// The mapping of a picture of the base size (W x H) shown in a surface of
// w x h pixels: letterboxed when the aspect is kept, stretched otherwise,
// placed as the graphics renderer and the window's presentation place it.
struct SMapping {
    // pad is the picture's corner in surface pixels, and scale is the number of base pixels
    // covered by one surface pixel.
    vec2 pad{0.0f, 0.0f};
    vec2 scale{1.0f, 1.0f};
    vec2 clampMin{0.0f, 0.0f};
    vec2 clampMax{0.0f, 0.0f};
};

// The caller must pass positive sizes, because the scale divides by the fitted picture's width and
// height. For instance, if an 800 x 600 base in a 1920 x 1200 surface is fitted as 1600 x 1200 at
// x = 160, the pad is (160, 0), the scale is 0.5 on both axes, and the right clamp is (1920 - 160)
// * 0.5 = 880 less the edge margin.
SMapping FitPicture(float W, float H, float w, float h, bool keepAspect) {
    SMapping m;
    const SPictureRect picture = FitPictureRect(w, h, W, H, keepAspect);
    m.pad = vec2{picture.x, picture.y};
    m.scale = vec2{W / picture.width, H / picture.height};
    m.clampMin = vec2{-m.pad.x, -m.pad.y};
    m.clampMax = vec2{(w - m.pad.x) * m.scale.x - CProject::kPointerEdgeMargin,
                      (h - m.pad.y) * m.scale.y - CProject::kPointerEdgeMargin};
    return m;
}

} // namespace
} // namespace ProjectDisplayCpp

// --- queries ---------------------------------------------------------------------------------

bool CProject::IsDisplayWide() {
    CLorq* root = GetEngineRoot();
    if (root && root->GetDeviceClass() == DEVICE_CLASS_IOS) {
        std::shared_ptr<IDeviceTypeInfo> profile = root->GetDeviceProfile();
        const char* model = profile ? profile->GetName() : nullptr;
        // On iOS the model name decides and nothing is measured: "ipad" is not wide, while any
        // other model, or a missing profile or name, counts as wide.
        return !model || std::strcmp(model, "ipad") != 0;
    }
    const ProjectDisplayCpp::SDisplayMetrics metrics = ProjectDisplayCpp::MeasureDisplay();
    // An unknown display counts as not wide, which also keeps a zero height out of the division
    // below.
    if (metrics.screenWidth <= 0 || metrics.screenHeight <= 0)
        return false;
    // The comparison is strict, so a ratio equal to kFourThirds is not wide, while 1920 x 1080
    // gives about 1.78 and is.
    return static_cast<float>(metrics.screenWidth) / static_cast<float>(metrics.screenHeight) > kFourThirds;
}

bool CProject::IsWidescreen() const {
    // Once set up, the display's answer of that moment serves: the display
    // does not change while the game runs, and hierarchies loading on the
    // background task ask too.
    if (m_displaySetUp)
        return m_widescreen && m_wideDisplay;
    return m_widescreen && IsDisplayWide();
}

int32_t CProject::GetLogicalSceneWidth() const {
    // The width is picked by the same rule SetUpDisplay uses for m_baseWidth: both the widescreen
    // setting and a wide display are needed to leave the first entry.
    if (!IsWidescreen())
        return kBaseWidths[0];
    return m_nativeResolution == 2 ? kBaseWidths[2] : kBaseWidths[1];
}

void CProject::GetBaseResolution(int32_t& width, int32_t& height) {
    // Being static, this also serves callers when no project exists; they get the first width and
    // the common height.
    std::shared_ptr<CProject> project = GetCurrent();
    const vec2 size = project ? project->GetBaseResolution()
                              : vec2{static_cast<float>(kBaseWidths[0]), static_cast<float>(kBaseHeight)};
    width = static_cast<int32_t>(size.x);
    height = static_cast<int32_t>(size.y);
}

vec2 CProject::GetBaseResolution() const {
    // Values above 2 fall back to row 1 so that the index stays inside the table. Unlike
    // GetLogicalSceneWidth, this lookup does not ask whether the display is wide.
    const uint32_t row = m_nativeResolution > 2 ? 1 : m_nativeResolution;
    return vec2{static_cast<float>(kBaseWidths[row]), static_cast<float>(kBaseHeight)};
}

float CProject::GetPreferredAspect() {
    if (!IsWidescreen())
        return kFourThirds;
    int32_t width = 0, height = 0;
    GetBaseResolution(width, height);
    return static_cast<float>(width) / static_cast<float>(height);
}

bool CProject::NeedsLetterbox() const {
    // The zero heights are refused because both are divisors below; they occur as long as the
    // display has not been set up.
    if (!m_fullScreen || m_windowHeight == 0 || m_baseHeight == 0)
        return false;
    const float window = static_cast<float>(m_windowWidth) / static_cast<float>(m_windowHeight);
    const float base = static_cast<float>(m_baseWidth) / static_cast<float>(m_baseHeight);
    // Exact comparison works for equal shapes of different size: 1600 / 1200 and 800 / 600 round
    // to the same float. The aspect correction setting plays no part here.
    return window != base;
}

vec2 CProject::GetViewSize() const {
    vec2 view;
    if (!m_fullScreen && ProjectDisplayCpp::InputViewSize(view))
        return view;
    return vec2{static_cast<float>(GetLogicalSceneWidth()), static_cast<float>(kBaseHeight)};
}

// --- set-up ---------------------------------------------------------------------------------

void CProject::SetUpDisplay() {
    // The measurement must be stored before the flag is raised, since IsWidescreen answers from
    // m_wideDisplay as soon as m_displaySetUp is true.
    m_wideDisplay = IsDisplayWide();
    m_displaySetUp = true;
    m_baseWidth = kBaseWidths[0];
    if (m_widescreen && m_wideDisplay)
        m_baseWidth = m_nativeResolution == 2 ? kBaseWidths[2] : kBaseWidths[1];
    m_baseHeight = kBaseHeight;

    CLorq* root = GetEngineRoot();
    if (std::shared_ptr<IConfig> config = root ? root->GetConfig() : nullptr) {
        // The present value is the starting point, and the member is replaced only when the
        // configuration reports an answer.
        bool disabled = m_fullScreenDisabled != 0;
        if (config->GetBool("DISABLE_FULLSCREEN", disabled))
            m_fullScreenDisabled = disabled ? 1 : 0;
    }
    // The base size has to be set by now: QueryDisplay falls back to it and compares the usable
    // area with it. The renderer comes last because it takes the results of both steps.
    QueryDisplay();
    if (std::shared_ptr<IGfxRenderer> renderer = ProjectDisplayCpp::Renderer())
        renderer->SetResolution(m_windowWidth, m_windowHeight, m_baseWidth, m_baseHeight);
}

void CProject::QueryDisplay() {
    const ProjectDisplayCpp::SDisplayMetrics metrics = ProjectDisplayCpp::MeasureDisplay();
    m_displayWidth = metrics.screenWidth;
    m_displayHeight = metrics.screenHeight;
    // Without a known display the picture keeps the base size.
    const bool known = metrics.screenWidth > 0 && metrics.screenHeight > 0;
    m_windowWidth = known ? metrics.screenWidth : m_baseWidth;
    m_windowHeight = known ? metrics.screenHeight : m_baseHeight;
    // The search writes to locals, so a failed search leaves the window size chosen above
    // untouched.
    int32_t width = 0, height = 0;
    if (std::shared_ptr<IGfxRenderer> renderer = ProjectDisplayCpp::Renderer();
        renderer && renderer->FindDisplayMode(m_windowWidth, m_windowHeight, 0, width, height)) {
        m_windowWidth = width;
        m_windowHeight = height;
    }
    // The base picture must fit on both axes. With a 1024 x 768 base, a usable area of 1366 x 728
    // fails on height and gives 0, which makes ApplyFullscreen choose full screen.
    m_windowedAvailable = metrics.usableWidth >= m_baseWidth && metrics.usableHeight >= m_baseHeight ? 1 : 0;
}

void CProject::UpdateInputMapping() {
    std::shared_ptr<CNewInput> input = ProjectDisplayCpp::InputService();
    const float W = static_cast<float>(m_baseWidth);
    const float H = static_cast<float>(m_baseHeight);
    ProjectDisplayCpp::SMapping mapping;
    // This default maps pointer positions one to one, and it stays in force when neither branch
    // below applies.
    mapping.clampMax = vec2{W, H};
    vec2 view;
    const bool hasView = ProjectDisplayCpp::InputViewSize(view);
    // Recording the view lets FollowWindowSize notice a later change. With no view, zero is
    // stored, so the first real size counts as a change.
    m_mappedView = hasView ? view : vec2{0.0f, 0.0f};
    if (m_fullScreen) {
        int32_t w = m_windowWidth, h = m_windowHeight;
        std::shared_ptr<IGfxRenderer> renderer = ProjectDisplayCpp::Renderer();
        if (!renderer || !renderer->GetBackBufferSize(w, h)) {
            // The failed call may already have written to w and h, so they are set again.
            w = m_windowWidth;
            h = m_windowHeight;
        }
        if (w > 0 && h > 0 && H > 0.0f)
            mapping = ProjectDisplayCpp::FitPicture(W, H, static_cast<float>(w), static_cast<float>(h),
                                                    m_aspectCorrection != 0);
    } else if (hasView && H > 0.0f && (view.x != W || view.y != H)) {
        // A window whose client area is not the base size shows the picture
        // scaled to fit, its aspect kept.
        mapping = ProjectDisplayCpp::FitPicture(W, H, view.x, view.y, true);
    }
    if (!input)
        return;
    CInputPositionsTransformer& transformer = input->GetPositionsTransformer();
    // All four values are sent on each update, the defaults included, so nothing remains from the
    // previous mode.
    transformer.SetClampRect(mapping.clampMin, mapping.clampMax);
    transformer.SetValidArea(vec2{0.0f, 0.0f}, vec2{W, H});
    transformer.SetOffset(mapping.pad);
    transformer.SetScale(mapping.scale);
}

void CProject::ApplyStoredDisplayChoices() {
    std::shared_ptr<CProfileManager> profiles = GetProfileManager();
    if (!profiles)
        return;
    // The aspect choice goes first, so a mode switch caused by the next call computes its mapping
    // with the new m_aspectCorrection.
    ApplyAspectCorrection(profiles->IsAspectCorrection());
    ApplyFullscreen(profiles->IsFullscreen());
}

void CProject::FollowWindowSize() {
    bool changed = false;
    int32_t width = 0, height = 0;
    if (std::shared_ptr<IGfxRenderer> renderer = ProjectDisplayCpp::Renderer();
        renderer && renderer->GetBackBufferSize(width, height) &&
        (width != m_windowWidth || height != m_windowHeight)) {
        m_windowWidth = width;
        m_windowHeight = height;
        changed = true;
    }
    vec2 view;
    if (!m_fullScreen && ProjectDisplayCpp::InputViewSize(view) &&
        (view.x != m_mappedView.x || view.y != m_mappedView.y))
        changed = true;
    // UpdateInputMapping also stores the new view size, so an unchanged window costs no further
    // recalculation on the next call.
    if (changed)
        UpdateInputMapping();
}

// --- mode changes -------------------------------------------------------------------------------

void CProject::ApplyFullscreen(bool wanted) {
    if (m_fullScreenDisabled)
        return;
    bool target = !m_windowedAvailable || wanted;
    // The measurement rewrites m_windowedAvailable, so a request for a window is checked again
    // against the fresh value.
    QueryDisplay();
    if (!target && !m_windowedAvailable)
        target = true;
    // SwitchDisplayMode flips the current mode and takes no target, so calling it when the mode
    // already matches would leave the wanted mode.
    if (target == (m_fullScreen != 0))
        return;
    // A request made during a mode change is dropped, not queued.
    if (IHost* host = ProjectDisplayCpp::Host(); host && host->IsModeChangeInProgress())
        return;
    OnWindowModeChanged(SwitchDisplayMode());
}

bool CProject::ApplyAspectCorrection(bool on) {
    std::shared_ptr<IGfxRenderer> renderer = ProjectDisplayCpp::Renderer();
    if (!renderer)
        return false;
    const bool accepted = renderer->SetKeepAspect(on);
    // When the renderer refuses, the stored choice and the pointer mapping stay as they were, so
    // they keep matching the picture.
    if (accepted) {
        m_aspectCorrection = on ? 1 : 0;
        UpdateInputMapping();
    }
    return accepted;
}

bool CProject::SwitchDisplayMode() {
    std::shared_ptr<IGfxRenderer> renderer = ProjectDisplayCpp::Renderer();
    return renderer && renderer->SetFullScreen(!m_fullScreen);
}

void CProject::OnWindowModeChanged(bool changed) {
    if (!changed)
        return;
    // The flag is toggled, so this must run with true exactly once for each completed change. The
    // flip comes before UpdateInputMapping, which chooses its branch by m_fullScreen.
    m_fullScreen = m_fullScreen ? 0 : 1;
    CLorq* root = GetEngineRoot();
    if (std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr)
        cursor->Refresh();
    UpdateInputMapping();
}

void CProject::RepaintFullscreen() {
    if (!m_fullScreen)
        return;
    if (std::shared_ptr<IGfxRenderer> renderer = ProjectDisplayCpp::Renderer())
        renderer->RequestWindowCopy();
}

bool CProject::TakeScreenshot() {
    if (std::shared_ptr<IGfxRenderer> renderer = ProjectDisplayCpp::Renderer())
        renderer->RequestScreenshot();
    // The result is true even without a renderer, so it does not tell the caller that a picture
    // was taken.
    return true;
}

} // namespace Orvex
