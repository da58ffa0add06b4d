/*
 * Ties two buttons and a logic condition to a match-three game played inside a hidden-object
 * round. Both buttons set their own visibility in Update and consult ActiveRound again on a click,
 * so a click goes by the inventory's state at that moment. The launch button looks the round up
 * afresh in each Update as well, while the shuffle button holds on to the round and its mini-game
 * once found. The condition runs the same group search as a click on a gem, without destroying
 * anything.
 */
#include "minigames/match/MatchManyButtons.h"

#include "core/rtti/ClassRegistration.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/hiddenobject/HOInventory.h"
#include "game/project/Project.h"
#include "game/project/ProjectParts.h"
#include "minigames/framework/IMinigame.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/match/MatchManyMinigame.h"
#include "minigames/match/MatchManyPieces.h"

#include <algorithm>
#include <vector>

namespace Orvex {

namespace {

// The current round of the active HO inventory; empty without an active
// inventory or when it plays no round.
std::shared_ptr<CHOInstance> ActiveRound(bool& inventoryActive) {
    std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActive();
    inventoryActive = inventory != nullptr;
    return inventory ? inventory->GetCurrentRound() : nullptr;
}

// The project's current entry is a hidden-object scene.
bool InHOScene(const CHierarchyObject& object) {
    std::shared_ptr<CProject> project = object.GetProject();
    const std::shared_ptr<CProject_Hierarchy>& entry = project ? project->GetCurrentEntry() : nullptr;
    return entry && entry->IsKindOf(CProject_HOGame::GetStaticTypeInfo().get());
}

// Calls SetVisible only when the wanted state differs from the reported one, so a button that asks
// in each Update makes no call while the two agree.
void ShowWhen(CWidget& widget, bool show) {
    if (show != widget.IsVisibleInHierarchy())
        widget.SetVisible(show);
}

} // namespace

ORVEX_REGISTER_CLASS(CMMLaunchButton, 0) {
    b.Event("Events", CMMLaunchButton::kActivated);
    b.Event("Events", CMMLaunchButton::kDeactivated);
}

ORVEX_REGISTER_CLASS(CMMShuffleButton, 0) {}

ORVEX_REGISTER_CONDITION(CMMIsTileInGroupCondition) {
    b.Field("Target tile", &CMMIsTileInGroupCondition::m_targetTile);
}

// --- the launch button -----------------------------------------------------------------------------

CMMLaunchButton::CMMLaunchButton() = default;

CMMLaunchButton::~CMMLaunchButton() = default;

void CMMLaunchButton::Update(float timeStep) {
    CButton::Update(timeStep);
    bool inventoryActive = false;
    std::shared_ptr<CHOInstance> round = ActiveRound(inventoryActive);
    if (round)
        ShowWhen(*this, round->IsMinigameLoaded() || round->IsHoMinigameRevealed());
    else if (IsVisibleFlagSet())
        // No active inventory, or one between rounds: nothing to launch.
        SetVisible(false);
}

void CMMLaunchButton::OnMouseClick(int32_t kind, const vec2& position) {
    CButton::OnMouseClick(kind, position);
    if (kind != CLICK_LEFT)
        return;
    bool inventoryActive = false;
    std::shared_ptr<CHOInstance> round = ActiveRound(inventoryActive);
    if (!round)
        return;
    const char* event = nullptr;
    // The HO mini-game goes first: a round that has one never reaches the loaded mini-game's
    // switch below.
    if (round->HasHoMinigame()) {
        if (round->IsHoMinigameRevealed()) {
            round->PauseHoMinigame();
            event = kDeactivated;
        } else {
            // Active but not revealed means it was started earlier and paused, so it goes on where
            // it stood; only an inactive one is started.
            if (round->IsHoMinigameActive())
                round->ResumeHoMinigame();
            else
                round->StartHoMinigame();
            event = kActivated;
        }
    } else {
        if (!round->IsMinigameLoaded())
            return;
        // Read before ShowMinigame changes it, because the event depends on the old state: a game
        // in front is hidden and reports kDeactivated.
        const bool front = round->IsMinigameActive();
        round->ShowMinigame(!front);
        event = front ? kDeactivated : kActivated;
    }
    FireEventActions(event);
}

// --- the shuffle button ----------------------------------------------------------------------------

CMMShuffleButton::CMMShuffleButton() = default;

CMMShuffleButton::~CMMShuffleButton() = default;

std::shared_ptr<CMatchManyMinigame> CMMShuffleButton::FindMinigame() const {
    return FindSingleInHierarchy<CMatchManyMinigame>(*this);
}

// Drops what an earlier visit left behind, so Update cannot show the button by the state of an old
// round's game.
void CMMShuffleButton::OnEnter() {
    CButton::OnEnter();
    m_inHOScene = InHOScene(*this);
    m_round.reset();
    m_minigame.reset();
    bool inventoryActive = false;
    if (m_inHOScene)
        m_round = ActiveRound(inventoryActive);
}

// Clearing the flag stops Update from showing the button again after it is hidden here.
void CMMShuffleButton::OnLeave() {
    CButton::OnLeave();
    m_inHOScene = false;
    if (IsVisibleFlagSet())
        SetVisible(false);
}

void CMMShuffleButton::Update(float timeStep) {
    CButton::Update(timeStep);
    if (!m_inHOScene)
        return;
    bool inventoryActive = false;
    // The inventory may have no round yet on entering, so the search goes on in each Update; once
    // found, the round and its game stay until the next OnEnter.
    if (!m_round)
        m_round = ActiveRound(inventoryActive);
    if (m_round && !m_minigame)
        m_minigame = m_round->GetMinigame();
    if (m_minigame)
        ShowWhen(*this, !m_minigame->IsInHoMode());
}

void CMMShuffleButton::OnMouseClick(int32_t kind, const vec2& position) {
    CButton::OnMouseClick(kind, position);
    if (kind != CLICK_LEFT && kind != CLICK_TOUCH)
        return;
    bool inventoryActive = false;
    // Without any active inventory the click still goes through, so a game outside a hidden-object
    // round can be shuffled too.
    if (!ActiveRound(inventoryActive) && inventoryActive)
        return; // between two rounds: there is no board to shuffle
    if (std::shared_ptr<CMatchManyMinigame> game = FindMinigame())
        game->PerformTransformation();
}

// --- the tile condition ----------------------------------------------------------------------------

CMMIsTileInGroupCondition::CMMIsTileInGroupCondition() = default;

CMMIsTileInGroupCondition::~CMMIsTileInGroupCondition() = default;

bool CMMIsTileInGroupCondition::Evaluate() {
    std::shared_ptr<CMMTile> tile = m_targetTile.lock();
    std::shared_ptr<CMMGem> gem = tile ? SceneCast<CMMGem>(tile->GetCurrentGem()) : nullptr;
    std::shared_ptr<CMatchManyMinigame> game = gem ? gem->GetMinigame() : nullptr;
    if (!game)
        return false;
    std::vector<std::shared_ptr<CMMObject>> group;
    game->CollectGroup(gem, group);
    // A group also lists obstacles and other special pieces, so its size is not enough: two gems
    // beside one obstacle make three entries but two gems, and the condition fails. The threshold
    // matches the one in CMatchManyMinigame::OnGemClicked and has to change with it.
    const auto gems = std::count_if(group.begin(), group.end(), [](const std::shared_ptr<CMMObject>& piece) {
        return piece->GetClassName() == "CMMGem";
    });
    return gems >= 3;
}

} // namespace Orvex
