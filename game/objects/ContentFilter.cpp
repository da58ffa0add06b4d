/*
 * Adds one condition to the base visibility of each filter class and makes Pick obey the same
 * answer. The conditions are worked out afresh at each call from the project, the engine's
 * variables or the filter's own field, so no answer is stored here. The cheat-profile filter also
 * owns a monitor, registered with the profile manager at loading or creation and taken out at
 * detaching or destruction, whose activation notice makes the filter update its children's
 * subtrees.
 */
#include "game/objects/ContentFilter.h"

#include "core/engine/IJSONManager.h"
#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "game/project/IProfileManager.h"
#include "game/project/Project.h"
#include "input/LowLevelInput.h"

namespace Orvex {

namespace ContentFilterFile {
namespace {

// The variable of "game.json" as a bool: exactly "1" and "true" are true;
// a missing variable reads as an empty text, which is false.
bool ReadVariable(const std::string& name) {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IJSONManager> variables = root ? root->GetJSONManager() : nullptr;
    // Without the engine or the variables manager each variable reads as false, so a filter whose
    // show flag is off then shows its children.
    if (!variables)
        return false;
    const std::string& text = variables->GetValueRef(name);
    return text == "1" || text == "true";
}

// A hidden filter takes no point in its subtree (the editor's forced pick
// aside): found stays false so that the search goes on behind it.
bool SkipsPick(const CHierarchyObject& filter, bool force, bool& found) {
    // A forced pick goes on to the base pick whatever the condition says, and then found is left
    // for the base to set.
    if (force || filter.IsVisibleInHierarchy())
        return false;
    found = false;
    return true;
}

std::shared_ptr<IProfileManager> ProfileManagerOf() {
    ILorq* root = GetEngineInterface();
    return root ? root->GetProfileManager() : nullptr;
}

} // namespace
} // namespace ContentFilterFile

using namespace ContentFilterFile;

ORVEX_REGISTER_CLASS(CContentFilter, 0) { b.Field("Content Type", &CContentFilter::m_contentType); }

ORVEX_REGISTER_CLASS(CVarFilter, 0) {
    b.Field("Var name", &CVarFilter::m_varName).Desc("Provide a name for the var in game.json to be checked.");
    b.Field("Show children if var is true", &CVarFilter::m_showIfTrue)
        .Desc("When selected, contents are filtered out if the var is false or does not exist.");
}

ORVEX_REGISTER_CLASS(CExternalLinksFilter, 0) {
    b.Field("Show children if external links allowed", &CExternalLinksFilter::m_showIfAllowed);
}

ORVEX_REGISTER_CLASS(CDebugFilter, 0) {
    b.Field("Show children if debug is enabled", &CDebugFilter::m_showIfDebug)
        .Desc("When selected, contents are filtered out if the game is built in Debug or RD mode.");
}

ORVEX_REGISTER_CLASS(CCheatProfileFilter, 0) {
    b.Field("Only Cheat Profile", &CCheatProfileFilter::m_onlyCheatProfile);
}

// --- conditions ------------------------------------------------------------------------------

bool CContentFilter::IsVisibleInHierarchy() const {
    if (!CHierarchyObject2D::IsVisibleInHierarchy())
        return false;
    // The project is looked up at each call, so the answer follows the object when it moves into
    // or out of a project.
    std::shared_ptr<CProject> project = GetProject();
    if (!project)
        return true;
    switch (m_contentType) {
    case 0:
        return !project->IsCE();
    case 1:
        return project->IsCE();
    default:
        return false;
    }
}

bool CVarFilter::IsVisibleInHierarchy() const {
    if (!CHierarchyObject2D::IsVisibleInHierarchy())
        return false;
    // The variable is read only when there is a project. With a variable that is missing, the
    // comparison is false == true for a set flag, which hides, and false == false for a cleared
    // one, which shows.
    return !GetProject() || ReadVariable(m_varName) == m_showIfTrue;
}

bool CExternalLinksFilter::IsVisibleInHierarchy() const {
    if (!CHierarchyObject2D::IsVisibleInHierarchy())
        return false;
    return !GetProject() || ReadVariable("allow_external_links") == m_showIfAllowed;
}

bool CDebugFilter::IsVisibleInHierarchy() const {
    if (!CHierarchyObject2D::IsVisibleInHierarchy())
        return false;
    return !GetProject() || !m_showIfDebug;
}

bool CCheatProfileFilter::IsVisibleInHierarchy() const {
    // This filter derives from CVisibleObject directly, unlike the other four, so its base calls
    // name that class.
    if (!CVisibleObject::IsVisibleInHierarchy())
        return false;
    return !GetProject() || IsCheatProfileActive();
}

// --- picking -----------------------------------------------------------------------------------

std::shared_ptr<CWidget> CContentFilter::Pick(const vec2& point, bool force, bool& found) {
    // The condition is tested before the base pick starts, so a hidden filter ends the pick
    // without trying a single child.
    return SkipsPick(*this, force, found) ? nullptr : CHierarchyObject2D::Pick(point, force, found);
}

std::shared_ptr<CWidget> CVarFilter::Pick(const vec2& point, bool force, bool& found) {
    return SkipsPick(*this, force, found) ? nullptr : CHierarchyObject2D::Pick(point, force, found);
}

std::shared_ptr<CWidget> CExternalLinksFilter::Pick(const vec2& point, bool force, bool& found) {
    return SkipsPick(*this, force, found) ? nullptr : CHierarchyObject2D::Pick(point, force, found);
}

std::shared_ptr<CWidget> CDebugFilter::Pick(const vec2& point, bool force, bool& found) {
    return SkipsPick(*this, force, found) ? nullptr : CHierarchyObject2D::Pick(point, force, found);
}

std::shared_ptr<CWidget> CCheatProfileFilter::Pick(const vec2& point, bool force, bool& found) {
    return SkipsPick(*this, force, found) ? nullptr : CVisibleObject::Pick(point, force, found);
}

// --- the cheat-profile filter's monitor ------------------------------------------------------------

// Tells its filter when a profile is activated; the other notices do
// nothing. The filter owns it and removes it before it goes.
class CCheatProfileFilter::CMonitor final : public IProfileMonitor {
public:
    // The filter is held by a plain pointer that keeps nothing alive, so the monitor must be out
    // of the profile manager before the filter is destroyed.
    explicit CMonitor(CCheatProfileFilter* filter) : m_filter(filter) {}

