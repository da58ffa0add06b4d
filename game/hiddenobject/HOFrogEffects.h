// The frog pictures' effects (CHOFrogEffects): the list of a frog round is
// a row of pictures (CFrogElement) in the inventory's "Labels area", each
// made of the pieces (CFrogItem) that stand for its items. A found piece
// plays "Inv Item found scenario" on its image; the last piece of a picture
// completes it: the pieces fly into the picture (or fade out) and its
// "Completed image" plays "Frog element completed scenario" (or fades in).
// A find reports its end once: from its piece while the picture is
// incomplete, from the picture when it completed it.
#pragma once

#include "game/hiddenobject/HOEffects.h"

namespace Orvex {

class CFrogElement;

class CHOFrogEffects : public CHOEffects {
public:
    // The time a picture takes to complete after its last find.
    static constexpr float kCompleteSeconds = 1.5f;

    using CHOEffects::CHOEffects;

    bool UpdateItemList(const std::vector<std::weak_ptr<CHOItemBase>>& items,
                        const std::shared_ptr<CHOItemBase>& collected, const SHOLabelSettings& settings,
                        const std::string& callback) override;
    // Every listed piece's picture is hidden (its visible flag cleared,
    // without "OnHide").
    void OnRoundFinished(const std::vector<std::weak_ptr<CHOItemBase>>& items) override;

    // Places the pictures in one row, centred in the "Labels area" (they
    // move under it); nothing without a "Labels area".
    void LayoutFrogElements(const std::vector<std::shared_ptr<CFrogElement>>& elements);
    // Shows the picture complete, over 1.5 seconds or at once; the callback
    // method (not used when instant) is called at the end. True when that
    // call was arranged.
    bool CompleteFrogElement(const std::shared_ptr<CFrogElement>& element, bool instant, const std::string& callback);
    // The picture's "Completed image" hides.
    void ResetFrogElement(const std::shared_ptr<CFrogElement>& element);
    // Every piece of the picture found and collected (true without pieces).
    static bool IsComplete(const CFrogElement& element);
};

} // namespace Orvex
