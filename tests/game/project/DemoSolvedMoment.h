// A game's end as the demo shows it: its banner ("Scene.Solved", "Solved!"
// or the round's words) shown over the scene for a readable time before
// the way back starts to fade the scene out, and standing clear of the
// board, which it would darken; an achievement presented meanwhile hides
// neither the banner nor the game's name and help line. Shared by the
// walks that play a mini-game or a hidden-object round to its end.
#pragma once

#include "game/hiddenobject/HOInventory.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/project/Project.h"
#include "game/project/ProjectAchievements.h"
#include "gui/widgets/Widget.h"
#include "scene/hierarchy/Hierarchy.h"
#include "services/AchievementContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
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
// many of them showed the banner fully (its alpha at least 0.8). The look
// runs after each frame.
inline int FramesShownBeforeTheWayBack(CProject& project, CWidget& banner, const std::string& scene,
                                       const std::function<void()>& look = {}) {
    int shown = 0;
    for (int frame = 0; frame < 900 && project.GetCurrentEntry() && project.GetCurrentEntry()->GetName() == scene &&
                        !project.IsSwitchInProgress();
         ++frame) {
        project.Update(1.0 / 60);
        shown += Shown(banner) >= 0.8f ? 1 : 0;
        if (look)
            look();
    }
    return shown;
}

// The same for a hidden-object round: frames (at most ten seconds) until
// the round's inventory has finished it, then the banner's frames as above.
// -1 when the round did not finish.
inline int FramesShownAfterTheRoundEnds(CProject& project, CHOInventory& inventory, CWidget& banner,
                                        const std::string& scene, const std::function<void()>& look = {}) {
    for (int frame = 0; frame < 600 && inventory.GetCurrentRound(); ++frame) {
        project.Update(1.0 / 60);
        if (look)
            look();
    }
    if (inventory.GetCurrentRound())
        return -1;
    return FramesShownBeforeTheWayBack(project, banner, scene, look);
}

// The screen rectangle a widget covers, wherever its pivot lies.
struct SBox {
    float left, top, right, bottom;
};

inline SBox BoxOf(CWidget& widget) {
    const vec2 corner = widget.GetWorldPosition();
    const vec2 pivot = widget.GetPivot();
    const float left = corner.x - pivot.x, top = corner.y - pivot.y;
    return SBox{left, top, left + widget.GetWidth(), top + widget.GetHeight()};
}

inline bool Overlap(const SBox& a, const SBox& b) {
    const float across = std::min(a.right, b.right) - std::max(a.left, b.left);
    const float down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return across > 4.0f && down > 4.0f;
}

// The names of the shown widgets of the current hierarchy's scene ("Scene")
// that the box covers by more than a few pixels each way: what a banner
// there would darken. What spreads over the whole picture (the scene's
// backdrops, a game as large as the screen), its
// title ("Scene.Name"), the banner's own panel and its children, and what
// lies outside the scene (the HUD) are left aside.
inline std::vector<std::string> CoveredBy(CProject& project, const SBox& box,
                                          const std::shared_ptr<IHierarchyObject>& banner) {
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
        if (!widget || !widget->IsVisibleInHierarchy() || Shown(*widget) <= 0.0f ||
            widget->GetWidth() >= project.GetSetUpResolution().x)
            continue;
        if (widget == title || within(widget, banner) || !within(widget, scene))
            continue;
        if (Overlap(box, BoxOf(*widget)))
            covered.push_back(widget->GetName());
    }
    return covered;
}

// The end of the hidden-object round of the current scene ("Scene.Inventory"
// and its banner "Scene.Solved"): once the round has ended the banner shows
// for the readable moment before the way back, clear of what the scene
// still shows.
inline void ExpectTheRoundsEndShown(CProject& project, const std::string& scene) {
    std::shared_ptr<CHierarchy> current = project.GetCurrentHierarchy();
    ASSERT_NE(current, nullptr);
    auto inventory = SceneCast<CHOInventory>(current->FindObject("Scene.Inventory"));
    auto banner = SceneCast<CWidget>(current->FindObject("Scene.Solved"));
    ASSERT_TRUE(inventory && banner) << scene;
    const int shown = FramesShownAfterTheRoundEnds(project, *inventory, *banner, scene);
    EXPECT_GE(shown, kReadableFrames);
    EXPECT_LE(shown, kReadableFrames + kReadableSlackFrames);
    EXPECT_EQ(CoveredBy(project, BoxOf(*banner), banner), std::vector<std::string>{});
}

