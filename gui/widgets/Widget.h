// CWidget: the base of every interactive 2D object. Widgets turn pointer,
// touch, gesture and key input into named events (triggers fired by name,
// then the action list of the same name where there is one).
//
// Switches live in the flags word: bit 3 "Enabled" (set by the constructor),
// bit 4 "No Input", bit 23 "FitWidescreen". The scene's pick answers the
// widget under a point: a disabled widget covers what lies behind it and
// receives nothing itself, nor do its children; a widget with "No Input" is
// transparent, its children still take input.
//
// The active area is the object's rectangle widened on each side by the
// "Active Area Offset" (a negative offset narrows it). Inside it, an
// optional 1-bit hit map ("Hitmap file", loaded on the first test that needs
// it and shared with every widget naming the same file) decides pixel by
// pixel, unless the area is widened by more than 0.1 on a side.
//
// The input system reaches a widget through the hooks below, always in
// pairs (enter before leave, button-down before button-up, a gesture's start
// before its end). Gesture hooks run the widget's handler (Do...) first and
// fire the event after, so a connected script finds the widget already moved.
#pragma once

#include "scene/hierarchy/HierarchyObject2D.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace Orvex {

class IGfxObject2D;
class IHitMap;
struct SWidgetFade;
struct SCharEventRecord;
struct SKeyEventRecord;
struct SGestureEvent;
struct SDragGestureEventInfo;
struct SGrabGestureEventInfo;
struct SZoomGestureEventInfo;
struct SRotateGestureEventInfo;
struct SZoomAnimationInfo;

// Click kinds of CWidget::OnMouseClick.
enum EClickKind : int32_t { CLICK_LEFT = 0, CLICK_RIGHT = 1, CLICK_MIDDLE = 2, CLICK_TOUCH = 3 };

// Button codes of CWidget::OnMouseButtonDown and OnMouseButtonUp (engine key
// codes).
enum EWidgetButton : int32_t { WIDGET_BUTTON_LEFT = 1, WIDGET_BUTTON_RIGHT = 2, WIDGET_BUTTON_MIDDLE = 3 };

class CWidget : public CHierarchyObject2D {
    ORVEX_CLASS(CWidget, CHierarchyObject2D)
public:
    static constexpr uint32_t kEnabledBit = 0x8;
    static constexpr uint32_t kNoInputBit = 0x10;
    static constexpr uint32_t kFitWidescreenBit = 0x800000;
    // Offsets up to this size on both sides keep the hit map in force.
    static constexpr float kWidenedOffset = 0.1f;

    CWidget();
    ~CWidget() override;

    // --- 2D object operations ------------------------------------------------------
    // Whether the pick counts the point as the widget's: outside the editor a
    // widget with "No Input" covers every point (its children decide);
    // otherwise HitTest.
    bool IsPickable(const vec2& point) override;
    // The 2D object's load step, then the "FitWidescreen" rescale.
    void OnLoaded() override;
    bool IsEnabled() const override { return (GetCustomWord() & kEnabledBit) != 0; }

    // --- handlers, replaced by subclasses ------------------------------------------------
    // Drag and grab: update and end place the widget's world position at the
    // pointer plus the offset taken at the start (FollowCarry); start and
    // cancel do nothing.
    virtual void DoDragStart(SDragGestureEventInfo& record) {}
    virtual void DoDragUpdate(SDragGestureEventInfo& record);
    virtual void DoDragEnd(SDragGestureEventInfo& record);
    virtual void DoDragCancel(SDragGestureEventInfo& record) {}
    virtual void DoGrabStart(SGrabGestureEventInfo& record) {}
    virtual void DoGrabUpdate(SGrabGestureEventInfo& record);
    virtual void DoGrabEnd(SGrabGestureEventInfo& record);
    virtual void DoGrabCancel(SGrabGestureEventInfo& record) {}
    // Update: rotation = rotation at the start + the gesture's angle.
    virtual void DoRotateStart(SRotateGestureEventInfo& record) {}
    virtual void DoRotateUpdate(SRotateGestureEventInfo& record);
    virtual void DoRotateEnd(SRotateGestureEventInfo& record) {}
    virtual void DoRotateCancel(SRotateGestureEventInfo& record) {}
    // Update: scale = scale at the start x the pinch factor, both axes.
    virtual void DoZoomStart(SZoomGestureEventInfo& record) {}
    virtual void DoZoomUpdate(SZoomGestureEventInfo& record);
    virtual void DoZoomEnd(SZoomGestureEventInfo& record) {}
    virtual void DoZoomCancel(SZoomGestureEventInfo& record) {}
    // Gestures of the other kinds (tap, press, flick, ...), by phase, and
    // one-shot gestures of any kind.
    virtual void DoGestureStart(SGestureEvent& record) {}
    virtual void DoGestureUpdate(SGestureEvent& record) {}
    virtual void DoGestureEnd(SGestureEvent& record) {}
    virtual void DoGestureCancel(SGestureEvent& record) {}
    virtual void DoGestureFired(SGestureEvent& record) {}

