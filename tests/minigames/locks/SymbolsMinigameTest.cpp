// The symbols typewriter on the play fixture: the two missing keys put in
// from the held inventory item, keys arranged by mouse grabs and touch drags
// through the real input, the lever printing the word letter by letter and
// the finish; the print rule, the drops, the lever locked while a key is
// carried, the skip, a reload in the middle of play and the first set-up's
// hiding of surplus slots.
#include "../MinigamePlay.h"

#include "game/inventory/Item.h"
#include "game/objects/Comment.h"
#include "gui/widgets/Label.h"
#include "minigames/locks/SymbolsMinigame.h"
#include "platform/windows/GestureEventInfo.h"

#include <algorithm>
#include <functional>

namespace MinigameTest {
namespace {

constexpr float kSlot = 60.0f;
constexpr float kPitch = 80.0f;

// Rows are given by position: character n belongs to the slot n places from
// the end of the row (the rightmost one first); '-' is a slot without a key
// and a capital after '~' an empty slot that last showed that key.
class SymbolsMinigameTest : public MinigamePlay {
public:
    struct SBoard {
        std::string letters = "qlsykfmd";
        std::string digits = "13021310";
        // Tray places (each remembering its key), letters then digits.
        std::string trayLetters = "lq";
        std::string trayDigits = "9";
        size_t labels = 8;
    };
    void Board(const SBoard& board) {
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        Build(board);
        Play(m_hierarchy);
    }
    void Build(const SBoard& board) {
        m_game = Make<CSymbolsMinigame>("CSymbolsMinigame", "Game");
        m_game->SetNoInput(true);
        for (const char* event :
             {"OnFinished", "On Letters inserted", "On Insert key", "On Grab key", "On lever pushed"})
            RecordList(m_game, event);
        m_game->m_lettersRoot = Row("Letters", board.letters, "key_", 100.0f);
        m_game->m_numbersRoot = Row("Numbers", board.digits, "digit_", 200.0f);
        m_game->m_looseLettersRoot = Row("LooseLetters", Reversed(board.trayLetters), "key_", 400.0f);
        m_game->m_looseNumbersRoot = Row("LooseNumbers", Reversed(board.trayDigits), "digit_", 500.0f, 400.0f);
        auto labels = Make<CHierarchyObject2D>("CHierarchyObject2D", "Labels");
        for (size_t i = 0; i < board.labels; ++i)
            Piece<CLabel>("Label" + std::to_string(i), 100.0f + kPitch * static_cast<float>(i), 20, 60, 40, labels,
                          "CLabel");
        m_game->m_labelsRoot = labels;
        m_lever = Piece<CWidget>("Lever", 900, 250, 60, 120, nullptr, "CWidget");
        m_game->m_lever = m_lever;
    }
    static std::string Reversed(const std::string& text) { return std::string(text.rbegin(), text.rend()); }
    // Slots of the row, listed from the left; the last one is position 0.
    std::shared_ptr<CHierarchyObject2D> Row(const std::string& name, const std::string& keys, const std::string& prefix,
                                            float y, float x0 = 100.0f) {
        auto row = Make<CHierarchyObject2D>("CHierarchyObject2D", name);
        const size_t count = keys.size();
        for (size_t i = 0; i < count; ++i) {
            const char key = keys[count - 1 - i];
            auto slot = Piece(name + std::to_string(i), 0, 0, kSlot, kSlot, row);
            slot->SetPivot(vec2{kSlot / 2, kSlot / 2});
            slot->SetPosition(vec2{x0 + kPitch * static_cast<float>(i), y});
            if (key != '-')
                slot->SetTexture(prefix + key + ".png");
        }
        return row;
    }
    std::shared_ptr<CMinigameObject> Letter(size_t n) const { return FromEnd(m_game->GetLetters(), n); }
    std::shared_ptr<CMinigameObject> Number(size_t n) const { return FromEnd(m_game->GetNumbers(), n); }
    static std::shared_ptr<CMinigameObject> FromEnd(const CSymbolsMinigame::Slots& row, size_t n) {
        return n < row.size() ? row[row.size() - 1 - n] : nullptr;
    }
    // What a row shows, by position: its keys, '-' for an empty slot, ' '
    // for a hidden one.
    static std::string Shown(const CSymbolsMinigame::Slots& row) {
        std::string text;
        for (size_t i = row.size(); i-- > 0;) {
            const auto& slot = row[i];
            if (!slot->IsVisibleInHierarchy())
                text += ' ';
            else if (slot->HasEmptyTexture())
                text += '-';
            else
                text += CSymbolsMinigame::GetKeyChar(slot);
        }
        return text;
    }
    std::string Letters() const { return Shown(m_game->GetLetters()); }
    // The tray in list order.
    std::string Tray() const { return Reversed(Shown(m_game->GetTray())); }
    static vec2 Centre(const std::shared_ptr<CMinigameObject>& slot) { return slot->GetWorldPosition(); }
    // The noted lists since the last call, without the framework's notes.
    static Strings Notes() { return PlayNotes(TakeJournal()); }
    void SetTouch(bool on) {
        m_input->SetTouchEmulationMode(on ? 0x22u : 0u);
        ASSERT_EQ(m_input->IsTouchAvailable(), on);
    }
    // A touch drag handed to the slot as the input service hands it, ending
    // at the point over the target (a cancel when cancel is set).
    void TouchDrag(const std::shared_ptr<CMinigameObject>& from, const vec2& at, const std::shared_ptr<CWidget>& target,
                   bool cancel = false) {
        SDragGestureEventInfo record;
        record.source = GESTURESOURCE_TOUCH;
        record.state = GESTURESTATE_BEGAN;
        record.position = Centre(from);
        from->DragStart(record);
        record.state = GESTURESTATE_CHANGED;
        record.position = at;
        from->DragUpdate(record);
        record.dropTarget = target;
        if (cancel) {
            record.dropTarget.reset();
            from->DragCancel(record);
        } else {
            from->DragEnd(record);
        }
    }
    // The two missing keys' items, named after their keys.
    std::shared_ptr<CItem> Item(const std::string& name) { return Make<CItem>("CItem", name); }
    bool Call(const char* method) {
        Function<void()> call;
        if (!m_game->BindFunction(method, call))
            return false;
        call(SEventCallInfo{});
        return true;
    }

