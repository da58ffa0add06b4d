// The word riddle on the play fixture: a seeded start deals the localised
// answer over the letter row, letters cycled by clicks through the real
// input until the word stands, the revealed share, the centring, the
// candidate cycling, the re-draw that cannot unsolve a one-letter answer, a
// second start with a shorter answer, the skip, Reset, and a save and
// reload mid-play.
#include "../MinigamePlay.h"

#include "core/engine/LocaleSystem.h"
#include "core/engine/LocaleTestSupport.h"
#include "minigames/locks/RiddleMinigame.h"

namespace MinigameTest {
namespace {

// Letters are built with this side and ClickLetter aims at half of it, so both must use the same
// value for a click to land on its letter.
constexpr float kLetterSide = 40.0f;

class RiddleMinigameTest : public MinigamePlay {
public:
    void SetUp() override {
        MinigamePlay::SetUp();
        m_locale = CLocaleSystem::Create(std::make_shared<LocaleTestSupport::CMemoryLocaleServices>());
        ASSERT_TRUE(m_locale);
        // Boards name an answer by its key and the letters are dealt from the text behind it.
        // "SAME" has nothing but equal letters, "ONE" a single one, and "UTF" is three characters
        // in five bytes.
        m_locale->GetEditor()->ReplaceTexts({{"ASK", "What flies?"},
                                             {"ORVEX", "ORVEX"},
                                             {"ONE", "A"},
                                             {"SAME", "LLL"},
                                             {"ABC", "ABC"},
                                             {"TEN", "ABCDEFGHIJ"},
                                             {"SIX", "ABCDEF"},
                                             {"FOUR", "ABCD"},
                                             {"UTF", "\xC3\xA9t\xC3\xA9"}});
        m_root.Services().localeSystem = m_locale;
    }
    void TearDown() override {
        // The base takes the scene down while the locale service is still registered; the service
        // pointer is dropped afterwards. The fixture's own m_locale keeps the object alive until
        // then.
        MinigamePlay::TearDown();
        m_root.Services().localeSystem.reset();
    }
    // "Riddle" over a row of letters, with one riddle of that answer key.
    void Board(int letters, const std::string& answer, int percent = 0, bool fromFirst = true, bool start = true) {
        // Each call builds a new hierarchy and points the members at it, so a test may call Board
        // in a loop.
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        m_game = Make<CRiddleMinigame>("CRiddleMinigame", "Riddle");
        ASSERT_TRUE(m_game);
        m_game->SetNoInput(true);
        RecordList(m_game, "OnFinished");
        auto row = Make<CHierarchyObject2D>("CHierarchyObject2D", "Row");
        for (int i = 0; i < letters; ++i) {
            // Letters stand 50 apart and are 40 wide, which leaves a gap of 10: a click in the
            // middle of one cannot touch its neighbour.
            auto letter = Piece<CRiddleLetter>("L" + std::to_string(i), 100.0f + 50.0f * static_cast<float>(i), 300,
                                               kLetterSide, kLetterSide, row, "CRiddleLetter");
            // Centred in a fixed box: the height does not follow the text.
            letter->SetVerticalAlign(2);
            letter->SetHeight(kLetterSide);
        }
        m_description = Make<CLabel>("CLabel", "Question");
        auto riddles = Make<CHierarchyObject>("CHierarchyObject", "Riddles", m_game);
        m_riddle = Make<CWordRiddle>("CWordRiddle", "R1", riddles);
        m_riddle->m_description = "ASK";
        m_riddle->m_answer = answer;
        m_riddle->m_answerFont = "BIG";
        m_riddle->m_percent = percent;
        m_riddle->m_startFromFirst = fromFirst;
        m_game->m_lettersRoot = row;
        m_game->m_descriptionLabel = m_description;
        m_game->m_lockColor = color{1, 0, 0, 1};
        m_row = row;
        // A test that fills the candidates by hand passes false, so that no dealing overwrites
        // them.
        if (start)
            m_game->Start();
        // Whatever the build and the start recorded is dropped; later counts hold just what the
        // test itself causes.
        TakeJournal();
    }
    // Looked up by name under m_row at every call, so after a reload it is enough to point m_row
    // at the loaded row.
    std::shared_ptr<CRiddleLetter> Letter(int i) const {
        return SceneCast<CRiddleLetter>(m_row->FindChild("L" + std::to_string(i)));
    }
    void ClickLetter(int i) {
        const vec2 p = Letter(i)->GetPosition();
        Click(vec2{p.x + kLetterSide / 2, p.y + kLetterSide / 2});
    }
    int Locked(int letters) const {
        int n = 0;
        for (int i = 0; i < letters; ++i)
            n += Letter(i)->m_locked;
        return n;
    }
    // Each visible letter clicked until it shows its right character.
    void SolveByClicks(int letters) {
        for (int i = 0; i < letters; ++i) {
            std::shared_ptr<CRiddleLetter> letter = Letter(i);
            // Candidate 0 is the right character, and a click turns to the next differing
            // candidate. With four slots, three clicks at most bring it round, so the bound of 4
            // ends the loop even if a letter is stuck. Shown() is compared instead of the index,
            // because another slot may hold the same character.
            for (int k = 0; k < 4 && letter->IsVisibleFlagSet() && letter->Shown() != letter->m_letters[0]; ++k)
                ClickLetter(i);
            if (letter->IsVisibleFlagSet()) {
                EXPECT_EQ(letter->GetCaption(), letter->m_letters[0]) << i;
            }
        }
    }

