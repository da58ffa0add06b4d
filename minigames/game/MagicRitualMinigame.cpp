/*
 * Runs a swapping puzzle in which clicks on pieces drive a small state machine on the board. A
 * click passes from the piece to OnPieceClicked, the second one starts two flights, and the
 * landing of the second piece calls OnSwapEnd by trigger name. A refusal hands control to the
 * clashing piece, whose scenario or pulse ends in SwapBack. Both m_first and m_second being set
 * marks a swap under way and shuts clicks out. SetUpGame must run before clicks count, as it gives
 * the pieces their board, and StartGame fills the sequence that swaps are judged against.
 */
#include "minigames/game/MagicRitualMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Object2DFlight.h"
#include "scene/scenarios/Scenario.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Orvex {

namespace MagicRitualFile {
namespace {

const char* const kOnFlightFinished = "OnFlightFinished";
const char* const kOnSwapEnd = "OnSwapEnd";
const char* const kPlayAnimEnd = "PlayAnimEnd";
const color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

using Piece = std::shared_ptr<CMagicRitualMGElement>;

// The entry's piece; empty when it does not resolve.
Piece Resolve(const reference_ptr<CMagicRitualMGElement>& entry) { return entry.lock(); }

// The last entry of the list naming the piece; -1 when none does.
int LastIndexOf(const std::vector<reference_ptr<CMagicRitualMGElement>>& list, const Piece& piece) {
    // The scan runs to the end, so a piece listed twice gives its later index. A null piece gives
    // -1, even though unresolved entries are null as well.
    int found = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (piece && Resolve(list[i]) == piece)
            found = static_cast<int>(i);
    return found;
}

} // namespace
} // namespace MagicRitualFile

namespace MRF = MagicRitualFile;

ORVEX_REGISTER_CLASS(CMagicRitualMGElement, 0) {
    b.Field("Type", &CMagicRitualMGElement::m_type);
    b.Method(MRF::kPlayAnimEnd, &CMagicRitualMGElement::PlayAnimEnd);
}

ORVEX_REGISTER_CLASS(CMagicRitualMinigame, 0) {
    using C = CMagicRitualMinigame;
    // The space at the end is part of the registered name; without it the field would go by
    // another name.
    b.Field("Start Sequence ", &C::m_startSequence);
    b.Field("End Sequence Colors", &C::m_endSequenceColors);
    b.Field("Cannot Place Scenario", &C::m_cannotPlaceScenario);
    b.Field("Selection Color", &C::m_selectionColor);
    b.Field("Swap Flight Time", &C::m_swapFlightTime);
    b.Field("Swap Flight Amplitude", &C::m_swapFlightAmplitude);
    b.Field("Current sequence", &C::m_currentSequence).Flags(FIELDFLAG_MARKED);
    b.Method(MRF::kOnSwapEnd, &C::OnSwapEnd);
}

// --- pieces ------------------------------------------------------------------------------------

void CMagicRitualMGElement::Update(float timeStep) {
    CMinigameObject::Update(timeStep);
    if (!m_pulsing)
        return;
    m_pulseTime += timeStep;
    // Clamped so that the last step is computed at the end of the pulse, however long the frame
    // was. The green and blue share falls from 1 to 0.5 at 0.25 s, where the sine is 1, and is
    // back near 1 at 0.5 s.
    if (m_pulseTime > kPulseSeconds) {
        m_pulseTime = kPulseSeconds;
        m_pulsing = false;
    }
    const float g = 1.0f - 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * m_pulseTime);
    SetColor(color{1.0f, g, g, 1.0f});
    if (m_pulsing)
        return;
    // The sine of pi is not exactly zero in floats, so the final white is set outright.
    SetColor(MRF::kWhite);
    if (std::shared_ptr<CMagicRitualMinigame> board = GetBoard())
        board->SwapBack();
}

void CMagicRitualMGElement::OnMouseClick(int32_t kind, const vec2& position) {
    CMinigameObject::OnMouseClick(kind, position);
    if (std::shared_ptr<CMagicRitualMinigame> board = GetBoard())
        board->OnPieceClicked(SceneCast<CMagicRitualMGElement>(GetSelfObject()));
}

