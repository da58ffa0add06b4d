// CBaseScene2D: the scene object that opens a 2D drawing space inside a
// hierarchy. The drawables of the 2D objects below it go into the 2D
// graphics scene it keeps (hooked under the graphics scene of an enclosing
// 2D scene, if any); each frame, once its objects have their draw orders,
// a scene that no other scene encloses registers its graphics scene to be
// drawn into the window.
//
// The view. Scene coordinates are the design units of the painting; screen
// coordinates are pixels of the screen size (the project's, else the base
// size). The view is an offset and a size in scene coordinates; its matrix
// T(-offset) x S(screen / view size) is the parent transform of every 2D
// object in the scene, rebuilt only when the view changed. The view stays
// inside the visible rectangle (the scene's own, or the external zooming
// rectangle's) and zooms no further in than its maximum zoom factor; view
// changes may be animated. Players pan (drag) and pinch-zoom the view when
// the scene allows it, and a dragged object near the screen edge scrolls it.
#pragma once

#include "core/rtti/Reference.h"
#include "effects/IBoundingRectangle2D.h"
#include "graphics/GfxScene.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "scene/hierarchy/Matrix4.h"
#include "scene/scenarios/IScene2DView.h"
#include "scene/scenarios/VisibleRect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CWidget;
class CZoomingRectangle;
class IDeviceTypeInfo;
class IGfxRenderTexture;
class IGfxRenderer;

class CBaseScene2D : public CHierarchyObject, public IScene2DView {
    ORVEX_CLASS(CBaseScene2D, CHierarchyObject)
public:
    // "Scene Type" values; others read as kSceneLocation.
    enum ESceneType : int32_t {
        kSceneLocation = 0,
        kSceneHO = 1,
        kSceneCutscene = 2,
        kSceneMinigame = 3,
        kSceneDiary = 4,
        kSceneZoom = 5,
        kSceneMainmenu = 6,
        kSceneDialog = 7,
    };
    // "Texture Downscale Policy" values.
    enum EDownscalePolicy : int32_t { kPolicyProfile = 0, kPolicyFull = 1, kPolicyHalf = 2 };
    // Edge regions of UpdateEdgeRegion.
    enum EEdgeRegion : uint8_t { kEdgeNone = 0, kEdgeTop = 1, kEdgeBottom = 2, kEdgeLeft = 3, kEdgeRight = 4 };
    // Scene units per second of edge scrolling at full intensity.
    static constexpr float kEdgeScrollSpeed = 300.0f;
    static constexpr int32_t kMaxRenderTextureDownscale = 16;
    // The inventory's item-interaction state in which a grab carries no widget.
    static constexpr int32_t kDroppingInteractionState = 3;

    CBaseScene2D();
    ~CBaseScene2D() override;

    static const std::shared_ptr<CClassTypeInfo>& GetClassInfo() { return GetStaticTypeInfo(); }
    static void EnsureRegistered() { (void)GetStaticTypeInfo(); }

    // The scene's graphics scene.
    std::shared_ptr<CGfxScene> GetGfxScene() const { return m_gfxScene; }
    // The same lent by reference (valid while the scene object lives), and
    // read in place, for callers that keep no handle.
    const std::shared_ptr<CGfxScene>& GetGfxSceneHandle() const { return m_gfxSceneBase; }
    CGfxScene* GetGfxSceneInPlace() const { return m_gfxSceneBase.get(); }
    // The enclosing scene whose graphics scene holds ours; empty at the top.
    std::shared_ptr<CBaseScene2D> GetParentScene() const { return m_parentScene.lock(); }

    // --- the scene's own operations ---------------------------------------------------
    virtual bool IsSceneVariant() const { return false; }
    virtual vec2 GetBaseSize() const;
    virtual vec2 GetViewOffset() const { return m_viewOffset; }
    virtual void SetViewOffset(const vec2& offset);
    vec2 GetViewSize() override { return m_viewSize; }
    virtual void SetViewSize(const vec2& size);
    // Screen size / view size.
    virtual vec2 GetZoom() const;
    virtual void SetZoom(const vec2& zoom);
    virtual SVisibleRect GetOwnVisibleRect() const;
    vec2 GetOwnVisibleRectSize() override { return GetOwnVisibleRect().Size(); }
    virtual bool AllowsDeformation() const;
    // The editor's outline frames, made only in a hierarchy open in the
    // editor and only when a maker is registered: green (0, 1, 0, 1) around
    // the base size at the origin, magenta (1, 0, 1, 1) around the current
    // view; a wide scene adds blue (0, 0, 1, 1) around its screen part.
    virtual void RefreshEditorFrames();
    virtual void CreateEditorFrames();
    const std::vector<std::shared_ptr<IBoundingRectangle2D>>& GetEditorFrames() const { return m_editorFrames; }
    // What makes the frames' rectangles (the effects layer registers it).
    using BoundingRectangleMaker = std::function<std::shared_ptr<IBoundingRectangle2D>()>;
    static void SetBoundingRectangleMaker(BoundingRectangleMaker maker);