    void OnProfilesSaved() override {}
    void OnProfileDeleted(const std::shared_ptr<IProfile>&) override {}
    void OnSavedGameDeleted(const std::shared_ptr<IProfile>&, int32_t) override {}
    void OnProfileActivated(const std::shared_ptr<IProfile>&) override {
        if (m_filter)
            m_filter->RefreshChildrenVisibility();
    }

private:
    CCheatProfileFilter* m_filter;
};

CCheatProfileFilter::CCheatProfileFilter() = default;

// Covers a filter destroyed without a detach. After a detach the monitor is already gone and the
// call does nothing.
CCheatProfileFilter::~CCheatProfileFilter() { RemoveMonitor(); }

void CCheatProfileFilter::InstallMonitor() {
    // Taking out the earlier monitor first keeps at most one registered when both the creation and
    // the loading step install one; otherwise one activation would refresh the children twice.
    RemoveMonitor();
    m_monitor = std::make_shared<CMonitor>(this);
    if (std::shared_ptr<IProfileManager> profiles = ProfileManagerOf())
        profiles->AddMonitor(m_monitor);
}

void CCheatProfileFilter::RemoveMonitor() {
    if (!m_monitor)
        return;
    // The manager is looked up again rather than remembered, so removal also works when the engine
    // or the manager no longer exists; the filter's own share is dropped in either case.
    if (std::shared_ptr<IProfileManager> profiles = ProfileManagerOf())
        profiles->RemoveMonitor(m_monitor.get());
    m_monitor.reset();
}

void CCheatProfileFilter::OnCreatedInHierarchy(bool loadedFromFile) {
    CVisibleObject::OnCreatedInHierarchy(loadedFromFile);
    // An object read from a file is left to OnLoaded, which installs the monitor once loading has
    // finished.
    if (!loadedFromFile)
        InstallMonitor();
}

void CCheatProfileFilter::OnLoaded() {
    CVisibleObject::OnLoaded();
    InstallMonitor();
}

void CCheatProfileFilter::DetachFromHierarchy() {
    // The monitor goes first, so that an activation notice cannot reach a filter that is already
    // partly detached.
    RemoveMonitor();
    CVisibleObject::DetachFromHierarchy();
}

void CCheatProfileFilter::RefreshChildrenVisibility() {
    // The filter's answer is computed and not stored, so a change has to be pushed down
    // explicitly. The count is read again in each round, which keeps the index in range if an
    // update removes a child.
    for (int i = 0; i < GetChildCount(); ++i) {
        if (std::shared_ptr<IHierarchyObject> child = GetChild(i))
            UpdateSubtreeVisibility(child);
    }
}

} // namespace Orvex