    std::shared_ptr<CSymbolsMinigame> m_game;
    std::shared_ptr<CWidget> m_lever;
};

TEST_F(SymbolsMinigameTest, AFreshTypewriterHasItsDefaultsAndItsSolveStringsPrintTheDefaultWord) {
    auto fresh = Make<CSymbolsMinigame>("CSymbolsMinigame", "Fresh");
    EXPECT_FLOAT_EQ(fresh->m_letterPrintTime, 0.3f);
    EXPECT_EQ(fresh->m_expectedWord, "ROSALIND");
    EXPECT_EQ(fresh->m_symbolsDragOffset, vec2{});
    EXPECT_FALSE(fresh->m_lettersRoot.lock() || fresh->m_cursorPanel.lock() || fresh->m_lever.lock());
    // The skip's arrangement prints the default word.
    Board({CSymbolsMinigame::kSolveLetters, CSymbolsMinigame::kSolveDigits, "", "", 8});
    m_game->Start();
    m_game->PrintAllCharacters();
    EXPECT_EQ(m_game->GetPrintedWord(), "ROSALIND");
    EXPECT_TRUE(m_game->IsWordCorrect());
    m_game->m_expectedWord = "rosalind";
    EXPECT_TRUE(m_game->IsWordCorrect()) << "case does not count";
    m_game->m_expectedWord = "ROSALINE";
    EXPECT_FALSE(m_game->IsWordCorrect());
}

TEST_F(SymbolsMinigameTest, ThePrintRuleShiftsTheLetterByTheDigit) {
    const struct {
        const char* letter;
        const char* digit;
        const char* printed;
    } rows[] = {
        {"x", "3", "A"},                                  // past z it wraps
        {"M", "0", "M"},                                  // a capital key, a zero
        {"y", "3", "B"}, {"a", "9", "J"}, {"-", "1", ""}, // no letter key
        {"a", "-", ""},                                   // no number key
        {"7", "1", ""},                                   // a letter key that is no letter
        {"a", "x", ""},                                   // a number key that is no digit
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.letter) + " " + row.digit);
        Board({row.letter, row.digit, "", "", 1});
        m_game->Start();
        m_game->GetLabels()[0]->SetCaption("?");
        m_game->PrintAllCharacters();
        EXPECT_EQ(m_game->GetLabels()[0]->GetCaption(), row.printed);
        EXPECT_EQ(m_game->GetPrintedCount(), 1u);
    }
}

