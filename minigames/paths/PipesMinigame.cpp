/*
 * Keeps a board of turnable pieces and tests it afresh when it loads, starts, is reset or has a
 * turn end. Data runs one way: a piece's rotation state decides its openings, Flood walks those
 * openings and sets marks, and both the colours and the verdict are read from the marks. A piece
 * ends its turn in Update or FinishAnimations and reports through OnPipeRotated, which runs
 * CheckSolution. The grid must be built and the two end pieces found before a test, as OnLoaded
 * and StartGame do. A solved board arms a delayed finish, counted down in Update or taken at once
 * by FinishAnimations.
 */
#include "minigames/paths/PipesMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Random.h"
#include "minigames/framework/PieceMoves.h"
#include "scene/hierarchy/IHierarchy.h"

#include <vector>

namespace Orvex {

namespace PipesMinigameFile {
namespace {

const char* const kAnimationFilter = "LORQ image (*.lorqimage)";
const color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// trunc((rand() mod 10000) / 10000 x 4): a state from 0 to 3.
int32_t RandomState() { return static_cast<int32_t>(static_cast<float>(OrvexRand() % 10000) / 10000.0f * 4.0f); }

} // namespace
} // namespace PipesMinigameFile

namespace PMGF = PipesMinigameFile;

ORVEX_REGISTER_CLASS(CPipesElement, 0) {
    using C = CPipesElement;
    b.Field("Flow up", &C::m_flowUp);
    b.Field("Flow down", &C::m_flowDown);
    b.Field("Flow left", &C::m_flowLeft);
    b.Field("Flow right", &C::m_flowRight);
    // Shown in place of the piece's own texture once the board is solved, if the piece is part of
    // the solution; left empty, the texture stays.
    b.Field("Flood animation (from up)", &C::m_floodAnimation)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PMGF::kAnimationFilter);
    b.Field("Origin", &C::m_origin);
    b.Field("Outflow", &C::m_outflow);
    b.Field("loaded_from_save", &C::m_loadedFromSave).Flags(FIELDFLAG_MARKED);
    b.Field("initial_rotation", &C::m_initialRotation).Flags(FIELDFLAG_MARKED);
    b.Field("rotation_state", &C::m_rotationState).Flags(FIELDFLAG_MARKED);
    b.Field("Part of solution", &C::m_partOfSolution);
    b.Field("Is fixed", &C::m_fixed).Desc("A fixed pipe never turns: not when loaded, clicked or reset.");
}

ORVEX_REGISTER_CLASS(CPipesMinigame, 0) {
    using C = CPipesMinigame;
    b.Field("Bad pipe color", &C::m_badColor);
    b.Field("Good pipes color", &C::m_goodColor);
    b.Field("Rotation time", &C::m_rotationTime).Desc("Time of pipe rotation animation");
    b.Field("Keep colors on finish", &C::m_keepColorsOnFinish);
    b.Event("Events", "OnSolved");
    b.Event("Events", "OnPipeChanged");
}

// --- the pieces ----------------------------------------------------------------------------------

CPipesElement::CPipesElement() = default;

CPipesElement::~CPipesElement() = default;

bool CPipesElement::IsOpen(EPieceSide side) const {
    // The four flags describe the piece in state 0 and are never rewritten by a turn; the state is
    // passed along so that the answer follows the rotation.
    return IsOpenToward(SPieceOpenings{m_flowUp, m_flowDown, m_flowLeft, m_flowRight}, m_rotationState, side);
}

void CPipesElement::StartRotation() {
    if (!m_fixed)
        m_turn.Start(*this, m_rotationState, m_initialRotation);
}

// Unlike StartRotation this does not test m_fixed; a fixed piece still has the state it was loaded
// with, as clicks and Scramble leave it alone.
void CPipesElement::TurnHome() { m_turn.StartTo(*this, m_rotationState, 0, m_initialRotation); }

void CPipesElement::Scramble() {
    if (m_fixed)
        return;
    // Each state takes a quarter of the draws: remainders 0 to 2499 give 0, and 7500 to 9999 give
    // 3. The old state may come up again, so a scramble can leave a piece as it was.
    m_rotationState = PMGF::RandomState();
    // The angle is counted from the authored rotation, so state 3 stands three quarter turns past
    // m_initialRotation.
    SetRotation(static_cast<float>(m_rotationState) * CQuarterTurn::kQuarter + m_initialRotation);
}

void CPipesElement::UpdateColor() {
    std::shared_ptr<CPipesMinigame> owner = GetMinigame();
    // The colours belong to the owner, so a piece without one is white even when filled.
    if (!m_filled || !owner)
        SetColor(PMGF::kWhite);
    else
        SetColor(m_leaking ? owner->m_badColor : owner->m_goodColor);
}

// During a turn the answer comes without writing to remaining; callers get a time just from the
// panel's branch.
bool CPipesElement::IsAnimating(float& remaining) {
    if (m_turn.IsTurning())
        return true;
    return CPanel::IsAnimating(remaining);
}

void CPipesElement::TurnEnded() {
    if (std::shared_ptr<CPipesMinigame> owner = GetMinigame())
        owner->OnPipeRotated();
}

