// The code locks over scene widgets (CSequenceObject, CSequenceObject2):
// symbols pressed through the real input after the objects' after-load
// wiring, silent and resetting judgement, a held item, more places than
// symbols, hints, the object's move onto the next symbol, the use, a save
// and reload in the middle of a code, and the font report of the hint.
#include "../MinigamePlay.h"

#include "core/rtti/Log.h"
#include "game/objects/Comment.h"
#include "minigames/locks/SequenceObject.h"

namespace MinigameTest {
namespace {

// The symbols lie in a row from (100, 300), 40 x 40, 60 apart.
constexpr float kSymbolX = 100.0f;
// Measured from left edge to left edge, so 40-wide symbols leave 20 free between them and a click
// on one cannot land on its neighbour. Symbol 2 starts at 100 + 2 * 60 = 220.
constexpr float kSymbolGap = 60.0f;

// Builds one code object and its symbols, presses them by index and reads the outcome back as
// short event names. Shared checks go through the base pointer m_code; settings and places that
// belong to one class are reached by a cast. MakeCode leaves the after-load step to the test, so a
// test can still change settings before OnLoaded wires the symbols.
class SequenceObjectTest : public MinigamePlay {
public:
    // A code object of the class ("CSequenceObject" or "CSequenceObject2")
    // over the symbols, its three lists recorded; not yet wired.
    std::shared_ptr<CSymbolCodeObject> MakeCode(const std::string& className, size_t symbols) {
        // Tests call this several times. Without the clear, index 0 would still name a symbol of
        // the previous board and Press would click by the wrong widget.
        m_symbols.clear();
        m_code = Make<CSymbolCodeObject>(className, "Code");
        // An ASSERT cannot stand here, because it returns without a value and this function
        // returns the code object.
        EXPECT_TRUE(m_code);
        // No size of its own: standing on a symbol, it takes none of its
        // clicks.
        m_code->SetPosition(vec2{10.0f, 10.0f});
        m_code->SetWidth(0.0f);
        m_code->SetHeight(0.0f);
        for (const char* event : {"OnCorrectSymbolPressed", "OnSequenceReset", "OnSequenceSolved"})
            RecordList(m_code, event);
        for (size_t i = 0; i < symbols; ++i) {
            const float x = kSymbolX + kSymbolGap * static_cast<float>(i);
            // The names S0, S1 and so on are what the save test looks up in the loaded hierarchy,
            // so they must follow the index.
            m_symbols.push_back(Piece<CWidget>("S" + std::to_string(i), x, 300, 40, 40, nullptr, "CWidget"));
        }
        // The first class has a fixed array of places, the second a list that grows. The bound on
        // kSymbolPlaces keeps a twelve-symbol board from writing past the array: S10 and S11 then
        // exist as widgets but belong to no place of the code.
        if (auto first = RttiCast<CSequenceObject>(m_code)) {
            for (size_t i = 0; i < symbols && i < CSequenceObject::kSymbolPlaces; ++i)
                first->m_symbols[i] = m_symbols[i];
        } else if (auto second = RttiCast<CSequenceObject2>(m_code)) {
            for (const auto& symbol : m_symbols)
                second->m_symbolList.push_back(symbol);
        }
        return m_code;
    }
    void Press(size_t symbol) {
        // Half of the 40 x 40 size is added to reach the symbol's middle.
        const vec2 p = m_symbols[symbol]->GetPosition();
        Click(vec2{p.x + 20, p.y + 20});
    }
    // The journal's event names, shortened: Correct, Reset, Solved.
    static Strings Events(const Strings& journal) {
        // Whole lines are compared, so journal lines from other objects or lists drop out while
        // the order of the three events is kept.
        Strings events;
        for (const std::string& line : journal) {
            if (line == "Code OnCorrectSymbolPressed")
                events.push_back("Correct");
            else if (line == "Code OnSequenceReset")
                events.push_back("Reset");
            else if (line == "Code OnSequenceSolved")
                events.push_back("Solved");
        }
        return events;
    }
    int64_t Current() const {
        if (auto first = RttiCast<CSequenceObject>(m_code))
            return first->m_currentSymbol;
        return RttiCast<CSequenceObject2>(m_code)->m_currentSymbol;
    }