TEST_F(SymbolsMinigameTest, KeysFromTheInventoryThenGrabsAndDragsArrangeTheWordTheLeverTypes) {
    MakeHudAndInventory();
    // The third and seventh keys from the end are missing; the first two
    // and the fifth and sixth stand swapped.
    SBoard board;
    board.letters = "lqsyfkmd";
    Board(board);
    m_game->OnEnter();
    ASSERT_EQ(m_game->GetLetters().size(), 8u);
    Letter(2)->SetTexture("");
    Letter(6)->SetTexture("");
    EXPECT_EQ(Letters(), "lq-yfk-d");
    TakeJournal();
    Step(0.3f);
    EXPECT_TRUE(Notes().empty()) << "two keys are missing";

    // A held item names the key by its last character; a wrong one does
    // nothing, the right one is used up.
    auto wrong = Item("TypewriterKey_z");
    m_inventory->SetSelectedItem(wrong);
    ASSERT_TRUE(Call("Letter3Inserted"));
    EXPECT_EQ(Letters(), "lq-yfk-d");
    EXPECT_EQ(m_inventory->GetSelectedItem(), wrong);
    m_inventory->SetSelectedItem(Item("TypewriterKey_s"));
    ASSERT_TRUE(Call("Letter3Inserted"));
    EXPECT_EQ(Letters(), "lqsyfk-d");
    EXPECT_FALSE(m_inventory->GetSelectedItem()) << "the item is used";
    m_inventory->SetSelectedItem(Item("TypewriterKey_m"));
    ASSERT_TRUE(Call("Letter7Inserted"));
    EXPECT_EQ(Letters(), "lqsyfkmd");
    EXPECT_EQ(Notes(), (Strings{"Game On Insert key", "Game On Insert key"}));
    Step(0.2f);
    EXPECT_EQ(Notes(), (Strings{"Game On Letters inserted", "Game On Letters inserted"})) << "on every frame";
    m_game->Start();
    Step(0.2f);
    EXPECT_TRUE(Notes().empty()) << "not once the game runs";
    auto panel = m_game->m_cursorPanel.lock();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->GetName(), CSymbolsMinigame::kCursorPanelName);
    EXPECT_FALSE(panel->IsVisibleFlagSet());

    // A mouse grab: a click takes the first key, a click on the second slot
    // puts it there and carries on with that slot's key, a click on the
    // first slot puts that one down.
    Click(Centre(Letter(0)));
    EXPECT_EQ(Letters(), "-qsyfkmd");
    EXPECT_EQ(m_game->GetHeldLetter(), Letter(0));
    EXPECT_TRUE(panel->IsVisibleFlagSet());
    EXPECT_EQ(panel->GetTextureName(), "key_l.png");
    MoveTo(Centre(Letter(1)));
    Click(Centre(Letter(1)));
    EXPECT_EQ(Letters(), "-lsyfkmd");
    EXPECT_EQ(panel->GetTextureName(), "key_q.png") << "the displaced key is carried on";
    MoveTo(vec2{500, 300});
    EXPECT_EQ(panel->GetWorldPosition(), (vec2{500, 300})) << "the carried key follows the pointer";
    MoveTo(Centre(Letter(0)));
    Click(Centre(Letter(0)));
    EXPECT_EQ(Letters(), "qlsyfkmd");
    EXPECT_FALSE(m_game->IsHoldingKey());
    EXPECT_FALSE(panel->IsVisibleFlagSet());
    EXPECT_EQ(Notes(), (Strings{"Game On Grab key", "Game On Grab key", "Game On Insert key"}));

    // A touch drag from the fifth key onto the sixth exchanges them: the
    // key left in hand goes home.
    SetTouch(true);
    DragAlong({Centre(Letter(4)), vec2{Centre(Letter(4)).x - 20, Centre(Letter(4)).y}, Centre(Letter(5))});
    EXPECT_EQ(Letters(), "qlsykfmd");
    EXPECT_FALSE(m_game->IsHoldingKey());
    SetTouch(false);

    // The lever types the word one letter every 0.3 s, and it finishes.
    TakeJournal();
    Click(vec2{930, 300});
    EXPECT_TRUE(m_game->IsPrinting());
    Step(0.1f);
    EXPECT_EQ(m_game->GetLabels()[7]->GetCaption(), "R") << "the first label from the end first";
    EXPECT_EQ(m_game->GetLabels()[6]->GetCaption(), "");
    Step(0.8f);
    const std::string typed = m_game->GetPrintedWord();
    EXPECT_TRUE(typed == "RO" || typed == "ROS") << typed;
    EXPECT_FALSE(m_game->IsFinished());
    Step(3.0f);
    EXPECT_EQ(m_game->GetPrintedWord(), "ROSALIND");
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(Notes(), (Strings{"Game On lever pushed", "Game OnFinished"}));
    EXPECT_FALSE(Letter(0)->m_allowGrab || Letter(0)->m_allowDrag) << "disarmed";
}

