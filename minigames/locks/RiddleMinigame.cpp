/*
 * Runs a word riddle in which the player clicks letters until they spell the answer. StartGame
 * picks a riddle, deals its translated answer over the letter labels and wires their clicks to
 * OnLabelClicked. A click first steps the letter to another candidate and only then reaches the
 * mini-game, which tests the whole row and finishes once it is right. The candidate index and lock
 * of each letter are the shared state: dealing, Reset, Solve and the solved test all work through
 * them. StartGame has to fill the candidates before an index is shown, because the text is read
 * from them.
 */
#include "minigames/locks/RiddleMinigame.h"

#include "core/engine/ILocaleSystem.h"
#include "core/engine/Lorq.h"
#include "core/engine/SoundByName.h"
#include "core/engine/TextRoutines.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Random.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/PieceWiring.h"
#include "minigames/locks/LockFields.h"

#include <algorithm>

namespace Orvex {

namespace RiddleMinigameFile {
namespace {

const char* const kOnClick = "OnClick";
// RewireEvent finds the handler by this name, so the string used in StartGame and the one
// registered with b.Method have to stay the same.
const char* const kClickMethod = "OnLabelClicked";
const char* const kRiddles = "Riddles";
const char* const kDescriptionField = "Riddle Description";
const char* const kAnswerFontField = "Riddle Answer Font";
const char* const kLetterNames[CRiddleLetter::kCandidates] = {"Letter0", "Letter1", "Letter2", "Letter3"};

// Without an engine or a locale system the key itself comes back, so the riddle is then dealt from
// the letters of the key.
std::string Translate(const std::string& key) {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<ILocaleSystem> locale = root ? root->GetLocaleSystem() : nullptr;
    if (!locale)
        return key;
    std::string out;
    locale->Translate(key.c_str(), out);
    return out;
}

// Index 0, the right character, can come up too, which is why StartGame tests the row after
// drawing.
int32_t RandomIndex() { return OrvexRand() % CRiddleLetter::kCandidates; }

} // namespace
} // namespace RiddleMinigameFile

namespace RMF = RiddleMinigameFile;

// --- the letter --------------------------------------------------------------------------------------

ORVEX_REGISTER_CLASS(CRiddleLetter, 0) {
    using C = CRiddleLetter;
    RegisterFieldArray(b, RMF::kLetterNames, &C::m_letters);
    b.Field("Index", &C::m_index).Flags(FIELDFLAG_MARKED);
    b.Field("Locked", &C::m_locked).Flags(FIELDFLAG_MARKED);
}

// An index outside the candidates shows candidate 0 instead. The text is taken from m_letters at
// once, so the candidates must already be in place; changing them later does not update the label.
void CRiddleLetter::ShowIndex(int32_t index) {
    m_index = index >= 0 && index < kCandidates ? index : 0;
    SetText(Shown());
}

void CRiddleLetter::Clear() {
    m_locked = false;
    m_index = 0;
    m_letters.fill(std::string());
}

// A locked letter returns before the base click, so it neither changes nor sends a click on to the
// mini-game.
void CRiddleLetter::OnMouseClick(int32_t kind, const vec2& position) {
    if (m_locked)
        return;
    const auto firstByte = [this](int32_t i) { return m_letters[static_cast<size_t>(i)].c_str()[0]; };
    const char old = firstByte(m_index);
    m_index = (m_index + 1) % kCandidates;
    // The next candidate may look the same as the old one, since wrong candidates are drawn from
    // the answer and can repeat. The search then goes on to the first one that differs. With
    // candidates A, A, B, C and index 0, the step gives 1, which is still A, and the search moves
    // on to 2, showing B. If no candidate differs, the plain step stands.
    if (firstByte(m_index) == old) {
        const char now = firstByte(m_index);
        for (int32_t step = 1; step < kCandidates; ++step) {
            const int32_t f = (m_index + step) % kCandidates;
            if (firstByte(f) != now) {
                m_index = f;
                break;
            }
        }
    }
    SetText(Shown());
    // Called last so that whatever the click sets off already sees the new index.
    CLabel::OnMouseClick(kind, position);
}

void CRiddleLetter::OnLoaded() {
    CLabel::OnLoaded();
    // Shown() uses the index on the array without a check, so a bad saved value has to be replaced
    // here.
    if (m_index < 0 || m_index >= kCandidates) {
        LogWarning("Riddle letter \"%s\": \"Index\" %d is out of bounds; the first candidate is shown",
                   GetName().c_str(), m_index);
        m_index = 0;
    }
}

// --- the riddle ----------------------------------------------------------------------------------------

ORVEX_REGISTER_CLASS(CWordRiddle, 0x8) {
    using C = CWordRiddle;
    b.Field(RMF::kDescriptionField, &C::m_description).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Riddle Description Font", &C::m_descriptionFont);
    b.Field("Riddle Answer", &C::m_answer).Flags(FIELDFLAG_TEXT_KEY);
    b.Field(RMF::kAnswerFontField, &C::m_answerFont);
    b.Field("Percent", &C::m_percent);
    b.Field("Start From First", &C::m_startFromFirst);
}

// Answers for the two riddle texts with the font each is shown in; other properties are left to
// the base class. The description is asked for by its text field, the answer by its font field.
bool CWordRiddle::CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                   const std::string& extra) {
    if (property == RMF::kDescriptionField) {
        fonts.push_back(m_descriptionFont);
        return true;
    }
    if (property == RMF::kAnswerFontField) {
        fonts.push_back(m_answerFont);
        return true;
    }
    return CHierarchyObject::CollectUsedFonts(property, contentType, fonts, extra);
}

