// CDiaryPageGenerator: the diary's list of objectives, placed on a diary
// tab with its objectives (CDiaryObjective, DiaryObjective.h) below it.
// Adding an objective puts it in the diary (state 1, then
// "OnObjectiveAdded"); completing an objective that is in the diary fires
// "OnObjectiveCompleted" and then sets state 2. An objective is in the
// diary while its state is not 0, so the record travels with the state
// property in saved games; adding it again does nothing.
//
// Five label references carry the fonts and colours of the objectives'
// texts: the title and description styles of active and completed
// objectives, and the label that announces the objective added last.
#pragma once

#include "core/rtti/Reference.h"
#include "game/hints/IDiary.h"
#include "gui/widgets/Panel.h"

#include <memory>
#include <string>

namespace Orvex {

class CBaseLabel;
class CDiaryObjective;

class CDiaryPageGenerator : public CPanel, public IDiaryPageGenerator {
    ORVEX_CLASS(CDiaryPageGenerator, CPanel)
public:
    CDiaryPageGenerator();
    ~CDiaryPageGenerator() override;

    // --- IDiaryPageGenerator ------------------------------------------------------------------
    void AddObjective(const std::shared_ptr<IHierarchyObject>& objective) override;
    void CompleteObjective(const std::shared_ptr<IHierarchyObject>& objective) override;
    bool GetActiveTitleFont(std::string& font) const override;
    bool GetInactiveTitleFont(std::string& font) const override;
    bool GetAddedObjectiveLabelFont(std::string& font) const override;
    bool GetActiveDescriptionFont(std::string& font) const override;
    bool GetInactiveDescriptionFont(std::string& font) const override;

    reference_ptr<CBaseLabel> m_activeTitleStyle;
    reference_ptr<CBaseLabel> m_inactiveTitleStyle;
    reference_ptr<CBaseLabel> m_activeDescriptionStyle;
    reference_ptr<CBaseLabel> m_inactiveDescriptionStyle;
    reference_ptr<CBaseLabel> m_addedObjectiveLabel;

private:
    // Writes the objective's state through its property.
    static void SetState(CDiaryObjective& objective, int32_t state);
};

} // namespace Orvex
