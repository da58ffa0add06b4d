// A game's end as the demo shows it: its banner ("Scene.Solved", "Solved!"
// or the round's words) shown over the scene for a readable time before
// the way back starts to fade the scene out, and standing clear of the
// board, which it would darken. Shared by the walks that play a mini-game
// or a hidden-object round to its end.
#pragma once

#include "game/hiddenobject/HOInventory.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/project/Project.h"
#include "gui/widgets/Widget.h"
#include "scene/hierarchy/Hierarchy.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace DemoSolvedMoment {

// The time the banner stays fully shown, in frames of 1/60 s: two seconds,
// and at most half a second more.
constexpr int kReadableFrames = 120;
constexpr int kReadableSlackFrames = 30;

// The alpha of the widget's own colour: how far its fade has shown it.
inline float Shown(CWidget& widget) { return widget.IsVisibleFlagSet() ? widget.GetColor().a : 0.0f; }

// Frames of 1/60 s (at most fifteen seconds) until the current hierarchy is
// another than the one named or a switch has started to fade it out; how
// many of them showed the banner fully (its alpha at least 0.8).
inline int FramesShownBeforeTheWayBack(CProject& project, CWidget& banner, const std::string& scene)
{
    int shown = 0;
    for (int frame = 0; frame < 900 && project.GetCurrentEntry() && project.GetCurrentEntry()->GetName() == scene &&
                        !project.IsSwitchInProgress();
         ++frame) {
        project.Update(1.0 / 60);
        shown += Shown(banner) >= 0.8f ? 1 : 0;
    }
    return shown;
}

// The same for a hidden-object round: frames (at most ten seconds) until
// the round's inventory has finished it, then the banner's frames as above.
// -1 when the round did not finish.
inline int FramesShownAfterTheRoundEnds(CProject& project, CHOInventory& inventory, CWidget& banner,
                                        const std::string& scene)
{
    for (int frame = 0; frame < 600 && inventory.GetCurrentRound(); ++frame)
        project.Update(1.0 / 60);
    if (inventory.GetCurrentRound())
        return -1;
    return FramesShownBeforeTheWayBack(project, banner, scene);
}

// The screen rectangle a widget covers, wherever its pivot lies.
struct SBox {
    float left, top, right, bottom;
};

inline SBox BoxOf(CWidget& widget)
{
    const vec2 corner = widget.GetWorldPosition();
    const vec2 pivot = widget.GetPivot();
    const float left = corner.x - pivot.x, top = corner.y - pivot.y;
    return SBox{left, top, left + widget.GetWidth(), top + widget.GetHeight()};
}

// The names of the shown widgets of the current hierarchy's scene ("Scene")
// that the box covers by more than a few pixels each way: what a banner
// there would darken. What spreads over the whole picture (the scene's
// backdrops, a game as large as the screen), its
// title ("Scene.Name"), the banner's own panel and its children, and what
// lies outside the scene (the HUD) are left aside.
inline std::vector<std::string> CoveredBy(CProject& project, const SBox& box,
                                          const std::shared_ptr<IHierarchyObject>& banner)
{
    std::vector<std::string> covered;
    std::shared_ptr<CHierarchy> current = project.GetCurrentHierarchy();
    if (!current)
        return covered;
    const std::shared_ptr<IHierarchyObject> title = current->FindObject("Scene.Name");
    const std::shared_ptr<IHierarchyObject> scene = current->FindObject("Scene");
    const auto within = [](std::shared_ptr<IHierarchyObject> object, const std::shared_ptr<IHierarchyObject>& of) {
        for (; object; object = object->GetParent())
            if (object == of)
                return true;
        return false;
    };
    for (const auto& object : current->CollectObjectsOfType(CWidget::GetStaticTypeInfo())) {
        auto widget = SceneCast<CWidget>(object);
        if (!widget || !widget->IsVisibleInHierarchy() || Shown(*widget) <= 0.0f || widget->GetWidth() >= project.GetSetUpResolution().x)
            continue;
        if (widget == title || within(widget, banner) || !within(widget, scene))
            continue;
        const SBox other = BoxOf(*widget);
        const float across = std::min(box.right, other.right) - std::max(box.left, other.left);
        const float down = std::min(box.bottom, other.bottom) - std::max(box.top, other.top);
        if (across > 4.0f && down > 4.0f)
            covered.push_back(widget->GetName());
    }
    return covered;
}

} // namespace DemoSolvedMoment
} // namespace Orvex
