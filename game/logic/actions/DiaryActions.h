// The diary actions: unlock a diary entry (a page content), open or close
// the diary through its button, add an objective to the diary or complete
// it through the page generator above it, bring a tab to the front,
// rebuild or turn a tab's pages, and let the player use the diary button
// or not. Each resolves its references, tests the class by name and calls
// one operation of the diary (game/hints/IDiary.h); what the diary then
// shows and fires is the diary's.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"
#include "game/logic/LogicReferences.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

class IDiary;
class IDiaryButton;
class IDiaryObjective;
class IDiaryPageContent;
class IDiaryPageGenerator;
class IDiaryTab;

// Unlocks the page content "Target"; false for any other object, and for
// an object that exists detached from every hierarchy.
class CUnlockDiaryEntryAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CUnlockDiaryEntryAction, CActionLogic)
public:
    CUnlockDiaryEntryAction();
    ~CUnlockDiaryEntryAction() override;
    bool DoAction() override;

    reference_ptr<IHierarchyObject> m_target;

private:
    InterfaceCache<IDiaryPageContent> m_cache;
};

// Opens ("Open" set) or closes the diary through "Diary button".
class COpenCloseDiaryAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(COpenCloseDiaryAction, CActionLogic)
public:
    static constexpr uint32_t kOpenBit = 0x2;

    COpenCloseDiaryAction();
    ~COpenCloseDiaryAction() override;
    bool DoAction() override;

    bool GetOpen() const { return (GetCustomWord() & kOpenBit) != 0; }
    void SetOpen(bool on);

    reference_ptr<CHierarchyObject> m_diaryButton;

private:
    InterfaceCache<IDiaryButton> m_cache;
};

// Adds the objective "Target" to the diary through the page generator
// above it. The generator is kept as a reference once found and looked up
// again when it no longer resolves.
class CUnlockDiaryObjectiveAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CUnlockDiaryObjectiveAction, CActionLogic)
public:
    CUnlockDiaryObjectiveAction();
    ~CUnlockDiaryObjectiveAction() override;
    bool DoAction() override;
    // The base pairs, then the font of each of the generator's label
    // styles that resolves with the objective's title (title styles and
    // the added-objective label) or description (description styles).
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;

    // Fills the cache with the nearest page generator above the objective
    // "target" names (an empty reference when there is none); only when the
    // objective resolves and the cache does not.
    static void FindPageGenerator(const reference_ptr<CHierarchyObject>& target,
                                  reference_ptr<IHierarchyObject>& cache);

    reference_ptr<CHierarchyObject> m_target;

private:
    reference_ptr<IHierarchyObject> m_generator;
    InterfaceCache<IDiaryPageGenerator> m_generatorCache;
};

// Completes the objective "Target" through the page generator above it,
// found and kept as the unlock action does.
class CCompleteDiaryObjectiveAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CCompleteDiaryObjectiveAction, CActionLogic)
public:
    CCompleteDiaryObjectiveAction();
    ~CCompleteDiaryObjectiveAction() override;
    bool DoAction() override;

    reference_ptr<CHierarchyObject> m_target;

private:
    reference_ptr<IHierarchyObject> m_generator;
    InterfaceCache<IDiaryPageGenerator> m_generatorCache;
};

// Asks the diary above the tab "Target" to show it.
class CShowDiaryTabAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CShowDiaryTabAction, CActionLogic)
public:
    CShowDiaryTabAction();
    ~CShowDiaryTabAction() override;
    bool DoAction() override;

    reference_ptr<CHierarchyObject> m_target;

private:
    InterfaceCache<IDiaryTab> m_cache;
};

// Rebuilds the pages of "Diary tab" (its "SwitchPages").
class CSwitchDiaryPageAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CSwitchDiaryPageAction, CActionLogic)
public:
    CSwitchDiaryPageAction();
    ~CSwitchDiaryPageAction() override;
    bool DoAction() override;

    reference_ptr<CHierarchyObject> m_diaryTab;

private:
    InterfaceCache<IDiaryTab> m_cache;
};

// Turns "Diary tab" one page forward ("Show next page" set) or back when it
// can; true also when it cannot.
class CChangeDiaryPageAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CChangeDiaryPageAction, CActionLogic)
public:
    static constexpr uint32_t kShowNextPageBit = 0x2;

    CChangeDiaryPageAction();
    ~CChangeDiaryPageAction() override;
    bool DoAction() override;

    bool GetShowNextPage() const { return (GetCustomWord() & kShowNextPageBit) != 0; }
    void SetShowNextPage(bool on);

    reference_ptr<CHierarchyObject> m_diaryTab;

private:
    InterfaceCache<IDiaryTab> m_cache;
};

// Lets the player use the diary button ("Activate" set) or not: clears or
// sets the button's "No Input". The diary is the first one of the action's
// hierarchy, held weakly while it lives.
class CActivateDiaryButtonAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CActivateDiaryButtonAction, CActionLogic)
public:
    static constexpr uint32_t kActivateBit = 0x2;

    CActivateDiaryButtonAction();
    ~CActivateDiaryButtonAction() override;
    bool DoAction() override;
    // The diary the action works on; empty when the hierarchy has none.
    std::shared_ptr<IDiary> GetDiary();

    bool GetActivate() const { return (GetCustomWord() & kActivateBit) != 0; }
    void SetActivate(bool on);

private:
    std::weak_ptr<IDiary> m_diary;
};

} // namespace Orvex
