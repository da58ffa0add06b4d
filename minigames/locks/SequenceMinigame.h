// The engine library's watch-and-repeat puzzle: the twin of the game's
// CSequenceMinigame2, with the same rules (CSequenceBoard), fields, methods
// and events, drawing among CSequenceList children. Unlike the game's twin,
// it reports a half-entered sequence as busy, and finishing its animations
// starts such a sequence over from the first object.
#pragma once

#include "minigames/game/SequenceMinigame.h"

namespace Orvex {

class CSequenceList : public CSequenceListBase {
    ORVEX_CLASS(CSequenceList, CHierarchyObject)
};

class CSequenceMinigame : public CSequenceBoard {
    ORVEX_CLASS(CSequenceMinigame, CBaseMinigame)
public:
    std::shared_ptr<CSequenceList> GetSelectedSequence() const { return m_selectedSequence.lock(); }

    reference_ptr<CSequenceList> m_selectedSequence;

protected:
    std::shared_ptr<CSequenceListBase> SelectedList() const override { return m_selectedSequence.lock(); }
    void Select(const std::shared_ptr<IHierarchyObject>& candidate) override {
        m_selectedSequence = SceneCast<CSequenceList>(candidate);
    }
    bool RestartsHalfEnteredSequence() const override { return true; }
};

} // namespace Orvex
