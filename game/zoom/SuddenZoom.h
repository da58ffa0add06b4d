// CSuddenZoom: a non-visual object that zooms its 2D scene onto a point
// while its own scenario runs and puts the view back when the scenario
// ends. While it runs, every frame centres the scene's view on "Zooming
// Point" at "Magnification" (so a track animating either animates the
// zoom). Meanwhile the cursor's layer 14 is held disabled and no widget
// takes input (the input filter's category 8 blocks "CWidget").
#pragma once

#include "core/rtti/Reference.h"
#include "game/zoom/ISuddenZoom.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <memory>

namespace Orvex {

class CBaseScene2D;
class CScenario;

class CSuddenZoom : public CHierarchyObject, public ISuddenZoom {
    ORVEX_CLASS(CSuddenZoom, CHierarchyObject)
public:
    CSuddenZoom();
    ~CSuddenZoom() override;

    static const std::shared_ptr<CClassTypeInfo>& GetClassInfo() { return GetStaticTypeInfo(); }

    bool Start() override;
    // Bound as "OnScenarioEnd": restores the view and fires "OnEnd".
    void OnScenarioEnd();
    bool IsRunning() const { return m_running; }

    void Update(float timeStep) override;

    vec2 m_zoomingPoint{0.0f, 0.0f};
    float m_magnification = 1.0f;
    reference_ptr<CScenario> m_scenario;

private:
    bool m_running = false;
    std::weak_ptr<CBaseScene2D> m_scene;
    vec2 m_savedOffset{0.0f, 0.0f};
    vec2 m_savedSize{0.0f, 0.0f};
};

} // namespace Orvex
