/*
 * Builds a caption from a prefix, the project's edition and version, and the compile date. The
 * project's data comes through a replaceable query function held in a global pointer, so this code
 * does not need to know how a project stores it. ComposeVersionText gathers the parts and is
 * called on creation, after loading and before each layout; the font reports use the same query to
 * announce the version's characters.
 */
#include "gui/widgets/VersionLabel.h"

#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/IProjectVersion.h"

#include <cstdio>
#include <cstdlib>

namespace Orvex {

namespace VersionLabelFile {
namespace {

// Null until SetProjectVersionQuery installs a function; QueryProject then reports failure and the
// label shows its error text.
ProjectVersionQuery g_projectVersionQuery = nullptr;

const char* const kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
const char* const kPrefixProperty = "Version label prefix";
// Must equal the length of kPrefixProperty, since CollectUsedFonts compares exactly this many
// characters.
const size_t kPrefixPropertyLength = 20;

// Characters a version text can hold, for the font reports.
const char* const kFontTexts[] = {
    kMonths, "(error: no project)", "0123456789", "+-. /_!:;=@*[]()#%^&vVeErRsion", "SE", "CE",
};

// The next blank-separated word of the text from pos on.
std::string NextWord(const std::string& text, size_t& pos) {
    // Skipping whole runs of blanks handles the padded day: in "Dec  3 2026" the second call
    // passes two blanks and returns "3". At the end of the text the result is an empty word.
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    const size_t start = pos;
    while (pos < text.size() && text[pos] != ' ')
        ++pos;
    return text.substr(start, pos - start);
}

// A whole number of at most nine digits; 0 for anything else.
int WordToInt(const std::string& word) {
    // Nine digits give at most 999999999, which fits a 32-bit int, so atoi cannot overflow. A sign
    // also makes the result 0.
    if (word.empty() || word.size() > 9)
        return 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return 0;
    }
    return std::atoi(word.c_str());
}

} // namespace
} // namespace VersionLabelFile

// Returns the former query so that a caller can put it back later; passing null removes the query.
ProjectVersionQuery SetProjectVersionQuery(ProjectVersionQuery query) {
    ProjectVersionQuery previous = VersionLabelFile::g_projectVersionQuery;
    VersionLabelFile::g_projectVersionQuery = query;
    return previous;
}

ProjectVersionQuery GetProjectVersionQuery() { return VersionLabelFile::g_projectVersionQuery; }

// --- build date ----------------------------------------------------------------------------------

const char* GetBuildDateText() { return __DATE__; }

SBuildDate ParseBuildDate(const std::string& text) {
    SBuildDate date;
    size_t pos = 0;
    const std::string month = VersionLabelFile::NextWord(text, pos);
    const std::string months = VersionLabelFile::kMonths;
    // Only whole three-letter words are looked up, in steps of three, so a match cannot straddle
    // two months. "Dec" is found at 33, giving 33 / 3 + 1 = 12; the comparison is case-sensitive.
    if (month.size() == 3) {
        for (size_t at = 0; at + 3 <= months.size(); at += 3) {
            if (months.compare(at, 3, month) == 0)
                date.month = static_cast<int>(at / 3) + 1;
        }
    }
    date.day = VersionLabelFile::WordToInt(VersionLabelFile::NextWord(text, pos));
    date.year = VersionLabelFile::WordToInt(VersionLabelFile::NextWord(text, pos));
    return date;
}

std::string FormatDateDigits(const SBuildDate& date) {
    char digits[40];
    // Zero padding keeps the fields aligned: 2026, 12 and 3 become "20261203", and a date that
    // could not be read becomes "00000000".
    std::snprintf(digits, sizeof digits, "%04d%02d%02d", date.year, date.month, date.day);
    return digits;
}

// --- the label -----------------------------------------------------------------------------------

ORVEX_REGISTER_CLASS(CVersionLabel, 0) {
    b.Field(VersionLabelFile::kPrefixProperty, &CVersionLabel::m_versionPrefix).Flags(FIELDFLAG_TEXT_KEY);
}

CVersionLabel::CVersionLabel() = default;

CVersionLabel::~CVersionLabel() = default;

bool CVersionLabel::QueryProject(std::string& version, bool& ceEdition) const {
    std::shared_ptr<CProject> project = GetProject();
    ProjectVersionQuery query = GetProjectVersionQuery();
    SProjectVersion answer;
    // The order matters, as the project is dereferenced only after both pointers are checked. On
    // failure the caller's variables stay untouched.
    if (!project || !query || !query(*project, answer))
        return false;
    version = answer.version;
    ceEdition = answer.ceEdition;
    return true;
}

void CVersionLabel::ComposeVersionText() {
    std::string text;
    ILorq* root = GetEngineInterface();
    if (root && root->IsEditorMode()) {
        text = "(Runtime generated value)";
    } else {
        const std::string digits = FormatDateDigits(ParseBuildDate(GetBuildDateText()));
        std::string version;
        bool ceEdition = false;
        // With the prefix "v", version "1.4" and no CE edition the caption becomes
        // "vSE_1.4_20261203"; a separator after the prefix has to be part of the prefix itself.
        if (QueryProject(version, ceEdition))
            text = m_versionPrefix + (ceEdition ? "CE" : "SE") + "_" + version + "_" + digits;
        else
            text = m_versionPrefix + " (error: no project) " + digits;
    }
    // Only this bit is added; the other bits of the word are kept.
    SetCustomWord(GetCustomWord() | kTranslateTextBit);
    // LayoutText calls this method, so marking the layout dirty without a change would request
    // another layout from within each one.
    if (text != m_caption) {
        m_caption = text;
        MarkLayoutDirty();
    }
}

void CVersionLabel::LayoutText() {
    ComposeVersionText();
    CBaseLabel::LayoutText();
}

void CVersionLabel::OnLoaded() {
    CBaseLabel::OnLoaded();
    ComposeVersionText();
}

void CVersionLabel::OnCreatedInHierarchy(bool loadedFromFile) {
    CBaseLabel::OnCreatedInHierarchy(loadedFromFile);
    // A label loaded from a file is left to OnLoaded, which composes the text after the base
    // loading.
    if (!loadedFromFile)
        ComposeVersionText();
}

bool CVersionLabel::CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                     const std::string& extra) {
    // Compares only the beginning, so a property name that continues after the prefix name is
    // accepted too.
    if (property.compare(0, VersionLabelFile::kPrefixPropertyLength, VersionLabelFile::kPrefixProperty) == 0) {
        fonts.push_back(m_fontName);
        return true;
    }
    return CBaseLabel::CollectUsedFonts(property, contentType, fonts, extra);
}

void CVersionLabel::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CBaseLabel::CollectFontTexts(texts);
    for (const char* text : VersionLabelFile::kFontTexts)
        texts.emplace_back(m_fontName, text);
    std::string version;
    bool ceEdition = false;
    // The version's characters are known only at run time, so they are added when the query
    // answers; otherwise just the fixed texts are reported.
    if (QueryProject(version, ceEdition))
        texts.emplace_back(m_fontName, version);
}

} // namespace Orvex