    std::shared_ptr<CLocaleSystem> m_locale;
    std::shared_ptr<CRiddleMinigame> m_game;
    std::shared_ptr<CHierarchyObject2D> m_row;
    std::shared_ptr<CLabel> m_description;
    std::shared_ptr<CWordRiddle> m_riddle;
};

TEST_F(RiddleMinigameTest, LettersCycledByClicksToTheAnswerFinishTheRiddle) {
    Board(7, "ORVEX", 40);
    // The game lists the whole row, including the two letters that the five-letter answer leaves
    // unused.
    ASSERT_EQ(m_game->m_letters.size(), 7u);
    // The label keeps the key as its caption, not the translated question.
    EXPECT_EQ(m_description->GetCaption(), "ASK");
    EXPECT_FALSE(m_game->IsRiddleSolved()) << "never dealt solved";
    const std::string word = "ORVEX";
    for (int i = 0; i < 5; ++i) {
        // Five characters in a row of seven start at (7 - 5) / 2 = 1, so the word stands on L1 to
        // L5.
        std::shared_ptr<CRiddleLetter> letter = Letter(i + 1);
        EXPECT_EQ(letter->m_letters[0], word.substr(static_cast<size_t>(i), 1));
        EXPECT_EQ(letter->GetFontName(), "BIG");
        for (const std::string& candidate : letter->m_letters)
            EXPECT_NE(word.find(candidate), std::string::npos) << "from the answer";
    }
    EXPECT_TRUE(Letter(1)->m_locked) << "the first letter shows from the start";
    EXPECT_EQ(Locked(7), 1) << "40 of 5 is 1.99999...";
    SolveByClicks(7);
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    // Once the riddle is finished its letters take no more input.
    EXPECT_TRUE(Letter(2)->IsNoInput());
}

TEST_F(RiddleMinigameTest, PercentRevealsAShareOfTheAnswer) {
    struct SCase {
        const char* answer;
        int percent;
        bool fromFirst;
        int locked;
    };
    // The share is cut down to a whole number: 25 percent of 6 is 1.5 and locks 1. Shares meant to
    // be whole land just below it, so 30 of 10 locks 2 and 50 of 4 locks 1. At 100 percent and
    // above one letter still stays open: 4 of 5, 3 of 4.
    const SCase cases[] = {
        {"ORVEX", 100, false, 4}, {"TEN", 30, true, 2},  {"SIX", 25, false, 1},
        {"FOUR", 50, false, 1},   {"ORVEX", 0, true, 0}, {"FOUR", 250, false, 3},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " " + std::to_string(c.percent));
        Board(10, c.answer, c.percent, c.fromFirst);
        EXPECT_EQ(Locked(10), c.locked);
        // Bytes equal characters here because the answers in the table are plain ASCII.
        const int length = static_cast<int>(m_locale->TranslateText(c.answer).size());
        // Integer division puts the odd spare letter on the right: ORVEX in ten starts at 2 and
        // leaves two letters before it and three after.
        const int offset = (10 - length) / 2;
        if (c.fromFirst && c.locked > 0) {
            EXPECT_TRUE(Letter(offset)->m_locked);
        }
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(Letter(i)->IsVisibleFlagSet(), i >= offset && i < offset + length) << i;
            if (Letter(i)->m_locked) {
                EXPECT_EQ(Letter(i)->GetColor(), m_game->m_lockColor) << i;
            }
        }
    }
    // 5 letters in a row of 9: letters 2 to 6.
    Board(9, "ORVEX");
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Letter(i)->IsVisibleFlagSet(), i >= 2 && i <= 6) << i;
    // The answer counts characters, not bytes.
    Board(3, "UTF");
    // Three characters fill the row of three from letter 0; counted as five bytes the answer would
    // not fit, and the first slot would hold half a character.
    EXPECT_EQ(Letter(0)->m_letters[0], "\xC3\xA9");
    EXPECT_EQ(Letter(1)->m_letters[0], "t");
}

