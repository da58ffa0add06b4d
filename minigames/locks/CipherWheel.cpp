/*
 * Helpers shared by the cipher wheels: index arithmetic on a ring of symbols, the solved
 * announcement, the cursor, and the images that show symbols. They keep no state of their own.
 * Indices and cell pointers belong to the caller, and some helpers change them through references.
 */
#include "minigames/locks/CipherWheel.h"

#include "core/engine/ILorq.h"
#include "core/rtti/Log.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "input/Cursor.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/hierarchy/IHierarchy.h"

#include <cstdlib>

namespace Orvex {
namespace CipherWheel {

void LoadIndices(CHierarchyObject& wheel, int32_t initial, int32_t count, int32_t& current, int32_t& target,
                 bool& loadedFromSave) {
    // Saved indices are wrapped too, because the symbol list may have become shorter since: a
    // saved 7 with 5 symbols becomes 2.
    if (!loadedFromSave) {
        current = Wrap(initial, count);
        target = current;
    } else {
        current = Wrap(current, count);
        target = Wrap(target, count);
    }
    // From the next load on, the position is kept. In the editor the flag is not set here, so a
    // wheel without saved state takes the initial position at each load.
    if (!IsInEditor(wheel))
        loadedFromSave = true;
}

int32_t Wrap(int64_t index, int32_t count) {
    if (count <= 0)
        return 0;
    int64_t wrapped = index % count;
    // The remainder takes the sign of the index: -1 with 5 symbols gives -1, then 4.
    if (wrapped < 0)
        wrapped += count;
    return static_cast<int32_t>(wrapped);
}

// Returns signed steps. From 1 to 7 of 8 symbols the way 6 exceeds 4 and becomes -2; exactly half,
// such as 4 of 8, keeps its direction. Both indices must already be wrapped, as only one turn is
// corrected.
int32_t ShorterWay(int32_t from, int32_t to, int32_t count) {
    int32_t way = to - from;
    if (count > 0 && std::abs(way) > count / 2)
        way = way > 0 ? way - count : way + count;
    return way;
}

int32_t KeepCount(int32_t count, int32_t max, const CHierarchyObject& wheel, const char* field) {
    if (count >= 1 && count <= max)
        return count;
    const int32_t kept = count < 1 ? 1 : max;
    LogWarning("Cipher wheel \"%s\": \"%s\" %d lies outside 1 to %d; %d is used", wheel.GetName().c_str(), field, count,
               max, kept);
    return kept;
}

// The trigger fires in either order; the order only decides whether the event list runs before or
// after it.
void AnnounceSolved(CHierarchyObject& wheel, Announce order) {
    if (order == Announce::ListThenTrigger)
        wheel.FireEventActions(kOnCorrect);
    wheel.FireTrigger(kOnSolved);
    if (order == Announce::TriggerThenList)
        wheel.FireEventActions(kOnCorrect);
}

void SetCursor(const std::string& name) {
    ILorq* root = GetEngineInterface();
    if (std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr)
        cursor->SetNamedCursor(kCursorLayer, name);
}

// False means type 0 and an untouched cursor, so the caller can choose another.
bool SetCursorOfType(int32_t type) {
    if (type == 0)
        return false;
    SetCursor(GetCursorTypeName(type));
    return true;
}

bool IsInEditor(const CHierarchyObject& wheel) {
    IHierarchy* hierarchy = wheel.GetHierarchyInPlace();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// The look is applied only when the image is created. An existing cell just changes its texture,
// so later changes of size or place go through SizeCell and PlaceCell.
void ShowInCell(CHierarchyObject2D& owner, std::shared_ptr<IGfxObject2D>& cell, const std::string& texture,
                const SCellLook& look) {
    if (texture.empty()) {
        RemoveCell(owner, cell);
        return;
    }
    if (cell) {
        if (IGfxImage2D* image = DrawableViewOf(cell.get(), &IGfxObject2D::AsImage2D))
            image->SetImage(texture);
        return;
    }
    cell = owner.CreateGfxImage();
    // The pointer stays null, so the next call tries to create the image again.
    if (!cell)
        return;
    IGfxImage2D* image = DrawableViewOf(cell.get(), &IGfxObject2D::AsImage2D);
    if (image)
        image->SetImage(texture);
    cell->SetBlendMode(look.blendMode);
    cell->SetColor(look.tint);
    if (image)
        image->SetSize(look.size.x, look.size.y);
    cell->SetOrder(look.drawOrder);
    cell->SetVisible(look.visible);
    PlaceCell(cell, look.at);
}

void RemoveCell(CHierarchyObject2D& owner, std::shared_ptr<IGfxObject2D>& cell) {
    if (!cell)
        return;
    // The owner needs the pointer to find the item, so it is released only afterwards.
    owner.RemoveGfxItem(cell);
    cell.reset();
}

void SizeCell(const std::shared_ptr<IGfxObject2D>& cell, const vec2& size) {
    if (IGfxImage2D* image = DrawableViewOf(cell.get(), &IGfxObject2D::AsImage2D))
        image->SetSize(size.x, size.y);
}

void PlaceCell(const std::shared_ptr<IGfxObject2D>& cell, const vec2& at) {
    if (cell)
        cell->SetTransform(&Matrix4::Translation(at.x, at.y, 0.0f));
}

std::string CellTexture(const std::shared_ptr<IGfxObject2D>& cell) {
    IGfxImage2D* image = DrawableViewOf(cell.get(), &IGfxObject2D::AsImage2D);
    return image ? image->GetImageName() : std::string();
}

} // namespace CipherWheel
} // namespace Orvex
