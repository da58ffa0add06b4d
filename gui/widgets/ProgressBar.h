// Progress widgets: a value between 0 and 1 shown by a bar of images
// (CProgressBar) or by a scenario positioned at the matching time
// (CProgressScenario).
//
// CBaseProgressBar owns "Value". Every notified change clamps it into
// [0, 1], tells the subclass (OnValueChanged) and, when it ends at exactly 1,
// runs the "OnDone" actions (again each time 1 is set).
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Widget.h"

#include <memory>
#include <string>

namespace Orvex {

class IGfxObject2D;

class CBaseProgressBar : public CWidget {
    ORVEX_CLASS(CBaseProgressBar, CWidget)
public:
    CBaseProgressBar();
    ~CBaseProgressBar() override;

    // Stores the value as given and notifies "Value" (which clamps it).
    virtual void SetValue(float value);
    // Called after every notified change of "Value".
    virtual void OnValueChanged() {}

    float GetValue() const { return m_value; }
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    static FieldRef s_valueField;

protected:
    float m_value = 0.0f;
};

// A background of the widget's size, a bar inside the margins whose length
// follows the value (to the right, or downwards when "Horizontal Mode" is
// cleared), and a foreground, drawn in that order. The bar is laid out at
// the next update after a change.
class CProgressBar : public CBaseProgressBar {
    ORVEX_CLASS(CProgressBar, CBaseProgressBar)
public:
    CProgressBar();
    ~CProgressBar() override;

    void Update(float timeStep) override;
    // Creates the background, foreground and bar images (in that order).
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void UpdateGfxVisibility() override;
    // Background at the widget's order, then the bar, then the foreground.
    void RestampDrawOrder(bool flag) override;
    void PushColorToGfx() override;
    void OnValueChanged() override { m_layoutPending = true; }

    // Sizes and places the bar for the current value.
    void LayoutBar();
    bool IsLayoutPending() const { return m_layoutPending; }
    const std::shared_ptr<IGfxObject2D>& GetBackgroundImage() const { return m_background; }
    const std::shared_ptr<IGfxObject2D>& GetBarImage() const { return m_bar; }
    const std::shared_ptr<IGfxObject2D>& GetForegroundImage() const { return m_foreground; }

private:
    // Each image is shown when its name is set and the widget is visible.
    void RefreshVisibility() override;
    void RefreshTextures();

    float m_topMargin = 2.0f;
    float m_bottomMargin = 2.0f;
    float m_leftMargin = 3.0f;
    float m_rightMargin = 3.0f;
    std::string m_backgroundName;
    std::string m_barName;
    std::string m_foregroundName;
    bool m_horizontal = true;
    bool m_wrapBarUV = false;
    bool m_layoutPending = true;
    std::shared_ptr<IGfxObject2D> m_background;
    std::shared_ptr<IGfxObject2D> m_foreground;
    std::shared_ptr<IGfxObject2D> m_bar;
};

// Shows "Target Scenario" at value x its duration: every track takes its
// keyed state at that time; the scenario is not played. A target that is
// not a scenario (or no longer exists) is left alone.
class CProgressScenario : public CBaseProgressBar {
    ORVEX_CLASS(CProgressScenario, CBaseProgressBar)
public:
    CProgressScenario();
    ~CProgressScenario() override;

    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void OnValueChanged() override { ApplyToScenario(); }

    void ApplyToScenario();
    void SetTargetScenario(const std::shared_ptr<IHierarchyObject>& scenario);

private:
    reference_ptr<IHierarchyObject> m_targetScenario;
};

} // namespace Orvex
