// The zoom switchers: hot-spots of a location that open a zoom content
// ("Target", ZoomContent.h) over it.
//
// CZoomSwitcher opens its close-up on a left click or a touch, or when the
// player uses any inventory item on it, as long as its "Conditions" hold,
// it is ready and either no close-up is open or it lies in the open one. It
// is ready while the game object is (visible, enabled, taking input), its
// conditions hold and its target exists and has not expired; once the
// target expires its next update switches its input off. Hovering shows the
// "Close Up" cursor (layer 3) and the zoom-switcher glimmer.
//
// CPopupSwitcher opens a pop-up from its own place and size: it fills the
// content's animation record (the pop-up grows from it and, with "Hide
// Target", closes towards that widget) and, with "Fade On Pick", fades out
// when used. CSGPopupSwitcher shows a bigger picture of its own image in
// the pop-up: "Popup Texture Name", or its own image name without "_thumb".
#pragma once

#include "core/rtti/Reference.h"
#include "game/objects/GameObject.h"
#include "game/objects/Glimmer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CZoomContent;

class CZoomSwitcher : public CGameObject {
    ORVEX_CLASS(CZoomSwitcher, CGameObject)
public:
    // "Turn off glimmering after visit" in the flags word.
    static constexpr uint32_t kTurnOffGlimmeringBit = 1u << 30;
    // The cursor layer of switchers, and the "Close Up" cursor.
    static constexpr int32_t kCursorLayer = 3;
    static constexpr int32_t kCloseUpCursor = 7;

    CZoomSwitcher();
    ~CZoomSwitcher() override;

    // --- new operations ----------------------------------------------------------------
    // Opens the target with the switcher as its source and runs "OnCloseUp";
    // nothing without a target or while it is visible.
    virtual void OpenTarget();
    virtual reference_ptr<CZoomContent> GetTarget() const { return m_target; }
    // Every condition of "Conditions" holds (an empty list holds).
    virtual bool ConditionsHold();
    // The cursor shown while hovered: "Close Up".
    virtual int32_t GetCursorType() const { return kCloseUpCursor; }
    // Bound as "OpenZoom" (the switch action calls it by name): nothing
    // when the target is missing, expired or showing; else OpenTarget.
    void OpenZoom();
    // Any item used on the switcher opens its target like a click.
    void UseOnObject(std::shared_ptr<CHierarchyObject> item) override;

    // --- overrides ---------------------------------------------------------------------
    bool IsReady() override;
    void Update(float timeStep) override;
    void DetachFromHierarchy() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void PushColorToGfx() override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;

    bool IsGlimmeringTurnedOffAfterVisit() const { return (GetCustomWord() & kTurnOffGlimmeringBit) != 0; }
    const CHoverGlimmer& GetGlimmer() const { return m_glimmer; }

    reference_ptr<CZoomContent> m_target;

protected:
    std::shared_ptr<CZoomContent> ResolveTarget() const;
    // The target opens with this switcher as source, then "OnCloseUp"; the
    // glimmering goes off first when asked.
    void OpenWithSource(const std::shared_ptr<CZoomContent>& target);

private:
    // Conditions, readiness, and no close-up open or the switcher in it.
    bool CanOpen();

    CHoverGlimmer m_glimmer{GLIMMER_ZOOM_SWITCHER};
};

class CPopupSwitcher : public CZoomSwitcher {
    ORVEX_CLASS(CPopupSwitcher, CZoomSwitcher)
public:
    CPopupSwitcher();
    ~CPopupSwitcher() override;

    // The target opens (whether or not it shows); with "Fade On Pick" the
    // switcher fades out, target or not.
    void OpenTarget() override;
    int32_t GetCursorType() const override { return m_cursor; }
    bool FillZoomAnimationInfo(SZoomAnimationInfo& info) override;
    // In the hint probe: whether "OnCloseUp" would run.
    void ProbeClick() override;
    // A new switcher turns its glimmering off after a visit; in the editor
    // the project lists the "Piece_of_Evidence_Finding" sound.
    void OnCreatedInHierarchy(bool loadedFromFile) override;

    reference_ptr<CWidget> m_hideTarget;
    float m_startRotation = 0.0f;
    float m_startWidth = 0.0f;
    float m_startHeight = 0.0f;
    bool m_fadeOnPick = true;
    bool m_useCustomSize = true;
    int32_t m_cursor = kCloseUpCursor;
};

class CSGPopupSwitcher : public CPopupSwitcher {
    ORVEX_CLASS(CSGPopupSwitcher, CPopupSwitcher)
public:
    CSGPopupSwitcher();
    ~CSGPopupSwitcher() override;

    // The target shows "Popup Texture Name", then opens as a pop-up.
    void OpenTarget() override;
    // An empty "Popup Texture Name" takes the switcher's own image name
    // without its last "_thumb".
    void OnLoaded() override;

    std::string m_popupTextureName;
};

// The name with its last "_thumb" removed (unchanged without one).
std::string WithoutThumbSuffix(const std::string& name);

} // namespace Orvex
