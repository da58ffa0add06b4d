// CCollectMoneyMinigame: a heap of junk pieces (the CMinigameObject
// children of "Junk pile parent") over what the player looks for. A click
// brings a piece to the front; an untagged piece can be dragged or grabbed
// aside, but one released inside a closed area ("Grab Closed Area", each the
// rectangle of a widget) springs back to where its drag began. While a piece
// is carried only the piece and the mini-game take pointer input. What is
// found and when the game finishes is authored on the pieces and items.
#pragma once

#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CWidget;
struct SGrabGestureEventInfo;

class CCollectMoneyMinigame : public CBaseMinigame {
    ORVEX_CLASS(CCollectMoneyMinigame, CBaseMinigame)
public:
    // The stored names of single closed areas: this text and an index.
    static constexpr const char* kIndexedAreaPrefix = "Grab Closed Area ";

    CCollectMoneyMinigame();
    ~CCollectMoneyMinigame() override;

    void JunkClicked(const SEventCallInfo& info);
    void JunkDragStart(const SEventCallInfo& info);
    void JunkDragEnd(const SEventCallInfo& info);
    void JunkGrabStart(const SEventCallInfo& info, SGrabGestureEventInfo* record);
    void JunkGrabEnd(const SEventCallInfo& info, SGrabGestureEventInfo* record);

    // Whether the piece's position lies in the area's rectangle, edges
    // included; false when either is missing.
    static bool IsInsideArea(const std::shared_ptr<CHierarchyObject2D>& piece, const std::shared_ptr<CWidget>& area);

    // The pieces wired: hover, drag and grab for untagged ones, the events.
    void SetUpGame() override;
    // A stored "Grab Closed Area <index>" (no group) adds one closed area.
    std::shared_ptr<CClassField> FindExtraProperty(const std::string& name, const std::string& group,
                                                   bool& flag) override;

    reference_ptr<IHierarchyObject> m_junkPileParent;
    std::vector<reference_ptr<CWidget>> m_closedAreas;
    std::string m_grabSound;
    std::string m_dropSound;

private:
    void BringToFront(const std::shared_ptr<CMinigameObject>& piece);
    vec2 m_dragStart;
};

} // namespace Orvex
