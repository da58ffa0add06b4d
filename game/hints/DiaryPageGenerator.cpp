#include "game/hints/DiaryPageGenerator.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "game/hints/DiaryObjective.h"
#include "gui/widgets/BaseLabel.h"

namespace Orvex {

namespace DiaryPageGeneratorFile {
namespace {

constexpr int32_t kAdded = 1;
constexpr int32_t kCompleted = 2;

// The font of the label the reference names; false when it names none.
bool LabelFont(const reference_ptr<CBaseLabel>& label, std::string& font) {
    std::shared_ptr<CBaseLabel> resolved = label.IsNull() ? nullptr : label.lock();
    if (!resolved)
        return false;
    font = resolved->GetFontName();
    return true;
}

} // namespace
} // namespace DiaryPageGeneratorFile

using namespace DiaryPageGeneratorFile;

ORVEX_REGISTER_CLASS(CDiaryPageGenerator, 0) {
    using C = CDiaryPageGenerator;
    b.Field("Active title font style", &C::m_activeTitleStyle);
    b.Field("Inactive title font style", &C::m_inactiveTitleStyle);
    b.Field("Active desc font style", &C::m_activeDescriptionStyle);
    b.Field("Inactive desc font style", &C::m_inactiveDescriptionStyle);
    b.Field("Added objective label", &C::m_addedObjectiveLabel);
    b.Event("Events", "OnObjectiveAdded");
    b.Event("Events", "OnObjectiveCompleted");
}

CDiaryPageGenerator::CDiaryPageGenerator() = default;

CDiaryPageGenerator::~CDiaryPageGenerator() = default;

void CDiaryPageGenerator::AddObjective(const std::shared_ptr<IHierarchyObject>& objective) {
    std::shared_ptr<CDiaryObjective> added = RttiCast<CDiaryObjective>(objective);
    if (!added || added->GetState() != 0)
        return;
    added->SetState(kAdded);
    FireEventActions("OnObjectiveAdded");
}

void CDiaryPageGenerator::CompleteObjective(const std::shared_ptr<IHierarchyObject>& objective) {
    std::shared_ptr<CDiaryObjective> completed = RttiCast<CDiaryObjective>(objective);
    if (!completed || completed->GetState() == 0)
        return;
    // The event's actions still read the objective as added.
    FireEventActions("OnObjectiveCompleted");
    completed->SetState(kCompleted);
}

bool CDiaryPageGenerator::GetActiveTitleFont(std::string& font) const { return LabelFont(m_activeTitleStyle, font); }

bool CDiaryPageGenerator::GetInactiveTitleFont(std::string& font) const {
    return LabelFont(m_inactiveTitleStyle, font);
}

bool CDiaryPageGenerator::GetAddedObjectiveLabelFont(std::string& font) const {
    return LabelFont(m_addedObjectiveLabel, font);
}

bool CDiaryPageGenerator::GetActiveDescriptionFont(std::string& font) const {
    return LabelFont(m_activeDescriptionStyle, font);
}

bool CDiaryPageGenerator::GetInactiveDescriptionFont(std::string& font) const {
    return LabelFont(m_inactiveDescriptionStyle, font);
}

} // namespace Orvex