void CPipesElement::FinishAnimations() {
    CPanel::FinishAnimations();
    if (m_turn.FinishNow(*this))
        TurnEnded();
}

void CPipesElement::Update(float timeStep) {
    CPanel::Update(timeStep);
    if (!m_turn.IsTurning())
        return;
    // A turn reads its owner's time every frame; without an owner it ends.
    std::shared_ptr<CPipesMinigame> owner = GetMinigame();
    if (m_turn.Advance(*this, timeStep, owner ? owner->m_rotationTime : 0.0f))
        TurnEnded();
}

void CPipesElement::OnLoaded() {
    CPanel::OnLoaded();
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if ((hierarchy && hierarchy->IsEditorHierarchy()) || m_loadedFromSave)
        return;
    // Must come before Scramble, which adds its quarter turns to this value. Recorded afterwards,
    // the scrambled angle would become the home position that TurnHome returns to.
    m_initialRotation = GetRotation();
    Scramble();
    // Set for fixed pieces too, so a later load keeps the saved rotation and state instead of
    // taking the current angle as the authored one.
    m_loadedFromSave = true;
}

void CPipesElement::OnMouseClick(int32_t kind, const vec2& position) {
    CPanel::OnMouseClick(kind, position);
    std::shared_ptr<CPipesMinigame> owner = GetMinigame();
    // Between the solving turn and the delayed finish the board takes no clicks, so a solved board
    // cannot be turned out of its solution.
    if (!owner || owner->IsFinishPending())
        return;
    if (PassesPieceClickGate(owner.get(), kind, SPieceClickTests{true, !m_turn.IsTurning()}))
        StartRotation();
}

// --- the mini-game -------------------------------------------------------------------------------

CPipesMinigame::CPipesMinigame() = default;

CPipesMinigame::~CPipesMinigame() = default;

// Goes row by row over the occupied cells. The visitor may change pieces but must not rebuild or
// clear m_grid, since the loops hold references into it.
template <class F>
void CPipesMinigame::ForEachPiece(F&& visit) const {
    for (const auto& row : m_grid)
        for (const std::shared_ptr<CPipesElement>& piece : row)
            if (piece)
                visit(*piece);
}

void CPipesMinigame::BuildGrid() { m_grid = BuildPositionGrid<CPipesElement>(*this); }

void CPipesMinigame::FindOriginAndOutflow() {
    for (const auto& row : m_grid)
        for (const std::shared_ptr<CPipesElement>& piece : row) {
            if (!piece)
                continue;
            // A piece with both marks counts as the origin alone, so it cannot serve as its own
            // outflow.
            if (piece->m_origin)
                m_origin = piece;
            else if (piece->m_outflow)
                m_outflow = piece;
        }
}

// Each piece taken off the stack is marked, found in the grid and tested for leaks; only a piece
// without a leak passes the flow on. The marks must be cleared beforehand, since a visited piece
// is skipped.
void CPipesMinigame::Flood(const std::shared_ptr<CPipesElement>& from) {
    // Depth first, in the order left, right, up, down; a stack of its own
    // keeps a large board off the call stack.
    std::vector<std::shared_ptr<CPipesElement>> pending{from};
    while (!pending.empty()) {
        std::shared_ptr<CPipesElement> piece = pending.back();
        pending.pop_back();
        // Visited pieces are dropped here, which ends the walk on closed loops and on pieces
        // pushed by two neighbours.
        if (!piece || piece->m_visited)
            continue;
        piece->m_filled = true;
        piece->m_visited = true;
        const vec2 found = FindObjectGroup(piece, m_grid);
        const int column = static_cast<int>(found.x);
        const int row = static_cast<int>(found.y);
        // A piece that is not in the grid keeps its marks but has no neighbours to pass the flow
        // to.
        if (column < 0 || row < 0)
            continue;
        const int rows = static_cast<int>(m_grid.size());
        // The width of this row also bounds the lookups in the rows above and below, so the grid
        // must be rectangular.
        const int columns = static_cast<int>(m_grid[static_cast<size_t>(row)].size());
        auto at = [&](int r, int c) -> std::shared_ptr<CPipesElement> {
            if (r < 0 || c < 0 || r >= rows || c >= columns)
                return nullptr;
            return m_grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
        };
        struct SWay {
            EPieceSide side;
            EPieceSide facing;
            int dr;
            int dc;
        };
        static const SWay kWays[] = {{kSideLeft, kSideRight, 0, -1},
                                     {kSideRight, kSideLeft, 0, 1},
                                     {kSideUp, kSideDown, -1, 0},
                                     {kSideDown, kSideUp, 1, 0}};
        bool leaking = false;
        for (const SWay& way : kWays) {
            if (!piece->IsOpen(way.side))
                continue;
            std::shared_ptr<CPipesElement> next = at(row + way.dr, column + way.dc);
            // An opening leaks when it meets the border, an empty cell or a closed side. In row 0,
            // for example, an open upper side asks for row -1, gets null and leaks.
            if (!next || !next->IsOpen(way.facing))
                leaking = true;
        }
        // The flow stops at a leaking piece, so what lies behind it stays unfilled unless another
        // path reaches it.
        if (leaking) {
            piece->m_leaking = true;
            continue;
        }
        // Pushed in reverse so that the left neighbour is taken first.
        for (auto way = std::rbegin(kWays); way != std::rend(kWays); ++way)
            if (piece->IsOpen(way->side))
                pending.push_back(at(row + way->dr, column + way->dc));
    }
}

