// CCheckbox: a two-state widget drawn from up to five layered images: a
// background and a check mark, each in an enabled and a disabled version,
// and an overlay shown while the pointer hovers over the enabled box or a
// button or touch press is down on it. A left click or a completed touch
// press toggles it.
//
// Checking runs the "OnCheck" action list, then fires the trigger "OnCheck"
// and "OnCheckboxToggled" with true; unchecking does the same with
// "OnUncheck" and false. Inside a live radio group checking first unchecks
// the other member boxes, and a checked member is not unchecked by a click
// (only by Uncheck or SetChecked). SetChecked stores the state silently.
//
// The images are made from their names when the box is loaded (or created
// at run time); renaming one later only takes effect at once while the
// hierarchy is open in the editor.
#pragma once

#include "gui/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace Orvex {

class IGfxObject2D;
class IRadioGroup;

class CCheckbox : public CWidget {
    ORVEX_CLASS(CCheckbox, CWidget)
public:
    CCheckbox();
    ~CCheckbox() override;

    // --- check-box operations ----------------------------------------------------------------
    // Checked, with the group's exclusivity and the events; nothing when
    // already checked.
    void Check();
    // Unchecked, with the events; nothing when not checked. The group is
    // not consulted.
    void Uncheck();
    // Check when unchecked; Uncheck when checked, unless the box belongs to
    // a live radio group.
    void Toggle();
    // Stores the state and shows it; no events, no group.
    void SetChecked(bool checked);
    bool IsChecked() const { return m_checked; }
    // Set by the radio group that collects the box.
    void SetGroup(const std::weak_ptr<IRadioGroup>& group) { m_group = group; }
    std::shared_ptr<IRadioGroup> GetGroup() const { return m_group.lock(); }
    // Creates, retextures or releases the five images by their names.
    void LoadImages();
    // Shows each image by the visibility, the switch "Enabled", the state,
    // and the hover and press flags.
    void RefreshLook() override;

    // --- overrides ----------------------------------------------------------------------------
    // Releases the images, then the 2D object's detach.
    void DetachFromHierarchy() override;
    // Objects made at run time build their images here.
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void UpdateGfxVisibility() override;
    // A real touch's press: down shows the press, up toggles.
    void DoGestureStart(SGestureEvent& record) override;
    void DoGestureEnd(SGestureEvent& record) override;
    void DoGestureCancel(SGestureEvent& record) override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    // Any button shows the press.
    void OnMouseButtonDown(int32_t button, const vec2& position) override;
    void OnMouseButtonUp(int32_t button, const vec2& position) override;
    // The widget's click, then (left click) Toggle.
    void OnMouseClick(int32_t kind, const vec2& position) override;
    // The press gesture only: a check box takes no touch taps.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    // --- plain operations ---------------------------------------------------------------------
    bool IsPointerOver() const { return m_pointerOver; }
    bool IsPressed() const { return m_pressed; }
    // The drawables; empty while their name is empty.
    const std::shared_ptr<IGfxObject2D>& GetDisabledBackground() const { return m_disabledBackground; }
    const std::shared_ptr<IGfxObject2D>& GetEnabledBackground() const { return m_enabledBackground; }
    const std::shared_ptr<IGfxObject2D>& GetOverlay() const { return m_overlay; }
    const std::shared_ptr<IGfxObject2D>& GetDisabledMark() const { return m_disabledMark; }
    const std::shared_ptr<IGfxObject2D>& GetEnabledMark() const { return m_enabledMark; }

private:
    // Creates, retextures or releases one image by its name.
    void LoadImage(const std::string& name, std::shared_ptr<IGfxObject2D>& image);

    bool m_checked = false;
    bool m_pointerOver = false;
    bool m_pressed = false;
    std::string m_disabledBackgroundName;
    std::shared_ptr<IGfxObject2D> m_disabledBackground;
    std::string m_enabledBackgroundName;
    std::shared_ptr<IGfxObject2D> m_enabledBackground;
    std::string m_disabledMarkName;
    std::shared_ptr<IGfxObject2D> m_disabledMark;
    std::string m_enabledMarkName;
    std::shared_ptr<IGfxObject2D> m_enabledMark;
    std::string m_overlayName;
    std::shared_ptr<IGfxObject2D> m_overlay;
    int32_t m_blendMode = 1;
    std::weak_ptr<IRadioGroup> m_group;
};

} // namespace Orvex
