// CClipWindow: a panel that shows, inside its own rectangle only, the parts
// of up to two other panels ("Panel 1", "Panel 2") that lie under it: a
// viewport through which content slides in and out. For each panel it keeps
// a second image drawable of its own carrying that panel's texture, blend
// mode and colour, and every frame it crops the drawable to the overlap of
// the two rectangles and shows the matching part of the texture (for a
// texture that covers its panel's whole rectangle). The panels themselves
// are not changed; authors hide them or place them out of sight.
//
// A panel turned differently from the window is not cropped: its copy keeps
// what it last showed. A copy lives as long as the window; when its panel
// is gone it is hidden.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Orvex {

class IGfxObject2D;

class CClipWindow : public CPanel {
    ORVEX_CLASS(CClipWindow, CPanel)
public:
    static constexpr int kClipCount = 2;

    CClipWindow();
    ~CClipWindow() override;

    // Makes the copy when missing (one of the window's drawables); with a
    // panel, gives it the panel's blend mode, colour and texture, the
    // window's size, texture rectangle, "Visible" flag and draw order, and
    // frame 0. Without a panel the copy is hidden.
    virtual void BindPanelImage(std::shared_ptr<IGfxObject2D>& clipImage, const std::shared_ptr<CPanel>& panel);

    // --- overrides ---------------------------------------------------------------------
    // The panel's update, then both copies are cropped to the window.
    void Update(float timeStep) override;
    // The panel's load step, then both copies are bound.
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // The 2D object's push, then a copy is visible only while its panel
    // exists and the window is visible in its hierarchy.
    void UpdateGfxVisibility() override;
    // The 2D object's setter, then both copies take the window's size.
    void SetWidth(float width) override;
    void SetHeight(float height) override;

    // --- plain operations --------------------------------------------------------------------
    // The panel of index 0 ("Panel 1") or 1 ("Panel 2"); empty when it does
    // not resolve.
    std::shared_ptr<CPanel> GetPanel(int index) const;
    // The copy of index 0 or 1; empty before its panel was first bound.
    std::shared_ptr<IGfxObject2D> GetClipItem(int index) const;

private:
    // Crops one copy to the window for this frame.
    void ClipPanel(const std::shared_ptr<IGfxObject2D>& clipImage, const std::shared_ptr<CPanel>& panel);
    void ResizeClipImages();
    // Binds the copy of the index to its panel when the panel resolves.
    void BindResolved(int index);

    reference_ptr<CPanel> m_panel1;
    reference_ptr<CPanel> m_panel2;
    std::array<std::shared_ptr<IGfxObject2D>, kClipCount> m_clipImages;
};

} // namespace Orvex