// The HUD's skip button as a mini-game's end takes it away (Look, frame by
// frame): where it stood at each frame while it showed. It leaves as it
// came, sliding to the right edge (360 pixels in 0.3 s, 18 frames), never
// in a jump.
struct SSkipWatch {
    static constexpr float kWidestStep = 40.0f;
    std::vector<float> at;

    void Look(CProject& project) {
        std::shared_ptr<IHierarchyObject> hud = project.GetHUDScene();
        auto buttons = hud ? SceneCast<CHierarchyObject2D>(hud->FindChild("MgButtons")) : nullptr;
        if (buttons && buttons->IsVisibleInHierarchy())
            at.push_back(buttons->GetPosition().x);
    }
    void ExpectASlideOut() const {
        float widest = 0.0f;
        for (size_t i = 1; i < at.size(); ++i)
            widest = std::max(widest, std::abs(at[i] - at[i - 1]));
        EXPECT_LE(widest, kWidestStep) << "the skip button jumps";
        EXPECT_GE(at.size(), 8u) << "the skip button slides out over a few frames";
    }
};

// The demo's achievement container, through the project's achievements.
inline std::shared_ptr<CAchievementContainer> Achievements(CProject& project) {
    std::shared_ptr<CProject_Achievements> part = project.GetAchievements();
    return part ? std::dynamic_pointer_cast<CAchievementContainer>(part->GetContainer()) : nullptr;
}

// The screen boxes of the achievement presentations on the screen: the
// panels of the slide-in's copies that play under the HUD's achievement
// layer, where they lie on the screen at all.
inline std::vector<SBox> PresentedAchievements(CProject& project) {
    std::vector<SBox> boxes;
    std::shared_ptr<IHierarchyObject> hud = project.GetHUDScene();
    std::shared_ptr<IHierarchyObject> layer = hud ? hud->FindChild("AchievementLayer") : nullptr;
    // The screen: the HUD's transition sheet covers it.
    auto sheet = hud ? SceneCast<CWidget>(hud->FindChild("Fade")) : nullptr;
    if (!sheet)
        return boxes;
    const SBox screen = BoxOf(*sheet);
    for (int i = 0; layer && i < layer->GetChildCount(); ++i) {
        std::shared_ptr<IHierarchyObject> copy = layer->GetChild(i);
        for (int j = 0; copy && j < copy->GetChildCount(); ++j) {
            auto panel = SceneCast<CWidget>(copy->GetChild(j));
            if (!panel || !panel->IsVisibleInHierarchy())
                continue;
            const SBox box = BoxOf(*panel);
            if (Overlap(box, screen))
                boxes.push_back(box);
        }
    }
    return boxes;
}

// What the achievement presentations hide of a game while they show, frame
// by frame (Look): the game's name ("Scene.Name"), the HUD's help line
// while it shows, and the banner once it shows; the frames that showed a
// presentation, so that a walk can tell that one came.
struct SPresentationWatch {
    int framesPresented = 0;
    std::vector<std::string> hidden;

    void Look(CProject& project) {
        const std::vector<SBox> panels = PresentedAchievements(project);
        if (panels.empty())
            return;
        ++framesPresented;
        std::shared_ptr<CHierarchy> current = project.GetCurrentHierarchy();
        std::shared_ptr<IHierarchyObject> hud = project.GetHUDScene();
        const std::pair<const char*, std::shared_ptr<CWidget>> bands[] = {
            {"name", current ? SceneCast<CWidget>(current->FindObject("Scene.Name")) : nullptr},
            {"help line", hud ? SceneCast<CWidget>(hud->FindChild("MgHelp")) : nullptr},
            {"banner", current ? SceneCast<CWidget>(current->FindObject("Scene.Solved")) : nullptr}};
        for (const auto& [name, band] : bands) {
            if (!band || !band->IsVisibleInHierarchy() || Shown(*band) <= 0.0f)
                continue;
            const SBox box = BoxOf(*band);
            const bool over =
                std::any_of(panels.begin(), panels.end(), [&](const SBox& panel) { return Overlap(panel, box); });
            if (over && std::find(hidden.begin(), hidden.end(), name) == hidden.end())
                hidden.push_back(name);
        }
    }
};

} // namespace DemoSolvedMoment
} // namespace Orvex