TEST_F(SymbolsMinigameTest, AWrongWordLeavesTheLabelsAndTheLeverCanBePulledAgain) {
    SBoard board;
    board.letters = "lqsykfmd";
    Board(board);
    m_game->Start();
    ASSERT_TRUE(Call("LeverPushed"));
    Step(3.0f);
    EXPECT_EQ(m_game->GetPrintedWord(), "MTSALIND");
    EXPECT_FALSE(m_game->IsFinished());
    EXPECT_FALSE(m_game->IsPrinting());
    m_game->ButtonLetterPressed(SEventCallInfo{Letter(0)});
    m_game->ButtonLetterPressed(SEventCallInfo{Letter(1)});
    m_game->ButtonLetterPressed(SEventCallInfo{Letter(0)});
    EXPECT_EQ(Letters(), "qlsykfmd");
    ASSERT_TRUE(Call("LeverPushed"));
    Step(3.0f);
    EXPECT_TRUE(m_game->IsFinished());
}

TEST_F(SymbolsMinigameTest, ACarriedKeyLocksTheLeverAndAHeldItemBlocksClicks) {
    MakeHudAndInventory();
    Board({});
    m_game->Start();
    TakeJournal();
    m_game->ButtonLetterPressed(SEventCallInfo{Letter(3)});
    ASSERT_TRUE(m_game->IsHoldingKey());
    m_game->ButtonNumberPressed(SEventCallInfo{Number(3)});
    EXPECT_FALSE(m_game->GetHeldNumber()) << "one row's key at a time";
    ASSERT_TRUE(Call("LeverPushed"));
    EXPECT_FALSE(m_game->IsPrinting());
    EXPECT_EQ(Notes(), (Strings{"Game On Grab key"}));
    m_game->ButtonLetterPressed(SEventCallInfo{Letter(3)});
    EXPECT_FALSE(m_game->IsHoldingKey());
    m_inventory->SetSelectedItem(Item("Anything"));
    m_game->ButtonLetterPressed(SEventCallInfo{Letter(2)});
    m_game->LooseKeyPressed(SEventCallInfo{m_game->GetTray()[0]});
    EXPECT_FALSE(m_game->IsHoldingKey());
    EXPECT_EQ(Letters(), "qlsykfmd");
}

