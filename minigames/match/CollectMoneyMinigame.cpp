/*
 * Wires the pieces under one parent to handlers in this class and carries a piece through a drag
 * from start to end. SetUpGame connects the events by method name; a start handler then raises the
 * piece, stores its position and narrows the pointer input, and an end handler frees the input and
 * checks the closed areas. The grab handlers add their gesture work and pass on to the drag
 * handlers, so both ways of carrying share one path. The stored start position is a single value,
 * overwritten by the next start.
 */
#include "minigames/match/CollectMoneyMinigame.h"

#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Geometry.h"
#include "gui/widgets/Widget.h"
#include "minigames/framework/MinigameObject.h"
#include "platform/windows/GestureEventInfo.h"

namespace Orvex {

namespace CollectMoneyFile {
namespace {
const char* const kSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
// A grab that did not come from the primary pointer.
constexpr int32_t kOtherPointerSource = 8;
// Filled when the class is registered and handed out by FindExtraProperty, so an indexed name
// resolves to the same field as the whole list.
FieldRef s_closedAreasField;

// Null when the sender is absent or of another type, so the handlers check the result before they
// use it.
std::shared_ptr<CMinigameObject> Piece(const SEventCallInfo& info) {
    return std::dynamic_pointer_cast<CMinigameObject>(info.sender);
}
} // namespace
} // namespace CollectMoneyFile
namespace CMF = CollectMoneyFile;

ORVEX_REGISTER_CLASS(CCollectMoneyMinigame, 0) {
    using C = CCollectMoneyMinigame;
    b.Field("Junk pile parent", &C::m_junkPileParent);
    b.Field("Grab Closed Area", &C::m_closedAreas).Ref(CMF::s_closedAreasField);
    b.Field("GrabSound", &C::m_grabSound).Flags(FIELDFLAG_FILE_NAME).Filter(CMF::kSoundFilter);
    b.Field("DropSound", &C::m_dropSound).Flags(FIELDFLAG_FILE_NAME).Filter(CMF::kSoundFilter);
    // SetUpGame connects these methods by the same strings, so a name changed here must be changed
    // there too.
    b.Method("JunkClicked", &C::JunkClicked);
    b.Method("JunkDragStart", &C::JunkDragStart);
    b.Method("JunkDragEnd", &C::JunkDragEnd);
    b.Method("JunkGrabStart", &C::JunkGrabStart);
    b.Method("JunkGrabEnd", &C::JunkGrabEnd);
}

CCollectMoneyMinigame::CCollectMoneyMinigame() = default;
CCollectMoneyMinigame::~CCollectMoneyMinigame() = default;

void CCollectMoneyMinigame::SetUpGame() {
    std::vector<std::shared_ptr<CMinigameObject>> pieces;
    CollectObjects(m_junkPileParent.lock(), pieces, nullptr, std::string());
    SetObjectsHover(pieces, true);
    std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    for (const std::shared_ptr<CMinigameObject>& piece : pieces) {
        piece->SetHideCursorOnGrab(true);
        // A tagged piece stays where it is but still gets the events below, so a click can raise
        // it.
        const bool movable = piece->GetTag().empty();
        piece->SetAllowDrag(movable);
        piece->SetAllowGrab(movable);
        piece->ConnectTriggerOnce("OnClick", self, "JunkClicked");
        piece->ConnectTriggerOnce("OnGrabStart", self, "JunkGrabStart");
        piece->ConnectTriggerOnce("OnGrabEnd", self, "JunkGrabEnd");
        // A cancel runs the same handler as a normal end; otherwise the input blocks set at the
        // start would stay in force.
        piece->ConnectTriggerOnce("OnGrabCancel", self, "JunkGrabEnd");
        piece->ConnectTriggerOnce("OnDragStart", self, "JunkDragStart");
        piece->ConnectTriggerOnce("OnDragEnd", self, "JunkDragEnd");
        piece->ConnectTriggerOnce("OnDragCancel", self, "JunkDragEnd");
    }
}

void CCollectMoneyMinigame::BringToFront(const std::shared_ptr<CMinigameObject>& piece) {
    std::shared_ptr<IHierarchyObject> parent = piece ? piece->GetParent() : nullptr;
    if (!parent)
        return;
    // The last child is the one in front. With 4 children and the piece at index 1, two successful
    // steps take it to index 3, where 3 + 1 < 4 fails. A refused MoveDown must leave the loop, as
    // the index would no longer advance.
    while (parent->GetChildIndex(piece) + 1 < parent->GetChildCount()) {
        if (!piece->MoveDown())
            break;
    }
}

void CCollectMoneyMinigame::JunkClicked(const SEventCallInfo& info) { BringToFront(CMF::Piece(info)); }

void CCollectMoneyMinigame::JunkDragStart(const SEventCallInfo& info) {
    std::shared_ptr<CMinigameObject> piece = CMF::Piece(info);
    if (!piece)
        return;
    BringToFront(piece);
    // Taken before the piece is carried off, since JunkDragEnd puts it back here.
    m_dragStart = piece->GetWorldPosition();
    // While the piece is carried nothing outside the game takes a click.
    ClearInputLayer();
    // Two classes are blocked as a whole, then the piece and the mini-game are let through as
    // single objects.
    BlockInputClass("CWidget");
    BlockInputClass("CGameObject");
    AdmitInputObject(piece);
    AdmitInputObject(GetSelfObject());
    PlaySoundByName(m_grabSound);
}

void CCollectMoneyMinigame::JunkGrabStart(const SEventCallInfo& info, SGrabGestureEventInfo* record) {
    std::shared_ptr<CMinigameObject> piece = CMF::Piece(info);
    // A null record costs only the highlight; the drag below starts in either case.
    if (piece && record && record->source == CMF::kOtherPointerSource)
        piece->SetHighlight(true);
    JunkDragStart(info);
}

void CCollectMoneyMinigame::JunkDragEnd(const SEventCallInfo& info) {
    std::shared_ptr<CMinigameObject> piece = CMF::Piece(info);
    if (!piece)
        return;
    ClearInputLayer();
    // Every end puts the highlight out, closed areas or not.
    piece->SetHighlight(false);
    // Only the drop position counts, not the path taken. The first area that contains it settles
    // the matter, so overlapping areas send the piece back once.
    for (const reference_ptr<CWidget>& area : m_closedAreas) {
        if (IsInsideArea(piece, area.lock())) {
            piece->SetWorldPosition(m_dragStart);
            break;
        }
    }
    PlaySoundByName(m_dropSound);
}

void CCollectMoneyMinigame::JunkGrabEnd(const SEventCallInfo& info, SGrabGestureEventInfo* record) {
    std::shared_ptr<CMinigameObject> piece = CMF::Piece(info);
    // The piece must be placed before JunkDragEnd runs, because the area test there reads its
    // world position. A pointer at (300, 200) with an offset of (-10, 5) puts it at (290, 205).
    if (piece && record)
        piece->SetWorldPosition(vec2{record->position.x + record->offset.x, record->position.y + record->offset.y});
    JunkDragEnd(info);
}

bool CCollectMoneyMinigame::IsInsideArea(const std::shared_ptr<CHierarchyObject2D>& piece,
                                         const std::shared_ptr<CWidget>& area) {
    if (!piece || !area)
        return false;
    // In the area's own space its rectangle starts at (0, 0), so width and height are enough for
    // the test. For an area of 200 by 100, local (120, 40) is inside and (-1, 40) is outside.
    const vec2 local = area->WorldToLocal(piece->GetWorldPosition(), true);
    return RectContainsPoint(SFloatRect{0.0f, 0.0f, area->GetWidth(), area->GetHeight()}, local);
}

std::shared_ptr<CClassField> CCollectMoneyMinigame::FindExtraProperty(const std::string& name, const std::string& group,
                                                                      bool& flag) {
    const std::string prefix = kIndexedAreaPrefix;
    // The prefix ends in a space, so "Grab Closed Area 3" matches while the plain list name is too
    // short and goes to the base. The text after the prefix is not read, so the index has no
    // effect here.
    if (group.empty() && name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
        flag = false;
        return CMF::s_closedAreasField.lock();
    }
    return CBaseMinigame::FindExtraProperty(name, group, flag);
}

} // namespace Orvex
