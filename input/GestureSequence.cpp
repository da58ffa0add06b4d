/*
 * Feeds each contact and each tick to the gesture recognisers of one sequence, then settles which
 * recognised gestures fire. Arbitrate runs after each feed: it asks CanFire for a verdict of fire,
 * wait or fail, and has CancelConflicting stop running gestures before a new one fires. The
 * recognisers' states are the shared data, so a gesture told to wait is left as it is and asked
 * again after the next feed.
 */
#include "input/GestureSequence.h"

#include "input/GestureRecognizer.h"
#include "input/WidgetsInputManager.h"

#include <algorithm>
#include <set>

namespace Orvex {
namespace GestureSequenceFile {
namespace {

bool Lists(GestureKindList kinds, int32_t kind) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }

} // namespace
} // namespace GestureSequenceFile

using namespace GestureSequenceFile;

// The manager must already be owned by a shared_ptr, or weak_from_this gives an empty pointer and
// the recognisers get no handler.
CGestureSequence::CGestureSequence(int32_t id, CWidgetsInputManager& manager)
    : m_id(id), m_manager(manager.weak_from_this()) {
    std::set<int32_t> kinds;
    manager.GetSequenceGestureKinds(id, kinds);
    const std::shared_ptr<CWidgetsInputManager> handler = m_manager.lock();
    for (int32_t kind : kinds) {
        if (std::shared_ptr<IGestureRecognizer> recognizer = CreateGestureRecognizer(kind, id, handler))
            m_recognizers.push_back(std::move(recognizer));
    }
}

CGestureSequence::~CGestureSequence() {
    // The recognisers go first, so the sequence holds none of them when EndSequence runs in the
    // manager.
    m_recognizers.clear();
    if (std::shared_ptr<CWidgetsInputManager> manager = m_manager.lock())
        manager->EndSequence(m_id);
}

void CGestureSequence::AddContact(const SLowLevelContact& contact) {
    for (const auto& recognizer : m_recognizers)
        recognizer->OnTouch(contact);
    Arbitrate();
}

void CGestureSequence::Tick(uint32_t now) {
    for (const auto& recognizer : m_recognizers)
        recognizer->OnTime(now);
    Arbitrate();
}

std::shared_ptr<IGestureRecognizer> CGestureSequence::FindRecognizer(int32_t kind) const {
    for (const auto& recognizer : m_recognizers) {
        if (recognizer->GetKind() == kind)
            return recognizer;
    }
    return nullptr;
}

// Verdicts are gathered for all recognised gestures before the first one fires, so firing one does
// not change the verdict on another in the same pass. A Fail does count for the gestures asked
// after it.
void CGestureSequence::Arbitrate() {
    std::vector<std::shared_ptr<IGestureRecognizer>> recognized;
    for (const auto& recognizer : m_recognizers) {
        if (recognizer->GetState() == RECOGNIZER_RECOGNIZED)
            recognized.push_back(recognizer);
    }
    std::vector<std::shared_ptr<IGestureRecognizer>> firing;
    for (const auto& recognizer : recognized) {
        bool mustFail = false;
        if (CanFire(*recognizer, mustFail))
            firing.push_back(recognizer);
        else if (mustFail)
            recognizer->Fail();
    }
    for (const auto& recognizer : firing) {
        CancelConflicting(*recognizer);
        recognizer->Fire();
    }
}

bool CGestureSequence::CanFire(const IGestureRecognizer& recognizer, bool& mustFail) const {
    mustFail = false;
    for (int32_t kind : recognizer.GetKindsToFail()) {
        std::shared_ptr<IGestureRecognizer> other = FindRecognizer(kind);
        if (!other)
            continue;
        const int32_t state = other->GetState();
        if (state == RECOGNIZER_FIRED || state == RECOGNIZER_ENDED) {
            mustFail = true;
            return false;
        }
        // Still undecided: mustFail stays false. A gesture waiting on kinds 2 and 3, with 2 failed
        // and 3 still open, is neither fired nor failed.
        if (state != RECOGNIZER_CANCELLED && state != RECOGNIZER_FAILED)
            return false;
    }
    for (int32_t kind : recognizer.GetExcludingKinds()) {
        std::shared_ptr<IGestureRecognizer> other = FindRecognizer(kind);
        if (other && other->IsRecognizedOrActive()) {
            mustFail = true;
            return false;
        }
    }
    // Here the other gesture names the kinds it blocks; above, this one named the kinds that
    // exclude it. Either is enough to fail it.
    for (const auto& other : m_recognizers) {
        if (other.get() != &recognizer && other->IsRecognizedOrActive() &&
            Lists(other->GetBlockedKinds(), recognizer.GetKind())) {
            mustFail = true;
            return false;
        }
    }
    return true;
}

void CGestureSequence::CancelConflicting(const IGestureRecognizer& recognizer) {
    for (const auto& other : m_recognizers) {
        if (other.get() == &recognizer || other->IsDiscrete() || !other->IsActive())
            continue;
        // One side naming the other is enough to let both run.
        if (Lists(recognizer.GetSimultaneousKinds(), other->GetKind()) ||
            Lists(other->GetSimultaneousKinds(), recognizer.GetKind()))
            continue;
        other->Cancel();
    }
}

bool CGestureSequence::IsFinished() const {
    return std::all_of(m_recognizers.begin(), m_recognizers.end(),
                       [](const auto& recognizer) { return recognizer->IsFinished(); });
}

} // namespace Orvex
