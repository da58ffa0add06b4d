// The host's window size and window modes.
#include "platform/windows/Application.h"

#include "core/engine/PortingManager.h"
#include "game/project/Project.h"
#include "shim/win32/Window.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Orvex {

// Only notes the request. RunIdleRequests performs the switch between frames, and the flag also
// makes HasNothingToRun false, so a paused loop still gets there. Several requests before that
// point make one switch.
bool Application::RequestWindowModeSwitch() {
    m_switchRequested = true;
    return true;
}

// Picks the profile entry whose shape is nearest to the aspect and scales it. For aspect 1.5,
// 960x640 (distance 0) beats 1024x768 (about 0.17); with scale 0.5 the result is 480x320, factor
// 0.5. Without a profile or entries the default SResolution comes back.
Application::SResolution Application::PickWindowSize(float aspect) const {
    SResolution picked;
    if (!m_deviceProfile)
        return picked;
    std::vector<SDeviceResolution> entries = m_deviceProfile->GetResolutions();
    if (entries.empty())
        return picked;
    auto distance = [aspect](const SDeviceResolution& entry) {
        const float ratio =
            entry.height > 0 ? static_cast<float>(entry.width) / static_cast<float>(entry.height) : 0.0f;
        return std::fabs(ratio - aspect);
    };
    // Stability matters: among entries equally near, the one listed first in the profile wins.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const SDeviceResolution& a, const SDeviceResolution& b) { return distance(a) < distance(b); });
    const SDeviceResolution& first = entries.front();
    picked.width = static_cast<int32_t>(static_cast<float>(first.width) * first.scale);
    picked.height = static_cast<int32_t>(first.scale * static_cast<float>(first.height));
    picked.factor = first.scale;
    return picked;
}

void Application::ResizeWindow(int32_t width, int32_t height, bool centre) {
    Shim::WinRect rect{0, 0, width, height};
    // The caller gives the client size; the style's borders are added around it, so the outer size
    // must be taken from the rectangle's differences.
    Shim::AdjustWindowRect(m_window, rect, IsFullScreen() ? m_fullScreenStyle : m_windowedStyle);
    const int32_t outerWidth = rect.right - rect.left;
    const int32_t outerHeight = rect.bottom - rect.top;
    Shim::WinRect current;
    if (!Shim::GetWindowRect(m_window, current))
        return;
    int32_t left = current.left;
    int32_t top = current.top;
    Shim::WinRect area;
    if (centre && Shim::GetMonitorWorkArea(m_window, area)) {
        left = (area.right - area.left - outerWidth) / 2;
        top = (area.bottom - area.top - outerHeight) / 2;
    }
    Shim::MoveWindow(m_window, left, top, outerWidth, outerHeight);
}

void Application::RecordWindowPlacement() {
    Shim::WinRect rect;
    if (Shim::GetWindowRect(m_window, rect))
        m_windowPlacement = rect;
}

void Application::SetWindowStyle(bool fullScreen) {
    if (fullScreen) {
        // The placement has to be read before the style and position change, as the way back to
        // windowed mode restores exactly this rectangle.
        RecordWindowPlacement();
        Shim::SetWindowStyle(m_window, m_fullScreenStyle);
        if (m_project)
            Shim::MoveWindow(m_window, 0, 0, m_project->GetDisplayWidth(), m_project->GetDisplayHeight());
        Shim::ShowWindow(m_window, Shim::SW_SHOW);
        return;
    }
    Shim::SetWindowStyle(m_window, m_windowedStyle);
    const Shim::WinRect& placement = m_windowPlacement;
    Shim::MoveWindow(m_window, placement.left, placement.top, placement.right - placement.left,
                     placement.bottom - placement.top);
    Shim::ShowWindow(m_window, Shim::SW_SHOW);
}

// Flips the project's current mode. The window is restyled before the display switches, so a
// failed switch has to put the old style back; the project is told the outcome either way.
void Application::ApplyWindowMode() {
    if (!m_project)
        return;
    const bool previous = m_project->IsFullscreen();
    const bool target = !previous;
    m_modeChangeInProgress = true;
    SetWindowStyle(target);
    const bool switched = m_project->SwitchDisplayMode();
    if (!switched)
        SetWindowStyle(previous);
    m_modeChangeInProgress = false;
    m_project->OnWindowModeChanged(switched);
    TrackMouseLeave();
}

} // namespace Orvex
