// Two containers of the game's own library that show parts of menus and
// screens shared by the game contents only in some of them, without
// scripts. The project reports the content being played as a type: 0 the
// main game, 1 the CE content, 2 the extras, 4 when none is current.
//
// CGameContentFilter, each time its hierarchy is entered, becomes visible
// when the type equals "Content Type" (hidden otherwise and without a
// project); "Invert function" turns that round. Only its own flag changes:
// its children are seen or not through it.
//
// CExtrasWidget, once, when it is loaded: visible and taking input only
// while the extras run, and so are its direct child widgets; deeper
// descendants and children that are no widgets keep their flags. Without a
// project it keeps what it was loaded with.
#pragma once

#include "gui/widgets/Widget.h"

#include <cstdint>

namespace Orvex {

class CGameContentFilter : public CWidget {
    ORVEX_CLASS(CGameContentFilter, CWidget)
public:
    void OnEnter() override;

    int32_t m_contentType = 0;
    bool m_invert = false;
};

class CExtrasWidget : public CWidget {
    ORVEX_CLASS(CExtrasWidget, CWidget)
public:
    static constexpr int32_t kExtrasContentType = 2;

    void OnLoaded() override;
};

} // namespace Orvex
