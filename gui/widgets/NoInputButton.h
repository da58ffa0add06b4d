// CNoInputButton: a widget that the input path never picks ("No Input" is
// set at its first active update, whatever the data said; its children
// still take input) and that finds hovering by itself: each update it tests
// the pointer against its own area and raises the pointer enter, leave and
// move-over operations. Objects derived from it react to hovering without
// blocking clicks on what lies below. Nothing of it is saved.
#pragma once

#include "gui/widgets/Widget.h"

namespace Orvex {

class CNoInputButton : public CWidget {
    ORVEX_CLASS(CNoInputButton, CWidget)
public:
    CNoInputButton();
    ~CNoInputButton() override;

    // Visible with its ancestors and enabled, and so is every widget
    // ancestor up to the first ancestor that is no widget. Dialogs and the
    // pick play no part.
    virtual bool IsHoverActive() const;

    // The widget's update, then the hover step.
    void Update(float timeStep) override;

    bool IsHovered() const { return m_hovered; }

private:
    void UpdateHover();

    bool m_hovered = false;
};

} // namespace Orvex
