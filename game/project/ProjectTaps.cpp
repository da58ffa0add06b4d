// CProject: taps. The tap settings (ProjectSettings.h) say when a tap on an
// object or on nothing shows a tap indicator; misses in a row are counted,
// and at "Miss Tap Count In Game" of them the location switchers are
// highlighted once (unless a tutorial runs), until a hit starts the count
// afresh. Hidden-object scenes give their own feedback: there the project
// only stops the other switchers' highlights.
#include "game/project/Project.h"

#include "core/rtti/TypeInfo.h"
#include "game/objects/ITutorialObject.h"
#include "game/project/ProjectSettings.h"
#include "gui/widgets/Widget.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/TapIndicator.h"

namespace Orvex {
namespace ProjectTapsCpp {
namespace {

constexpr const char* kTapTemplate = "OnTap";
constexpr const char* kMissTapTemplate = "OnMissTap";
constexpr const char* kIndicatorName = "TapIndicator";

} // namespace
} // namespace ProjectTapsCpp

void CProject::RegisterTapSettings(const std::weak_ptr<CProject_TapSettings>& settings) {
    // The first live node stays.
    if (!m_tapSettings.expired())
        return;
    m_tapSettings = settings;
}

std::shared_ptr<CProject_TapSettings> CProject::GetTapSettings() const {
    return std::dynamic_pointer_cast<CProject_TapSettings>(m_tapSettings.lock());
}

bool CProject::AreSwitcherTouchEffectsEnabled() {
    std::shared_ptr<CProject_TapSettings> settings = GetTapSettings();
    return !settings || settings->m_touchEffectsOnSwitchers;
}

void CProject::OnInputTap(std::shared_ptr<CWidget> widget, const vec2& position) {
    OnTap(std::dynamic_pointer_cast<IHierarchyObject>(widget), position);
}

void CProject::OnTap(const std::shared_ptr<IHierarchyObject>& hit, const vec2& position) {
    std::shared_ptr<CProject_TapSettings> settings = GetTapSettings();
    if (!settings)
        return;
    const bool inGame = m_gameContent != nullptr;
    const bool tapFlag = inGame ? settings->m_tapInGame : settings->m_tapInMenu;
    const bool missFlag = inGame ? settings->m_missTapInGame : settings->m_missTapInMenu;
    static const std::shared_ptr<CClassTypeInfo> hoGame = CProject_HOGame::GetStaticTypeInfo();
    if (m_currentEntry && m_currentEntry->IsKindOf(hoGame.get())) {
        // The hidden-object scene shows its own feedback and counts nothing.
        StopOtherHighlights(hit);
        return;
    }
    if (hit) {
        m_missedTaps = 0;
        if (tapFlag)
            ShowTapIndicator(ProjectTapsCpp::kTapTemplate, position);
    } else {
        ++m_missedTaps;
        if (missFlag)
            ShowTapIndicator(ProjectTapsCpp::kMissTapTemplate, position);
    }
    if (m_missedTaps < settings->m_missTapCountInGame)
        StopOtherHighlights(hit);
    else if (m_missedTaps == settings->m_missTapCountInGame && inGame && !ITutorialObject::IsTutorialActive())
        ShowSwitchersOnMissTap();
}

std::shared_ptr<IHierarchyObject> CProject::FindTopScene() const {
    std::shared_ptr<IHierarchyObject> root = m_currentHierarchy ? m_currentHierarchy->GetRoot() : nullptr;
    for (int i = root ? root->GetChildCount() - 1 : -1; i >= 0; --i) {
        std::shared_ptr<IHierarchyObject> child = root->GetChild(i);
        if (std::dynamic_pointer_cast<CBaseScene2D>(child))
            return child;
    }
    return nullptr;
}

bool CProject::ShowTapIndicator(const std::string& templateName, const vec2& position) {
    if (m_pausedByDialog || !m_currentHierarchy)
        return false;
    std::shared_ptr<IHierarchyObject> scene = FindTopScene();
    std::shared_ptr<IHierarchyObject> source = scene ? FindTemplateForCurrentContent(templateName) : nullptr;
    if (!source)
        return false;
    std::shared_ptr<IHierarchyObject> made = m_currentHierarchy->CloneObject(source, scene);
    auto indicator = std::dynamic_pointer_cast<CTapIndicator>(made);
    if (!indicator) {
        // A template of another kind would stay in the scene for good.
        if (made)
            m_currentHierarchy->DeleteObject(made);
        return false;
    }
    indicator->SetNameSilently(ProjectTapsCpp::kIndicatorName);
    indicator->SetWorldPosition(position);
    indicator->Play();
    return true;
}

} // namespace Orvex
