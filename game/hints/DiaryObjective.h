// CDiaryObjective: one task of the diary, an invisible scene object below a
// page generator (DiaryPageGenerator.h). It holds the text keys of its
// "Title" and "Description", its state ("Stan zadania": 0 as authored, 1
// once the generator added it, 2 once completed; the game only ever raises
// it, and it travels in saved games as a property) and the diary page the
// diary turns to when the player clicks its entry ("Associated page").
//
// CDiaryObjectiveStyle: a label that only lends its font name and colour to
// the entry labels the generator makes (DiaryEntry.h).
#pragma once

#include "core/rtti/Reference.h"
#include "game/hints/IDiaryObjective.h"
#include "gui/widgets/BaseLabel.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CDiaryPage;

class CDiaryObjective : public CHierarchyObject, public IDiaryObjective {
    ORVEX_CLASS(CDiaryObjective, CHierarchyObject)
public:
    CDiaryObjective();
    ~CDiaryObjective() override;

    int32_t GetState() const override { return m_state; }
    const std::string& GetTitle() const override { return m_title; }
    const std::string& GetDescription() const override { return m_description; }
    // Writes "Stan zadania" through its property, so the change is handled
    // like an edit.
    void SetState(int32_t state);
    // "Associated page"; empty when unset or gone.
    std::shared_ptr<CDiaryPage> GetAssociatedPage() const;

    // "Title" and "Description" are drawn in the fonts named
    // "DiaryObjectiveTitleActive" and "DiaryObjectiveTitleInactive" (and the
    // two "DiaryObjectiveDescription..." ones) followed by the edition's
    // suffix.
    bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                          const std::string& extra) override;

    std::string m_title;
    std::string m_description;
    int32_t m_state = 0;
    reference_ptr<CDiaryPage> m_associatedPage;
};

class CDiaryObjectiveStyle : public CBaseLabel {
    ORVEX_CLASS(CDiaryObjectiveStyle, CBaseLabel)
public:
    CDiaryObjectiveStyle();
    ~CDiaryObjectiveStyle() override;
};

} // namespace Orvex