    // --- tag ------------------------------------------------------------------------------
    virtual std::string GetTag() const { return m_tag; }
    // The tag read as a decimal integer: leading blanks, an optional sign,
    // digits; 0 when there are none; saturated to the int range.
    virtual int32_t GetTagAsInt() const;
    // No notification.
    virtual void SetTag(const std::string& tag) { m_tag = tag; }
    virtual bool IsTagEmpty() const { return m_tag.empty(); }

    // --- hit test, visibility, input ---------------------------------------------------------
    // HitTestActiveArea at the scene point with the widget's own offset, not
    // forced.
    virtual bool HitTest(float x, float y);
    // Sets or clears "Visible" with its notification when it changes;
    // fires neither "OnShow" nor "OnHide".
    virtual void SetVisible(bool visible);
    virtual bool AcceptsInput() const { return !IsNoInput(); }
    // A zoom content opening from this widget offers it its animation
    // record (game/zoom/IZoomContent.h); pop-up switchers fill it. Nothing
    // here: false.
    virtual bool FillZoomAnimationInfo(SZoomAnimationInfo& info) { return false; }

    // --- fades ----------------------------------------------------------------------------------
    // FadeIn shows the widget and brings its alpha linearly to 1 over the
    // time; FadeOut brings it to 0 and hides the widget at the end. While a
    // fade runs the widget is disabled (its "Enabled" comes back at the end)
    // and a panel with blend mode 0 draws with mode 1. A new fade first
    // completes the running one, with its end effects and event.
    void FadeIn(float seconds);
    virtual void FadeOut(float seconds);
    // Completes a running fade at once (end effects and event) and drops it.
    void StopFade();
    // True while a fade runs.
    virtual bool IsFading() const;
    // Advances the fade; drops it once it has ended.
    void UpdateFade(float timeStep);

    // The 2D object's update, then the fade step.
    void Update(float timeStep) override;
    // Busy while a fade runs (besides the 2D object's motion).
    bool IsAnimating(float& remaining) override;
    // Completes the motion and a running fade.
    void FinishAnimations() override;

