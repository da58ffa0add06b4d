// The contents of close-ups: CZoomContent (a plain close-up, shown under the
// zoom scene's "Content Node"), CPopUpContent (a picture or note popping up
// over whatever is open, under "PopUp Node") and CMiniZoomContent (a small
// close-up under "MiniZoom Node"). Zoom code tells them apart by exact class
// name.
//
// A content opens itself: it finds its zoom scene (the nearest ancestor of
// class exactly "CZoomScene"; a "Shared" content outside every scene takes
// the first zoom scene of the project's current hierarchy), fills its
// animation record from the widget it opens from, hands itself to the scene
// and asks it to show. Closing goes through the scene, which animates and
// calls back (ZoomScene.h).
//
// Scene objects find the zoom content that encloses them
// (CHierarchyObject::GetZoomContent). While its active override is on, the
// content reports itself visible, enabled and accepting input, so that what
// lies inside a close-up that is not open can be judged as if it were.
//
// Its "Expired Counter" counts down the uses left before the close-up closes
// for good: actions lower it, and on reaching 0 the content closes and runs
// its "OnExpired" list; an expired content no longer opens. A negative
// counter (the default) never expires. "Shown" (bit 20 of the flags word,
// saved with the object) records the first opening, which runs
// "OnFirstShow" once per game.
#pragma once

#include "core/rtti/Guid.h"
#include "core/rtti/Reference.h"
#include "game/objects/LogicObject.h"
#include "game/zoom/IZoomContent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CHierarchyObject2D;
class CZoomScene;

// True when the two identities differ in any of their 20 bytes.
bool CompareGuid(const LORQ_GUID& a, const LORQ_GUID& b);

class CZoomContent : public CLogicObject, public IZoomContent {
    ORVEX_CLASS(CZoomContent, CLogicObject)
public:
    static constexpr uint32_t kShownBit = 1u << 20;

    CZoomContent();
    ~CZoomContent() override;

    // --- opening and closing ---------------------------------------------------------
    // Opens the close-up from the source (a widget, or empty): nothing when
    // the content is expired or already visible; without a zoom scene only
    // the animation record is filled. A pop-up opened while another pop-up
    // is the scene's current content closes that one instead of opening.
    virtual void Open(const std::shared_ptr<IHierarchyObject>& source);
    // Open without a source.
    void Show() override;
    // Asks the content's own zoom scene to close it when it is the scene's
    // current content; the visible flag is left to the scene.
    void Hide() override;

    // --- what the zoom scene calls ---------------------------------------------------------
    // Tells every logic object of the subtree (the content first) that the
    // close-up opened / closed; true when at least one was told.
    virtual bool ActivateLogicObjects();
    // Before the close: the active hidden-object inventory completes its
    // running effects.
    virtual void PrepareClose();
    virtual bool DeactivateLogicObjects();
    // Remembers the home ("Content Node", when it does not resolve: the
    // current parent), clears the visible bit silently and moves under the
    // scene's node of the content's class.
    virtual void AttachToScene(const std::shared_ptr<CZoomScene>& scene);
    // Back under the home node, which is then forgotten. A home that does
    // not resolve leaves the content where it is.
    virtual void ReturnHome();
    virtual void PlayCloseSound();
    bool IsExpired() const override { return m_expiredCounter == 0; }
    void DecExpiredCounter() override;
    void ProbeExpiry() override;
    // The button that closes the open close-up: the first "CImageButton" of
    // the searched subtree, else the first "CButton"; empty when none.
    virtual std::shared_ptr<CHierarchyObject2D> GetCloseButton();

    // --- queries ---------------------------------------------------------------------------------
    bool IsShown() const override { return (GetCustomWord() & kShownBit) != 0; }
    int32_t GetExpiredCounter() const override { return m_expiredCounter; }
    const SZoomAnimationInfo& GetAnimationInfo() const { return m_animation; }
    // The nearest ancestor of class exactly "CZoomScene"; empty when none.
    std::shared_ptr<CZoomScene> FindZoomScene() const;

    // --- overrides ---------------------------------------------------------------------------------
    bool IsVisibleInHierarchy() const override { return GetActiveOverride() || CLogicObject::IsVisibleInHierarchy(); }
    bool IsEnabled() const override { return GetActiveOverride() || CLogicObject::IsEnabled(); }
    bool IsNoInput() const override { return !GetActiveOverride() && CLogicObject::IsNoInput(); }
    // A content is ready while it is visible in its hierarchy.
    bool IsReady() override { return IsVisibleInHierarchy(); }
    // In the editor: the project lists the four zoom mechanics sounds.
    void OnCreatedInHierarchy(bool loadedFromFile) override;

    // Counted down by actions; the content closes when it reaches 0. Below
    // 0 it never expires.
    int32_t m_expiredCounter = -1;
    // The home node ("Content Node").
    reference_ptr<IHierarchyObject> m_contentNode;
    vec2 m_positionOffset{0.0f, 0.0f};
    bool m_shared = false;

protected:
    // The root of the close-button search; empty when there is none.
    virtual std::shared_ptr<IHierarchyObject> GetCloseButtonRoot();

    std::string m_openSound = "Zoom_in";
    std::string m_closeSound = "Zoom_out";
    SZoomAnimationInfo m_animation;
};

// A close-up that pops up over the location; its drawables are attached
// only while it is visible (it may be borrowed by another hierarchy's zoom
// scene). A switch away from the location closes it.
class CPopUpContent : public CZoomContent {
    ORVEX_CLASS(CPopUpContent, CZoomContent)
public:
    CPopUpContent();
    ~CPopUpContent() override;
    // Attaches the drawables only while the pop-up is visible.
    void OnHierarchyActivated() override;
    void UpdateGfxVisibility() override;

protected:
    // The pop-up itself.
    std::shared_ptr<IHierarchyObject> GetCloseButtonRoot() override;

private:
    void AttachGfxItems();
};

// A small close-up shown under the zoom scene's "MiniZoom Node".
class CMiniZoomContent : public CZoomContent {
    ORVEX_CLASS(CMiniZoomContent, CZoomContent)
public:
    CMiniZoomContent();
    ~CMiniZoomContent() override;

protected:
    // The parent of the active scene's "MiniZoom Node".
    std::shared_ptr<IHierarchyObject> GetCloseButtonRoot() override;
};

} // namespace Orvex