TEST_F(SymbolsMinigameTest, DropsOfACarriedKey) {
    // The tray keeps places for "l", "q" and "9" (emptied at the start).
    const struct {
        const char* what;
        std::function<void(SymbolsMinigameTest&)> drop;
        const char* letters;
        const char* tray;
    } rows[] = {
        {"released within 30 px of its own slot: a click on it",
         [](SymbolsMinigameTest& t) {
             const vec2 c = Centre(t.Letter(1));
             t.TouchDrag(t.Letter(1), vec2{c.x + 15, c.y + 15}, t.m_lever);
         },
         "qlsykfmd", "---"},
        {"over its tray place",
         [](SymbolsMinigameTest& t) {
             auto place = t.m_game->GetTray()[0];
             t.TouchDrag(t.Letter(1), Centre(place), place);
         },
         "q-sykfmd", "l--"},
        {"over nothing: home",
         [](SymbolsMinigameTest& t) {
             t.TouchDrag(t.Letter(1), vec2{700, 700}, nullptr);
         },
         "qlsykfmd", "---"},
        {"cancelled: home",
         [](SymbolsMinigameTest& t) { t.TouchDrag(t.Letter(1), Centre(t.Letter(4)), t.Letter(4), true); }, "qlsykfmd",
         "---"},
        {"a dialog opens while it is carried: home",
         [](SymbolsMinigameTest& t) {
             t.m_game->ButtonLetterPressed(SEventCallInfo{t.Letter(1)});
             EXPECT_TRUE(t.m_game->IsHoldingKey());
             t.m_game->OnOpenDialog();
         },
         "qlsykfmd", "---"},
        {"over another key: they change places",
         [](SymbolsMinigameTest& t) { t.TouchDrag(t.Letter(1), Centre(t.Letter(4)), t.Letter(4)); }, "qksylfmd", "---"},
        {"a mouse drag is left to the grabs",
         [](SymbolsMinigameTest& t) {
             SDragGestureEventInfo record;
             record.source = GESTURESOURCE_MOUSE;
             record.position = Centre(t.Letter(1));
             t.Letter(1)->DragStart(record);
             EXPECT_FALSE(t.m_game->IsHoldingKey());
         },
         "qlsykfmd", "---"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Board({});
        m_game->Start();
        row.drop(*this);
        EXPECT_EQ(Letters(), row.letters);
        EXPECT_EQ(Tray(), row.tray);
        EXPECT_FALSE(m_game->IsHoldingKey());
        EXPECT_FALSE(m_game->GetHeldObject()) << "the framework holds nothing either";
    }
}

TEST_F(SymbolsMinigameTest, AMouseClickOnNothingKeepsTheKeyInHandAndTheNextClickOnItsSlotPutsItBack) {
    const struct {
        const char* what;
        vec2 away;
    } rows[] = {{"the lever", vec2{930, 300}}, {"empty space", vec2{700, 700}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Board({});
        m_game->Start();
        auto panel = m_game->m_cursorPanel.lock();
        ASSERT_TRUE(panel);
        TakeJournal();
        Click(Centre(Letter(1)));
        ASSERT_EQ(Letters(), "q-sykfmd");
        MoveTo(row.away);
        Click(row.away);
        EXPECT_EQ(Letters(), "q-sykfmd");
        EXPECT_EQ(m_game->GetHeldLetter(), Letter(1)) << "still in hand";
        EXPECT_FALSE(m_game->IsPrinting());
        MoveTo(vec2{520, 330});
        EXPECT_EQ(panel->GetWorldPosition(), (vec2{520, 330})) << "and it still follows the pointer";
        MoveTo(Centre(Letter(1)));
        Click(Centre(Letter(1)));
        EXPECT_EQ(Letters(), "qlsykfmd") << "back in its slot";
        EXPECT_FALSE(m_game->IsHoldingKey());
        EXPECT_FALSE(panel->IsVisibleFlagSet());
        EXPECT_EQ(Notes(), (Strings{"Game On Grab key", "Game On Insert key"}));
        // The next click lifts it again.
        Click(Centre(Letter(1)));
        EXPECT_EQ(m_game->GetHeldLetter(), Letter(1));
    }
}

TEST_F(SymbolsMinigameTest, ACarriedKeyWhoseHomeIsGoneLandsInTheFirstEmptySlotWithoutDoublingAKey) {
    // Position 3 hides a surplus "h" before the working "h" (position 1),
    // and the empty slot at position 2 last showed "z", which now stands at
    // position 0.
    SBoard board;
    board.letters = "zh-a";
    board.trayLetters = "";
    board.trayDigits = "";
    Board(board);
    m_game->OnEnter();
    Letter(3)->SetTexture("key_h.png");
    Letter(3)->SetVisible(false);
    Letter(2)->SetTexture("key_z.png");
    Letter(2)->SetTexture("");
    m_game->Start();
    m_game->ButtonLetterPressed(SEventCallInfo{Letter(1)});
    ASSERT_EQ(m_game->GetHeldLetter(), Letter(1));
    m_game->DropHoldObject();
    const std::string shown = Letters();
    EXPECT_EQ(shown, "z-h ");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 'z'), 1);
}

