/*
 * Runs a jigsaw whose rules rest on a block's place in one list: SetUpGame fills m_blockList, and
 * an index below "Not fake blocks count" makes a block a needed one. Block triggers reach the
 * bound handlers, which pick up, turn or drop a block and lay it down once IsBlockInPlace accepts
 * it with the loose tolerance. The handlers never decide the win: Update asks CheckSolved with the
 * strict tolerance, so the player's moves and the flights started by Solve end the game by the
 * same path.
 */
#include "minigames/tiles/JigsawMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Random.h"
#include "game/project/Project.h"
#include "minigames/framework/MinigameObject.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

namespace JigsawFile {
namespace {

// These names are used both when the class is registered and when triggers are connected or events
// fired; the two uses must match for a call to arrive.
const char* const kBlockPressed = "BlockPressed";
const char* const kBlockClicked = "BlockClicked";
const char* const kOnBlockDragEnd = "OnBlockDragEnd";
const char* const kOnMGRotationEnded = "OnMGRotationEnded";
const char* const kOnBlockRotated = "OnBlockRotated";
const char* const kOnBlockLaidDownRight = "OnBlockLaidDownRight";
const char* const kOnBlockLaidDownWrong = "OnBlockLaidDownWrong";
// The screen without a project.
const vec2 kDefaultScreen{1280.0f, 768.0f};
const vec2 kNoTray{512.0f, 384.0f};
// Shift, in the mini-game's own space, that Solve gives a decoy lying on its spot.
const vec2 kDecoyAside{100.0f, 100.0f};
constexpr float kSolveSeconds = 1.0f;

float Distance(const vec2& a, const vec2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

} // namespace
} // namespace JigsawFile

namespace JGF = JigsawFile;

ORVEX_REGISTER_CLASS(CJigsawMinigame, 0) {
    using C = CJigsawMinigame;
    b.Field("Blocks", &C::m_blocks);
    b.Field("Final position tolerance", &C::m_tolerance);
    b.Field("Hold block scenario", &C::m_holdBlockScenario);
    b.Field("Blocks home parent", &C::m_blocksHomeParent);
    b.Field("Bottom border", &C::m_bottomBorder);
    b.Field("Closed area 1", &C::m_closedArea1);
    b.Field("Closed area 2", &C::m_closedArea2);
    b.Field("Closed area 3", &C::m_closedArea3);
    b.Field("Closed area 4", &C::m_closedArea4);
    b.Field("Not fake blocks count", &C::m_notFakeBlocksCount);
    b.Field("Correct Piece To Bottom", &C::m_correctPieceToBottom);
    // Later set-ups rebuild m_blockList from this list, so its order also decides which blocks are
    // decoys.
    b.Field("blocksVec", &C::m_blocksVec).Flags(FIELDFLAG_MARKED);
    b.Field("blockHomeVec", &C::m_blockHomeVec).Flags(FIELDFLAG_MARKED);
    for (const char* event : {JGF::kOnBlockRotated, JGF::kOnBlockLaidDownRight, JGF::kOnBlockLaidDownWrong})
        b.Event("Events", event);
    b.Method(JGF::kBlockPressed, &C::BlockPressed);
    b.Method(JGF::kBlockClicked, &C::BlockClicked);
    b.Method(JGF::kOnBlockDragEnd, &C::OnBlockDragEnd);
    b.Method("RotateBlockRight", &C::RotateBlockRight);
    b.Method("RotateBlockLeft", &C::RotateBlockLeft);
    b.Method(JGF::kOnMGRotationEnded, &C::OnMGRotationEnded);
}

CJigsawMinigame::CJigsawMinigame() = default;

CJigsawMinigame::~CJigsawMinigame() = default;

// --- set-up ------------------------------------------------------------------------------------------

void CJigsawMinigame::SetUpGame() {
    m_blockHomeVec.clear();
    FindObjectsOfClass<CWidget>(m_blockHomeVec, m_blocksHomeParent.lock());
    m_blockList.clear();
    // Later set-ups only rebuild the working list. Repeating the first one would record scattered
    // positions as solution spots.
    if (!IsFirstTimeInitialized()) {
        for (const auto& entry : m_blocksVec)
            if (Block block = entry.lock())
                m_blockList.push_back(block);
        return;
    }
    m_blocksVec.clear();
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    CollectObjects(m_blocks.lock(), m_blockList, nullptr, std::string());
    for (const Block& block : m_blockList) {
        m_blocksVec.emplace_back(block);
        block->SetAllowDrag(true);
        block->SetMoveWithDrag(true);
        block->ConnectTrigger("OnDragStart", self, JGF::kBlockPressed);
        block->ConnectTrigger("OnClick", self, JGF::kBlockClicked);
        block->ConnectTrigger("OnDragEnd", self, JGF::kOnBlockDragEnd);
        // A cancelled drag is handled as a drop, so the block is still kept on the screen and
        // tested against its spot.
        block->ConnectTrigger("OnDragCancel", self, JGF::kOnBlockDragEnd);
        // Must come before ScatterBlocks: the block still lies where it was authored, and
        // IsBlockInPlace measures against that spot.
        block->SetSavedPosition(block->GetPosition());
        block->ConnectTrigger("OnRotationEnd", self, JGF::kOnMGRotationEnded);
    }
    ScatterBlocks();
}

vec2 CJigsawMinigame::GetTrayPoint(size_t index) const {
    if (m_blockList.empty() || m_blockHomeVec.empty())
        return JGF::kNoTray;
    // Spaces the blocks evenly over all strips taken as one line; the half keeps the first and
    // last off the ends. With 10 blocks on 2 strips, index 7 gives 7.5 / 10 * 2 = 1.5: strip 1,
    // halfway along.
    const float t = (static_cast<float>(index) + 0.5f) / static_cast<float>(m_blockList.size()) *
                    static_cast<float>(m_blockHomeVec.size());
    // The bound keeps the index valid should rounding bring t up to the number of strips.
    const size_t strip = std::min(static_cast<size_t>(t), m_blockHomeVec.size() - 1);
    const float f = t - std::trunc(t);
    // The list is open to the editor's list operations, which insert empty
    // entries.
    if (!m_blockHomeVec[strip])
        return JGF::kNoTray;
    CWidget& widget = *m_blockHomeVec[strip];
    // The place runs along the strip's longer side; a square strip is treated as a wide one.
    const vec2 local =
        widget.GetWidth() < widget.GetHeight() ? vec2{0.0f, f * widget.GetHeight()} : vec2{f * widget.GetWidth(), 0.0f};
    return widget.LocalToWorld(local, true);
}

void CJigsawMinigame::ScatterBlocks() {
    for (size_t i = 0; i < m_blockList.size(); ++i) {
        const int32_t quarters = OrvexRand() % 4;
        m_blockList[i]->SetRotation(static_cast<float>(quarters) * kQuarterTurn);
        m_blockList[i]->SetWorldPosition(GetTrayPoint(i));
    }
}

void CJigsawMinigame::StartGame() {
    for (const Block& block : m_blockList)
        block->SetNoInput(false);
    SetObjectsHover(m_blockList, true);
}

void CJigsawMinigame::Finish() {
    if (!IsActive() || IsFinished())
        return;
    CBaseMinigame::Finish();
    SetObjectsHover(m_blockList, false);
}

void CJigsawMinigame::DetachFromHierarchy() {
    // The lists and m_held share ownership of scene objects, so they let go before the base
    // detaches.
    m_blockList.clear();
    m_blocksVec.clear();
    m_blockHomeVec.clear();
    m_held.reset();
    CBaseMinigame::DetachFromHierarchy();
}

// --- places ------------------------------------------------------------------------------------------

size_t CJigsawMinigame::IndexOf(const Block& block) const {
    return static_cast<size_t>(std::find(m_blockList.begin(), m_blockList.end(), block) - m_blockList.begin());
}

// A block outside the list counts as needed. With a count of 12, indexes 0 to 11 are needed and
// those from 12 on are decoys.
bool CJigsawMinigame::IsRequired(const Block& block) const {
    const size_t index = IndexOf(block);
    return index >= m_blockList.size() || static_cast<int64_t>(index) < m_notFakeBlocksCount;
}

bool CJigsawMinigame::IsBlockInPlace(const Block& block, bool strict, bool checkOthers) const {
    if (!block)
        return false;
    const float tolerance = strict ? 1.0f : m_tolerance;
    const vec2 target = block->ParentToWorld(block->GetSavedPosition(), false);
    if (checkOthers) {
        // Another block spoils the place only if it lies near this spot and is also in place on
        // its own, which matters for blocks with close or equal spots. It is judged with the
        // opposite strictness, and the inner call leaves out checkOthers, so the recursion is one
        // level deep.
        for (const Block& other : m_blockList) {
            if (other == block || JGF::Distance(other->GetWorldPosition(), target) >= tolerance)
                continue;
            if (IsBlockInPlace(other, !strict, false))
                return false;
        }
    }
    if (JGF::Distance(block->GetWorldPosition(), target) > tolerance)
        return false;
    float turn = std::fabs(block->GetRotation());
    // The limit lies below a full turn, so four quarter turns whose sum rounds slightly under
    // 6.2831855 still come down to about 0. Three quarter turns, about 4.712, are left as they are
    // and fail the test.
    while (turn >= kTurnLimit)
        turn -= kFullTurn;
    return turn <= kTurnTolerance;
}

// Settles a block on its spot. Solve passes no snap because it flies the block home itself. Decoys
// skip the lock but go through the other steps.
void CJigsawMinigame::LayDownBlock(const Block& block, bool snap) {
    if (!block)
        return;
    if (snap) {
        block->SetRotation(0.0f);
        block->SetPosition(block->GetSavedPosition());
    }
    if (IsRequired(block)) {
        // Dragging switched off is also the mark by which RestoreLaidDownOrder knows a laid block,
        // so it is set before that call.
        block->SetAllowDrag(false);
        block->SetNoInput(true);
        block->OnMouseLeave(nullptr, block->GetWorldPosition());
        block->SetAllowRotate(false);
    }
    for (int i = 0; i < block->GetChildCount(); ++i)
        if (std::shared_ptr<CWidget> child = SceneCast<CWidget>(block->GetChild(i)))
            child->SetVisible(false);
    if (m_correctPieceToBottom) {
        // MoveUp lowers the child index; the loop runs until it reports that no further step was
        // made.
        while (block->MoveUp()) {
        }
    } else {
        RestoreLaidDownOrder();
    }
}

// Moves laid blocks to the child index equal to their list index, undoing the reordering done by
// PickUp.
void CJigsawMinigame::RestoreLaidDownOrder() {
    for (size_t i = 0; i < m_blockList.size(); ++i) {
        const Block& block = m_blockList[i];
        if (block->GetAllowDrag())
            continue;
        std::shared_ptr<IHierarchyObject> parent = block->GetParent();
        if (!parent)
            continue;
        // A block at child index 5 with list index 2 takes three MoveUp steps. The guard caps the
        // steps at the number of children, so the loop ends even if a step leaves the index
        // unchanged.
        for (int guard = parent->GetChildCount(); guard > 0; --guard) {
            const int at = parent->GetChildIndex(block);
            if (at == static_cast<int>(i) || at < 0)
                break;
            if (!(at > static_cast<int>(i) ? block->MoveUp() : block->MoveDown()))
                break;
        }
    }
}

// Decoys are not looked at. A snapped block meets the strict 1 pixel at once, a flying one only
// near the end of its flight. With no needed block the answer is true.
bool CJigsawMinigame::CheckSolved() const {
    if (m_held)
        return false;
    for (size_t i = 0; i < m_blockList.size(); ++i)
        if (static_cast<int64_t>(i) < m_notFakeBlocksCount && !IsBlockInPlace(m_blockList[i], true, true))
            return false;
    return true;
}

// --- holding and turning -----------------------------------------------------------------------------

CJigsawMinigame::Block CJigsawMinigame::SenderBlock(const SEventCallInfo& info) const {
    return std::dynamic_pointer_cast<CMinigameObject>(info.sender);
}

void CJigsawMinigame::UpdateHoldScenario(bool holding) {
    std::shared_ptr<CScenario> scenario = m_holdBlockScenario.lock();
    if (!scenario)
        return;
    // The tracks are aimed at the held block by its id, so PickUp sets m_held before it calls
    // this. Other calls rewind the scenario and stop it.
    if (holding && m_held) {
        for (unsigned i = 0; i < scenario->GetTrackCount(); ++i)
            if (std::shared_ptr<CTrack> track = scenario->GetTrack(i))
                track->SetTargetByGuid(m_held->GetId());
        scenario->Play();
        return;
    }
    scenario->SetTime(0.0f);
    scenario->Stop();
}

// Ends the hold but leaves the block where it lies; with nothing held only the base's part runs.
void CJigsawMinigame::DropHoldObject() {
    CBaseMinigame::DropHoldObject();
    if (!m_held)
        return;
    UpdateHoldScenario(false);
    m_held.reset();
}

void CJigsawMinigame::PickUp(const Block& block) {
    // Taken before the early returns, so pressing the held block again also renews the point a
    // closed area sends it back to. It is kept in the mini-game's local space, as OnBlockDragEnd
    // expects.
    m_pressPosition = WorldToLocal(block->GetWorldPosition(), false);
    if (m_held) {
        if (m_held == block)
            return;
        m_held->SetAllowRotate(false);
        DropHoldObject();
    }
    if (IsBlockInPlace(block, true, true))
        return;
    block->SetAllowRotate(true);
    m_held = block;
    while (block->MoveDown()) {
    }
    UpdateHoldScenario(true);
}

void CJigsawMinigame::BlockPressed(const SEventCallInfo& info) {
    if (Block block = SenderBlock(info))
        PickUp(block);
}

void CJigsawMinigame::BlockClicked(const SEventCallInfo& info) {
    Block block = SenderBlock(info);
    if (!block)
        return;
    PickUp(block);
    // PickUp refuses a block that is strictly in place, and such a block must not be turned.
    if (block != m_held)
        return;
    // The sum is not wrapped here; IsBlockInPlace takes full turns off before it compares.
    block->SetRotation(block->GetRotation() + kQuarterTurn);
    FireEventActions(JGF::kOnBlockRotated);
    if (IsBlockInPlace(block, false, true)) {
        LayDownBlock(block, true);
        // The hold ends before the event fires, so the event's actions meet a game with no held
        // block.
        DropHoldObject();
        FireEventActions(JGF::kOnBlockLaidDownRight);
    }
}

void CJigsawMinigame::OnBlockDragEnd(const SEventCallInfo& info) {
    Block block = SenderBlock(info);
    if (!block)
        return;
    vec2 screen = JGF::kDefaultScreen;
    if (std::shared_ptr<CProject> project = GetProject()) {
        // A project not sized yet has no screen to keep the block on.
        const vec2 size = project->GetScreenSize();
        if (size.x > 0.0f && size.y > 0.0f)
            screen = size;
    }
    const vec2 world = block->GetWorldPosition();
    // On a screen 768 high with a border of 100, the largest y allowed is 768 - 768 * 100 / 1024 =
    // 693.
    const vec2 clamped{std::clamp(world.x, 0.0f, screen.x),
                       std::clamp(world.y, 0.0f, screen.y - screen.y * static_cast<float>(m_bottomBorder) / 1024.0f)};
    vec2 point = WorldToLocal(clamped, false);
    for (const reference_ptr<CWidget>* ref : {&m_closedArea1, &m_closedArea2, &m_closedArea3, &m_closedArea4}) {
        std::shared_ptr<CWidget> area = ref->lock();
        if (!area)
            continue;
        // Areas are tested with the unclamped drop point, edges included. The first hit replaces
        // the clamped point with the press position, which is in the same local space.
        const vec2 inside = area->WorldToLocal(world, true);
        if (inside.x >= 0.0f && inside.y >= 0.0f && inside.x <= area->GetWidth() && inside.y <= area->GetHeight()) {
            point = m_pressPosition;
            break;
        }
    }
    block->SetWorldPosition(LocalToWorld(point, false));
    if (IsBlockInPlace(block, false, true)) {
        LayDownBlock(block, true);
        DropHoldObject();
        FireEventActions(JGF::kOnBlockLaidDownRight);
    } else {
        // After a wrong drop the block stays held, so RotateBlockLeft, RotateBlockRight and the
        // gesture still act on it.
        FireEventActions(JGF::kOnBlockLaidDownWrong);
    }
}

void CJigsawMinigame::Turn(float change) {
    if (!m_held)
        return;
    m_held->SetRotation(m_held->GetRotation() + change);
    FireEventActions(JGF::kOnBlockRotated);
}

void CJigsawMinigame::RotateBlockRight() { Turn(kQuarterTurn); }

void CJigsawMinigame::RotateBlockLeft() { Turn(-kQuarterTurn); }

float CJigsawMinigame::SnapToQuarterTurn(float rotation) {
    const float half = kQuarterTurn / 2.0f;
    // Adding half a step away from zero before the cast rounds to the nearest step on both sides:
    // 2.0 gives 1.77, so k = 1, and -1.0 gives -1.14, so k = -1. The remainder by 4 drops full
    // turns: 6.2 gives k = 4 and a rotation of 0.
    const int32_t k =
        static_cast<int32_t>(rotation > 0.0f ? (rotation + half) / kQuarterTurn : (rotation - half) / kQuarterTurn);
    return static_cast<float>(k % 4) * kQuarterTurn;
}

void CJigsawMinigame::OnMGRotationEnded(const SEventCallInfo& info) {
    Block block = SenderBlock(info);
    if (!block || block != m_held)
        return;
    block->SetRotation(SnapToQuarterTurn(block->GetRotation()));
}

// --- running -----------------------------------------------------------------------------------------

void CJigsawMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    // Editing is left out because blocks authored on their spots would count as solved.
    if (IsActive() && !IsHierarchyEdited() && !IsFinished() && CheckSolved())
        Finish();
}

void CJigsawMinigame::Solve() {
    // CheckSolved stays false while a block is held, so the hold has to end first.
    DropHoldObject();
    for (size_t i = m_blockList.size(); i-- > 0;) {
        const Block& block = m_blockList[i];
        const bool inPlace = IsBlockInPlace(block, true, true);
        if (static_cast<int64_t>(i) < m_notFakeBlocksCount) {
            if (inPlace)
                continue;
            block->SetRotation(0.0f);
            // Locks the block without moving it; the flight below brings it home, and Update
            // finishes the game once the needed blocks are within a pixel.
            LayDownBlock(block, false);
            MoveObject(block, block->GetSavedPosition(), JGF::kSolveSeconds);
        } else if (inPlace) {
            // A decoy on its own spot is moved aside, since it could otherwise make IsBlockInPlace
            // refuse a needed block that belongs at the same place.
            const vec2 local = WorldToLocal(block->GetWorldPosition(), false);
            MoveObjectLocal(block,
                            LocalToWorld(vec2{local.x + JGF::kDecoyAside.x, local.y + JGF::kDecoyAside.y}, false),
                            JGF::kSolveSeconds);
        }
    }
}

} // namespace Orvex
