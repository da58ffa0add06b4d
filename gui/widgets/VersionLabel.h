// CVersionLabel: shows the program's version: the "Version label prefix",
// "CE" or "SE" by the owning project's edition, "_", the project's
// "Version", "_" and the date the program was built as eight digits
// (year, month, day). Without a project it shows the prefix,
// " (error: no project) " and the date; inside the editor it shows
// "(Runtime generated value)". The text is composed again before every
// layout; it keeps "Translate text" on (no dictionary holds it, so it
// shows unchanged).
#pragma once

#include "gui/widgets/BaseLabel.h"

#include <string>
#include <utility>
#include <vector>

namespace Orvex {

// The date the program was built, as a three-letter English month, a space,
// the day padded with a space to two characters, a space and the year
// ("Dec  3 2026").
const char* GetBuildDateText();

struct SBuildDate {
    int year = 0;
    int month = 0; // 1 to 12; 0 for an unknown month name
    int day = 0;
};
// Reads a date in the form of GetBuildDateText; fields it cannot read stay 0.
SBuildDate ParseBuildDate(const std::string& text);
// The date as eight digits: four of the year, two of the month, two of the day.
std::string FormatDateDigits(const SBuildDate& date);

class CVersionLabel : public CBaseLabel {
    ORVEX_CLASS(CVersionLabel, CBaseLabel)
public:
    CVersionLabel();
    ~CVersionLabel() override;

    // Composes the caption, then the base layout.
    void LayoutText() override;
    // The base loading (metrics, layout), then the text is composed again.
    void OnLoaded() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    // The caption from the editor state, the project and the build date.
    void ComposeVersionText();

    // Asked about "Version label prefix": the label's font. The texts the
    // label can show are reported by CollectFontTexts.
    bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                          const std::string& extra) override;
    // After the inherited pairs, one (font, text) pair per kind of text the
    // label can show: month names, the error note, digits, punctuation and
    // the letters of "Version", the editions and the project's version.
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;

    const std::string& GetVersionPrefix() const { return m_versionPrefix; }

private:
    // The owning project's answer; false without a project or an answer.
    bool QueryProject(std::string& version, bool& ceEdition) const;

    std::string m_versionPrefix;
};

} // namespace Orvex
