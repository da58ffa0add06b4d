/*
 * Keeps a caller-owned list of images in step with the owner's drawables and arranges it as a
 * row-by-row grid. Resize sets the length, and LayOut then sizes and places whatever images the
 * list holds, so it has to run again after the list grows.
 */
#include "minigames/framework/ImageGrid.h"

#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "scene/hierarchy/HierarchyObject2D.h"

namespace Orvex {
namespace ImageGrid {

void Resize(CHierarchyObject2D& owner, Images& images, size_t count) {
    while (images.size() > count) {
        // The owner's drawable goes first, while the list still holds the pointer that identifies
        // it.
        if (images.back())
            owner.RemoveGfxItem(images.back());
        images.pop_back();
    }
    while (images.size() < count) {
        std::shared_ptr<IGfxObject2D> image = owner.CreateGfxImage();
        // A failed creation ends the growth, leaving the list shorter than count; LayOut copes by
        // stopping at the list's end.
        if (!image)
            return;
        images.push_back(std::move(image));
    }
}

void Clear(CHierarchyObject2D& owner, Images& images) { Resize(owner, images, 0); }

void SetVisible(const Images& images, bool visible) {
    for (const auto& image : images)
        if (image)
            image->SetVisible(visible);
}

void LayOut(const Images& images, const SLayout& layout) {
    // Floats keep the divisions below from truncating to 0; with zero rows or columns the loops
    // never reach them.
    const float rows = static_cast<float>(layout.rows);
    const float columns = static_cast<float>(layout.columns);
    for (uint32_t r = 0; r < layout.rows; ++r) {
        for (uint32_t c = 0; c < layout.columns; ++c) {
            const size_t index = static_cast<size_t>(r) * layout.columns + c;
            if (index >= images.size())
                return;
            const std::shared_ptr<IGfxObject2D>& image = images[index];
            if (!image)
                continue;
            if (IGfxImage2D* picture = DrawableViewOf(image.get(), &IGfxObject2D::AsImage2D)) {
                picture->SetSize(layout.cell.x, layout.cell.y);
                // In a grid of 2 rows and 4 columns, r = 1, c = 2 is image 6 and shows (0.5, 0.5,
                // 0.75, 1).
                if (layout.cutPicture)
                    picture->SetTextureRect(static_cast<float>(c) / columns, static_cast<float>(r) / rows,
                                            static_cast<float>(c + 1) / columns, static_cast<float>(r + 1) / rows);
                else
                    picture->SetTextureRect(0.0f, 0.0f, 1.0f, 1.0f);
            }
            const float x = layout.origin.x + static_cast<float>(c) * layout.cell.x;
            const float y = layout.origin.y + static_cast<float>(r) * layout.cell.y;
            image->SetTransform(&Matrix4::Translation(x, y, 0.0f));
        }
    }
}

} // namespace ImageGrid
} // namespace Orvex
