// CMinigameObject: the base of the interactive pieces of mini-games (tiles,
// knots, connectors, slots). A logic object, so a panel with an image, that
// says which gestures it takes (tap, drag, grab, rotation), follows the
// pointer while dragged or grabbed, shows an over cursor of its own on cursor
// layer 6, pulses a glow of its own image (CPulseGlimmer), and keeps two free
// state bits, saved grid indices and a saved position for its mini-game.
//
// "Texture copy" keeps the last non-empty texture name, so a piece whose
// image was taken away (carried as the cursor) gets it back with
// RestoreTexture. With "Render after children" the piece's own drawables are
// numbered after its children's, so it is drawn above them.
#pragma once

#include "game/objects/Glimmer.h"
#include "game/objects/LogicObject.h"
#include "minigames/framework/MinigameHelpers.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace Orvex {

class CBaseMinigame;

class CMinigameObject : public CLogicObject {
    ORVEX_CLASS(CMinigameObject, CLogicObject)
public:
    // The cursor layer of the over cursor and the cursor key a grab hides.
    static constexpr int32_t kOverCursorLayer = 6;
    static constexpr int32_t kGrabCursorKey = 8;
    // Cursor types of the short hover forms.
    static constexpr int32_t kCursorDefault = 0;
    static constexpr int32_t kCursorHand = 2;
    static constexpr int32_t kCursorUse = 9;

    CMinigameObject();
    ~CMinigameObject() override;

    // --- overrides -----------------------------------------------------------------------
    // The panel's update, then the glow's pulse.
    void Update(float timeStep) override;
    // With "Render after children" the own drawables get fresh numbers after
    // the children's.
    void RefreshGraphics() override;
    // After the load: the panel's texture name into "Texture copy".
    void OnLoaded() override;
    // A width or height change resizes the glow.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // The glow takes a fresh number after the object's own drawables.
    void RestampDrawOrder(bool flag = false) override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override;
    void DoGrabStart(SGrabGestureEventInfo& record) override;
    void DoGrabUpdate(SGrabGestureEventInfo& record) override;
    void DoGrabEnd(SGrabGestureEventInfo& record) override;
    void DoGrabCancel(SGrabGestureEventInfo& record) override;
    void DoRotateUpdate(SRotateGestureEventInfo& record) override;
    void DoRotateEnd(SRotateGestureEventInfo& record) override;
    void DoRotateCancel(SRotateGestureEventInfo& record) override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    // Fires "OnGetExpectedGestures", then adds tap, drag, grab and rotation
    // as allowed.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;
    void GetExpectedGestures(std::set<int32_t>& kinds) const { RegisterGestureKinds(kinds); }
    // The panel's, and a non-empty name into "Texture copy".
    void SetTexture(const std::string& name) override;
    // A visible texture, input taken and enabled.
    bool IsReady() override;

    // --- new operations ---------------------------------------------------------------------
    virtual void SetAllowRotate(bool on) { m_rotationEnabled = on; }
    // The pulsing glow on or off (see CPulseGlimmer).
    virtual void SetHighlight(bool on);
    virtual void EnableInput() { SetNoInput(false); }
    virtual void DisableInput() { SetNoInput(true); }
    // Visible in the hierarchy with a texture name.
    virtual bool HasVisibleTexture();
    // Whether the piece stands where the solution wants it; false here.
    virtual bool IsCorrect() { return false; }
    // Puts the piece into its solved state; nothing here.
    virtual void ApplySolution() {}

    // --- over cursor ----------------------------------------------------------------------------
    // A different type first clears layer 6; then stores it and refreshes.
    void SetHover(int32_t cursorType);
    void SetHandHover() { SetHover(kCursorHand); }
    void SetUseHover() { SetHover(kCursorUse); }
    void SetDefaultHover() { SetHover(kCursorDefault); }
    int32_t GetHover() const { return m_overCursor; }
    bool IsPointerOver() const { return m_pointerOver; }

    // --- accessors --------------------------------------------------------------------------------
    // Index 0 or 1; other indices are ignored (GetState leaves the value).
    void SetState(int32_t index, bool value);
    void GetState(int32_t index, bool& value) const;
    void SetSavedIndex(int32_t x, int32_t y) {
        m_indexSavedX = x;
        m_indexSavedY = y;
    }
    void GetSavedIndex(int32_t& x, int32_t& y) const {
        x = m_indexSavedX;
        y = m_indexSavedY;
    }
    void SetSavedPosition(const vec2& position) { m_positionSaved = position; }
    const vec2& GetSavedPosition() const { return m_positionSaved; }
    void SetAllowTap(bool on) { m_allowTap = on; }
    void SetAllowDrag(bool on) { m_allowDrag = on; }
    bool GetAllowDrag() const { return m_allowDrag; }
    void SetAllowGrab(bool on) { m_allowGrab = on; }
    void SetHideCursorOnGrab(bool on) { m_hideCursorOnGrab = on; }
    void SetMoveWithDrag(bool on) { m_moveWithDrag = on; }
    void SetDragWithOffset(bool on) { m_dragWithOffset = on; }
    void SetDragDefaultRendergroup(bool on) { m_dragDefaultRendergroup = on; }
    void SetGrabMoves(bool on) { m_grabMoves = on; }
    // Added to the pointer while a drag moves the piece.
    void SetDragOffset(const vec2& offset) { m_extraDragOffset = offset; }
    bool IsRotationEnabled() const { return m_rotationEnabled; }
    std::shared_ptr<CWidget> GetDropTarget() const { return m_dropTarget.lock(); }
    const vec2& GetLastDragPoint() const { return m_lastPoint; }
    bool HasEmptyTexture() const { return CPanel::GetTextureName().empty(); }
    // The panel's texture name, or "Texture copy" when that is empty.
    std::string GetTextureName() const;
    const std::string& GetTextureCopy() const { return m_textureCopy; }
    // Without a texture: the one of "Texture copy".
    void RestoreTexture();
    // The nearest CBaseMinigame above the piece.
    std::shared_ptr<CBaseMinigame> GetOwningMinigame() const;
    const CPulseGlimmer& GetGlimmer() const { return m_glimmer; }

    bool m_renderAfterChildren = false;
    int32_t m_overCursor = kCursorDefault;
    bool m_hideOverCursorWithEmptyTexture = true;
    bool m_autoMoveOnTop = false;
    vec2 m_positionSaved;
    int32_t m_indexSavedX = -1;
    int32_t m_indexSavedY = -1;
    bool m_state0 = false;
    bool m_state1 = false;
    std::string m_textureCopy;
    bool m_allowTap = true;
    bool m_allowDrag = false;
    bool m_allowGrab = false;
    bool m_hideCursorOnGrab = false;
    bool m_moveWithDrag = true;
    bool m_dragWithOffset = false;
    bool m_dragDefaultRendergroup = false;

private:
    void UpdateOverCursor();
    void MoveToPointer(const vec2& point, const vec2& offset);

    bool m_pointerOver = false;
    bool m_rotationEnabled = false;
    bool m_grabMoves = true;
    CPulseGlimmer m_glimmer;
    vec2 m_lastPoint;
    vec2 m_extraDragOffset;
    std::weak_ptr<CWidget> m_dropTarget;
};

} // namespace Orvex
