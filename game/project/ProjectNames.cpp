// The project's name look-ups: the file a hierarchy was loaded from, the
// edition variant of a template and the save names of the active profile.
#include "game/project/Project.h"

#include "game/project/ProfileManager.h"
#include "scene/hierarchy/Hierarchy.h"

#include <array>

namespace Orvex {
namespace ProjectNamesCpp {
namespace {

// Index 0 the bare name, 1 "_SE", 2 "_CE", 3 "_Extras".
const std::array<const char*, 4> kTemplateSuffixes = {"", "_SE", "_CE", "_Extras"};

// Where the search starts for a content type: its own suffix, then downwards.
int32_t FirstSuffixOf(int32_t contentType) { return contentType >= 0 && contentType <= 2 ? contentType + 1 : 0; }

} // namespace
} // namespace ProjectNamesCpp

std::string CProject::GetHOSurveyName(const std::shared_ptr<CHierarchy>& hierarchy) const {
    if (hierarchy) {
        for (const auto& [entry, record] : m_table)
            if (record.hierarchy == hierarchy)
                return record.fileName;
        for (int32_t type = 0; type < static_cast<int32_t>(m_editionContents.size()); ++type) {
            std::shared_ptr<CProject_GameContent> content = GetEditionContent(type);
            std::string name = content ? content->GetLoadedFileName(hierarchy) : std::string();
            if (!name.empty())
                return name;
        }
    }
    return "Unknown HO";
}

std::shared_ptr<IHierarchyObject> CProject::FindTemplate(const std::string& name, int32_t contentType) const {
    if (!m_templates)
        return nullptr;
    for (int32_t index = ProjectNamesCpp::FirstSuffixOf(contentType); index >= 0; --index)
        if (std::shared_ptr<IHierarchyObject> found =
                m_templates->FindObject(name + ProjectNamesCpp::kTemplateSuffixes[static_cast<size_t>(index)]))
            return found;
    return nullptr;
}

std::shared_ptr<IHierarchyObject> CProject::FindTemplateForCurrentContent(const std::string& name) const {
    return FindTemplate(name, GetGameContentType());
}

std::string CProject::GetSaveFileName(int32_t kind, bool backup) const {
    std::shared_ptr<CProfileManager> profiles = GetProfileManager();
    if (!profiles)
        return std::string();
    std::shared_ptr<IProfile> profile = profiles->GetActiveProfile();
    if (!profile) {
        // A corrupted profile may hold the name: the game goes on with a
        // fresh profile that can save.
        profile = profiles->CreateProfile(profiles->FreeProfileName("developer"));
        if (profile && profiles->GetActiveProfile() != profile)
            profiles->ActivateProfile(profile);
        profile = profiles->GetActiveProfile();
    }
    if (!profile)
        return std::string();
    return backup ? profile->GetBackupSaveName(kind) : profile->GetSaveName(kind);
}

} // namespace Orvex
