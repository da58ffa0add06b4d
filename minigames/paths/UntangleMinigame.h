// The untangle puzzle: knots (CUntangledKnot) are points the player drags
// inside the mini-game; threads (CUntangledThread) are images stretched
// between two knots, showing "Collision texture" while they cross another
// thread and "No collision texture" while they cross none. A drag that
// ends with no two threads crossing finishes the puzzle (a layout that is
// untangled from the start waits for a drag end). Solving glides every knot
// to its "Solution" in one second, then finishes; the editor's "Set
// solution" switch stores a knot's current position as its solution.
//
// Threads meet when their segments have a point in common (a knot lying on
// another thread counts); threads that share a knot never cross, nor do
// threads on one line that lie apart. Knots and threads share one parent
// frame; a thread runs from its "Knot A" along its own y axis to "Knot B".
#pragma once

#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

struct SDragGestureEventInfo;

class CUntangledKnot : public CMinigameObject {
    ORVEX_CLASS(CUntangledKnot, CMinigameObject)
public:
    // "Set solution" turned on copies "Position" into "Solution" and turns
    // itself off, both as property changes.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    vec2 m_solution;
    bool m_setSolution = false;
    vec2 m_animationStart;
};

// The object as a knot; empty when it is none.
std::shared_ptr<CUntangledKnot> CastToUntangledKnot(const std::shared_ptr<IHierarchyObject>& object);

class CUntangledThread : public CPanel {
    ORVEX_CLASS(CUntangledThread, CPanel)
public:
    // The panel's update, the layout, and the texture when its look changed.
    void Update(float timeStep) override;
    // Height, position and rotation from the two knots' positions.
    void UpdateLayout();
    // Whether the two threads' segments meet (see the header comment).
    bool Crosses(const CUntangledThread& other) const;

    bool IsCrossing() const { return m_crossing; }
    void SetCrossing(bool crossing) {
        m_crossing = crossing;
        m_lookChanged = true;
    }

    reference_ptr<CHierarchyObject2D> m_knotA;
    reference_ptr<CHierarchyObject2D> m_knotB;
    std::string m_collisionTexture = "_blacktex.png";
    std::string m_freeTexture = "_whitetex.png";

private:
    bool m_crossing = true;
    bool m_lookChanged = true;
};

class CUntangleMinigame : public CBaseMinigame {
    ORVEX_CLASS(CUntangleMinigame, CBaseMinigame)
public:
    static constexpr float kSolveSeconds = 1.0f;

    void KnotDragStart(const SEventCallInfo& info, SDragGestureEventInfo* record);
    void KnotDragUpdate(const SEventCallInfo& info, SDragGestureEventInfo* record);
    void KnotDragEnd(const SEventCallInfo& info, SDragGestureEventInfo* record);
    // Every thread's crossing flag made afresh.
    void UpdateCrossings();
    // No thread crosses another (also without threads).
    bool IsUntangled() const;
    void DisableKnots();

    void SetUpGame() override;
    void StartGame() override;
    // Knots locked; the glide to the solution begins.
    void Solve() override;
    void Update(float timeStep) override;
    // Busy while the glide runs.
    bool IsAnimating(float& remaining) override;
    // The base's; a running glide ends on the solution and finishes.
    void FinishAnimations() override;
    void DetachFromHierarchy() override;

    bool IsGliding() const { return m_animating; }
    const std::vector<std::shared_ptr<CUntangledThread>>& GetThreads() const { return m_threads; }
    const std::vector<std::shared_ptr<CUntangledKnot>>& GetKnots() const { return m_knots; }

private:
    void PlaceKnotsOnSolution();

    std::vector<std::shared_ptr<CUntangledThread>> m_threads;
    std::vector<std::shared_ptr<CUntangledKnot>> m_knots;
    bool m_animating = false;
    float m_animationTime = 0.0f;
};

} // namespace Orvex