// Pairs each font with the text key it has to draw, not with the translated text.
void CWordRiddle::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CHierarchyObject::CollectFontTexts(texts);
    texts.emplace_back(m_descriptionFont, m_description);
    texts.emplace_back(m_answerFont, m_answer);
}

int32_t CWordRiddle::RevealedCount(int32_t length) const {
    // The share is 0.01 as a float, the product in double precision: 50 of
    // 4 gives 1.99999... and so 1.
    const double factor = static_cast<double>(0.01f);
    const auto count =
        static_cast<int32_t>(static_cast<double>(std::clamp(m_percent, 0, 100)) * factor * static_cast<double>(length));
    // At least one letter stays hidden, so 100 percent of 5 reveals 4 and a one-letter answer
    // reveals none. StartGame relies on this: its random reveal loop ends only because a free
    // place is left for each letter still to be revealed. The length must be at least 1.
    return std::min(count, length - 1);
}

// --- the mini-game -------------------------------------------------------------------------------------

ORVEX_REGISTER_CLASS(CRiddleMinigame, 0) {
    using C = CRiddleMinigame;
    b.Field("Letters Root", &C::m_lettersRoot);
    b.Field("Description Label", &C::m_descriptionLabel);
    b.Field("Lock Color", &C::m_lockColor);
    b.Field("Normal Color", &C::m_normalColor);
    b.Field("Disable Letters On Finish", &C::m_disableLettersOnFinish);
    b.Field("Letter Click Sound", &C::m_letterClickSound).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameSoundFilter);
    b.Field("Letters", &C::m_letters).Flags(FIELDFLAG_MARKED);
    b.EditorEvent(RMF::kRiddles, RMF::kRiddles).Flags(FIELDFLAG_READ_ONLY);
    b.Method(RMF::kClickMethod, &C::OnLabelClicked);
}

// References whose label is gone are dropped, so a position in the result need not match the
// position in m_letters.
std::vector<std::shared_ptr<CRiddleLetter>> CRiddleMinigame::GetLetters() const {
    std::vector<std::shared_ptr<CRiddleLetter>> letters;
    for (const reference_ptr<CRiddleLetter>& letter : m_letters)
        if (std::shared_ptr<CRiddleLetter> object = letter.lock())
            letters.push_back(object);
    return letters;
}

// Compares the shown text as well as the index, because a wrong candidate can be the same
// character as the right one. Labels outside the answer are in the list too, but all their
// candidates are empty and so they pass at any index. An empty list counts as solved.
bool CRiddleMinigame::IsRiddleSolved() const {
    for (const std::shared_ptr<CRiddleLetter>& letter : GetLetters())
        if (!letter->m_locked && letter->m_index != 0 && letter->Shown() != letter->m_letters[0])
            return false;
    return true;
}

void CRiddleMinigame::OnLabelClicked(const SEventCallInfo&) {
    if (!m_active)
        return;
    PlaySoundByName(m_letterClickSound);
    if (!IsRiddleSolved())
        return;
    // Input is switched off before Finish, so the finished word can't be clicked out of place.
    if (m_disableLettersOnFinish)
        for (const std::shared_ptr<CRiddleLetter>& letter : GetLetters())
            letter->SetNoInput(true);
    Finish();
}

// Locked letters keep candidate 0. The candidates themselves are not dealt again, only the choice
// among them.
void CRiddleMinigame::Reset() {
    for (const std::shared_ptr<CRiddleLetter>& letter : GetLetters())
        if (!letter->m_locked)
            letter->ShowIndex(RMF::RandomIndex());
}

