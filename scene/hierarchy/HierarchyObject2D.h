// CHierarchyObject2D: the base of everything placed and drawn in a 2-D
// scene.
//
// Placement. Local space has its origin at the object's upper-left corner,
// x to the right, y downwards; the object covers (0, 0) to (width, height).
// The pivot is a point of that space about which rotation and scale act;
// "Position" places the pivot, measured from the pivot of the nearest 2-D
// ancestor (the parent link) in that ancestor's local space. Rotations are
// radians everywhere in code and files (the editor shows degrees).
//
// The local-to-world matrix is T(-pivot) x S x R x T(position + parent
// pivot) x parent world matrix (row vectors, Matrix4.h). It, the world
// position, the world rotation and the world colour are caches recomputed
// lazily: setters and notices mark them dirty on the object and its 2-D
// descendants; the update and refresh walks recompute matrix and colour.
//
// Colour. An object's own colour always tints the object; it tints its
// descendants only with "Force Color" set (fading a subtree through the alpha
// of its top object needs it there).
//
// Drawing. The object owns its drawables (graphic items) in creation order,
// hands them its transform (as their parent), colour, visibility, draw order
// and layer, places them in the graphics scene of the enclosing 2-D scene
// and attaches them while its hierarchy is active. One motion may run: a
// straight flight that ends with "OnFlightFinished" (trigger connections
// only).
#pragma once

#include "core/rtti/ObjectPool.h"
#include "scene/hierarchy/GfxItemList.h"
#include "scene/hierarchy/Matrix4.h"
#include "scene/hierarchy/VisibleObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CGfxScene;
class CObject2DFlight;
class IGfxObject2D;

class CHierarchyObject2D : public CVisibleObject {
    ORVEX_CLASS(CHierarchyObject2D, CVisibleObject)
public:
    static constexpr uint32_t kPivotInCenterBit = 0x2;
    static constexpr uint32_t kForceColorBit = 0x4;
    // The drawing layer of a new object.
    static constexpr int32_t kDefaultLayer = 7;
    // Graphic-item kinds of CreateGfxItem.
    enum EGfxItemKind : int { GFXITEM_IMAGE = 0, GFXITEM_TEXT = 1, GFXITEM_CUSTOM = 2, GFXITEM_PARTICLES = 3 };
    // ResizeByHandle handles, clockwise from the top-left corner's left.
    enum EResizeHandle : int {
        HANDLE_TOP_LEFT = 0,
        HANDLE_LEFT = 1,
        HANDLE_BOTTOM_LEFT = 2,
        HANDLE_BOTTOM = 3,
        HANDLE_BOTTOM_RIGHT = 4,
        HANDLE_RIGHT = 5,
        HANDLE_TOP_RIGHT = 6,
        HANDLE_TOP = 7,
    };
    // GetEditHitCode answers.
    static constexpr int kEditHitInside = 10;
    static constexpr int kEditHitOutside = 12;

    CHierarchyObject2D();
    ~CHierarchyObject2D() override;

    // --- scene-object operations given a body here -----------------------------
    // True while the flight runs; the remaining time is left untouched.
    bool IsAnimating(float& remaining) override;
    // Finishes a running flight at once (end point, "OnFlightFinished").
    void FinishAnimations() override;
    // The point, in top-left local space, lies strictly inside the object.
    bool IsPickable(const vec2& point) override;
    // 0 image, 1 text, 2 custom, 3 particle emitter; other kinds: empty.
    std::shared_ptr<CGfxObject> CreateGfxItem(int kind) override;
    // Drops the drawable from the list (released, not detached), unless the
    // hierarchy is being torn down.
    void RemoveGfxItem(const std::shared_ptr<CGfxObject>& item) override;
    void ReleaseGfxItems() override;
    // The local-to-world matrix, recomputed first when stale.
    const Matrix4* GetWorldMatrix() override;
    void OnHierarchyActivated() override;
    void OnHierarchyDeactivated() override;
    void Update(float timeStep) override;
    void RefreshGraphics() override;
    void OnChildrenChanged() override;
    void SetGfxScene(const std::shared_ptr<CGfxScene>& scene, bool recursive) override;
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void DetachFromHierarchy() override;
    void OnLoaded() override;
    void SetParent(const std::shared_ptr<IHierarchyObject>& parent) override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void InvalidateTransformTree() override;
    void UpdateGfxVisibility() override;

