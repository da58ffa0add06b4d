// CTelescopeMinigame: the player looks through a telescope at a panorama
// larger than the view and pans it until marked spots (the control points,
// children of the panorama) come into the control area. Three views
// (close, middle, far) each show their group and clip window, the shown one
// named by "Current focus"; two scale markers show where the panorama
// stands. Each control point entering the control area runs its
// "OnFoundCtrlPoint_<n>" list once; what follows (the finish) is authored.
//
// On a desktop a click on the moving panel starts the panning and a click
// on the stop panel (or the moving panel again) ends it; meanwhile the
// panorama drifts away from the pointer's side of the telescope centre,
// faster the farther the pointer is (nothing within 30 units, full speed
// from 230, nothing beyond "Active cursor area radius"). With touch input
// the moving panel is dragged like a joystick instead. The panorama always
// covers the close clip window; a border object keeps the close view from
// going below it: moving into it pushes the view back and locks downward
// moves for 5 s ("Move out of border").
//
// The game has no solve: a skip leaves the view as it is.
#pragma once

#include "core/rtti/Geometry.h"
#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CHierarchySwitcher;
class CMinigameObject;
class CWidget;

class CTelescopeMinigame : public CBaseMinigame {
    ORVEX_CLASS(CTelescopeMinigame, CBaseMinigame)
public:
    static constexpr int kControlPoints = 6;
    // The fallback telescope centre.
    static constexpr float kDefaultCentreX = 512.0f;
    static constexpr float kDefaultCentreY = 384.0f;
    // No panning within this distance of the centre; full speed this much
    // farther.
    static constexpr float kDeadZone = 30.0f;
    static constexpr float kSpeedRamp = 200.0f;
    // The border: an overlap this high pushes the view back, over this
    // time, and locks downward moves for the lock time.
    static constexpr float kBorderOverlap = 20.0f;
    static constexpr float kBorderPushSeconds = 0.2f;
    static constexpr float kBorderLockSeconds = 5.0f;
    // View fades.
    static constexpr float kViewFadeSeconds = 0.5f;
    static constexpr float kViewFadeDelay = 0.3f;
    // The markers' travel: this share of their size either way.
    static constexpr float kScaleTravel = 0.485f;

    CTelescopeMinigame();
    ~CTelescopeMinigame() override;

    // --- script methods ---------------------------------------------------------------------------
    void OnMovePanelTap(const vec2& position);
    void SwitchToCloseView() { SwitchView(0); }
    void SwitchToMiddleView() { SwitchView(1); }
    void SwitchToFarView() { SwitchView(2); }
    void StartStopMove();
    void StartMove();
    void StopMove();
    void RemoveTelescopeBorder() { m_borderWidget.Reset(); }
    void SkipToCtrlPoint1() { SkipToCtrlPoint(0); }
    void SkipToCtrlPoint2() { SkipToCtrlPoint(1); }
    void SkipToCtrlPoint3() { SkipToCtrlPoint(2); }
    void SkipToCtrlPoint4() { SkipToCtrlPoint(3); }
    void SkipToCtrlPoint5() { SkipToCtrlPoint(4); }
    void SkipToCtrlPoint6() { SkipToCtrlPoint(5); }
    void PauseGame() { Stop(); }
    void ResumeGame() { Start(); }
    void ViewDragStart();
    void ViewDragEnd();

    // --- operations ---------------------------------------------------------------------------------
    void SwitchView(uint32_t view);
    // Brings control point i (0-5) into the centre of the control area,
    // then keeps the close clip window covered.
    void SkipToCtrlPoint(int index);
    // Moves the panorama by delta, with the border's push-back, then the
    // markers.
    void MovePanorama(const vec2& delta, float timeStep);
    // One correction per axis so the panorama covers the close clip window.
    void ClampPanorama();
    void CenterPanorama();
    void UpdateScales();
    void UpdateMovement(float timeStep);
    void CheckControlPoints();
    bool IsPointerOverControlPoint();
    bool IsMoving() const { return m_moving; }
    float GetBorderLock() const { return m_borderLock; }
    SFloatRect GetPanoramaRect();
    SFloatRect GetCloseClipRect();

    // --- overrides -----------------------------------------------------------------------------------
    void Update(float timeStep) override;
    void DetachFromHierarchy() override;
    void Finish() override;
    void SetUpGame() override;
    // Nothing: a skip leaves the view as it is.
    void Solve() override {}

    reference_ptr<CWidget> m_viewGroups[3];
    reference_ptr<CWidget> m_clipWindows[3];
    reference_ptr<CWidget> m_panoramaGroup;
    reference_ptr<CHierarchyObject2D> m_centre;
    vec2 m_panoramaSize;
    float m_maxSpeed = 500.0f;
    reference_ptr<CWidget> m_inclinationScale;
    reference_ptr<CWidget> m_directionScale;
    reference_ptr<CWidget> m_controlPoints[kControlPoints];
    reference_ptr<CWidget> m_controlArea;
    reference_ptr<CHierarchyObject2D> m_borderWidget;
    float m_activeRadius = 350.0f;
    std::string m_overCursor;
    std::string m_moveSound;
    float m_soundDistance = 150.0f;
    reference_ptr<CHierarchySwitcher> m_backSwitcher;
    reference_ptr<CMinigameObject> m_movingPanel;
    reference_ptr<CWidget> m_stopPanel;
    uint32_t m_currentFocus = 1;
    vec2 m_directionScalePos;
    vec2 m_inclinationScalePos;
    bool m_dragMove = false;

private:
    void ShowViewWidget(const std::shared_ptr<CWidget>& widget, bool atOnce);
    void HideViewWidget(const std::shared_ptr<CWidget>& widget, bool atOnce);
    void SetMovingMode(bool on);
    void SetMovePanelsInput(bool movingPanel, bool stopPanel);
    vec2 GetSceneScale();
    vec2 GetTelescopeCentre();
    SFloatRect RectOf(const std::shared_ptr<CHierarchyObject2D>& object);
    // The first control point, in index order, set, visible and hit by the
    // point inside the control area; empty otherwise.
    std::shared_ptr<CWidget> ControlPointAt(const vec2& point);

    bool m_moving = false;
    bool m_movingMode = false;
    vec2 m_dragStart;
    float m_distance = 0.0f;
    float m_borderLock = 0.0f;
    bool m_pointInside = false;
    int m_lastReported = -1;
    vec2 m_sceneScale;
};

} // namespace Orvex
