// CFPAdWidget: the advertising area of a screen, a 2-D scene object (not a
// widget). It takes the area's size from the feature pack's advertising
// service, centres itself horizontally in the view of its 2-D scene at the
// top or the bottom edge, tells the service where the area is, starts the
// service when its location is entered and stops it when the location is
// left or a dialog covers its screen (the project's "OnShowDialog" and
// "OnHideDialog" over the widget's own hierarchy).
//
// Each service call is mirrored by an event of the group "Logic" ("OnStart",
// "OnStop", "OnSkip", "OnPause", "OnResume"): its trigger, then its action
// list. Without an advertising service no event fires and the area is
// 768 x 75. The widget places itself: the position setter and the two move
// operations do nothing, and "Position" or "Scale" changed through the
// property system move nothing. The placeholder image of "Texture Name" is
// visible only while the hierarchy is open in the editor.
#pragma once

#include "scene/hierarchy/HierarchyObject2D.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class IAdService;
class IGfxObject2D;

class CFPAdWidget : public CHierarchyObject2D {
    ORVEX_CLASS(CFPAdWidget, CHierarchyObject2D)
public:
    // Placement codes handed to the service.
    static constexpr int32_t kPlaceTop = 1;
    static constexpr int32_t kPlaceBottom = 2;
    // The area before (or without) the service.
    static constexpr float kDefaultWidth = 768.0f;
    static constexpr float kDefaultHeight = 75.0f;
    static constexpr const char* kEventGroup = "Logic";

    CFPAdWidget();
    ~CFPAdWidget() override;

    // --- new operations ----------------------------------------------------------------
    // Sets "Texture Name" through the property system.
    virtual void SetTexture(const std::string& name);
    // Places the area at the top (0 or 1) or the bottom (2) of the view of
    // the nearest 2-D scene, at (0, 0) for other codes, and tells the
    // service; nothing outside a 2-D scene.
    virtual void PlaceForAd(int32_t placement);
    virtual void OnAdNotice(int32_t) {}
    // The service's operation, then its event; nothing without a service.
    virtual void Pause();
    virtual void Resume();
    virtual void Skip();

    // --- scene-object hooks ------------------------------------------------------------
    void OnEnter() override;
    void OnLeave() override;
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    // A new widget is placed once it is linked to its parent.
    void SetParent(const std::shared_ptr<IHierarchyObject>& parent) override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // Only in the editor, and only when the object and its ancestors are.
    bool IsVisibleInHierarchy() const override;
    void SetPosition(const vec2&) override {}
    void SetWorldPosition(const vec2&) override {}
    void MoveBy(const vec2&) override {}

    // Script-callable: the project's dialog events.
    void DoShowDialogNotify();
    void DoHideDialogNotify();

    int32_t GetPlacement() const { return m_placeAtTop ? kPlaceTop : kPlaceBottom; }
    const std::shared_ptr<IGfxObject2D>& GetImageItem() const { return m_image; }

    // Reflected.
    bool m_placeAtTop = true;
    std::string m_textureName;
    int32_t m_blendMode = 0;

private:
    void CreateImage();
    void ConnectDialogNotifications();
    // The service's start with its placement, then "OnStart"; the stop,
    // then "OnStop".
    void StartService(IAdService& service);
    void StopService(IAdService& service);
    void FireEvent(const char* name);

    std::shared_ptr<IGfxObject2D> m_image;
    bool m_placeWhenLinked = false;
};

} // namespace Orvex
