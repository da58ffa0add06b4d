/*
 * Registers the diary objective and its label style, and answers for the objective's state, page
 * and fonts. State is written through the registered property and read straight from m_state, so
 * the two meet only in the field binding below.
 */
#include "game/hints/DiaryObjective.h"

#include "core/rtti/ClassRegistration.h"
#include "game/hints/DiaryPage.h"
#include "scene/hierarchy/HierarchyCompaction.h"

namespace Orvex {

namespace DiaryObjectiveFile {
namespace {

// Shared by the registration and SetState. If the two names differed, FindProperty would not find
// the field and SetState would leave the state as it was.
constexpr const char* kStateProperty = "Stan zadania";

} // namespace
} // namespace DiaryObjectiveFile

ORVEX_REGISTER_CLASS(CDiaryObjective, 0) {
    using C = CDiaryObjective;
    b.Field("Title", &C::m_title).Flags(FIELDFLAG_TEXT_KEY).Desc("Localized title of the objective.");
    b.Field("Description", &C::m_description)
        .Flags(FIELDFLAG_TEXT_KEY)
        .Desc("Localized brief description of the objective.");
    b.Field(DiaryObjectiveFile::kStateProperty, &C::m_state).Flags(FIELDFLAG_MARKED);
    b.Field("Associated page", &C::m_associatedPage);
}

ORVEX_REGISTER_CLASS(CDiaryObjectiveStyle, 0) {}

CDiaryObjective::CDiaryObjective() = default;

CDiaryObjective::~CDiaryObjective() = default;

void CDiaryObjective::SetState(int32_t state) {
    if (std::shared_ptr<IProperty> property = FindProperty(DiaryObjectiveFile::kStateProperty, std::string()))
        property->SetInt(state);
}

std::shared_ptr<CDiaryPage> CDiaryObjective::GetAssociatedPage() const { return m_associatedPage.lock(); }

// Both the active and the inactive font are reported whatever the current state, so with the
// suffix "X" a query for "Title" adds "DiaryObjectiveTitleActiveX" and
// "DiaryObjectiveTitleInactiveX". Other properties go to the base class.
bool CDiaryObjective::CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                       const std::string& extra) {
    const char* stem = property == "Title"         ? "DiaryObjectiveTitle"
                       : property == "Description" ? "DiaryObjectiveDescription"
                                                   : nullptr;
    if (!stem)
        return CHierarchyObject::CollectUsedFonts(property, contentType, fonts, extra);
    const std::string& suffix = GetEditionSuffix(contentType);
    fonts.push_back(std::string(stem) + "Active" + suffix);
    fonts.push_back(std::string(stem) + "Inactive" + suffix);
    return true;
}

CDiaryObjectiveStyle::CDiaryObjectiveStyle() = default;

CDiaryObjectiveStyle::~CDiaryObjectiveStyle() = default;

} // namespace Orvex
