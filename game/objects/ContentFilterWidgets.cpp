/*
 * Compares the type of the project's current content with a wanted type and writes the result into
 * widget flags. The filter does so at each entry, while the extras widget does so at loading and
 * passes the result on to its direct children.
 */
#include "game/objects/ContentFilterWidgets.h"

#include "core/rtti/ClassRegistration.h"
#include "game/project/Project.h"

namespace Orvex {

namespace ContentFilterWidgetsFile {
namespace {

// The type of the project's current game content; 4 without one.
int32_t CurrentContentType(const CProject& project) {
    const std::shared_ptr<CProject_GameContent>& content = project.GetGameContent();
    return content ? content->GetContentType() : 4;
}

} // namespace
} // namespace ContentFilterWidgetsFile

ORVEX_REGISTER_CLASS(CGameContentFilter, 0) {
    b.Field("Content Type", &CGameContentFilter::m_contentType)
        .Desc("Select Game Content Type in which the contents should be visible. See also the description of Invert "
              "function property.");
    b.Field("Invert function", &CGameContentFilter::m_invert)
        .Desc("If selected, the children will be hidden in selected Game Content, and visible in others.");
}

ORVEX_REGISTER_CLASS(CExtrasWidget, 0) {}

void CGameContentFilter::OnEnter() {
    std::shared_ptr<CProject> project = GetProject();
    // A missing project counts as no match, so an inverted filter is then visible. With type 1
    // wanted and type 0 playing, match is false: the widget hides, or shows when inverted.
    const bool match = project && ContentFilterWidgetsFile::CurrentContentType(*project) == m_contentType;
    SetVisible(m_invert ? !match : match);
}

void CExtrasWidget::OnLoaded() {
    CWidget::OnLoaded();
    std::shared_ptr<CProject> project = GetProject();
    if (!project)
        return;
    const bool extras = ContentFilterWidgetsFile::CurrentContentType(*project) == kExtrasContentType;
    SetVisible(extras);
    // Input is switched together with visibility, so the two flags cannot disagree after loading.
    SetNoInput(!extras);
    for (int i = 0; i < GetChildCount(); ++i) {
        if (auto child = SceneCast<CWidget>(GetChild(i))) {
            child->SetVisible(extras);
            child->SetNoInput(!extras);
        }
    }
}

} // namespace Orvex