TEST_F(RiddleMinigameTest, ACandidateEqualToTheShownOneIsSkippedAndALockedLetterIgnoresClicks) {
    Board(1, "ONE", 0, true, false);
    std::shared_ptr<CRiddleLetter> letter = Letter(0);
    RecordList(letter, "OnClick");
    letter->m_letters = {"A", "A", "B", "C"};
    // The candidates were set by hand, so the letter has to be told to show one before clicks can
    // be compared with it.
    letter->ShowIndex(0);
    // From 0 the next slot is "A" again and is passed over, giving 2, then 3, and from "C" the
    // turn wraps to 0.
    for (int expected : {2, 3, 0}) {
        ClickLetter(0);
        EXPECT_EQ(letter->m_index, expected);
        EXPECT_EQ(letter->GetCaption(), letter->m_letters[static_cast<size_t>(expected)]);
    }
    EXPECT_EQ(TakeJournal().size(), 3u);
    letter->m_locked = true;
    ClickLetter(0);
    EXPECT_EQ(letter->m_index, 0);
    EXPECT_TRUE(TakeJournal().empty()) << "no OnClick";
    // Four equal candidates: nothing to turn to.
    letter->m_locked = false;
    letter->m_letters = {"Q", "Q", "Q", "Q"};
    ClickLetter(0);
    // The search for a differing candidate has to end after one round; the index still moves on to
    // 1, which shows the same "Q".
    EXPECT_EQ(letter->m_index, 1);
}

TEST_F(RiddleMinigameTest, AnAnswerThatCannotBeShownUnsolvedStartsWithoutHanging) {
    for (const char* answer : {"ONE", "SAME"}) {
        SCOPED_TRACE(answer);
        Board(5, answer);
        EXPECT_TRUE(m_game->IsActive());
        // The candidates come from the answer itself, so "A" and "LLL" can only be dealt solved.
        // Drawing again until the word is wrong would not end; the start has to accept the solved
        // deal.
        EXPECT_TRUE(m_game->IsRiddleSolved());
        EXPECT_FALSE(m_game->IsFinished()) << "finished only at a click";
        // Letter 2 is in use for both answers: "A" stands on it alone, "LLL" covers letters 1 to
        // 3.
        ClickLetter(2);
        EXPECT_TRUE(m_game->IsFinished());
    }
}