TEST_F(SymbolsMinigameTest, ASkipPrintsTheWordAndFinishesAndResetComments) {
    auto comment = Make<CComment>("CComment", "Comment");
    auto text = Make<CLabel>("CLabel", "Text", comment);
    comment->m_textLabel = text;
    comment->SetVisible(false);
    comment->OnLoaded();
    SBoard board;
    board.letters = "dmfkysql";
    board.digits = "01313120";
    Board(board);
    m_game->m_expectedWord = "rosalind";
    m_game->Start();
    m_game->Reset();
    EXPECT_EQ(text->GetCaption(), "Reset function not implemented in this minigame");
    TakeJournal();
    m_game->Skip();
    EXPECT_EQ(Letters(), "qlsykfmd");
    EXPECT_EQ(Shown(m_game->GetNumbers()), "13021310");
    EXPECT_EQ(Tray(), "  -") << "the tray's places of the arrangement's keys are hidden";
    float remaining = 0.0f;
    EXPECT_TRUE(m_game->IsAnimating(remaining)) << "busy until printed";
    Step(3.0f);
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(m_game->GetPrintedWord(), "ROSALIND");
    EXPECT_FALSE(m_game->IsAnimating(remaining)) << "no longer busy once finished";
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);

    // Skipped and fast-forwarded, everything prints at once.
    Board(board);
    m_game->Start();
    m_game->Skip();
    m_hierarchy->FinishAllMotions(0);
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(m_game->GetPrintedWord(), "ROSALIND");
}

TEST_F(SymbolsMinigameTest, AReloadInTheMiddleOfPlayKeepsEveryKeyAndTheGameCanBeSolved) {
    SBoard board;
    board.letters = "lqsykfmd";
    Board(board);
    m_game->Start();
    m_game->ButtonLetterPressed(SEventCallInfo{Letter(0)});
    m_game->LooseKeyPressed(SEventCallInfo{m_game->GetTray()[0]});
    EXPECT_EQ(Letters(), "-qsykfmd");
    EXPECT_EQ(Tray(), "l--");
    Play(SaveAndLoad(m_hierarchy));
    m_game = SceneCast<CSymbolsMinigame>(m_hierarchy->GetRoot()->FindChild("Game"));
    ASSERT_TRUE(m_game);
    m_game->OnEnter();
    EXPECT_TRUE(m_game->IsActive());
    EXPECT_EQ(Letters(), "-qsykfmd");
    EXPECT_EQ(Tray(), "l--") << "the first set-up's emptying is not repeated";
    EXPECT_EQ(Shown(m_game->GetNumbers()), "13021310");
    // The tray's "l" goes home, "q" moves over.
    m_game->LooseKeyPressed(SEventCallInfo{m_game->GetTray()[0]});
    m_game->ButtonLetterPressed(SEventCallInfo{Letter(1)});
    m_game->ButtonLetterPressed(SEventCallInfo{Letter(0)});
    EXPECT_EQ(Letters(), "qlsykfmd");
    EXPECT_FALSE(m_game->IsHoldingKey());
    ASSERT_TRUE(Call("LeverPushed"));
    Step(3.0f);
    EXPECT_TRUE(m_game->IsFinished());
}