void CMagicRitualMGElement::PlayCannotPlace() {
    std::shared_ptr<CMagicRitualMinigame> board = GetBoard();
    std::shared_ptr<CScenario> pattern = board ? board->m_cannotPlaceScenario.lock() : nullptr;
    const std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    if (std::shared_ptr<CScenario> copy = pattern ? pattern->CloneFor(self, self) : nullptr) {
        // Connected before Play, so that an end reached at once still finds its listener.
        copy->ConnectTriggerOnce("OnEnd", self, MRF::kPlayAnimEnd);
        copy->Play();
        return;
    }
    // No scenario to copy: the red pulse, whose end flies the pair back.
    m_pulseTime = 0.0f;
    m_pulsing = true;
}

// Relies on the copy still being the last child. A last child that is no scenario is left alone,
// and the pair flies back either way.
void CMagicRitualMGElement::PlayAnimEnd() {
    const int count = GetChildCount();
    if (count > 0)
        if (std::shared_ptr<CScenario> copy = SceneCast<CScenario>(GetChild(count - 1)))
            if (auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy()))
                hierarchy->DeleteObject(copy);
    if (std::shared_ptr<CMagicRitualMinigame> board = GetBoard())
        board->SwapBack();
}

// --- the board ---------------------------------------------------------------------------------

std::shared_ptr<CMagicRitualMinigame> CMagicRitualMinigame::Self() {
    return SceneCast<CMagicRitualMinigame>(GetSelfObject());
}

void CMagicRitualMinigame::SetUpGame() {
    const std::shared_ptr<CMagicRitualMinigame> self = Self();
    // Pieces missing from the start sequence get no board here, so a click on them does not reach
    // OnPieceClicked.
    for (const auto& entry : m_startSequence)
        if (MRF::Piece piece = MRF::Resolve(entry))
            piece->SetBoard(self);
}

void CMagicRitualMinigame::StartGame() { m_currentSequence = m_startSequence; }

bool CMagicRitualMinigame::IsSwapBusy() const {
    // Both pointers stay set through the flight, the judgement and the clash. After that
    // m_returning carries the block until neither piece moves; a piece that no longer exists does
    // not hold it up.
    if (m_first && m_second)
        return true;
    return std::any_of(m_returning.begin(), m_returning.end(), [](const std::weak_ptr<CMagicRitualMGElement>& entry) {
        MRF::Piece piece = entry.lock();
        return piece && piece->IsMotionRunning();
    });
}

void CMagicRitualMinigame::OnPieceClicked(const std::shared_ptr<CMagicRitualMGElement>& piece) {
    if (!piece || !IsActive() || IsSwapBusy())
        return;
    // IsSwapBusy has just shown that none of these pieces still moves, so the list has done its
    // work.
    m_returning.clear();
    if (!m_first) {
        m_first = piece;
        piece->SetColor(m_selectionColor);
    } else if (piece == m_first) {
        piece->SetColor(MRF::kWhite);
        m_first.reset();
    } else {
        // Set before the flights start: from here IsSwapBusy blocks clicks, and OnSwapEnd needs
        // both pointers to judge the landing.
        m_second = piece;
        SwapPieces(m_first, m_second, true);
    }
}

void CMagicRitualMinigame::SwapPieces(const std::shared_ptr<CMagicRitualMGElement>& a,
                                      const std::shared_ptr<CMagicRitualMGElement>& b, bool notify) {
    if (!a || !b)
        return;
    a->SetColor(MRF::kWhite);
    b->SetColor(MRF::kWhite);
    // Both places are read before either flight starts, so b's goal cannot depend on where a has
    // already moved. The callers pass m_first and m_second by reference, so neither may be reset
    // before this function is done.
    const vec2 from = a->GetPosition();
    const vec2 to = b->GetPosition();
    a->StartFlight(from, to, m_swapFlightTime, false, CObject2DFlight::MODE_DURATION,
                   std::make_shared<CObject2DSinFlight>(m_swapFlightAmplitude, 1));
    b->StartFlight(to, from, m_swapFlightTime, false, CObject2DFlight::MODE_DURATION,
                   std::make_shared<CObject2DSinFlight>(m_swapFlightAmplitude, 1));
    // MoveChildDown is repeated until it returns false. The second piece is moved after the first,
    // so under a common parent it ends up behind it in the child order.
    for (const MRF::Piece& piece : {a, b})
        if (auto parent = SceneCast<CHierarchyObject>(piece->GetParent()))
            while (parent->MoveChildDown(piece)) {
            }
    // One connection per piece, however many swaps it lands in.
    if (notify)
        b->ConnectTriggerOnce(MRF::kOnFlightFinished, GetSelfObject(), MRF::kOnSwapEnd);
}

