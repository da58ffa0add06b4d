// The step-by-step tutorial overlay: CHighLightEx darkens the whole screen
// except one bright square hole per CHighLightSpot it holds, fades in, stays
// until it is closed (by a click with "Hide on click", by "Show time" when
// that is above 0, or by an action) and fades out. Every click reports
// "OnStepForward", so authored action lists can lead a tutorial from one
// step to the next.
//
// The darkening is built as horizontal bands: the spots' top and bottom
// edges cut the screen into bands, and each band is covered by dark
// rectangles around the spots that cross it, in left-edge order.
// Overlapping spots are not merged. Vertex positions are screen
// coordinates.
//
// While it runs the overlay lives under the HUD's highlight parent (or the
// HUD) and locks the inventory; afterwards it goes back under the parent it
// had when it was loaded ("ParentObject").
#pragma once

#include "core/rtti/Reference.h"
#include "game/objects/IHighlight.h"
#include "game/objects/LogicObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IGfxObject2D;

// One hole: centred on the world position of "Target" plus "Offset"
// ((512, 384) without a target), "Radius" half its side. Draws nothing.
class CHighLightSpot : public CHierarchyObject {
    ORVEX_CLASS(CHighLightSpot, CHierarchyObject)
public:
    CHighLightSpot();
    ~CHighLightSpot() override;

    vec2 GetCentre() const;

    reference_ptr<CWidget> m_target;
    vec2 m_offset;
    float m_radius = 100.0f;
};

// A dark rectangle or a hole: left, top, right, bottom in screen units.
struct SHighLightRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool operator==(const SHighLightRect& other) const = default;
};

// The darkening of a screen of the size for the spots: the holes in
// left-edge order (the spots are sorted so in place) and the dark
// rectangles, band by band.
void SplitHighLightBands(std::vector<std::shared_ptr<CHighLightSpot>>& spots, const vec2& screen,
                         std::vector<SHighLightRect>& holes, std::vector<SHighLightRect>& dark);

class CHighLightEx : public CLogicObject, public IHighlight {
    ORVEX_CLASS(CHighLightEx, CLogicObject)
public:
    // The step a finish runs with, and how many rounds at most.
    static constexpr float kLongStep = 1000.0f;
    static constexpr int kMaxFinishRounds = 100;

    CHighLightEx();
    ~CHighLightEx() override;

    // Ignored while fading in or running; lays the overlay over the screen
    // and starts the fade-in.
    virtual void Invoke();
    // While running and not yet fading out: the fade-out begins.
    void Close() override;
    void ShowHighlight() override { Invoke(); }
    void CloseHighlight() override { Close(); }

    bool IsActive() const { return m_active; }
    bool IsAppearing() const { return m_appearing; }
    bool IsDisappearing() const { return m_disappearing; }
    float GetDarknessAlpha() const { return m_darkness; }
    float GetPeak() const { return static_cast<float>(m_maxAlpha) / 255.0f; }
    const std::vector<std::shared_ptr<CHighLightSpot>>& GetSpots() const { return m_spots; }
    const std::shared_ptr<IGfxObject2D>& GetDarkening() const { return m_darkening; }
    // The screen the darkening covers: the project's logical scene width
    // and 768, or the configuration's screen size.
    vec2 GetCoveredScreen() const;
    // Rebuilds the spot list (each spot once) and the geometry.
    void RebuildSpots();

    // --- overrides -------------------------------------------------------------------------------
    bool IsReady() override { return m_active; }
    bool IsAnimating(float& remaining) override;
    // Up to 100 rounds while running: a long step, Close with "Hide on
    // click", "OnStepForward".
    void FinishAnimations() override;
    void RemoveChildAt(int index) override;
    void AddChild(const std::shared_ptr<IHierarchyObject>& child) override;
    void Update(float timeStep) override;
    void RefreshGraphics() override;
    void DetachFromHierarchy() override;
    void OnHierarchyActivated() override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void UpdateGfxVisibility() override;
    void OnTransformChanged() override;
    void PushColorToGfx() override;
    void OnMouseClick(int32_t kind, const vec2& position) override;

    // --- members, in declaration order -------------------------------------------------------------
    float m_showTime = 0.0f;
    int32_t m_maxAlpha = 200;
    bool m_hideOnClick = false;
    std::string m_spotTexture = "spot.png";
    float m_darkness = 0.0f;
    float m_fadeTime = 0.3f;
    bool m_appearing = false;
    bool m_disappearing = false;
    bool m_active = false;
    float m_showTimeLeft = 0.0f;
    reference_ptr<IHierarchyObject> m_parentObject;
    std::vector<std::shared_ptr<CHighLightSpot>> m_spots;
    std::shared_ptr<IGfxObject2D> m_darkening;

private:
    void LayOut();
    void Step(float timeStep);
    void WindUp();
    void BuildDrawable();
    void BuildGeometry();
    void ApplyDrawableColour();
    bool IsEditingHere() const;
};

} // namespace Orvex
