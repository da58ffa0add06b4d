// A cipher wheel the player spins by hand: a row (or, with "Is
// Horizontal", a line along x) of symbol cells cut from a looping list of
// "Symbol Textures", the current symbol in the middle with "Visible
// Symbols Before" and "Visible Symbols After" around it. A drag scrolls the
// row with the pointer; let go while moving, it runs on (a fling; a drag
// held still for more than 0.15 s leaves none). A left click beside the
// middle cell moves it by one symbol. The speed falls to 0.7 of itself at
// each symbol boundary passed, and below two cells a second the row stops
// and snaps to the nearest symbol. Resting on one of "Valid Positions" the
// wheel is solved and fires "OnSolved" once; Solve slides it the shorter way
// round to the first valid position. The first visit of its location puts
// the row on "Initial Position"; later visits and a saved game keep
// "Current Position". Motion is not saved; "Current Position" is.
#pragma once

#include "game/objects/GameObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IGfxObject2D;

class CCipherSlideField2 : public CGameObject {
    ORVEX_CLASS(CCipherSlideField2, CGameObject)
public:
    // Seconds a held drag may rest before its speed is dropped.
    static constexpr float kHoldTime = 0.15f;
    // The share of the speed kept at each symbol boundary.
    static constexpr float kBoundaryFactor = 0.7f;
    // The most cells shown on either side of the middle one.
    static constexpr int32_t kMaxVisible = 20;

    CCipherSlideField2();
    ~CCipherSlideField2() override;

    virtual void Solve();
    virtual bool IsSolved() const;
    virtual void SlideOneDown() { SlideDownBy(1); }
    virtual void SlideOneUp() { SlideUpBy(1); }
    // A speed that carries the row about n symbols towards lower (up) or
    // higher (down) indices.
    virtual void SlideUpBy(uint32_t steps);
    virtual void SlideDownBy(uint32_t steps);
    void RebuildCells();

    // --- geometry ----------------------------------------------------------------------------------
    int32_t Count() const { return static_cast<int32_t>(m_symbolTextures.size()); }
    vec2 GetCellSize();
    float CellLength();
    float OffsetOfSymbol(int32_t symbol);
    int32_t SymbolAtOffset(float offset);
    int32_t NearestSymbolAt(float offset) { return SymbolAtOffset(offset + CellLength() * 0.5f); }
    float GetScrollOffset() const { return m_scrollOffset; }
    float GetScrollSpeed() const { return m_scrollSpeed; }
    bool IsPressed() const { return m_pressed; }
    bool IsAutoSliding() const { return m_autoSliding; }
    const std::vector<std::shared_ptr<IGfxObject2D>>& GetCells() const { return m_cells; }

    // --- overrides -------------------------------------------------------------------------------
    bool IsAnimating(float& remaining) override;
    void FinishAnimations() override;
    void Update(float timeStep) override;
    void OnEnter() override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override { EndDragRecord(record); }
    void DoDragCancel(SDragGestureEventInfo& record) override { EndDragRecord(record); }
    void DoGestureStart(SGestureEvent& record) override;
    void DoGestureEnd(SGestureEvent& record) override;
    void DoGestureCancel(SGestureEvent& record) override { DoGestureEnd(record); }
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void OnMouseMoveOver(const vec2& position) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    std::string m_cursorUp;
    std::string m_cursorDown;
    std::vector<std::string> m_symbolTextures;
    int32_t m_initialPosition = 0;
    int32_t m_currentPosition = 0;
    std::vector<int32_t> m_validPositions;
    int32_t m_visibleBefore = 1;
    int32_t m_visibleAfter = 1;
    bool m_horizontal = false;
    bool m_stretchImages = false;
    std::string m_changeSound;

private:
    // "Visible Symbols Before" + "Visible Symbols After" + 1.
    int32_t CellCount() const;
    vec2 Axis() const { return m_horizontal ? vec2{1.0f, 0.0f} : vec2{0.0f, 1.0f}; }
    float Project(const vec2& v) const { return m_horizontal ? v.x : v.y; }
    float StripLength() { return CellLength() * static_cast<float>(Count()); }
    void ApplyCellLook();
    void AssignCellTextures(int32_t first);
    void LayoutCells(float fraction);
    // The row back on the symbol: offset, textures, layout.
    void RestOn(int32_t symbol);
    void SetCurrentNotified(int32_t symbol);
    float Now() const;
    float DragCoordinate(const vec2& position);
    void BeginDrag(float coordinate);
    void DragTo(float coordinate);
    void EndDragRecord(SDragGestureEventInfo& record);
    void SetCursorZone(int32_t zone);
    void UpdateCursorZone(const vec2& position);
    // The click's or pointer's place along the axis against the middle.
    float AxisFromMiddle(const vec2& position);
    bool IsHeldByFinishPass() const;
    void PlayChangeSound() const;
    // Symbols passed between two offsets, the shorter way round.
    int32_t Passed(int32_t before, int32_t after) const;

    std::vector<std::shared_ptr<IGfxObject2D>> m_cells;
    float m_scrollOffset = 0.0f;
    float m_scrollSpeed = 0.0f;
    bool m_pressed = false;
    bool m_autoSliding = false;
    bool m_solvedNotified = false;
    float m_offsetAtDragStart = 0.0f;
    float m_dragStartCoord = 0.0f;
    float m_lastSampleTime = 0.0f;
    float m_lastDisplacement = 0.0f;
    int32_t m_cursorZone = 0;
    // The stretched cell length of the last length, cell count and symbol
    // count asked for.
    struct SStretchedCell {
        float length = -1.0f;
        int32_t cells = 0;
        int32_t count = 0;
        float cell = 0.0f;
    } m_stretchedCell;
};

} // namespace Orvex