void CMagicRitualMinigame::OnSwapEnd() {
    if (!m_first || !m_second)
        return;
    // Own copies keep both pieces at hand after the members are reset further down.
    const MRF::Piece first = m_first;
    const MRF::Piece second = m_second;
    // The landing is judged once: later flights of the piece (the swap back
    // among them) are not listened to.
    second->DisconnectTrigger(MRF::kOnFlightFinished, GetSelfObject(), MRF::kOnSwapEnd);
    MRF::Piece clashing;
    // Judged while m_currentSequence still has the old order, so a refusal has nothing to undo
    // there.
    if (!CanPlace(first, second, clashing)) {
        // The pair stays held while the clash plays, which keeps clicks out until SwapBack lets it
        // go.
        if (clashing)
            clashing->PlayCannotPlace();
        else
            SwapBack();
        return;
    }
    // Both indices are found before either entry is written. With the order C B A, first A and
    // second C, writing C at 2 gives C B C; a search for C made only then would return 2 instead
    // of 0, and A would go back to its old place.
    const int firstAt = MRF::LastIndexOf(m_currentSequence, first);
    const int secondAt = MRF::LastIndexOf(m_currentSequence, second);
    if (firstAt >= 0)
        m_currentSequence[static_cast<size_t>(firstAt)] = second;
    if (secondAt >= 0)
        m_currentSequence[static_cast<size_t>(secondAt)] = first;
    m_first.reset();
    m_second.reset();
    if (IsSequenceSolved())
        Finish();
}

bool CMagicRitualMinigame::CanPlace(const std::shared_ptr<CMagicRitualMGElement>& first,
                                    const std::shared_ptr<CMagicRitualMGElement>& second,
                                    std::shared_ptr<CMagicRitualMGElement>& clashing) const {
    // Neighbours are gathered from the order before the swap, then each piece is tested against
    // the other's neighbours. For types 1 2 3 1, swapping the first and third pieces would give 3
    // 2 1 1: secondNext has type 1, as first has, so the fourth piece is returned as clashing.
    clashing.reset();
    MRF::Piece firstPrevious, firstNext, secondPrevious, secondNext;
    const size_t count = m_currentSequence.size();
    for (size_t i = 0; i < count; ++i) {
        const MRF::Piece piece = MRF::Resolve(m_currentSequence[i]);
        if (!piece)
            continue;
        const MRF::Piece previous = i > 0 ? MRF::Resolve(m_currentSequence[i - 1]) : nullptr;
        const MRF::Piece next = i + 1 < count ? MRF::Resolve(m_currentSequence[i + 1]) : nullptr;
        // For a piece listed twice the later entry overwrites the earlier one, which is the entry
        // LastIndexOf picks for the write.
        if (piece == first) {
            firstPrevious = previous;
            firstNext = next;
        }
        if (piece == second) {
            secondPrevious = previous;
            secondNext = next;
        }
    }
    // The new neighbour pairs the swap would make, in order.
    const struct {
        const MRF::Piece& neighbour;
        const MRF::Piece& other;   // the piece that would stand beside it
        const MRF::Piece& partner; // a neighbour that is the partner is no neighbour
    } checks[] = {{firstPrevious, second, second},
                  {firstNext, second, second},
                  {secondPrevious, first, first},
                  {secondNext, first, first}};
    for (const auto& check : checks) {
        // When the pair stands side by side, firstNext is second itself. Without the partner test
        // it would be compared with its own type, and swaps of adjacent pieces would be refused. A
        // missing neighbour, at an end or unresolved, cannot clash.
        if (check.neighbour && check.other && check.neighbour != check.partner &&
            check.neighbour->m_type == check.other->m_type) {
            clashing = check.neighbour;
            return false;
        }
    }
    return true;
}

bool CMagicRitualMinigame::IsSequenceSolved() const {
    // With three end colours and five pieces, the first three pieces decide.
    const size_t count = std::min(m_endSequenceColors.size(), m_currentSequence.size());
    for (size_t i = 0; i < count; ++i) {
        const MRF::Piece piece = MRF::Resolve(m_currentSequence[i]);
        if (!piece || piece->m_type != m_endSequenceColors[i])
            return false;
    }
    return true;
}

void CMagicRitualMinigame::SwapBack() {
    if (!m_first || !m_second)
        return;
    // Flown without notify, so this landing is not judged. The sequence was left as it was by the
    // refusal and needs no change.
    SwapPieces(m_first, m_second, false);
    // The block on clicks passes from the held pair to this list before the pair is let go.
    m_returning = {m_first, m_second};
    m_first.reset();
    m_second.reset();
}

} // namespace Orvex