    // --- pointer -------------------------------------------------------------------------------
    // previous: the widget the pointer just left (or empty).
    virtual void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position);
    // next: the widget the pointer moved onto (or empty).
    virtual void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position);
    virtual void OnMouseMoveOver(const vec2& position);
    // button: EWidgetButton; "OnMouseButtonDown", then the button's own event.
    virtual void OnMouseButtonDown(int32_t button, const vec2& position);
    virtual void OnMouseButtonUp(int32_t button, const vec2& position);
    // kind: EClickKind. Left: "OnMouseClick", "OnMouseLeftClick", "OnClick"
    // with the point, the "OnClick" actions; right and middle: "OnMouseClick"
    // and their own click; touch: "OnTouchClick", "OnClick", the actions.
    virtual void OnMouseClick(int32_t kind, const vec2& position);
    virtual void OnMouseWheel(float notches, int32_t modifiers) {}

    // --- gestures --------------------------------------------------------------------------------
    // Adds the gesture kinds the widget takes: tap in the base. Asked once,
    // when the input system starts tracking the widget.
    virtual void RegisterGestureKinds(std::set<int32_t>& kinds) const;
    // Each runs its handler (DoDragStart, ...), then fires the event of its
    // name ("OnDragStart", ...), drag and grab events with the record.
    virtual void DragStart(SDragGestureEventInfo& record);
    virtual void DragUpdate(SDragGestureEventInfo& record);
    virtual void DragEnd(SDragGestureEventInfo& record);
    virtual void DragCancel(SDragGestureEventInfo& record);
    virtual void GrabStart(SGrabGestureEventInfo& record);
    virtual void GrabUpdate(SGrabGestureEventInfo& record);
    virtual void GrabEnd(SGrabGestureEventInfo& record);
    virtual void GrabCancel(SGrabGestureEventInfo& record);
    virtual void RotateStart(SRotateGestureEventInfo& record);
    virtual void RotateUpdate(SRotateGestureEventInfo& record);
    virtual void RotateEnd(SRotateGestureEventInfo& record);
    virtual void RotateCancel(SRotateGestureEventInfo& record);
    virtual void ZoomStart(SZoomGestureEventInfo& record);
    virtual void ZoomUpdate(SZoomGestureEventInfo& record);
    virtual void ZoomEnd(SZoomGestureEventInfo& record);
    virtual void ZoomCancel(SZoomGestureEventInfo& record);
    // Other gestures go unchanged to DoGestureStart ... DoGestureFired; no
    // event.
    virtual void GestureStart(SGestureEvent& record) { DoGestureStart(record); }
    virtual void GestureUpdate(SGestureEvent& record) { DoGestureUpdate(record); }
    virtual void GestureEnd(SGestureEvent& record) { DoGestureEnd(record); }
    virtual void GestureCancel(SGestureEvent& record) { DoGestureCancel(record); }
    virtual void GestureFired(SGestureEvent& record) { DoGestureFired(record); }

    // This widget as the drop target of another widget's drag or grab.
    virtual bool OnDragEnterTarget(const std::shared_ptr<CWidget>& dragged, SDragGestureEventInfo& record) {
        return false;
    }
    virtual bool OnDragOverTarget(const std::shared_ptr<CWidget>& dragged, SDragGestureEventInfo& record) {
        return false;
    }
    virtual bool OnDragLeaveTarget(const std::shared_ptr<CWidget>& dragged, SDragGestureEventInfo& record) {
        return false;
    }
    virtual bool OnDragDropOnTarget(const std::shared_ptr<CWidget>& dragged, SDragGestureEventInfo& record) {
        return false;
    }
    virtual bool OnGrabEnterTarget(const std::shared_ptr<CWidget>& grabbed, SGrabGestureEventInfo& record) {
        return false;
    }
    virtual bool OnGrabOverTarget(const std::shared_ptr<CWidget>& grabbed, SGrabGestureEventInfo& record) {
        return false;
    }
    virtual bool OnGrabLeaveTarget(const std::shared_ptr<CWidget>& grabbed, SGrabGestureEventInfo& record) {
        return false;
    }
    virtual bool OnGrabDropOnTarget(const std::shared_ptr<CWidget>& grabbed, SGrabGestureEventInfo& record) {
        return false;
    }

    // --- keys ------------------------------------------------------------------------------------
    // Broadcast to every widget of the hierarchy, whatever its visibility or
    // switches.
    virtual void OnKeyDown(const SKeyEventRecord& event) {}
    virtual void OnKeyUp(const SKeyEventRecord& event) {}
    virtual void OnCharacter(const SCharEventRecord& event) {}

    // --- fade ends, items ------------------------------------------------------------------------
    // Called right after "OnFadeInFinished" / "OnFadeOutFinished".
    virtual void AfterFadeIn() {}
    virtual void AfterFadeOut() {}
    // Whether the widget stands for an inventory item, and the item.
    virtual bool HasItem() const { return false; }
    virtual std::shared_ptr<CWidget> GetItem() { return nullptr; }

    // The "No Input" switch (kept virtual for widgets that decide it).
    virtual bool IsNoInput() const { return (GetCustomWord() & kNoInputBit) != 0; }

    // --- plain operations ---------------------------------------------------------------------------
    // Notify "Enabled" / "No Input" only when the switch changes.
    void SetEnabled(bool enabled);
    void SetNoInput(bool noInput);
    bool IsFitWidescreen() const { return (GetCustomWord() & kFitWidescreenBit) != 0; }
    const vec2& GetActiveAreaOffset() const { return m_activeAreaOffset; }
    void SetActiveAreaOffset(const vec2& offset) { m_activeAreaOffset = offset; }

    // Read and replace "Hitmap file" without notification; a loaded map stays
    // until LoadHitMap runs.
    const std::string& GetHitmapFile() const { return m_hitmapFile; }
    void SetHitmapFile(const std::string& fileName) { m_hitmapFile = fileName; }
    // Drops the current map, then takes the map of "Hitmap file" from the
    // process-wide cache; no map when the file is missing or no hit map.
    void LoadHitMap();
    const std::shared_ptr<IHitMap>& GetHitMap() const { return m_hitMap; }
    // The scene point against the rectangle widened by offset on each side
    // (no widening in the editor), edges outside. Inside, the hit map
    // decides when the area is not widened or force is set; otherwise, or
    // without a map, true.
    bool HitTestActiveArea(const vec2& point, const vec2& offset, bool force);

    // How far the active area must grow on each side, in local units, so
    // that it measures at least the size in centimetres on the screen (the
    // input source's resolution, 96 dots per inch without one).
    vec2 GetTouchAreaGrowth(float centimetres);
    vec2 ComputeTouchAreaGrowth(float centimetres, float dotsPerInch);

    // Fires the widget's trigger of that name with the widget as sender and
    // argument as the address of the event's one value; 3 when there is no
    // such trigger.
    int FireEventWithInfo(const std::string& name, void* argument);

    // The widget as a shared pointer; empty for a prototype.
    std::shared_ptr<CWidget> GetSelfWidget() const;

    static FieldRef s_noInputField;
    static FieldRef s_enabledField;

protected:
    // Gives the drawable the renderer's next draw order, so that it draws
    // above the widget's other drawables (a caption, a caret); nothing
    // without a renderer or drawable.
    static void StampOnTop(const std::shared_ptr<IGfxObject2D>& item);
    // Moves the widget, through SetPosition, so that its world position
    // comes to pointer + offset (both world terms), whatever its parent's
    // place, scale and rotation.
    void FollowCarry(const vec2& pointer, const vec2& offset);

private:
    // On devices other than desktops, outside the editor: x scale = the
    // screen's aspect over 4:3 (at most 1.25), y scale in proportion.
    void FitToWidescreen();
    bool InEditor() const;

    std::shared_ptr<IHitMap> m_hitMap;
    std::string m_hitmapFile;
    vec2 m_activeAreaOffset;
    std::string m_tag;
    // Deleted without its end effects when the widget goes.
    std::unique_ptr<SWidgetFade> m_fade;
};

} // namespace Orvex
