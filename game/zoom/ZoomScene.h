// CZoomScene: the panel of a location that presents close-ups over it. It
// shows one current content (ZoomContent.h) at a time: it moves contents
// under its placeholder nodes, switches the nodes' "Visible" and "Enabled",
// writes target values into animation keys of scenarios authored in data
// and fires named triggers. The data connects the triggers to the scenarios
// and the scenarios' ends back to the bound methods "AfterShow",
// "AfterHide", "AfterShowNext" and "AfterShowPrev", which finish each
// transition; the scene has no animation code of its own.
//
// The node of a content kind, and its position keys, follow from the
// content's exact class name: "CZoomContent" "Content Node" (group "Zoom"),
// "CPopUpContent" "PopUp Node" (group "PopUp"; also scale and rotation
// keys), "CMiniZoomContent" "MiniZoom Node" (group "MiniZooms"). A key is
// written through its "Position" property.
//
// A scene joins the zoom-scene registry (IZoomScene.h) when it is loaded.
// It closes its content when the player leaves the location: the
// hierarchy's finish reason with bit 0 set (or "HideAllOnLeave") makes it
// busy, and the hierarchy's finishing of motions then hides it.
#pragma once

#include "core/rtti/Reference.h"
#include "game/zoom/IZoomContent.h"
#include "game/zoom/IZoomScene.h"
#include "gui/widgets/Panel.h"

#include <memory>
#include <string>

namespace Orvex {

class CHierarchyObject2D;
class CKeyFloat;
class CKeyVec2;
class CZoomContent;

class CZoomScene : public CPanel, public IZoomScene, public IZoomSceneSwitching {
    ORVEX_CLASS(CZoomScene, CPanel)
public:
    CZoomScene();
    ~CZoomScene() override;

    static const std::shared_ptr<CClassTypeInfo>& GetClassInfo() { return GetStaticTypeInfo(); }
    // The active scene of the registry as a zoom scene; empty when none.
    static std::shared_ptr<CZoomScene> GetActiveScene();

    // --- new operations ----------------------------------------------------------------
    // Bound as "HideExpired": closes a current content that expired while
    // the scene is visible.
    virtual void HideExpired();
    // Takes the content as the current one (see the .cpp for which wins).
    virtual void SetContent(const std::shared_ptr<CZoomContent>& content);
    // Shows "Frame" or, for a content with a hidden-object instance,
    // "MiniHOFrame"; fits a custom-size frame around the content.
    virtual void ShowFrames(bool containsHOInstance);
    // The bound methods the scenarios' ends call.
    virtual void AfterShow();
    virtual void AfterHide();
    virtual void AfterShowNext();
    virtual void AfterShowPrev();
    // The project's calls: every zoom content of the hierarchy outside a
    // zoom scene (and pop-ups of other scenes) comes under this scene /
    // every content of the scene's subtree goes home.
    void GatherContents() override;
    void ReturnContents() override;
    virtual std::shared_ptr<IHierarchyObject> GetMiniZoomNode() const;

    // With onSwitch false the current content closes; with it true only a
    // pop-up closes, unless its "Dynamic" "Force One Scene" is set. True
    // when a close started.
    bool ClosePopUpsOnSwitch(bool onSwitch) override;
    std::shared_ptr<CZoomContent> GetCurrentContent() const { return m_currentContent; }
    // The node of a content class name; empty for other names or unset.
    std::shared_ptr<IHierarchyObject> GetContentNodeFor(const std::string& className) const;
    std::shared_ptr<CKeyVec2> GetPositionFirstKey(const std::shared_ptr<CZoomContent>& content) const;
    std::shared_ptr<CKeyVec2> GetPositionLastKey(const std::shared_ptr<CZoomContent>& content) const;
    // "MiniHOFrame" when the current content holds a hidden-object instance,
    // else "Frame"; empty without a current content.
    std::shared_ptr<CWidget> GetContentFrame() const;
    bool IsInTransition() const { return m_inTransition; }
    bool WasVisible() const { return m_wasVisible; }

    // --- IZoomScene ------------------------------------------------------------------------
    bool IsContentOpen() const override;
    std::shared_ptr<IHierarchyObject> GetCurrentOpenContent() const override;
    bool IsShownInHierarchy() const override { return IsVisibleInHierarchy(); }

    // --- overrides --------------------------------------------------------------------------
    // Without a current content nothing happens (the scene does not show).
    void Show() override;
    void Hide() override;
    // Busy (nothing left) while the scene must close because the player
    // leaves the location; then finishing the motions closes it.
    bool IsAnimating(float& remaining) override;
    void FinishAnimations() override;
    // Dropped while the player holds an item; only left and touch clicks
    // reach the widget.
    void OnMouseClick(int32_t kind, const vec2& position) override;
    void OnLoaded() override;
    void DetachFromHierarchy() override;

    // Node references.
    reference_ptr<IHierarchyObject> m_contentNode;
    reference_ptr<IHierarchyObject> m_prevContentNode;
    reference_ptr<IHierarchyObject> m_showNextNode;
    reference_ptr<IHierarchyObject> m_miniZoomNode;
    reference_ptr<IHierarchyObject> m_popUpNode;
    reference_ptr<IHierarchyObject> m_popUpParticleNode;
    reference_ptr<CHierarchyObject2D> m_animGroup;
    reference_ptr<CWidget> m_frame;
    reference_ptr<CWidget> m_miniHOFrame;
    // Key references.
    reference_ptr<CKeyVec2> m_zoomPositionFirstKey;
    reference_ptr<CKeyVec2> m_zoomPositionLastKey;
    reference_ptr<CKeyVec2> m_popUpScaleFirstKey;
    reference_ptr<CKeyVec2> m_popUpScaleLastKey;
    reference_ptr<CKeyVec2> m_popUpPositionFirstKey;
    reference_ptr<CKeyVec2> m_popUpPositionLastKey;
    reference_ptr<CKeyFloat> m_popUpRotationFirstKey;
    reference_ptr<CKeyFloat> m_popUpRotationLastKey;
    float m_defaultPopUpRotation = 0.5f;
    bool m_useDefaultPopUpRotation = true;
    reference_ptr<CKeyVec2> m_miniZoomPositionFirstKey;
    reference_ptr<CKeyVec2> m_miniZoomPositionLastKey;
    bool m_hideAllOnLeave = false;
    bool m_wasVisible = false;
    bool m_allowCustomSizeZooms = false;
    vec2 m_defaultZoomSize{640.0f, 480.0f};

private:
    // The scene must close because the player leaves the location.
    bool MustCloseOnLeave() const;
    void WriteOpeningKeys(const std::shared_ptr<CZoomContent>& content, const SZoomAnimationInfo& info);
    void WriteClosingKeys(const std::shared_ptr<CZoomContent>& content, const SZoomAnimationInfo& info);
    // The first visible zoom content under "Content Node" / mini-zoom under
    // "MiniZoom Node", the node itself first; empty when none.
    std::shared_ptr<CZoomContent> FindVisibleZoomContent() const;
    std::shared_ptr<CZoomContent> FindVisibleMiniZoom() const;

    std::shared_ptr<CZoomContent> m_currentContent;
    bool m_closingForSwitch = false;
    bool m_inTransition = false;
};

} // namespace Orvex