TEST_F(SymbolsMinigameTest, TheFirstSetUpHidesSurplusSlotsOnceAndShortRowsSolveInBounds) {
    // Ten letter slots: the first two hide and their keys ("a", "b") show
    // in the tray; the tray's first six places empty and the seventh hides.
    SBoard board;
    board.letters = "qlsykfmdba";
    board.trayLetters = "abcdef";
    board.trayDigits = "1";
    Board(board);
    m_game->Start();
    EXPECT_EQ(Letters(), "qlsykfmd  ");
    EXPECT_EQ(Tray(), "ab---- ");
    // A second entry after a reload hides and empties nothing again.
    m_game->GetTray()[2]->RestoreTexture();
    Play(SaveAndLoad(m_hierarchy));
    m_game = SceneCast<CSymbolsMinigame>(m_hierarchy->GetRoot()->FindChild("Game"));
    ASSERT_TRUE(m_game);
    m_game->OnEnter();
    EXPECT_EQ(Tray(), "abc--- ");
    EXPECT_EQ(Letters(), "qlsykfmd  ");

    // Six letter slots: the inserted-keys check and the skip stay within
    // the row.
    board = SBoard{};
    board.letters = "lqsyfk";
    board.trayLetters = "";
    Board(board);
    m_game->m_expectedWord = "ROSALI";
    TakeJournal();
    Step(0.2f);
    EXPECT_EQ(Notes(), (Strings{"Game On Letters inserted", "Game On Letters inserted"}));
    m_game->Start();
    m_game->Skip();
    EXPECT_EQ(Letters(), "qlsykf");
    Step(3.0f);
    EXPECT_EQ(m_game->GetPrintedWord(), "ROSALI");
    EXPECT_TRUE(m_game->IsFinished());
}

TEST_F(SymbolsMinigameTest, TheSlotsGesturesAreWiredOnceAndFollowTheirKeys) {
    Board({});
    m_game->OnEnter();
    EXPECT_FALSE(Letter(0)->m_allowGrab || Letter(0)->m_allowDrag) << "locked before the start";
    EXPECT_FALSE(Letter(0)->m_moveWithDrag);
    std::set<int32_t> before;
    Letter(0)->RegisterGestureKinds(before);
    EXPECT_EQ(before.count(GESTURE_GRAB) + before.count(GESTURE_DRAG), 0u) << "the input's question keeps the lock";
    m_game->Start();
    EXPECT_TRUE(Letter(0)->m_allowGrab && Letter(0)->m_allowDrag && Letter(0)->m_hideCursorOnGrab);
    std::set<int32_t> kinds;
    m_game->ButtonLetterPressed(SEventCallInfo{Letter(0)});
    m_game->GetTray()[0]->RegisterGestureKinds(kinds);
    EXPECT_EQ(kinds.count(GESTURE_GRAB) + kinds.count(GESTURE_DRAG), 0u) << "an empty slot takes neither";
    Letter(0)->RegisterGestureKinds(kinds);
    EXPECT_EQ(kinds.count(GESTURE_GRAB), 1u) << "the slot whose key is carried keeps the mouse grab";
    EXPECT_EQ(kinds.count(GESTURE_DRAG), 0u);
    m_game->ButtonLetterPressed(SEventCallInfo{Letter(0)});
    kinds.clear();
    Letter(0)->RegisterGestureKinds(kinds);
    EXPECT_EQ(kinds.count(GESTURE_GRAB) + kinds.count(GESTURE_DRAG), 2u);
    // A set-up run again connects nothing twice: one click, one grab.
    m_game->SetUpGame();
    TakeJournal();
    SGrabGestureEventInfo grab;
    grab.source = GESTURESOURCE_TOUCH;
    Letter(0)->GrabStart(grab);
    EXPECT_EQ(Notes(), (Strings{"Game On Grab key"}));
    EXPECT_EQ(m_game->GetHeldLetter(), Letter(0));
    m_game->DetachFromHierarchy();
    EXPECT_TRUE(m_game->GetLetters().empty() && m_game->GetLabels().empty());
    EXPECT_FALSE(m_game->IsHoldingKey());

    Board({});
    m_game->Start();
    m_game->Finish();
    kinds.clear();
    Letter(1)->RegisterGestureKinds(kinds);
    EXPECT_EQ(kinds.count(GESTURE_GRAB) + kinds.count(GESTURE_DRAG), 0u) << "nor after the finish";
}

} // namespace
} // namespace MinigameTest
