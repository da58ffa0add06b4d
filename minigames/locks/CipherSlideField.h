// One stepping wheel of a cipher lock: a game object four cells high that
// shows a looping list of up to twelve symbols ("Texture 1" is symbol 0).
// Cell 1 shows "current", cells 0 and 2 its neighbours, cell 3 the symbol
// that comes in while the strip moves. A click below the middle of cell 1
// (GetDividerY) slides the strip up by one (the next symbol comes into
// cell 1), a click on or above it down by one. A slide of n steps takes
// "Switch time" whatever n is: the field moves by a quarter of its height
// and back once per step, re-texturing its cells as it goes. A slide that
// ends on "Solution position" (or "Solution position 2") announces it:
// "OnCorrectSymbolSet" and the trigger "OnSolved" (which the cipher root
// listens to). The basement safe drives a row of these fields through
// SlideUpBy, SlideDownBy, SlideToInitial and SlideToSolution.
//
// "current", "target" and "loaded_from_save" are saved: the first load
// outside the editor starts the field on "Initial position", a saved game
// keeps its symbol. A "Symbol count" outside 1 to 12 (loaded or edited) is
// kept within it, with a log line. Solve sets both "current" and "target",
// so a solved field slides on at the next click.
#pragma once

#include "game/objects/GameObject.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class IGfxObject2D;

class CCipherSlideField : public CGameObject {
    ORVEX_CLASS(CCipherSlideField, CGameObject)
public:
    static constexpr size_t kTextureSlots = 12;
    static constexpr size_t kCells = 4;
    enum : int32_t { kResting = 0, kSlidingDown = 1, kSlidingUp = 2 };

    CCipherSlideField();
    ~CCipherSlideField() override;

    // --- the slide API ---------------------------------------------------------------------------
    // A slide of n steps towards higher (up) or lower (down) indices; only
    // from rest with "target" equal to "current" and n not 0.
    void SlideUpBy(int32_t steps);
    void SlideDownBy(int32_t steps);
    void SlideUp() { SlideUpBy(1); }
    void SlideDown() { SlideDownBy(1); }
    // To "Initial position" or "Solution position" by the plain difference
    // (not the shorter way round).
    void SlideToInitial() { SlideTo(m_initialPosition); }
    void SlideToSolution() { SlideTo(m_solutionPosition); }
    bool IsAtSolution() const { return m_current == m_solutionPosition || m_current == m_solutionPosition2; }
    bool IsSliding() const { return m_slideState != kResting; }
    // Shows the solution at once and announces it.
    virtual void Solve();
    // Re-textures the four cells.
    void RebuildCells();
    // The absolute y of the line between the up and down zones: the middle
    // of cell 1 of the field at rest.
    float GetDividerY();
    int32_t GetSlideState() const { return m_slideState; }
    const std::shared_ptr<IGfxObject2D>& GetCell(size_t i) const { return m_cells[i]; }

    // --- overrides -------------------------------------------------------------------------------
    bool IsAnimating(float& remaining) override;
    // Completes a running slide at once.
    void FinishAnimations() override;
    void Update(float timeStep) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void UpdateGfxVisibility() override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override {}
    void DoDragEnd(SDragGestureEventInfo& record) override {}
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void OnMouseMoveOver(const vec2& position) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    std::array<std::string, kTextureSlots> m_textures;
    int32_t m_cursorUp = 0;
    int32_t m_cursorDown = 0;
    int32_t m_initialPosition = 0;
    int32_t m_solutionPosition = 0;
    int32_t m_solutionPosition2 = -1;
    int32_t m_symbolCount = 10;
    int32_t m_current = 0;
    int32_t m_target = 0;
    bool m_loadedFromSave = false;
    float m_switchTime = 1.0f;

private:
    void SlideTo(int32_t goal);
    // The count within 1 … 12 (logged when it was not).
    int32_t Count();
    void KeepCountInRange();
    // Cells 0 and 3 shown or hidden ("shown" is the field's visibility in
    // the hierarchy).
    void ShowEdgeCells(bool firstShown);
    // Starts the next downward step from the field's present place.
    void BeginDownStep();
    // The pointer's y from the input service.
    static float PointerY();
    void UpdateCursorZone(bool entering);

    std::array<std::shared_ptr<IGfxObject2D>, kCells> m_cells;
    int32_t m_slideState = kResting;
    float m_stepElapsed = 0.0f;
    float m_stepDuration = 0.0f;
    vec2 m_stepStart;
    vec2 m_stepEnd;
    int32_t m_cursorZone = 0;
};

} // namespace Orvex
