#include "game/project/Project.h"

#include "core/engine/Lorq.h"
#include "core/files/OsLayer.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "scene/hierarchy/Hierarchy.h"

#include "graphics/IGfxRenderer.h"
#include "input/NewInput.h"
#include "platform/windows/ICursor.h"

#include <cctype>
#include <chrono>
#include <thread>

namespace Orvex {
namespace ProjectCpp {
namespace {

struct SFrame {
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t usableWidth = 0;
    int32_t usableHeight = 0;
};

SFrame MeasureFrame()
{
    SFrame frame;
    GetWindowFrameSize(GetMainHost(), frame.screenWidth, frame.screenHeight, frame.usableWidth, frame.usableHeight);
    return frame;
}

} // namespace
} // namespace ProjectCpp

ORVEX_REGISTER_CLASS(CProject_Hierarchy, 0) {
    b.Field("Filename", &CProject_Hierarchy::m_fileName).Desc("The hierarchy file.");
}

ORVEX_REGISTER_CLASS(CProject, 0) {
    b.Field("StartUp Hierarchy", &CProject::m_startupHierarchy)
        .Desc("Select a hierarchy to load as the first one when the game is launched.");
    b.Field("is_ce", &CProject::m_isCE).Desc("The project is the CE edition.");
    b.Field("Widescreen Project", &CProject::m_widescreen).Desc("The project is laid out for wide screens.");
    b.Field("Native Resolution", &CProject::m_nativeResolution)
        .Desc("Base resolution: 1024 x 768 (0), 1280 x 768 (1), 1366 x 768 (2).");
    b.Field("Game name", &CProject::m_gameName).Desc("The game's name.");
}

CProject::CProject() = default;

CProject::~CProject() = default;

bool CProject::IsDisplayWide()
{
    const ProjectCpp::SFrame frame = ProjectCpp::MeasureFrame();
    if (frame.screenWidth <= 0 || frame.screenHeight <= 0)
        return false;
    return static_cast<float>(frame.screenWidth) / static_cast<float>(frame.screenHeight) > 1.3333334f;
}

int32_t CProject::BaseWidth()
{
    if (!m_widescreen || !IsDisplayWide())
        return kBaseWidths[0];
    return m_nativeResolution == 2 ? kBaseWidths[2] : kBaseWidths[1];
}

float CProject::GetPreferredAspect()
{
    const int32_t width = BaseWidth();
    if (width == kBaseWidths[0])
        return 1.3333334f;
    return static_cast<float>(width) / static_cast<float>(kBaseHeight);
}

void CProject::SetWindowSize(float width, float height)
{
    m_windowWidth = width;
    m_windowHeight = height;
}

std::string CProject::GetProjectName() const
{
    if (!m_gameName.empty())
        return m_gameName;
    return GetName();
}

void CProject::Start() { m_started = true; }

std::shared_ptr<IHierarchy> CProject::EnterFirstHierarchy()
{
    std::shared_ptr<CProject_Hierarchy> entry = m_startupHierarchy.lock();
    CLorq* root = GetEngineRoot();
    if (!entry || entry->GetFileName().empty() || !root) {
        LogWarning("The project has no start-up hierarchy to enter.");
        return nullptr;
    }
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(root->CreateHierarchy(false));
    if (!hierarchy)
        return nullptr;
    hierarchy->SetProject(std::static_pointer_cast<CProject>(shared_from_this()));
    hierarchy->Load(entry->GetFileName(), true);
    if (!hierarchy->HasRoot()) {
        LogWarning("The start-up hierarchy %s did not load.", entry->GetFileName().c_str());
        hierarchy->Unload();
        return nullptr;
    }
    hierarchy->Activate();
    hierarchy->Enter();
    m_current = hierarchy;
    return hierarchy;
}

void CProject::Shutdown(bool final)
{
    if (std::shared_ptr<CHierarchy> current = std::move(m_current)) {
        current->Leave();
        current->Deactivate();
        current->Unload();
    }
    // The project's own hierarchy keeps itself until it is unloaded.
    if (std::shared_ptr<IHierarchy> own = GetHierarchy())
        own->Unload();
    m_started = false;
}

void CProject::Update(double step)
{
    ++m_frames;
    m_runTime += step;
    CLorq* root = GetEngineRoot();
    if (auto input = std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr))
        input->Update(m_current);
    if (std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr)
        cursor->Update(static_cast<float>(step));
    if (m_current && m_active)
        m_current->Update(static_cast<float>(step));
}

void CProject::Render()
{
    CLorq* root = GetEngineRoot();
    if (root && root->GetGfxRenderer()) {
        if (m_current)
            m_current->Render();
        return;
    }
    using Clock = std::chrono::steady_clock;
    constexpr int64_t kFrameNs = 1000000000LL / 60;
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    const int64_t wait = m_lastRenderNs + kFrameNs - now;
    if (m_lastRenderNs != 0 && wait > 0 && wait <= kFrameNs)
        std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
    m_lastRenderNs = now + (wait > 0 && wait <= kFrameNs ? wait : 0);
}

bool CProject::IsWindowedModeAvailable()
{
    const ProjectCpp::SFrame frame = ProjectCpp::MeasureFrame();
    return frame.usableWidth >= static_cast<int32_t>(m_windowWidth) &&
           frame.usableHeight >= static_cast<int32_t>(m_windowHeight);
}

int32_t CProject::GetDisplayWidth() { return ProjectCpp::MeasureFrame().screenWidth; }

int32_t CProject::GetDisplayHeight() { return ProjectCpp::MeasureFrame().screenHeight; }

void CProject::OnWindowModeSwitched(bool switched)
{
    if (!switched)
        return;
    m_fullScreen = !m_fullScreen;
    CLorq* root = GetEngineRoot();
    if (std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr)
        cursor->Refresh();
}

} // namespace Orvex
