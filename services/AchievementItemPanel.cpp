/*
 * Copies the state of one achievement into the widgets the panel refers to. Creation, loading and
 * visibility changes all lead to GenerateList, which reads the achievement afresh, so the panel
 * keeps no progress of its own. Visibility both triggers a refresh and results from one, so
 * m_generating must be set before SetVisible is called and cleared on the way out.
 */
#include "services/AchievementItemPanel.h"

#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/ProgressBar.h"
#include "scene/hierarchy/IHierarchy.h"
#include "services/Achievement.h"

#include <cmath>
#include <cstdio>

namespace Orvex {

ORVEX_REGISTER_CLASS(CAchievementItemPanel, 0) {
    using C = CAchievementItemPanel;
    b.Field("Achievement", &C::m_achievement).Desc("Select an achievement object to be presented by this object.");
    b.Field("Locked Content", &C::m_lockedContent)
        .Desc("The container used to display the Achievement when it is not unlocked.");
    b.Field("Unlocked Content", &C::m_unlockedContent)
        .Desc("The container used to display the Achievement when it is unlocked.");
    b.Field("Progress Bar", &C::m_progressBar).Desc("Progress bar to indicate Achievement progress.");
    b.Field("Progress Max Value", &C::m_progressMaxValue).Desc("Maximum value to calculate numerical progress.");
    b.Field("Progress Label", &C::m_progressLabel)
        .Desc("A label to indicate achievement progress as a numerical progress.");
    b.Method("GenerateList", &C::GenerateList);
}

CAchievementItemPanel::CAchievementItemPanel() = default;
CAchievementItemPanel::~CAchievementItemPanel() = default;

std::string CAchievementItemPanel::FormatProgress(float progress, int32_t maximum) {
    // Halves round up: progress 0.25 with a maximum of 10 gives 2.5, then floor(3.0), so the text
    // is "3/10".
    const double done = std::floor(static_cast<double>(progress) * maximum + 0.5);
    // Two 32-bit numbers of up to 11 characters each, the slash and the terminator need 24 bytes.
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(done), static_cast<int>(maximum));
    return text;
}

void CAchievementItemPanel::GenerateList() {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // This exit must not clear the guard: a nested call that returns here would otherwise lift it
    // while the outer refresh is still running.
    if (!hierarchy || hierarchy->IsEditorHierarchy() || m_generating)
        return;
    std::shared_ptr<CAchievement> achievement = m_achievement.lock();
    if (!achievement)
        return;
    m_generating = true;
    // A hidden achievement hides the whole panel and leaves the bar, the label and both contents
    // as they were.
    if (achievement->IsHidden()) {
        SetVisible(false);
        m_generating = false;
        return;
    }
    SetVisible(true);
    if (std::shared_ptr<CProgressBar> bar = m_progressBar.lock())
        bar->SetValue(achievement->GetProgress());
    if (std::shared_ptr<CLabel> label = m_progressLabel.lock())
        label->SetText(FormatProgress(achievement->GetProgress(), m_progressMaxValue));
    std::shared_ptr<CHierarchyObject2D> locked = m_lockedContent.lock();
    std::shared_ptr<CHierarchyObject2D> unlocked = m_unlockedContent.lock();
    if (achievement->IsCompleted()) {
        if (unlocked)
            unlocked->Show();
        if (locked)
            locked->Hide();
    } else {
        if (unlocked)
            unlocked->Hide();
        if (locked)
            locked->Show();
    }
    m_generating = false;
}

void CAchievementItemPanel::OnCreatedInHierarchy(bool loadedFromFile) {
    CWidget::OnCreatedInHierarchy(loadedFromFile);
    // During a load the refresh is left to OnLoaded.
    if (!loadedFromFile)
        GenerateList();
}

void CAchievementItemPanel::OnLoaded() {
    CWidget::OnLoaded();
    GenerateList();
}

void CAchievementItemPanel::UpdateGfxVisibility() {
    CWidget::UpdateGfxVisibility();
    if (IsVisibleInHierarchy())
        GenerateList();
}

void CAchievementItemPanel::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CWidget::CollectFontTexts(texts);
    // FormatProgress prints only these characters while neither number is negative, so a change to
    // its format must be matched here.
    if (std::shared_ptr<CLabel> label = m_progressLabel.lock())
        texts.emplace_back(label->GetFontName(), "0123456789/");
}

} // namespace Orvex