    std::shared_ptr<CSymbolCodeObject> m_code;
    std::vector<std::shared_ptr<CWidget>> m_symbols;
};

// Plays each row with both classes on a new board. For presses 0, 3, 2, 3 the silent first class
// notes Correct four times and reveals the mistake with a Reset after the fourth, while the second
// class resets at the wrong 3 and then judges 2 and 3 against the first symbol, giving two more
// Resets.
TEST_F(SequenceObjectTest, PressesAreJudgedByEachClassAsItsRulesSay) {
    struct Row {
        const char* what;
        size_t symbols;
        int32_t symbolCount;    // CSequenceObject only
        // When false, a wrong press before the last place is still noted as Correct and only
        // m_failed remembers it.
        bool resetAfterMistake; // CSequenceObject only
        // With an item selected in the inventory the first class ignores presses, so its row
        // expects no events; the second class judges them as usual.
        bool holdItem;
        std::vector<size_t> presses;
        Strings first;  // CSequenceObject's events
        Strings second; // CSequenceObject2's events
        // CSequenceObject's presses when they differ (it wires ten places).
        std::vector<size_t> firstPresses = {};
    };
    const std::vector<size_t> twelve = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // The eleventh and twelfth presses on a wired symbol: no place to
    // compare with, so wrong.
    const std::vector<size_t> tenThenTwoMore = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0};
    const Strings twelveCorrect(12, "Correct");
    // Ten right presses and the silently wrong eleventh give eleven Correct. The twelfth is wrong
    // too, but it ends the pass, so it yields Reset alone; a right last press in a failed pass
    // would yield Correct and then Reset.
    Strings tenThenSilent(11, "Correct");
    tenThenSilent.push_back("Reset");
    // The last right press runs two lists, Correct before Solved, so twelve presses give thirteen
    // events.
    Strings twelveSolved = twelveCorrect;
    twelveSolved.push_back("Solved");
    // clang-format off
    const Row rows[] = {
        {"silent right-wrong-right-right", 4, 4, false, false, {0, 3, 2, 3},
         {"Correct", "Correct", "Correct", "Correct", "Reset"}, {"Correct", "Reset", "Reset", "Reset"}},
        {"silent, a wrong last press", 4, 4, false, false, {0, 1, 2, 0},
         {"Correct", "Correct", "Correct", "Reset"}, {"Correct", "Correct", "Correct", "Reset"}},
        {"reset after mistake", 4, 4, true, false, {1, 0, 1, 2, 3},
         {"Reset", "Correct", "Correct", "Correct", "Correct", "Solved"},
         {"Reset", "Correct", "Correct", "Correct", "Correct", "Solved"}},
        {"a held item", 2, 2, true, true, {0, 1}, {}, {"Correct", "Correct", "Solved"}},
        {"symbol count 12, silent", 12, 12, false, false, twelve, tenThenSilent, twelveSolved, tenThenTwoMore},
    };
    // clang-format on
    // The inventory of the first hierarchy stays the current one.
    MakeHudAndInventory();
    // The held-item row selects on m_inventory, which means something only while that is the
    // instance GetInstance returns.
    ASSERT_EQ(IInventory::GetInstance().get(), static_cast<IInventory*>(m_inventory.get()));
    for (const Row& row : rows) {
        for (const char* className : {"CSequenceObject", "CSequenceObject2"}) {
            SCOPED_TRACE(std::string(row.what) + " " + className);
            // Symbols of every row start at the same coordinates, so each run gets its own
            // hierarchy and no earlier symbol lies under the click.
            m_hierarchy = NewHierarchy(false);
            m_hierarchy->SetProject(m_project);
            MakeCode(className, row.symbols);
            if (auto first = RttiCast<CSequenceObject>(m_code)) {
                first->m_symbolCount = row.symbolCount;
                first->m_resetAfterMistake = row.resetAfterMistake;
            }
            // Comes after the symbols are stored, since this step wires them to the code.
            m_code->OnLoaded();
            auto item = Make<CHierarchyObject>("CHierarchyObject", "HeldThing");
            if (row.holdItem)
                m_inventory->SetSelectedItem(item);
            TakeJournal();
            const bool first = std::string(className) == "CSequenceObject";
            // An empty firstPresses means that the first class takes the same presses as the
            // second.
            for (size_t press : first && !row.firstPresses.empty() ? row.firstPresses : row.presses)
                Press(press);
            const Strings& expected = first ? row.first : row.second;
            EXPECT_EQ(Events(TakeJournal()), expected);
            // The emptiness test comes first because the held-item row expects no events, and
            // back() on an empty list is undefined.
            const bool solved = !expected.empty() && expected.back() == "Solved";
            EXPECT_EQ(m_code->m_resolved, solved);
            if (!solved) {
                EXPECT_EQ(Current(), 0) << "every unsolved row ends at the first symbol";
            }
            if (auto firstCode = RttiCast<CSequenceObject>(m_code)) {
                EXPECT_FALSE(firstCode->m_failed) << "every pass ended";
            }
            // The inventory outlives the board. An item left selected would silence the first
            // class in the next row.
            m_inventory->SetSelectedItem(nullptr);
        }
    }
}

TEST_F(SequenceObjectTest, HintsAndTheMoveOntoTheNextSymbolOrTheHintTarget) {
    for (const char* className : {"CSequenceObject", "CSequenceObject2"}) {
        for (bool withTarget : {false, true}) {
            SCOPED_TRACE(std::string(className) + (withTarget ? " with a hint target" : ""));
            m_hierarchy = NewHierarchy(false);
            m_hierarchy->SetProject(m_project);
            MakeCode(className, 3);
            // m_resetAfterMistake keeps its default here. The move back to symbol 0 straight after
            // the wrong press needs that default to reset at once.
            if (auto first = RttiCast<CSequenceObject>(m_code))
                first->m_symbolCount = 3;
            auto target = Piece<CWidget>("Target", 700, 50, 10, 10, nullptr, "CWidget");
            if (withTarget)
                m_code->m_hintTarget = target;
            m_code->m_hintText = "CODE_HINT";
            EXPECT_FALSE(m_code->IsHintTarget());
            // The hint text alone does not make the code a hint target; this action switches it
            // on.
            ASSERT_TRUE(CallWithText(m_code, "SetCanShowHint", ""));
            EXPECT_TRUE(m_code->IsHintTarget());
            EXPECT_EQ(m_code->GetHintText(), "CODE_HINT");
            m_code->OnLoaded();
            // Without a target the code stands on the symbol expected next; with one it stays at
            // the target through all the steps, and next matters only for the message.
            auto expectAt = [&](size_t next) {
                const vec2 at = withTarget ? target->GetPosition() : m_symbols[next]->GetPosition();
                EXPECT_EQ(m_code->GetPosition(), at) << "before symbol " << next;
            };
            expectAt(0);
            Press(0);
            expectAt(1);
            Press(2); // wrong: back to the first
            expectAt(0);
            // The use presses the expected symbol.
            m_code->Use(nullptr);
            expectAt(1);
            EXPECT_EQ(Current(), 1);
            Press(1);
            Press(2);
            EXPECT_TRUE(m_code->m_resolved);
            EXPECT_FALSE(m_code->IsHintTarget()) << "no hint target once solved";
        }
    }
}

TEST_F(SequenceObjectTest, ASaveMidCodeKeepsThePlaceAndFailedAndEachSymbolPressesOnce) {
    MakeCode("CSequenceObject", 4);
    auto code = RttiCast<CSequenceObject>(m_code);
    code->m_symbolCount = 4;
    code->m_resetAfterMistake = false;
    code->OnLoaded();
    code->OnLoaded(); // a second after-load step wires nothing twice
    Press(0);
    Press(3); // silently wrong
    EXPECT_EQ(Events(TakeJournal()), (Strings{"Correct", "Correct"}));

    // The test's own strong references go before the old hierarchy is left, so they do not keep
    // old objects alive beside the loaded ones.
    code.reset();
    m_code.reset();
    m_symbols.clear();
    std::shared_ptr<CHierarchy> loaded = SaveLeaveAndLoad(m_hierarchy);
    Play(loaded);
    code = RttiCast<CSequenceObject>(loaded->GetRoot()->FindChild("Code"));
    ASSERT_TRUE(code);
    m_code = code;
    EXPECT_EQ(code->m_currentSymbol, 2);
    EXPECT_TRUE(code->m_failed);
    m_symbols.clear();
    for (int i = 0; i < 4; ++i)
        m_symbols.push_back(SceneCast<CWidget>(loaded->GetRoot()->FindChild("S" + std::to_string(i))));
    // Wiring the loaded code must not double up: two connections on a symbol would give two events
    // for the single press of S2 below.
    code->OnLoaded();
    // The noting actions come back without their note: note afresh.
    for (const char* event : {"OnCorrectSymbolPressed", "OnSequenceReset", "OnSequenceSolved"})
        RecordList(code, event);
    TakeJournal();
    ASSERT_EQ(code->m_symbols[2].lock(), m_symbols[2]) << "the loaded code names the loaded symbols";
    Press(2);
    EXPECT_EQ(Events(TakeJournal()), Strings{"Correct"}) << "one press, one judgement";
    Press(3);
    EXPECT_EQ(Events(TakeJournal()), (Strings{"Correct", "Reset"})) << "the failed pass is revealed at its end";
    // A full right pass ends in Solved only if the Reset also cleared the failed mark that came
    // back from the save.
    for (size_t i = 0; i < 4; ++i)
        Press(i);
    EXPECT_EQ(Events(TakeJournal()), (Strings{"Correct", "Correct", "Correct", "Correct", "Solved"}));
}

// A damaged save whose "current_symbol" lies beyond the symbols makes the
// next press wrong and starts the code again; nothing reads past the list.
TEST_F(SequenceObjectTest, ASavedPlaceBeyondTheSymbolsStartsTheCodeAgainWithALogLine) {
    struct Row {
        const char* className;
        const char* saved;
    };
    // The values cover both sides of the range for three symbols: 7 and 9 lie past the last index
    // 2, and -2 lies before the first.
    for (const Row& row : {Row{"CSequenceObject", "7"}, Row{"CSequenceObject", "-2"}, Row{"CSequenceObject2", "9"}}) {
        SCOPED_TRACE(std::string(row.className) + " " + row.saved);
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        MakeCode(row.className, 3);
        if (auto first = RttiCast<CSequenceObject>(m_code)) {
            first->m_symbolCount = 3;
            // Even in silent mode the out-of-range place must give Reset at once, not a Correct
            // that hides the mistake.
            first->m_resetAfterMistake = false;
        }
        ASSERT_TRUE(m_code->FindProperty("current_symbol", "")->SetString(row.saved));
        m_code->OnLoaded();
        // Capture starts after OnLoaded, so the line naming the property has to come from the
        // press itself.
        ScopedLogCapture log;
        TakeJournal();
        // S0 would be right at place 0; it counts as wrong here because the saved place has no
        // symbol to compare with.
        Press(0);
        EXPECT_EQ(Events(TakeJournal()), Strings{"Reset"});
        EXPECT_EQ(Current(), 0);
        EXPECT_NE(log.Text().find("\"current_symbol\""), std::string::npos) << log.Text();
        for (size_t i = 0; i < 3; ++i)
            Press(i);
        EXPECT_TRUE(m_code->m_resolved);
    }
}

TEST_F(SequenceObjectTest, TheHintTextReportsTheBlackBarFontOfTheEditionAndTheCommentFont) {
    struct Row {
        int contentType;
        const char* font;
    };
    for (const char* className : {"CSequenceObject", "CSequenceObject2"}) {
        MakeCode(className, 1);
        for (const Row& row :
             {Row{3, "BlackBar"}, Row{0, "BlackBar_SE"}, Row{1, "BlackBar_CE"}, Row{2, "BlackBar_Extras"}}) {
            std::vector<std::string> fonts;
            EXPECT_TRUE(m_code->CollectUsedFonts("Hint text", row.contentType, fonts, ""));
            EXPECT_EQ(fonts, std::vector<std::string>{row.font}) << className << " " << row.contentType;
        }
        std::vector<std::pair<std::string, std::string>> texts;
        m_code->m_hintText = "CODE_HINT";
        m_code->CollectFontTexts(texts);
        EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const auto& t) { return t.second == "CODE_HINT"; }))
            << "no minor comment panel, no pair";
        auto panel = Make<CComment>("CComment", std::string("Minor") + className);
        panel->m_commentType = "Minor";
        auto label = Make<CLabel>("CLabel", "Text", panel);
        label->SetFontName("Small");
        panel->m_textLabel = label;
        panel->OnLoaded();
        // Emptied so that the pair found next can only come from the collection made with the
        // panel present.
        texts.clear();
        m_code->CollectFontTexts(texts);
        EXPECT_NE(std::find(texts.begin(), texts.end(), std::make_pair(std::string("Small"), std::string("CODE_HINT"))),
                  texts.end())
            << className;
        // The panel has to be gone before the second class takes its turn, or its check that no
        // pair is reported without a minor panel would fail.
        label.reset();
        m_hierarchy->DeleteObject(panel);
        panel.reset();
    }
}

} // namespace
} // namespace MinigameTest
