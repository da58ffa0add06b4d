// The positions: elements (CPositionsMinigameElement) that each run along a
// chain of slot points of their own ("Slots", in the element's parent's
// space), joined by straight lines or, with "Bezier path", by cubic curves
// whose tangents come from the slots beyond. The player drags an element
// along its chain: it follows the chord towards the neighbour the pointer
// moves to, takes that slot as its own once 55 % of the way is covered,
// and on release travels to the nearer of the two. Every element has one
// solution slot. A check pass (CPositionMGCheckStateAction, or
// "PerformCheck") visits the elements in "Elements" order, plays "OnCheck
// FX" on each (its "OnStop" drives the pass on), shows each one's state
// texture (correct, near or wrong) and finishes the mini-game when all
// stand on their solution slots. Starting and solution slots may be drawn
// at every start. In the editor the mini-game checks its configuration and
// the elements draw their chains.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CParticleEffect2D;
class CPositionsMinigame;

class CPositionsMinigameElement : public CPanel {
    ORVEX_CLASS(CPositionsMinigameElement, CPanel)
public:
    static constexpr float kTangentFactor = 0.4f;
    static constexpr float kTakeOver = 0.55f;
    static constexpr float kStepsPerSecond = 0.5f;

    virtual void RandomizeFinalPosition();
    virtual void RandomizeStartingPosition();
    // The point at t on a two-point line (or, with "Bezier path", a
    // four-point curve); (0, 0) for any other number of points.
    virtual vec2 PointOnPath(const std::vector<vec2>& points, float t) const;
    virtual vec2 PointOnSlotPath(int32_t from, int32_t to, float t) const {
        return PointOnPath(BuildSlotPath(from, to), t);
    }
    virtual void MoveToSlot(int32_t index, bool immediately);
    virtual int32_t GetCurrentSlot() const { return m_startingPosition; }
    virtual int32_t GetFinalSlot() const { return m_finalPosition; }
    virtual void UpdateStateTexture();
    virtual bool CheckState(bool notify);
    virtual vec2 GetSlot(int32_t index) const;
    virtual int32_t GetSlotCount() const { return static_cast<int32_t>(m_slots.size()); }

    bool IsValidSlot(int32_t index) const { return index >= 0 && index < GetSlotCount(); }
    // [P0, P3], or with "Bezier path" [P0, C1, C2, P3]; empty for an
    // invalid end.
    std::vector<vec2> BuildSlotPath(int32_t from, int32_t to) const;
    // The progress of the point along the path's chord, -1 beyond it.
    float ProjectOnSlotPath(int32_t from, int32_t to, const vec2& point) const;
    bool IsMoving() const { return m_moving; }

    // --- overrides -----------------------------------------------------------------------------
    void Update(float timeStep) override;
    // In the editor: the chain drawn.
    void RefreshGraphics() override;
    // In the editor: moving the element moves its chain; a slot set puts it
    // there.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override { DoDragEnd(record); }
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    int32_t m_startingPosition = 0;
    int32_t m_finalPosition = 0;
    bool m_bezierPath = false;
    bool m_animateMove = true;
    std::vector<vec2> m_slots;
    int32_t m_currentTexture = 0;
    reference_ptr<CPositionsMinigame> m_minigame;

private:
    // Both neighbours of slot c seen from the point: progress along each
    // chord, the points there, and their distances (from the element, or
    // from the point when the two are within 5 px of each other that way).
    struct SNeighbours {
        float tp = -1.0f;
        float tn = -1.0f;
        vec2 previous;
        vec2 next;
        float dp = 0.0f;
        float dn = 0.0f;
    };
    SNeighbours MeasureNeighbours(int32_t c, const vec2& point) const;
    // The mini-game while it runs and no check pass runs; empty otherwise.
    std::shared_ptr<CPositionsMinigame> PlayingMinigame() const;
    size_t PathPointCount() const { return m_bezierPath ? 4u : 2u; }
    bool IsEdited() const;

    int32_t m_target = 0;
    bool m_moving = false;
    float m_progress = -1.0f;
};

class CPositionsMinigame : public CBaseMinigame {
    ORVEX_CLASS(CPositionsMinigame, CBaseMinigame)
public:
    static constexpr const char* kFindingNoElements = "No elements have been found in minigame hierarchy";
    static constexpr const char* kFindingEmptyPlace = "Minigame contains empty place for elements";
    static constexpr const char* kFindingNotConnected = " not connected to minigame";
    static constexpr const char* kFindingSameSlots = ": slots have identical position";
    static constexpr const char* kFindingNoTexture = "One of state textures has not been defined";

    CPositionsMinigame();
    ~CPositionsMinigame() override;

    virtual void PerformCheck();
    virtual std::string GetStateTexture(int32_t state) const;
    virtual void PlayStartMoveSound();
    virtual void PlayEndMoveSound();
    virtual void PlayCheckEffectAt(const vec2& point);
    virtual void StartCheck();
    virtual void LinkElements();
    virtual void PlaceElementsAtSolution();
    virtual bool IsChecking() const { return m_checking; }
    virtual int32_t GetNearDistance() const { return m_nearDistance; }

    void CollectElements(std::vector<std::shared_ptr<CPositionsMinigameElement>>& found);
    // The findings of the configuration check, in order.
    std::vector<std::string> CheckConfiguration();

    // --- overrides -----------------------------------------------------------------------------
    void RefreshGraphics() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void Finish() override;
    void StartGame() override;
    void Solve() override;
    void Reset() override;

    std::vector<reference_ptr<CPositionsMinigameElement>> m_elements;
    bool m_randomizeStartingPositions = true;
    bool m_randomizeSolution = true;
    int32_t m_nearDistance = 1;
    bool m_displayErrors = true;
    std::string m_startMoveSound;
    std::string m_endMoveSound;
    reference_ptr<CParticleEffect2D> m_onCheckFx;
    std::vector<std::string> m_elementTextures{"", "", "", ""};

private:
    bool m_linked = false;
    bool m_checking = false;
    bool m_allCorrect = false;
    int32_t m_checkIndex = 0;
};

// Starts the check pass of its "Minigame"; done at once.
class CPositionMGCheckStateAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CPositionMGCheckStateAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CPositionsMinigame> m_minigame;
};

} // namespace Orvex
