// CHighLight: the guidance overlay of a location. While it runs it darkens
// the whole screen except a bright square hole (the spot) around its
// "Target", shows a text that types itself in, and goes away after "Show
// time" or on a click. The darkening is one custom drawable of eight
// vertices: four outer corners and the hole's corners, five quads.
//
// Life of a run: Start lays the highlight over the screen (under the HUD's
// highlight parent with "Move HL to HUD"), waits "Delay time", fades in to
// "Max alpha" over "Fade time" ("OnShow" when it shows), types the label's
// text at "Show Speed" characters a second, counts "Show time" down once
// the text is complete, fades out and finishes ("OnHLFinished"), going back
// under the parent it had. A click (or Close) while the text types
// completes it; the next one closes. While it runs, a highlight that is no
// flashlight locks the inventory.
//
// The flashlight ("Follow the cursor"): the hole follows the pointer (or a
// finger), "Flashlight Spot" moves along with it, the scene scrolls when
// the spot nears an edge, and "OnFlashlightReachTarget" fires once per run
// when the spot reaches the target. SetHintPoint (the hint system) sends an
// active flashlight gliding towards a point at "Flashlight follow Speed";
// a pointer move stops the glide. A flashlight never closes by its timer.
//
// "HL Active" is stored, so a highlight saved while it ran starts again on
// entering. The older text properties ("Text", "HL font", "Line spacing",
// "Text position", "Text width") are read into a child label named
// "HighlightLabel" made on loading.
#pragma once

#include "core/rtti/Reference.h"
#include "game/objects/IHighlight.h"
#include "game/objects/LogicObject.h"
#include "scene/scenarios/IScrollBlocker.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CBaseScene2D;
class CHierarchyObject2D;
class CLabel;
class IGfxCustom2D;
class IGfxObject2D;

// What both highlights share: the screen they cover, the HUD they move
// under and the inventory they lock.
namespace HighLightCommon {
// Where a highlight moves while it shows: the HUD's "Highlight parent" or
// the HUD; empty without a HUD.
std::shared_ptr<IHierarchyObject> HudParent();
// Moves the object under the parent without keeping its screen position;
// false when either is missing or the move is refused.
bool MoveUnder(CHierarchyObject& object, const std::shared_ptr<IHierarchyObject>& parent);
// The project's screen size, else the configuration's, else 1024 x 768.
vec2 ScreenSize(const CHierarchyObject& object);
// The project's base resolution, else as ScreenSize.
vec2 BaseResolution(const CHierarchyObject& object);
// Places the 2D object over the screen (a world size) with its top-left
// corner at the screen's origin, its pivot where it was on screen, and
// shows it.
void CoverScreen(CHierarchyObject2D& object, const vec2& screen, const vec2& pivotScreen);
// The current inventory, when there is one, takes or drops the lock.
void LockInventory(CHierarchyObject& object, bool lock);
bool IsEditing(const CHierarchyObject& object);
// White with the alpha.
color White(float alpha);
// The object's own colour with the alpha of the darkening's share of its
// peak, so that children such as a label fade with it.
void ApplyOwnAlpha(CHierarchyObject2D& object, float darkness, float peak, bool running);
} // namespace HighLightCommon

class CHighLight : public CLogicObject, public IScrollBlocker, public IHighlight {
    ORVEX_CLASS(CHighLight, CLogicObject)
public:
    // The gesture kinds a flashlight listens to: drag and first touch.
    static constexpr uint32_t kFlashlightGestures = (1u << 1) | (1u << 5);
    // The hole centre without a target.
    static constexpr float kDefaultCentreX = 512.0f;
    static constexpr float kDefaultCentreY = 384.0f;
    // The step a forced close or finish runs with, and how often.
    static constexpr float kLongStep = 1000.0f;
    static constexpr int kMaxForcedFadeSteps = 100;
    static constexpr int kMaxFinishSteps = 10;

    CHighLight();
    ~CHighLight() override;

    // --- operations ------------------------------------------------------------------------
    // Starts or restarts the run; ignored while fading in.
    void Start();
    // While running: completes the text; when it was complete already,
    // begins hiding. A first call completes, a second closes.
    void Close() override;
    // While shown: one long step; a step that ends the run (the highlight
    // begins hiding) closes it at once. Nothing while not shown.
    void Finish();
    void ShowHighlight() override { Start(); }
    void CloseHighlight() override { Finish(); }
    // Script method: an active flashlight runs "DoFlashlightDrop".
    void OnAnyItemSelected();
    // The point the next update sends active flashlights towards.
    static void SetHintPoint(const vec2& point);
    virtual bool IsFlashlight() const { return m_followCursor; }

    // --- state read by tests and the actions ------------------------------------------------
    bool IsActive() const { return m_active; }
    bool IsWaiting() const { return m_waiting; }
    bool IsAppearing() const { return m_appearing; }
    bool IsFadingOut() const { return m_fading; }
    float GetDarknessAlpha() const { return m_darkness; }
    float GetShowTimeLeft() const { return m_showTimeLeft; }
    const vec2& GetFlashlightPosition() const { return m_flashPosition; }
    const vec2& GetFlashlightTarget() const { return m_flashTarget; }
    bool IsGliding() const { return m_gliding; }
    bool IsFollowingDirectly() const { return m_followDirectly; }
    bool HasReachedTarget() const { return m_targetReached; }
    // Left, top, right, bottom texture coordinates of the background
    // texture at the screen corners.
    const float* GetBackgroundWindow() const { return m_backgroundWindow; }
    const std::shared_ptr<IGfxObject2D>& GetDarkening() const { return m_darkening; }
    // The hole centre in world coordinates.
    vec2 GetSpotCentre();
    // The peak opacity: 1 with a background texture, else "Max alpha" / 255.
    float GetPeak() const;

