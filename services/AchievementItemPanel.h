// CAchievementItemPanel: a widget that shows one achievement in an
// achievements list or screen: its locked or unlocked content, a progress
// bar and the progress as a "done/maximum" text. A hidden achievement is not
// shown at all. The panel refreshes itself (GenerateList) when created, when
// loaded and when it or an ancestor is shown; nothing changes in a
// hierarchy opened for the editor.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Widget.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

class CAchievement;
class CLabel;
class CProgressBar;

class CAchievementItemPanel : public CWidget {
    ORVEX_CLASS(CAchievementItemPanel, CWidget)
public:
    CAchievementItemPanel();
    ~CAchievementItemPanel() override;

    // Reads the achievement into the panel; missing references are skipped.
    void GenerateList();
    // The "Progress Max Value" rounded share of progress, "%d/%d".
    static std::string FormatProgress(float progress, int32_t maximum);

    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void UpdateGfxVisibility() override;
    // The base's pairs, then the progress label's font with the digits and
    // the slash.
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;

    // Reflected.
    reference_ptr<CAchievement> m_achievement;
    reference_ptr<CHierarchyObject2D> m_lockedContent;
    reference_ptr<CHierarchyObject2D> m_unlockedContent;
    reference_ptr<CProgressBar> m_progressBar;
    int32_t m_progressMaxValue = 0;
    reference_ptr<CLabel> m_progressLabel;

private:
    // Showing the panel refreshes it, and the refresh shows it: the guard
    // stops the second round.
    bool m_generating = false;
};

} // namespace Orvex