bool CPipesMinigame::FloodReachesOutflow() {
    // Marks from the last test would make Flood skip the origin and spread nothing.
    ForEachPiece([](CPipesElement& piece) { piece.ClearMarks(); });
    if (std::shared_ptr<CPipesElement> origin = m_origin.lock())
        Flood(origin);
    bool solved = true;
    ForEachPiece([&](CPipesElement& piece) {
        if (piece.m_filled && piece.m_leaking)
            solved = false;
    });
    std::shared_ptr<CPipesElement> outflow = m_outflow.lock();
    // Reaching the outflow is not enough: one leak in a side branch fails the board. Without an
    // origin or an outflow the board is never solved.
    return solved && outflow && outflow->m_visited;
}

void CPipesMinigame::ScrambleWhileSolved() {
    // The round limit is tested first, so after the 32nd scramble no flood runs and the marks may
    // be out of date. Both callers therefore go on to CheckSolution.
    for (int round = 0; round < kScrambleRounds && FloodReachesOutflow(); ++round)
        ForEachPiece([](CPipesElement& piece) { piece.Scramble(); });
}

void CPipesMinigame::CheckSolution() {
    const bool solved = FloodReachesOutflow();
    ForEachPiece([](CPipesElement& piece) { piece.UpdateColor(); });
    // A finish already announced is not announced again: that would fire
    // "OnSolved" anew and start its delay over.
    if (!solved || m_finish.IsPending())
        return;
    ForEachPiece([&](CPipesElement& piece) {
        if (!m_keepColorsOnFinish) {
            // Cleared before the colour is set, because UpdateColor turns a piece white when its
            // filled mark is off.
            piece.ClearMarks();
            piece.UpdateColor();
        }
        if (piece.m_partOfSolution && !piece.m_floodAnimation.empty())
            piece.SetTexture(piece.m_floodAnimation);
    });
    FireEventActions("OnSolved");
    m_finish.Arm();
}

void CPipesMinigame::OnPipeRotated() {
    CheckSolution();
    FireEventActions("OnPipeChanged");
    // A skip whose solution turns have all ended on an unsolved board would
    // never end: it finishes as they come to rest.
    bool turning = false;
    // Solve sends several pieces home together, and each reports its own end; the skip has to wait
    // for the last of them.
    ForEachPiece([&](CPipesElement& piece) { turning = turning || piece.IsTurning(); });
    if (m_solving && !turning && !m_finish.IsPending()) {
        // Dropped before the framework's Solve is called, so a later report cannot finish the same
        // skip twice.
        m_solving = false;
        CBaseMinigame::Solve();
    }
}

bool CPipesMinigame::IsAnimating(float& remaining) {
    if (m_finish.IsPending())
        return true;
    return CBaseMinigame::IsAnimating(remaining);
}

void CPipesMinigame::FinishAnimations() {
    CBaseMinigame::FinishAnimations();
    if (m_finish.TakeNow())
        CBaseMinigame::Finish();
}

void CPipesMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    if (m_finish.Advance(timeStep, kFinishDelay))
        CBaseMinigame::Finish();
}

void CPipesMinigame::DetachFromHierarchy() {
    CBaseMinigame::DetachFromHierarchy();
    // The grid holds shared pointers and would keep the pieces alive after the detach; the origin
    // and outflow are weak and need no clearing.
    m_grid.clear();
}

void CPipesMinigame::OnLoaded() {
    CBaseMinigame::OnLoaded();
    BuildGrid();
    FindOriginAndOutflow();
    // On a first start the colours wait for StartGame, which may still scramble the board.
    if (!IsFirstTimeStarted())
        CheckSolution();
}

void CPipesMinigame::StartGame() {
    BuildGrid();
    FindOriginAndOutflow();
    // The pieces were scrambled one by one as they loaded; a board that
    // came out solved is scrambled again before the player first meets it.
    if (IsFirstTimeStarted())
        ScrambleWhileSolved();
    CheckSolution();
}

void CPipesMinigame::Solve() {
    m_solving = true;
    bool turning = false;
    ForEachPiece([&](CPipesElement& piece) {
        if (!piece.m_partOfSolution)
            return;
        piece.TurnHome();
        turning = true;
    });
    // With no solution piece no turn will end and report, so the report is made here and the skip
    // can still finish.
    if (!turning)
        OnPipeRotated();
}

void CPipesMinigame::Reset() {
    // Scramble sets the angles without a turn, so no piece reports to OnPipeRotated; the test and
    // one event for the whole board follow below.
    ForEachPiece([](CPipesElement& piece) { piece.Scramble(); });
    ScrambleWhileSolved();
    CheckSolution();
    FireEventActions("OnPipeChanged");
}

} // namespace Orvex
