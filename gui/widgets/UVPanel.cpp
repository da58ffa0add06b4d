/*
 * Passes edits of the texture rectangle and the tiling switch on to the panel's image while it
 * exists. The values live in this class's fields, and the two getters overridden in the header
 * hand them to code that works with the base panel.
 */
#include "gui/widgets/UVPanel.h"

#include "core/rtti/ClassRegistration.h"
#include "graphics/IGfxImage2D.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CUVPanel, 0) {
    using C = CUVPanel;
    // OnPropertyChanged compares against these exact names, so a renamed field must be renamed
    // there too.
    b.Field("Coords (Top)", &C::m_top)
        .Precision(4)
        .Step(0.05f)
        .Desc("The coordinates of the texture on the top of the frame.");
    b.Field("Coords (Bottom)", &C::m_bottom)
        .Precision(4)
        .Step(0.05f)
        .Desc("The coordinates of the texture on the bottom of the frame.");
    b.Field("Coords (Left)", &C::m_left)
        .Precision(4)
        .Step(0.05f)
        .Desc("The coordinates of the texture on the left of the frame.");
    b.Field("Coords (Right)", &C::m_right)
        .Precision(4)
        .Step(0.05f)
        .Desc("The coordinates of the texture on the right of the frame.");
    b.Field("No Texture Clamp", &C::m_noTextureClamp)
        .Desc("When this flag is set, the texture will be tiled if the coordinates difference in a pair is greater "
              "than 1.");
}

void CUVPanel::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CPanel::OnPropertyChanged(property);
    const std::shared_ptr<IGfxImage2D>& image = GetImage();
    if (!property || !image)
        return;
    const std::string& name = property->GetName();
    // The image takes the rectangle as a whole, so a change of one edge sends all four. Left 0.25
    // with right 0.75 selects the middle half of the width.
    if (name == "Coords (Top)" || name == "Coords (Bottom)" || name == "Coords (Left)" || name == "Coords (Right)")
        image->SetTextureRect(m_left, m_top, m_right, m_bottom);
    else if (name == "No Texture Clamp")
        image->SetTiled(m_noTextureClamp);
}

} // namespace Orvex