TEST_F(RiddleMinigameTest, ASecondStartWithAShorterAnswerCanBeSolved) {
    Board(7, "ORVEX");
    m_game->Stop();
    m_riddle->m_answer = "ABC";
    m_game->Start();
    for (int i = 0; i < 7; ++i) {
        // "ABC" starts at (7 - 3) / 2 = 2. Letters 1 and 5 belonged to ORVEX in the first deal and
        // must now be hidden and cleared.
        const bool used = i >= 2 && i <= 4;
        EXPECT_EQ(Letter(i)->IsVisibleFlagSet(), used) << i;
        if (!used) {
            EXPECT_EQ(Letter(i)->m_index, 0) << "left-over letters are cleared";
        }
    }
    EXPECT_FALSE(m_game->IsRiddleSolved());
    SolveByClicks(7);
    EXPECT_TRUE(m_game->IsFinished());
}

TEST_F(RiddleMinigameTest, ResetRedrawsUnlockedLettersAndASkipShowsTheAnswer) {
    Board(7, "ORVEX", 60);
    const int locked = Locked(7);
    ASSERT_EQ(locked, 2);
    std::vector<int32_t> before;
    for (int i = 0; i < 7; ++i)
        before.push_back(Letter(i)->m_index);
    bool changed = false;
    // A re-draw may by chance repeat the old indices, so up to eight resets are tried until one
    // letter differs.
    for (int round = 0; round < 8 && !changed; ++round) {
        m_game->Reset();
        for (int i = 0; i < 7; ++i) {
            if (Letter(i)->m_locked) {
                // A revealed letter stays on its right character through a reset.
                EXPECT_EQ(Letter(i)->m_index, 0);
            }
            changed = changed || Letter(i)->m_index != before[static_cast<size_t>(i)];
            EXPECT_EQ(Letter(i)->GetCaption(), Letter(i)->Shown());
        }
    }
    EXPECT_TRUE(changed);
    m_game->Skip();
    EXPECT_TRUE(m_game->IsFinished());
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(Letter(i)->GetCaption(), std::string(1, "ORVEX"[i - 1]));
}

TEST_F(RiddleMinigameTest, AGameSavedMidPlayKeepsTheDealtLettersAndCanStillBeSolved) {
    Board(7, "ORVEX", 20);
    // One click moves the state on from the deal, so the load is compared with what the player
    // left.
    ClickLetter(3);
    std::vector<std::array<std::string, 4>> dealt;
    std::vector<int32_t> shown;
    for (int i = 0; i < 7; ++i) {
        dealt.push_back(Letter(i)->m_letters);
        shown.push_back(Letter(i)->m_index);
    }
    std::shared_ptr<CHierarchy> loaded = SaveLeaveAndLoad(m_hierarchy);
    Play(loaded);
    // Letter and ClickLetter work through the members, which must point at the loaded objects
    // before any click.
    m_game = SceneCast<CRiddleMinigame>(loaded->GetRoot()->FindChild("Riddle"));
    m_row = SceneCast<CHierarchyObject2D>(loaded->GetRoot()->FindChild("Row"));
    ASSERT_TRUE(m_game && m_row);
    EXPECT_EQ(m_game->GetLetters().size(), 7u);
    for (int i = 0; i < 7; ++i) {
        // Equal candidates show that playing the loaded scene does not deal again.
        EXPECT_EQ(Letter(i)->m_letters, dealt[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(Letter(i)->m_index, shown[static_cast<size_t>(i)]) << i;
    }
    EXPECT_TRUE(m_game->IsActive());
    SolveByClicks(7);
    EXPECT_TRUE(m_game->IsFinished());
}

TEST_F(RiddleMinigameTest, ASavedIndexOutOfRangeLoadsAsZero) {
    Board(7, "ORVEX");
    // A letter has four candidates, so 9 is outside 0 to 3.
    Letter(2)->m_index = 9;
    ScopedLogCapture log;
    std::shared_ptr<CHierarchy> loaded = SaveAndLoad(m_hierarchy);
    auto row = loaded->GetRoot()->FindChild("Row");
    auto letter = SceneCast<CRiddleLetter>(row ? row->FindChild("L2") : nullptr);
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->m_index, 0);
    // The log has to name both the property and the refused value.
    EXPECT_NE(log.Text().find("\"Index\" 9"), std::string::npos) << log.Text();
}

} // namespace
} // namespace MinigameTest