    // --- view --------------------------------------------------------------------------
    // The external zooming rectangle's record when it resolves, else the
    // scene's own.
    SVisibleRect GetVisibleRect() const;
    // The screen size: the project's, else the base size.
    vec2 GetScreenSize() const;
    // Per axis, the project's resolution divided by the scene's own (base)
    // size: how much a point in the scene's own units is scaled.
    vec2 GetResolutionRatio() const;
    vec2 ScreenToScene(const vec2& point) override;
    vec2 GetViewOrigin() override { return m_viewOffset; }
    vec2 GetPixelScale() override { return GetZoom(); }
    vec2 SceneToScreen(const vec2& point) const;
    vec2 SceneVectorToScreen(const vec2& vector) const;
    // The view matrix, rebuilt first when the view changed.
    const Matrix4* GetWorldMatrix() override;
    // Duration 0 or less: stop any animation and apply at once; otherwise
    // animate from the current view to the target.
    void AnimateView(const vec2& offset, const vec2& size, float duration);
    bool IsViewAnimating() const { return m_animation.active; }
    void UpdateViewAnimation(float timeStep);
    // Keeps a view rectangle inside the visible rectangle and within the
    // maximum zoom; what must change is shared by the anchor (0..1 per axis).
    void ClampViewRect(SVisibleRect& rect, const vec2& anchor) const;
    void SetViewRect(const SVisibleRect& rect, float duration, bool clamp);
    // Centres the view on a scene point at a zoom relative to the visible
    // rectangle.
    void ZoomToCenter(const vec2& center, float duration, const vec2& zoom, bool clamp);
    void ZoomToCenterUniform(const vec2& center, float duration, float zoom, bool clamp);
    // ZoomToCenter at the maximum zoom factor, clamped.
    void ZoomToMax(const vec2& center, float duration);
    // Zooms keeping the scene point at its place on the screen.
    void ZoomToPoint(const vec2& point, float duration, const vec2& zoom, bool clamp) override;
    // The whole visible rectangle, centred by its "Start position align".
    void ResetView(float duration) override;
    // Takes the rectangle's record (none: the scene's own) as the visible
    // rectangle and moves the view inside it over the duration.
    void SetExternalZoomingRectangle(const std::shared_ptr<CZoomingRectangle>& rect, float duration);
    std::shared_ptr<CZoomingRectangle> GetExternalZoomingRectangle() const;
    void SetZoomBlocked(bool blocked) { m_zoomBlocked = blocked; }
    bool IsZoomBlocked() const { return m_zoomBlocked; }
    // The maximum zoom factor of the visible rectangle.
    float GetVisibleRectMaxZoom() const;

    // --- user gestures and edge scrolling -------------------------------------------------
    bool CanUserZoom() const;
    bool CanUserDrag() const;
    // Sets the edge region and intensity of a screen point.
    void UpdateEdgeRegion(const vec2& point);
    void UpdateEdgeScroll(float timeStep);
    uint8_t GetEdgeRegion() const { return m_edgeRegion; }
    float GetEdgeIntensity() const { return m_edgeIntensity; }
    void AddFollower(const std::shared_ptr<CHierarchyObject>& follower);
    void RemoveFollower(const std::shared_ptr<CHierarchyObject>& follower);
    size_t GetFollowerCount() const { return m_followers.size(); }
    bool IsDragActive() const { return m_dragActive; }
    bool IsPinchActive() const { return m_pinchActive; }

    // --- device profile, render texture ---------------------------------------------------------
    int32_t GetSceneType() const { return m_sceneType; }
    float GetAtlasDownscaleFactor();
    float GetMaxZoomFactor() const;
    // Asks the next graphics refresh to fill the render texture named by
    // "Render Texture Name"; the downscale is stored clamped to 1..16.
    void RequestRenderTexture(int32_t downscale);
    bool IsRenderTextureRequested() const { return m_renderTextureRequested; }
    int32_t GetRenderTextureDownscale() const { return m_renderTextureDownscale; }
    const std::string& GetRenderTextureName() const { return m_renderTextureName; }
    // The one render texture all scenes of the process share; empty when
    // none was made.
    static std::shared_ptr<IGfxRenderTexture> GetSharedRenderTexture();
    static void ReleaseSharedRenderTexture();

