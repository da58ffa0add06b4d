// CFindPathMinigame: a tracing puzzle over a path network laid on a map
// picture. The player presses on the last reached checkpoint (at first the
// start point) and drags along the links; the route is drawn as a trail of
// small images, reached checkpoints get a mark, and reaching the end point
// finishes the puzzle. Straying farther than "Maximum distance from path"
// from every link of the current point ends the drag: the trail falls back
// to the last reached checkpoint and the "Out of map borders scenario"
// plays. A drag ended between checkpoints falls back the same way.
//
// The map panel's drag events drive it ("OnMapDragStart", "OnMapDragUpdate",
// "OnMapDragEnd", connected at set-up); the panel is asked to report drags
// without moving ("OnMapGetExpectedGestures"). The path points are the
// hierarchy's CPathpoint objects; their "Position" is read in the
// mini-game's own frame, so they lie in it (its children). The route is not
// saved: a finished puzzle shows its solution again when entered, a running
// one starts over from the start point after a load.
#pragma once

#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CPanel;
class CPathpoint;
class CScenario;
class IGfxObject2D;
struct SDragGestureEventInfo;

// One drawn link: the point it leaves and the point it reaches.
struct SPathSegment {
    std::weak_ptr<CPathpoint> from;
    std::weak_ptr<CPathpoint> to;
    // Whether the segment joins the two points, in either order.
    bool Joins(const CPathpoint* a, const CPathpoint* b) const;
};

class CFindPathMinigame : public CBaseMinigame {
    ORVEX_CLASS(CFindPathMinigame, CBaseMinigame)
public:
    static constexpr float kMinDensity = 0.1f;
    static constexpr float kMaxDensity = 10.0f;
    // The most trail or checkpoint images one drawable holds (16-bit vertex
    // indices, four vertices each).
    static constexpr size_t kMaxQuads = 0x10000 / 4;

    CFindPathMinigame();
    ~CFindPathMinigame() override;

    // --- the map panel's events ---------------------------------------------------------------------
    void OnMapDragStart(const SEventCallInfo& info, SDragGestureEventInfo* record);
    void OnMapDragUpdate(const SEventCallInfo& info, SDragGestureEventInfo* record);
    // Also the drag cancel.
    void OnMapDragEnd(const SEventCallInfo& info, SDragGestureEventInfo* record);
    // The asking piece reports drags and stays where it is.
    void OnMapGetExpectedGestures(const SEventCallInfo& info);

    // --- framework --------------------------------------------------------------------------------
    // The points collected, the walk put on the start point, the map panel
    // connected.
    void SetUpGame() override;
    // The solution drawn, then the finish.
    void Solve() override;
    // The base; a finished puzzle shows its solution again.
    void OnEnter() override;
    // The base, then the two drawables made afresh.
    void OnLoaded() override;
    void DetachFromHierarchy() override;

    // --- the route --------------------------------------------------------------------------------
    void CollectPathpoints();
    // Every link between two special points drawn once, every checkpoint
    // marked.
    void ShowSolution();
    // The segment joining the two points, in the running drag's part of the
    // route first, then in the kept part; empty when none.
    std::shared_ptr<SPathSegment> FindSegment(const CPathpoint* a, const CPathpoint* b) const;
    // The distance from the point to the segment a-b, truncated to whole
    // pixels.
    static uint32_t DistanceToSegment(const vec2& point, const vec2& a, const vec2& b);
    // Trail images along a segment of that length: ceil(length / step).
    static size_t TrailImageCount(float length, float step);
    // The two drawables rebuilt from the route and the reached checkpoints.
    void RebuildPathGraphics(bool first);

    // --- accessors (tests, the demo walk) ------------------------------------------------------------
    bool IsDragging() const { return m_dragging; }
    std::shared_ptr<CPathpoint> GetCurrentPoint() const { return m_current.lock(); }
    std::shared_ptr<CPathpoint> GetRestartPoint() const { return m_restart.lock(); }
    std::shared_ptr<CPathpoint> GetStartPoint() const { return m_start.lock(); }
    std::shared_ptr<CPathpoint> GetEndPoint() const { return m_end.lock(); }
    const std::vector<std::shared_ptr<SPathSegment>>& GetCommittedRoute() const { return m_committed; }
    const std::vector<std::shared_ptr<SPathSegment>>& GetPendingRoute() const { return m_pending; }
    const std::vector<std::weak_ptr<CPathpoint>>& GetReachedCheckpoints() const { return m_reached; }
    const std::vector<std::weak_ptr<CPathpoint>>& GetPathpoints() const { return m_points; }
    // The images the trail and the checkpoint drawables hold now.
    size_t GetTrailImageCount() const;
    size_t GetCheckpointImageCount() const;
    const std::shared_ptr<IGfxObject2D>& GetTrailDrawable() const { return m_trail; }

    reference_ptr<CPanel> m_mapPanel;
    reference_ptr<CPanel> m_pathTexture;
    reference_ptr<CPanel> m_checkpointTexture;
    reference_ptr<CScenario> m_outOfMapScenario;
    uint32_t m_maxDistance = 40;
    float m_pathDensity = 1.0f;
    std::string m_moveSound;

private:
    void CreatePathDrawables();
    void SetUpPathGraphics();
    bool HasTextureTemplates() const;
    vec2 PointerOf(const SDragGestureEventInfo& record);
    // Moves the walk on over the link from the current point; whether the
    // mini-game finished.
    bool AdvanceTo(const std::shared_ptr<CPathpoint>& next);
    void FailDrag();
    bool IsReached(const CPathpoint* point) const;

    bool m_dragging = false;
    vec2 m_pointer;
    std::vector<std::weak_ptr<CPathpoint>> m_points;
    std::weak_ptr<CPathpoint> m_start;
    std::weak_ptr<CPathpoint> m_end;
    std::weak_ptr<CPathpoint> m_current;
    std::weak_ptr<CPathpoint> m_previous;
    std::weak_ptr<CPathpoint> m_restart;
    std::vector<std::shared_ptr<SPathSegment>> m_committed;
    std::vector<std::shared_ptr<SPathSegment>> m_pending;
    std::vector<std::weak_ptr<CPathpoint>> m_reached;
    std::shared_ptr<IGfxObject2D> m_trail;
    std::shared_ptr<IGfxObject2D> m_marks;
};

} // namespace Orvex