    // --- overrides -------------------------------------------------------------------------------
    bool IsReady() override { return m_active; }
    bool IsFollowingPointer() override { return m_active && m_followCursor; }
    // Busy while running, unless a flashlight that does not fade out.
    bool IsAnimating(float& remaining) override;
    // Steps a busy highlight with long steps until it is no longer ready.
    void FinishAnimations() override;
    void Update(float timeStep) override;
    bool OnUnhandledProperty(const std::string& name, const std::string& group, const std::string& text) override;
    void OnEnter() override;
    void OnLeave() override;
    void OnHierarchyActivated() override;
    void OnLoaded() override;
    // Drops the darkening with the other drawables.
    void DetachFromHierarchy() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void OnInputPointerMove(std::shared_ptr<CWidget> widget, const vec2& position, uint32_t modifiers) override;
    void OnInputGestureBegan(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;
    void OnInputGestureChanged(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;
    void OnInputGestureEnded(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;
    void OnInputGestureCancelled(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;
    void OnInputButtonDown(std::shared_ptr<CWidget> widget, const vec2& position, int32_t button,
                           uint32_t modifiers) override;
    void UpdateGfxVisibility() override;
    void OnTransformChanged() override;
    void PushColorToGfx() override;
    // The fade-out step; lowers the alpha even before fading began.
    void FadeOut(float seconds) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;
    void OnKeyDown(const SKeyEventRecord& event) override;

    // --- reflected members, in declaration order ------------------------------------------------
    reference_ptr<CWidget> m_target;
    vec2 m_offset;
    float m_radius = 100.0f;
    float m_showSpeed = 50.0f;
    float m_textEnterDelay = 0.0f;
    std::string m_textKey;
    float m_showTime = 7.0f;
    int32_t m_maxAlpha = 200;
    std::string m_spotTexture = "spot.png";
    std::string m_backgroundTexture;
    float m_delayTime = 0.0f;
    bool m_followCursor = false;
    bool m_moveToHud = true;
    reference_ptr<CHierarchyObject2D> m_flashlightSpot;
    bool m_catchInput = true;
    float m_darkness = 0.0f;
    float m_fadeTime = 0.3f;
    float m_delayLeft = 0.0f;
    bool m_waiting = false;
    bool m_appearing = false;
    bool m_fading = false;
    bool m_active = false;
    float m_showTimeLeft = 0.0f;
    float m_typingTime = 0.0f;
    float m_textDelayLeft = 0.0f;
    reference_ptr<IHierarchyObject> m_parentObject;
    bool m_targetReached = false;
    bool m_followDirectly = false;
    bool m_pointerMoved = false;
    bool m_gliding = false;
    float m_followSpeed = 400.0f;
    vec2 m_flashTarget;
    vec2 m_flashPosition;
    vec2 m_spotBase;
    float m_referenceScale = 100.0f;
    std::shared_ptr<IGfxObject2D> m_darkening;
    reference_ptr<CLabel> m_label;
    std::string m_oldText;
    std::string m_oldFont;
    float m_oldTextWidth = 450.0f;
    float m_oldLineSpacing = 0.0f;
    vec2 m_oldTextPosition{341.0f, 231.0f};
    float m_backgroundWindow[4] = {0.0f, 0.0f, 1.0f, 1.0f};

private:
    void LayOut();
    void ShowNow();
    void Step(float timeStep);
    void AppearStep(float timeStep);
    void BeginHiding();
    // The typing step; true while typing goes on.
    bool TypingStep(float timeStep);
    void MoveFlashlight(float timeStep);
    void EndRun(bool withEvent);
    // One step of at least kLongStep seconds; whether the run goes on.
    bool LongStep();
    // Size, pivot and position of an idle highlight.
    void RestState();
    void BuildDrawable();
    // Builds the eight vertices anew (fresh drawable) or updates them.
    void BuildGeometry(bool fresh);
    void ApplyAlpha();
    void ApplyDrawableColour();
    // The flashlight's starting point: the centre of the 2D scene's view,
    // or the pointer outside a scene.
    vec2 InitialPoint();
    // Moves "Flashlight Spot" to the point (with the spot base) and tests
    // whether the target is reached there.
    void PlaceSpot(const vec2& point);
    // Runs "OnFlashlightReachTarget" when the object picked at the point is
    // the target (once per run).
    void TestTargetAt(const vec2& point);
    std::shared_ptr<IHierarchyObject> PickAt(const vec2& point);
    vec2 DragOffset() const;
    vec2 PointerPosition() const;
    std::shared_ptr<CBaseScene2D> FindScene();
    bool IsEditingHere() const { return HighLightCommon::IsEditing(*this); }

    std::weak_ptr<CBaseScene2D> m_scene;
    bool m_sceneLooked = false;
};

} // namespace Orvex