    // --- scene-object overrides ---------------------------------------------------------------
    void Update(float timeStep) override;
    void RefreshGraphics() override;
    void SetGfxScene(const std::shared_ptr<CGfxScene>& scene, bool recursive) override;
    void OnChildrenChanged() override;
    void OnEnter() override;
    void OnLeave() override;
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void DetachFromHierarchy() override;
    void OnLoaded() override;
    void SetParent(const std::shared_ptr<IHierarchyObject>& parent) override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void OnInputGestureBegan(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;
    void OnInputGestureChanged(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;
    void OnInputGestureEnded(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;
    void OnInputGestureCancelled(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;

    // Reflected members.
    std::string m_renderTextureName;
    int32_t m_renderTextureDownscale = 1;
    reference_ptr<CZoomingRectangle> m_externalRect;
    int32_t m_sceneType = kSceneLocation;
    int32_t m_downscalePolicy = kPolicyProfile;

protected:
    bool IsEditorMode() const;
    // A new outline-only frame of the colour in the scene's graphics scene;
    // empty without a maker.
    std::shared_ptr<IBoundingRectangle2D> MakeEditorFrame(const color& frameColor);
    static void PlaceEditorFrame(IBoundingRectangle2D& frame, const vec2& topLeft, const vec2& size);
    std::vector<std::shared_ptr<IBoundingRectangle2D>> m_editorFrames;
    // Moves our graphics scene under the nearest enclosing scene's.
    void HookGfxScene();
    void PanByGesture(const std::shared_ptr<CWidget>& widget, const SGestureEvent& gesture);
    void PinchByGesture(const SGestureEvent& gesture);
    bool StartPinch(const std::shared_ptr<CWidget>& widget, const SGestureEvent& gesture);
    // The permission tests shared by CanUserZoom and CanUserDrag.
    bool UserGesturesAllowed() const;
    void RegisterGestureListener(bool on);
    // Makes the shared render texture when this scene's pending request
    // needs it; true when a request is pending and the texture exists.
    bool PrepareRenderTexture(IGfxRenderer& renderer);

private:
    struct SViewAnimation {
        bool active = false;
        float duration = 0.0f;
        float elapsed = 0.0f;
        vec2 startOffset;
        vec2 startSize;
        vec2 targetOffset;
        vec2 targetSize;
    };
    void MarkViewChanged();
    void RebuildViewMatrix();
    // Sets the edge region of a screen rectangle (top, bottom, left, right
    // tested in that order).
    void SetEdgeRegionOf(float left, float top, float right, float bottom);
    bool IsFollowerBusy() const;
    std::string SceneTypeKey(const char* prefix) const;
    // A device-profile factor of the scene type, kept until the profile
    // object or the scene type changes; 1 when the profile has none.
    struct SFactorCache {
        std::weak_ptr<IDeviceTypeInfo> profile;
        bool valid = false;
        float value = 1.0f;
    };
    float ProfileFactor(SFactorCache& cache, const char* prefix) const;

    bool m_renderTextureRequested = false;
    std::shared_ptr<CGfxScene2D> m_gfxScene;
    // m_gfxScene as the base class (the same object and owner), set with it.
    std::shared_ptr<CGfxScene> m_gfxSceneBase;
    vec2 m_viewOffset{0.0f, 0.0f};
    vec2 m_viewSize{1024.0f, 768.0f};
    Matrix4 m_viewMatrix;
    bool m_viewDirty = true;
    SViewAnimation m_animation;
    bool m_zoomBlocked = false;
    uint8_t m_edgeRegion = kEdgeNone;
    bool m_pinchActive = false;
    bool m_dragActive = false;
    std::vector<std::weak_ptr<CHierarchyObject>> m_followers;
    float m_edgeIntensity = 0.0f;
    vec2 m_gestureAnchor;
    vec2 m_gestureRatio;
    std::weak_ptr<CBaseScene2D> m_parentScene;
    mutable SFactorCache m_atlasCache;
    mutable SFactorCache m_zoomCache;
    bool m_listening = false;
};

} // namespace Orvex
