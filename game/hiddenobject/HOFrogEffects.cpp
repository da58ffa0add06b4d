/*
 * Shows the items to find as a row of pictures whose pieces are marked off and which turn into a
 * completed image once all pieces are in. UpdateItemList clears running list effects, gathers the
 * distinct pictures, lays them out and then brings every piece and picture to its current state.
 * Only the piece just collected and its picture are animated with the callback; the rest jump to
 * their final look. The returned flag tells the caller whether a callback is on its way, so it
 * must be true only when one was really arranged.
 */
#include "game/hiddenobject/HOFrogEffects.h"

#include "game/hiddenobject/FrogElement.h"
#include "game/hiddenobject/FrogItem.h"
#include "game/hiddenobject/HOInventory.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/ScenarioKeys.h"
#include "scene/scenarios/Track.h"

#include <algorithm>

namespace Orvex {

namespace HOFrogEffectsFile {
namespace {

// The piece's image: the list entry of a frog item.
std::shared_ptr<CHierarchyObject2D> PieceImage(const CFrogItem& piece) {
    return SceneCast<CHierarchyObject2D>(piece.GetLinkedObject());
}

} // namespace
} // namespace HOFrogEffectsFile

bool CHOFrogEffects::IsComplete(const CFrogElement& element) {
    // A piece counts only when it is both found and in the inventory, so a picture is not complete
    // while its last piece has yet to arrive. A picture with no pieces counts as complete.
    for (const std::shared_ptr<CFrogItem>& piece : element.GetFrogItems())
        if (!piece->IsItemFound() || !piece->IsItemInInventory())
            return false;
    return true;
}

bool CHOFrogEffects::UpdateItemList(const std::vector<std::weak_ptr<CHOItemBase>>& items,
                                    const std::shared_ptr<CHOItemBase>& collected, const SHOLabelSettings&,
                                    const std::string& callback) {
    namespace F = HOFrogEffectsFile;
    std::shared_ptr<CHOInventory> inventory = GetOwner();
    if (!inventory)
        return false;
    // 1. A clean slate for the list's scenarios.
    ShowLabelBackground(false, nullptr);
    // Ends and deletes the previous list scenarios before new ones target the same images. Their
    // pending callbacks run inside this call.
    ClearTempObjects();
    // 2. The pictures of the listed pieces, in list order.
    std::vector<std::shared_ptr<CFrogItem>> pieces;
    std::vector<std::shared_ptr<CFrogElement>> elements;
    std::shared_ptr<CFrogElement> foundElement;
    for (const std::weak_ptr<CHOItemBase>& weak : items) {
        std::shared_ptr<CFrogItem> piece = SceneCast<CFrogItem>(weak.lock());
        if (!piece)
            continue;
        pieces.push_back(piece);
        std::shared_ptr<CFrogElement> element = piece->GetFrogElement();
        if (!element)
            continue;
        // Several pieces share one picture, so it is added once, at the place of its first listed
        // piece; that order becomes the order of the row.
        if (std::find(elements.begin(), elements.end(), element) == elements.end())
            elements.push_back(element);
        // Stays empty when nothing was collected, and then every complete picture below is handled
        // as instant.
        if (piece == collected)
            foundElement = element;
    }
    // 3. The row.
    LayoutFrogElements(elements);
    // 4. The pieces of incomplete pictures.
    bool arranged = false;
    for (const std::shared_ptr<CFrogItem>& piece : pieces) {
        std::shared_ptr<CFrogElement> element = piece->GetFrogElement();
        // Pieces of a complete picture are left to CompleteFrogElement, which moves or fades them
        // all together.
        if (element && IsComplete(*element))
            continue;
        std::shared_ptr<CHierarchyObject2D> image = F::PieceImage(*piece);
        if (piece->IsItemFound() && piece->IsItemInInventory()) {
            // Pieces found earlier run the same scenario but finish at once and without a
            // callback, so a redraw restores their look without replaying the find or reporting it
            // twice.
            const bool reporting = piece == collected;
            const bool played = PlayScenarioOn(inventory->m_invItemFoundScenario, image,
                                               reporting ? callback : std::string(), !reporting);
            arranged = arranged || (reporting && played && !callback.empty());
        }
        // Tested apart from the found state, so a piece can get both scenarios, this one last.
        if (!piece->IsItemActive())
            PlayScenarioOn(inventory->m_itemDeactivatedScenario, image, std::string(), true);
    }
    // 5. The pictures: complete ones show so, the others wait.
    for (const std::shared_ptr<CFrogElement>& element : elements) {
        if (IsComplete(*element)) {
            // Only the picture that the collected piece has just completed is animated.
            const bool instant = element != foundElement;
            const bool reports = CompleteFrogElement(element, instant, callback);
            arranged = arranged || (!instant && reports);
        } else {
            ResetFrogElement(element);
        }
    }
    return arranged;
}

void CHOFrogEffects::OnRoundFinished(const std::vector<std::weak_ptr<CHOItemBase>>& items) {
    for (const std::weak_ptr<CHOItemBase>& weak : items) {
        std::shared_ptr<CFrogItem> piece = SceneCast<CFrogItem>(weak.lock());
        // Reached through the pieces, so only pictures with a listed piece are hidden. A piece
        // enabled for a later round shows its picture again.
        if (std::shared_ptr<CFrogElement> element = piece ? piece->GetFrogElement() : nullptr)
            element->SetVisible(false);
    }
}

void CHOFrogEffects::LayoutFrogElements(const std::vector<std::shared_ptr<CFrogElement>>& elements) {
    std::shared_ptr<CHOInventory> inventory = GetOwner();
    std::shared_ptr<CHierarchyObject2D> area = inventory ? inventory->m_labelsArea.lock() : nullptr;
    std::shared_ptr<IHierarchy> hierarchy = area ? area->GetHierarchy() : nullptr;
    // An empty list must leave here, because the gap below is divided by the count.
    if (!hierarchy || elements.empty())
        return;
    const float count = static_cast<float>(elements.size());
    const float areaWidth = inventory->GetLabelsAreaWidth();
    const float areaHeight = inventory->GetLabelsAreaHeight();
    float total = 0.0f;
    for (const std::shared_ptr<CFrogElement>& element : elements)
        total += element->GetWidth();
    // Takes the larger of a minimum gap, a share of the average width, and an even split of the
    // free space. Widths 100, 200 and 100 in an area of 1000 with spacing 0.1 give max(13.3, 200)
    // = 200. The row is then 800 wide, and x starts at 100, 400 and 800. When the pictures do not
    // fit, the minimum gap holds, x starts below zero and the row overhangs both ends equally.
    const float gap = std::max(inventory->m_itemNameSpacing * total / count, (areaWidth - total) / count);
    float x = (areaWidth - (total + gap * (count - 1.0f))) * 0.5f;
    const float middle = areaHeight * 0.5f;
    const vec2 areaPivot = area->GetPivot();
    for (const std::shared_ptr<CFrogElement>& element : elements) {
        // The positions below are local to the area, so a picture must be its child before it is
        // placed.
        if (element->GetParent() != area)
            hierarchy->MoveObject(element, area, false);
        const vec2 pivot = element->GetPivot();
        // x is a left edge measured from the area's left edge, while positions relate pivot to
        // pivot. A left edge of 100, a picture pivot of 50 and an area pivot of 500 give -350.
        element->SetPosition(
            vec2{x + pivot.x - areaPivot.x, middle - element->GetHeight() * 0.5f + pivot.y - areaPivot.y});
        x += element->GetWidth() + gap;
    }
}

bool CHOFrogEffects::CompleteFrogElement(const std::shared_ptr<CFrogElement>& element, bool instant,
                                         const std::string& callback) {
    namespace F = HOFrogEffectsFile;
    std::shared_ptr<CHOInventory> inventory = GetOwner();
    if (!element || !inventory)
        return false;
    const float delay = instant ? 0.0f : kCompleteSeconds;
    std::shared_ptr<CPanel> completedImage = element->m_completedImage.lock();
    std::shared_ptr<CScenario> fly = inventory->m_frogItemFlyScenario.lock();
    const std::vector<std::shared_ptr<CFrogItem>> pieces = element->GetFrogItems();
    if (!fly) {
        // The pieces fade out of the picture.
        for (const std::shared_ptr<CFrogItem>& piece : pieces)
            FadeWidget(SceneCast<CWidget>(piece->GetLinkedObject()), false, delay, std::string());
    } else if (completedImage) {
        // The pieces fly into the picture.
        const vec2 target = completedImage->GetWorldPosition();
        std::shared_ptr<CHierarchyObject> temp = GetTempObjectsParent();
        std::shared_ptr<CHierarchy> hierarchy = std::dynamic_pointer_cast<CHierarchy>(inventory->GetHierarchy());
        for (const std::shared_ptr<CFrogItem>& piece : pieces) {
            std::shared_ptr<CHierarchyObject2D> image = F::PieceImage(*piece);
            if (!image || !temp || !hierarchy)
                continue;
            std::shared_ptr<CScenario> copy = SceneCast<CScenario>(hierarchy->CloneObject(fly, temp));
            if (!copy)
                continue;
            // The scenario animates the piece's image itself, not a copy of it, so the image stays
            // where the last key leaves it.
            for (unsigned t = 0; t < copy->GetTrackCount(); ++t)
                if (std::shared_ptr<CTrack> track = copy->GetTrack(t))
                    track->SetTargetByGuid(image->GetId());
            // The keys are in the coordinates of the image's parent, so its world position is
            // taken off the target. A target of (500, 300) under a parent at (400, 250) gives a
            // last key of (100, 50). Without a 2D parent the world position is used as it is.
            vec2 parentWorld{0.0f, 0.0f};
            if (auto parent = SceneCast<CHierarchyObject2D>(image->GetParent()))
                parentWorld = parent->GetWorldPosition();
            SetScenarioFirstKey(*copy, image->GetPosition());
            SetScenarioLastKey(*copy, vec2{target.x - parentWorld.x, target.y - parentWorld.y});
            copy->SetAutoDelete(true);
            copy->Play();
        }
    }
    // With nothing to reveal, no callback is connected, and false leaves the report to the caller.
    if (!completedImage)
        return false;
    const std::string reportTo = instant ? std::string() : callback;
    bool arranged = false;
    // The fade is the fallback when the completion scenario could not be played, for example when
    // none is set. It then carries the callback instead, so the end is reported by one of the two.
    if (PlayScenarioOn(inventory->m_frogCompletedScenario, completedImage, reportTo, instant))
        arranged = !reportTo.empty();
    else
        arranged = FadeWidget(completedImage, true, delay, reportTo);
    // Comes after the fade has begun, because FadeWidget starts from transparent only if the
    // widget is still hidden at that moment.
    completedImage->Show();
    return arranged;
}

void CHOFrogEffects::ResetFrogElement(const std::shared_ptr<CFrogElement>& element) {
    // Takes back the completed look that an earlier round may have left on the picture.
    if (std::shared_ptr<CPanel> completedImage = element ? element->m_completedImage.lock() : nullptr)
        completedImage->Hide();
}

} // namespace Orvex
