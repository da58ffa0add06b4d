/*
 * Runs a temporary zoom on a 2D scene for as long as a scenario plays. Start saves the view,
 * disables a cursor layer and blocks widgets; Update then sets the view each frame; the scenario's
 * end trigger calls OnScenarioEnd, which undoes all of this and tells listeners. The running flag
 * ties the three together.
 */
#include "game/zoom/SuddenZoom.h"

#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "platform/windows/ICursor.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/ISceneProject.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/WideScene2D.h"

namespace Orvex {

namespace SuddenZoomFile {
namespace {

// The cursor layer held (disabled) and the input-filter category that
// blocks every widget while a zoom runs.
const int32_t kCursorOverrideKey = 14;
// Start and OnScenarioEnd must use the same key and category, or the cursor layer or the block
// would outlast the zoom.
const int32_t kInputFilterCategory = 8;

std::shared_ptr<ICursor> Cursor() {
    ILorq* root = GetEngineInterface();
    return root ? root->GetCursor() : nullptr;
}

std::shared_ptr<CWidgetsInputManager> WidgetInput() {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<CNewInput> input = root ? std::dynamic_pointer_cast<CNewInput>(root->GetInput()) : nullptr;
    return input ? input->GetWidgetsInputManager() : nullptr;
}

} // namespace
} // namespace SuddenZoomFile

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
    // A second start would save the zoomed view as the one to return to.
    if (m_running)
        return false;
    std::shared_ptr<CBaseScene2D> scene = GetScene2D();
    std::shared_ptr<CScenario> scenario = m_scenario.IsNull() ? nullptr : m_scenario.lock();
    // Nothing has been changed up to here, so a failed start needs no undoing.
    if (!scene || !scenario)
        return false;
    // Connected before playing, so that the end of even a very short scenario is heard.
    scenario->ConnectTrigger("OnEnd", GetSelfObject(), "OnScenarioEnd");
    scenario->Play();
    // The view is saved before the running flag is set, since Update moves it only while that flag
    // is on.
    m_savedOffset = scene->GetViewOffset();
    m_savedSize = scene->GetViewSize();
    m_running = true;
    m_scene = scene;
    if (std::shared_ptr<ICursor> cursor = SuddenZoomFile::Cursor())
        cursor->SetLayerEnabled(SuddenZoomFile::kCursorOverrideKey, false);
    if (std::shared_ptr<CWidgetsInputManager> input = SuddenZoomFile::WidgetInput())
        input->GetFilter().AddBlockedClass("CWidget", SuddenZoomFile::kInputFilterCategory);
    return true;
}

void CSuddenZoom::OnScenarioEnd() {
    // Disconnecting keeps a later Start from ending up with two connections to the same method.
    if (std::shared_ptr<CScenario> scenario = m_scenario.IsNull() ? nullptr : m_scenario.lock())
        scenario->DisconnectTrigger("OnEnd", GetSelfObject(), "OnScenarioEnd");
    // The scene is held weakly: if it is gone the view is not restored, but the cursor and the
    // widgets are still released below.
    if (std::shared_ptr<CBaseScene2D> scene = m_scene.lock())
        scene->AnimateView(m_savedOffset, m_savedSize, 0.0f);
    if (std::shared_ptr<ICursor> cursor = SuddenZoomFile::Cursor())
        cursor->RemoveLayer(SuddenZoomFile::kCursorOverrideKey);
    if (std::shared_ptr<CWidgetsInputManager> input = SuddenZoomFile::WidgetInput())
        input->GetFilter().ClearEntry(SuddenZoomFile::kInputFilterCategory);
    // Cleared before the listeners run, so that one of them may call Start again at once.
    m_running = false;
    FireTrigger("OnEnd");
    FireEventActions("OnEnd");
}

void CSuddenZoom::Update(float timeStep) {
    CHierarchyObject::Update(timeStep);
    std::shared_ptr<CBaseScene2D> scene = m_running ? m_scene.lock() : nullptr;
    if (!scene)
        return;
    // A wide painting shown 4:3 by a project that is not wide-screen starts
    // 128 units in; without a project the point is taken as it is.
    vec2 offset{0.0f, 0.0f};
    std::shared_ptr<ISceneProject> project = GetSceneProject();
    if (RttiCast<CWideScene2D>(scene) && project && !project->IsWidescreen())
        offset.x = -128.0f;
    // For example, a point at (512, 384) on a wide scene in a project that is not wide-screen
    // gives the centre (384, 384); otherwise it stays at (512, 384).
    const vec2 center{m_zoomingPoint.x + offset.x, m_zoomingPoint.y + offset.y};
    scene->ZoomToCenterUniform(center, 0.0f, m_magnification, false);
}

} // namespace Orvex
