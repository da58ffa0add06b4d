#include "game/zoom/SuddenZoom.h"

#include "core/rtti/ClassRegistration.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/ISceneProject.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/WideScene2D.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CSuddenZoom, 0) {
    b.Field("Zooming Point", &CSuddenZoom::m_zoomingPoint);
    b.Field("Magnification", &CSuddenZoom::m_magnification);
    b.Field("Sudden Zoom Scenario", &CSuddenZoom::m_scenario);
    b.Trigger<void()>("OnEnd");
    b.Event("Events", "OnEnd");
    b.Method("OnScenarioEnd", &CSuddenZoom::OnScenarioEnd);
}

CSuddenZoom::CSuddenZoom() = default;

CSuddenZoom::~CSuddenZoom() = default;

bool CSuddenZoom::Start() {
    if (m_running)
        return false;
    std::shared_ptr<CBaseScene2D> scene = GetScene2D();
    std::shared_ptr<CScenario> scenario = m_scenario.IsNull() ? nullptr : m_scenario.lock();
    if (!scene || !scenario)
        return false;
    scenario->ConnectTrigger("OnEnd", GetSelfObject(), "OnScenarioEnd");
    scenario->Play();
    m_savedOffset = scene->GetViewOffset();
    m_savedSize = scene->GetViewSize();
    m_running = true;
    m_scene = scene;
    return true;
}

void CSuddenZoom::OnScenarioEnd() {
    if (std::shared_ptr<CScenario> scenario = m_scenario.IsNull() ? nullptr : m_scenario.lock())
        scenario->DisconnectTrigger("OnEnd", GetSelfObject(), "OnScenarioEnd");
    if (std::shared_ptr<CBaseScene2D> scene = m_scene.lock())
        scene->AnimateView(m_savedOffset, m_savedSize, 0.0f);
    m_running = false;
    FireTrigger("OnEnd");
    FireEventActions("OnEnd");
}

void CSuddenZoom::Update(float timeStep) {
    CHierarchyObject::Update(timeStep);
    std::shared_ptr<CBaseScene2D> scene = m_running ? m_scene.lock() : nullptr;
    if (!scene)
        return;
    // A wide painting shown 4:3 starts 128 units in.
    vec2 offset{0.0f, 0.0f};
    std::shared_ptr<ISceneProject> project = GetSceneProject();
    if (RttiCast<CWideScene2D>(scene) && !(project && project->IsWidescreen()))
        offset.x = -128.0f;
    const vec2 center{m_zoomingPoint.x + offset.x, m_zoomingPoint.y + offset.y};
    scene->ZoomToCenterUniform(center, 0.0f, m_magnification, false);
}

} // namespace Orvex