    // --- new operations -------------------------------------------------------------
    // Stores the order and restamps the drawables when it changes.
    virtual void SetDrawOrder(uint32_t order);
    virtual float GetParentWorldRotation();
    virtual vec2 GetParentWorldOrigin();
    virtual color GetParentEffectiveColor();
    virtual float GetParentRotation();
    virtual vec2 GetParentPosition();
    virtual vec2 GetParentScale();
    virtual Matrix4 GetParentWorldMatrix();
    // Every drawable takes a fresh number from the renderer's counter.
    virtual void RestampDrawOrder(bool flag = false);
    virtual vec2 GetPosition() const { return m_position; }
    virtual vec2 GetPivot() const { return m_pivot; }
    virtual float GetRotation() const { return m_rotation; }
    virtual vec2 GetScale() const { return m_scale; }
    virtual float GetHeight() const { return m_height; }
    virtual float GetWidth() const { return m_width; }
    virtual color GetColor() const { return m_color; }
    virtual uint32_t GetDrawOrder() const { return m_drawOrder; }
    virtual void SetPosition(const vec2& position);
    virtual void SetPivot(const vec2& pivot);
    virtual void SetRotation(float radians);
    virtual void SetScale(const vec2& scale);
    virtual void SetHeight(float height);
    virtual void SetWidth(float width);
    virtual void SetColor(const color& value);
    virtual void SetAlpha(float alpha);
    virtual void SetForceColor(bool on);
    virtual void SetPivotInCenter(bool on);
    // World point of the pivot.
    virtual vec2 GetWorldPosition();
    virtual float GetWorldRotation();
    virtual color GetWorldColor();
    virtual void SetWorldPosition(const vec2& point);
    virtual void SetWorldRotation(float radians);
    virtual void MoveBy(const vec2& delta);
    virtual void RotateBy(float radians);
    virtual void MovePivotBy(const vec2& delta);
    // Moves by a world vector (converted into the parent's space).
    virtual void MoveByWorld(const vec2& vector);
    virtual void AddRotation(float radians);
    virtual void MovePivotByWorld(const vec2& vector);
    // Without topLeftOrigin the local point is relative to the pivot.
    virtual vec2 WorldToLocal(const vec2& point, bool topLeftOrigin);
    virtual vec2 WorldToLocalVector(const vec2& vector);
    virtual vec2 LocalToWorld(const vec2& point, bool topLeftOrigin);
    virtual vec2 LocalToWorldVector(const vec2& vector);
    // Without parentTopLeftOrigin the parent point is in the space of
    // "Position" (relative to the parent link's pivot).
    virtual vec2 WorldToParent(const vec2& point, bool parentTopLeftOrigin);
    virtual vec2 WorldToParentVector(const vec2& vector);
    virtual vec2 ParentToWorld(const vec2& point, bool parentTopLeftOrigin);
    virtual vec2 ParentToWorldVector(const vec2& vector);
    // The editor's drag of one of the eight handles by a world movement:
    // the opposite edges stay in place.
    virtual void ResizeByHandle(const vec2& movement, int handle);
    virtual int GetEditHitCode(const vec2& point);
    virtual void OnStateNotice(int32_t kind, bool flag) {}
    // Called each time the world matrix has been recomputed.
    virtual void OnTransformChanged() {}
    virtual void PushColorToGfx();
    virtual void SetLayer(int32_t layer);
    // Whether the other object overlaps this one (contained: lies wholly
    // inside it), tested corner by corner.
    virtual bool Overlaps(const std::shared_ptr<CHierarchyObject2D>& other, bool contained);
    virtual std::array<vec2, 4> GetLocalCorners();
    // Top-left, top-right, bottom-left, bottom-right, in world space.
    virtual std::array<vec2, 4> GetWorldCorners();
    virtual void RefreshLook() {}
    // Links the object to its nearest 2-D ancestor.
    virtual void RelinkHelper();
    // Called after "OnFlightFinished".
    virtual void OnFlightFinishedHook() {}