void CRiddleMinigame::Solve() {
    for (const std::shared_ptr<CRiddleLetter>& letter : GetLetters())
        letter->ShowIndex(0);
    Finish();
}

void CRiddleMinigame::StartGame() {
    // Emptied before the early returns below, so a start that can't deal a riddle leaves no
    // letters of an earlier one in the list.
    m_letters.clear();
    std::vector<std::shared_ptr<CWordRiddle>> riddles;
    for (const std::shared_ptr<IHierarchyObject>& object : CollectNamedObjects(*this, RMF::kRiddles))
        if (auto riddle = SceneCast<CWordRiddle>(object))
            riddles.push_back(riddle);
    if (riddles.empty())
        return;
    const std::shared_ptr<CWordRiddle> riddle = riddles[static_cast<size_t>(OrvexRand()) % riddles.size()];
    const std::string answer = RMF::Translate(riddle->m_answer);
    // Counted in characters, not bytes, as the deal gives one character to each label. Anything
    // past 4096 characters is not dealt.
    const auto length = static_cast<int32_t>(std::min<size_t>(Utf8Length(answer), 4096));
    std::shared_ptr<CHierarchyObject> root = m_lettersRoot.lock();
    if (length == 0 || !root)
        return;
    std::vector<std::shared_ptr<CRiddleLetter>> letters;
    FindObjectsOfClass<CRiddleLetter>(letters, root);
    // Too few labels for the answer: the start stops before any label or the description is
    // touched.
    if (static_cast<int32_t>(letters.size()) < length)
        return;
    for (const std::shared_ptr<CRiddleLetter>& letter : letters)
        m_letters.emplace_back(letter);
    if (std::shared_ptr<CLabel> description = m_descriptionLabel.lock()) {
        description->SetFontName(riddle->m_descriptionFont);
        description->SetCaption(riddle->m_description);
    }
    std::vector<bool> revealed(static_cast<size_t>(length), false);
    int32_t count = riddle->RevealedCount(length);
    // The first letter uses up one of the count rather than adding to it. For 50 percent of 6 the
    // count is 2, so the first letter and one random other are revealed.
    if (count > 0 && riddle->m_startFromFirst) {
        revealed[0] = true;
        --count;
    }
    // A place drawn twice costs nothing and is simply drawn again, so exactly count different
    // places end up revealed.
    while (count > 0) {
        const auto r = static_cast<size_t>(OrvexRand() % length);
        if (!revealed[r]) {
            revealed[r] = true;
            --count;
        }
    }
    // Every letter hidden and cleared: those outside the answer keep
    // nothing of an earlier start.
    for (const std::shared_ptr<CRiddleLetter>& letter : letters) {
        letter->SetVisible(false);
        letter->Clear();
        letter->SetText(std::string());
    }
    // Centres the answer in the row. With 10 labels and 6 letters the offset is 2, using labels 2
    // to 7; with 9 labels it is 1, and the odd spare label falls at the end.
    const size_t offset = (letters.size() - static_cast<size_t>(length)) / 2;
    const std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    for (int32_t i = 0; i < length; ++i) {
        const std::shared_ptr<CRiddleLetter>& letter = letters[offset + static_cast<size_t>(i)];
        letter->SetFontName(riddle->m_answerFont);
        letter->SetVisible(true);
        RewireEvent(letter, RMF::kOnClick, self, RMF::kClickMethod);
        letter->m_letters[0] = Utf8Substr(answer, static_cast<size_t>(i), 1);
        // Wrong candidates are random characters of the answer itself, so they may repeat each
        // other or equal the right one.
        for (size_t k = 1; k < letter->m_letters.size(); ++k)
            letter->m_letters[k] = Utf8Substr(answer, static_cast<size_t>(OrvexRand() % length), 1);
        if (revealed[static_cast<size_t>(i)]) {
            letter->m_locked = true;
            letter->ShowIndex(0);
            letter->SetColor(m_lockColor);
        } else {
            letter->ShowIndex(RMF::RandomIndex());
            letter->SetColor(m_normalColor);
        }
    }
    // A row that came out solved is drawn again; an answer whose unlocked
    // letters offer no wrong candidate stays as drawn.
    for (int draw = 0; draw < kRedraws && IsRiddleSolved(); ++draw)
        for (int32_t i = 0; i < length; ++i)
            if (!revealed[static_cast<size_t>(i)])
                letters[offset + static_cast<size_t>(i)]->ShowIndex(RMF::RandomIndex());
}

} // namespace Orvex
