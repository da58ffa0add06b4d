// The two kinds of 2D scene a location uses.
//
// CWideScene2D is painted at the project's base resolution and shows a
// background image ("Background Texture", or "Alternative Background" while
// "Current Background" is 1). Its visible rectangle is either the whole
// painting (rect A) or the middle part that fits the screen's aspect, never
// narrower than 4:3 (rect B): A in a wide-screen game and in the editor,
// B otherwise.
//
// CNonWideScene2D is a 4:3 scene of 1024 x 768 whose visible rectangle is
// authored ("Top left", "Bottom right" and the zoom options).
#pragma once

#include "scene/scenarios/BaseScene2D.h"

#include <memory>
#include <string>

namespace Orvex {

class IGfxObject2D;

class CWideScene2D : public CBaseScene2D {
    ORVEX_CLASS(CWideScene2D, CBaseScene2D)
public:
    // Draw orders a wide scene takes before its objects' each frame.
    static constexpr int kReservedDrawOrders = 4;

    CWideScene2D();
    ~CWideScene2D() override;

    static const std::shared_ptr<CClassTypeInfo>& GetClassInfo() { return GetStaticTypeInfo(); }
    static void EnsureRegistered() { (void)GetStaticTypeInfo(); }

    // A := (0, 0, base width, base height).
    virtual void ResetFullRect();
    // B := A cropped to the screen's aspect (at least 4:3), whole units.
    void ComputeScreenRect();
    // Shows the background the properties name (none for an empty name).
    void ApplyBackground();
    // Writes "Current Background" through its property.
    void SetCurrentBackground(int32_t index);
    void ToggleBackground();
    int32_t GetCurrentBackground() const { return m_currentBackground; }
    const SVisibleRect& GetFullRect() const { return m_rectA; }
    const SVisibleRect& GetScreenRect() const { return m_rectB; }
    bool UsesFullRect() const { return m_useFullRect; }
    std::shared_ptr<IGfxObject2D> GetBackgroundImage() const { return m_background; }

    SVisibleRect GetOwnVisibleRect() const override;
    void OnHierarchyActivated() override;
    void OnHierarchyDeactivated() override;
    void RefreshGraphics() override;
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void DetachFromHierarchy() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    // The base's frames and a blue one around the screen part.
    void CreateEditorFrames() override;
    void RefreshEditorFrames() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    std::string m_backgroundTexture;
    std::string m_alternativeBackground;
    int32_t m_currentBackground = 0;
    SVisibleRect m_rectA;
    SVisibleRect m_rectB;

private:
    // The use-full-rect flag from the editor mode and the project.
    void DecideFullRect();
    void DropBackground();

    bool m_useFullRect = true;
    std::shared_ptr<IGfxObject2D> m_background;
};

class CNonWideScene2D : public CBaseScene2D {
    ORVEX_CLASS(CNonWideScene2D, CBaseScene2D)
public:
    CNonWideScene2D();
    ~CNonWideScene2D() override;

    static const std::shared_ptr<CClassTypeInfo>& GetClassInfo() { return GetStaticTypeInfo(); }
    static void EnsureRegistered() { (void)GetStaticTypeInfo(); }

    // Always 1024 x 768.
    vec2 GetBaseSize() const override;
    SVisibleRect GetOwnVisibleRect() const override { return m_rect; }
    // Always in a wide-screen project, else the record's flag.
    bool AllowsDeformation() const override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    SVisibleRect m_rect;
    // The record the reflected rectangle properties read and write.
    SVisibleRect* m_rectPointer = nullptr;
};

} // namespace Orvex