    // --- non-virtual --------------------------------------------------------------------
    int32_t GetLayer() const { return m_layer; }
    // The layer under the name the input code gives it: the widget input
    // manager raises a dragged or grabbed object to 13 and restores it after.
    int32_t GetInputMode() const { return m_layer; }
    void SetInputMode(int32_t mode) { SetLayer(mode); }
    bool IsForceColor() const { return (GetCustomWord() & kForceColorBit) != 0; }
    bool IsPivotInCenter() const { return (GetCustomWord() & kPivotInCenterBit) != 0; }
    // The nearest 2-D ancestor as last linked.
    std::shared_ptr<CHierarchyObject2D> GetParentLink() const {
        std::shared_ptr<CRttiClass> owner = m_parent2D.lock();
        return owner ? std::shared_ptr<CHierarchyObject2D>(std::move(owner), m_parent2DInPlace) : nullptr;
    }
    // The same read in place, with no handle taken: null once the linked
    // object has died (the lifetime rule of CHierarchyObject's parent read
    // in place holds).
    CHierarchyObject2D* GetParentLinkInPlace() const { return m_parent2D.expired() ? nullptr : m_parent2DInPlace; }
    // Stores and notifies "Position" when different; the notice invalidates.
    void SetPositionRaw(const vec2& position);
    void InvalidateSubtree();
    void InvalidatePosition();
    void InvalidateRotation();
    void InvalidateColor();

    // Drawables.
    // Drawables come and go with every location: the first is kept in the
    // list itself, more take pooled memory, which the next load reuses.
    using GfxItemList = CGfxItemList;
    const GfxItemList& GetGfxItems() const { return m_gfxItems; }
    std::shared_ptr<CGfxScene> GetCurrentGfxScene() const { return m_gfxScene.lock(); }
    std::shared_ptr<IGfxObject2D> CreateGfxImage();
    std::shared_ptr<IGfxObject2D> CreateGfxText();
    std::shared_ptr<IGfxObject2D> CreateGfxCustom();
    std::shared_ptr<IGfxObject2D> CreateGfxAnimatedCustom();
    std::shared_ptr<IGfxObject2D> CreateGfxParticleEmitter();
    std::shared_ptr<IGfxObject2D> CreateGfxWideImage();

    // Motion. StartFlight flies from start to end: mode 0 takes value as the
    // duration in seconds, mode 1 as a speed in units per second; world
    // selects world coordinates. A running flight is replaced without its
    // end event. False (no motion left) when no positive duration results.
    bool StartFlight(const vec2& start, const vec2& end, float value, bool world, int32_t mode,
                     std::shared_ptr<CObject2DFlight> flight = nullptr);
    bool IsMotionRunning() const;
    float GetMotionDuration() const;
    const std::shared_ptr<CObject2DFlight>& GetMotion() const { return m_motion; }
    // Fires "OnFlightFinished" by name, then OnFlightFinishedHook.
    void OnFlightFinished();

    static FieldRef s_positionField;
    static FieldRef s_pivotField;
    static FieldRef s_scaleField;
    static FieldRef s_rotationField;
    static FieldRef s_widthField;
    static FieldRef s_heightField;
    static FieldRef s_colorField;
    static FieldRef s_forceColorField;
    static FieldRef s_pivotInCenterField;

private:
    // The effective colour this object hands its 2-D children.
    color GetEffectiveColor();
    // The parent link's effective colour, white without a link.
    color GetLinkEffectiveColor();
    void RecomputeWorldMatrix();
    // The nearest ancestor that has a world matrix (walking the parents).
    const Matrix4* FindAncestorWorldMatrix() const;
    template <class Make>
    std::shared_ptr<IGfxObject2D> AddGfxItem(Make make, bool attachWhenActive);
    void FinishMotionNow();

    vec2 m_position;
    float m_rotation = 0.0f;
    vec2 m_pivot;
    vec2 m_scale{1.0f, 1.0f};
    float m_width = 100.0f;
    float m_height = 100.0f;
    color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    vec2 m_worldPosition;
    float m_worldRotation = 0.0f;
    color m_worldColor{1.0f, 1.0f, 1.0f, 1.0f};
    vec2 m_lastPivot;
    // The link is kept as the linked object's own weak handle of itself
    // (copied, with no handle taken: the object is of the reflected base).
    std::weak_ptr<CRttiClass> m_parent2D;
    // The linked object's address, set with m_parent2D; read through
    // GetParentLinkInPlace and GetParentLink.
    CHierarchyObject2D* m_parent2DInPlace = nullptr;
    Matrix4 m_worldMatrix;
    bool m_matrixDirty = true;
    bool m_rotationDirty = true;
    bool m_positionDirty = true;
    bool m_colorDirty = true;

    GfxItemList m_gfxItems;
    uint32_t m_drawOrder = 0;
    int32_t m_layer = kDefaultLayer;
    std::weak_ptr<CGfxScene> m_gfxScene;
    std::shared_ptr<CObject2DFlight> m_motion;
};

} // namespace Orvex
