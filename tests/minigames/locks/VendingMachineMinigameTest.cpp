// The vending machine on the play fixture: shelves slid by buttons whose
// actions send "left" and "right" until the code is the machine's
// "Sequence"; the skip, "reset", a save and reload mid-play; the coupled
// moves, wraps and odd texts; the registration order, long codes, a shelf
// outside any machine, a short "Slot" child; the defaults.
#include "../MinigamePlay.h"

#include "game/logic/actions/SignalActions.h"
#include "minigames/locks/VendingMachineMinigame.h"

namespace MinigameTest {
namespace {

// Board builds a machine and ends in Reload, which sets m_game, so a test calls Board first, then
// Start, then Press or a direct command. Expected codes follow from the default shifts: a move to
// the right adds 1 to its own shelf, -1 to the one above and 2 to the one below, and a move to the
// left does the reverse.
class VendingMachineMinigameTest : public MinigamePlay {
public:
    // Shelves of the slot counts under the machine, each with a pointer
    // and two buttons ("<shelf>Left", "<shelf>Right") sending its words;
    // written out and read back, so every shelf loads.
    void Board(const std::vector<int>& slots, const std::string& sequence,
               const std::function<void()>& edit = nullptr) {
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Make<CVendingMachineMinigame>("CVendingMachineMinigame", "Machine");
        game->SetNoInput(true);
        game->m_sequence = sequence;
        for (size_t s = 0; s < slots.size(); ++s) {
            const std::string name = "Shelf" + std::to_string(s);
            const float y = 100.0f + 120.0f * static_cast<float>(s);
            auto shelf = Make<CVendingMachineShelf>("CVendingMachineShelf", name, game);
            for (int i = 0; i < slots[s]; ++i) {
                auto slot = Make<CHierarchyObject2D>("CHierarchyObject2D", "Slot" + std::to_string(i), shelf);
                const float x = 100.0f + 60.0f * static_cast<float>(i);
                Piece<CWidget>("Normal", x, y, 50, 80, slot, "CWidget")->SetNoInput(true);
                // One pixel right of "Normal", so an exact comparison of x tells which of the two
                // pieces the pointer lines up with.
                Piece<CWidget>("Lit", x + 1, y, 50, 80, slot, "CWidget")->SetNoInput(true);
            }
            // Starts at x 0, where no slot stands, so a pointer found on a slot was put there by
            // the shelf.
            Piece<CWidget>("Pointer", 0, y + 85, 20, 20, shelf, "CWidget")->SetNoInput(true);
            for (const char* word : {"left", "right"}) {
                const bool left = word[0] == 'l';
                // The buttons stand clear of the slots: even a twelfth slot begins at x 760 and
                // ends near 811, short of 900.
                auto button = Piece<CWidget>(name + (left ? "Left" : "Right"), left ? 900.0f : 1000.0f, y, 60, 60,
                                             nullptr, "CWidget");
                auto send = Make<CSendValueAction>("CSendValueAction", "OnClick_Send", button);
                send->m_target = shelf;
                send->m_value = word;
            }
        }
        // Runs before the save, so whatever it adds is written and loaded too. It has to reach the
        // machine through m_hierarchy, because m_game is set only by Reload.
        if (edit)
            edit();
        Reload();
    }
    // Afterwards m_game is the loaded machine, so shelves and pointers fetched earlier belong to
    // the old one and must be fetched again. The event recording is attached anew for the same
    // reason.
    void Reload() {
        Play(SaveAndLoad(m_hierarchy));
        m_game = SceneCast<CVendingMachineMinigame>(m_hierarchy->GetRoot()->FindChild("Machine"));
        ASSERT_TRUE(m_game);
        for (const char* event : {"OnFinished", "On Slide"})
            RecordList(m_game, event);
    }
    // Looks the shelf up by name rather than through GetShelves, so it does not depend on the
    // registration order.
    std::shared_ptr<CVendingMachineShelf> Shelf(size_t s) const {
        return SceneCast<CVendingMachineShelf>(m_game->FindChild("Shelf" + std::to_string(s)));
    }
    // The button clicked through the input.
    void Press(size_t shelf, bool left) {
        auto button = SceneCast<CWidget>(
            m_hierarchy->GetRoot()->FindChild("Shelf" + std::to_string(shelf) + (left ? "Left" : "Right")));
        ASSERT_TRUE(button);
        // Half of the button's 60 x 60 size, so the click lands in its middle.
        Click(vec2{button->GetPosition().x + 30, button->GetPosition().y + 30});
    }
    static long Count(const Strings& journal, const std::string& line) {
        return std::count(journal.begin(), journal.end(), line);
    }

    std::shared_ptr<CVendingMachineMinigame> m_game;
};

TEST_F(VendingMachineMinigameTest, ButtonsSlideTheShelvesUntilTheCodeOpensTheMachine) {
    Board({5, 5, 5}, "421");
    m_game->Start();
    EXPECT_EQ(m_game->GetCode(), "222") << "every shelf on its middle slot";
    auto pointer = Shelf(0)->GetPointer();
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->GetPosition().x, Shelf(0)->GetSlots()[2].selected->GetPosition().x);
    // From 222, left takes shelf 0 to 1 and the shelf below from 2 to 0; there is no shelf above.
    Press(0, true);
    EXPECT_EQ(m_game->GetCode(), "102");
    EXPECT_TRUE(pointer->IsMotionRunning()) << "the pointer slides";
    // The code changes at once but the pointer takes time, so its place is compared only after the
    // slide.
    Step(1.0f);
    EXPECT_EQ(pointer->GetPosition().x, Shelf(0)->GetSlots()[1].selected->GetPosition().x) << "the pointer follows";
    const auto& slots = Shelf(0)->GetSlots();
    EXPECT_TRUE(slots[1].selected->IsVisibleFlagSet());
    EXPECT_FALSE(slots[1].normal->IsVisibleFlagSet()) << "the selected look shows";
    EXPECT_FALSE(slots[2].selected->IsVisibleFlagSet());
    // From 102, right gives shelf 1 a 1, the shelf above 1 - 1 = 0 and the shelf below 2 + 2 = 4.
    Press(1, false);
    EXPECT_EQ(m_game->GetCode(), "014");
    EXPECT_FALSE(m_game->IsFinished());
    // Both neighbours wrap here: shelf 0 goes from 0 to -1, which is slot 4, and shelf 2 from 4 to
    // 6, which is slot 1.
    Press(1, false);
    EXPECT_EQ(m_game->GetCode(), "421");
    EXPECT_TRUE(m_game->IsFinished());
    const Strings journal = TakeJournal();
    // One slide for each press, however many shelves it moved.
    EXPECT_EQ(Count(journal, "Machine On Slide"), 3);
    EXPECT_EQ(OnFinishedCount(journal), 1);
}

TEST_F(VendingMachineMinigameTest, ASkipSelectsTheCodeAndAResetCentresEveryShelf) {
    Board({5, 5, 5}, "40x");
    m_game->Start();
    Press(2, false);
    Press(2, false);
    EXPECT_EQ(m_game->GetCode(), "204");
    ASSERT_TRUE(CallWithText(m_game, "ReceiveCustomValue", "reset"));
    EXPECT_EQ(m_game->GetCode(), "222");
    // Leaves 213, so the last shelf stands off its middle and the 3 kept by the skip can be told
    // from a centred shelf.
    Press(2, false);
    m_game->Skip();
    EXPECT_EQ(m_game->GetCode(), "403") << "a character that is no digit leaves its shelf";
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    // A digit past the shelf's slots leaves it too.
    Board({5, 3}, "47");
    // The shelves start at 21; the skip can select 4 of five slots, but 7 is outside the second
    // shelf's 0 to 2.
    m_game->Start();
    m_game->Skip();
    EXPECT_EQ(m_game->GetCode(), "41");
}

TEST_F(VendingMachineMinigameTest, ASavedMachineKeepsItsSlotsAndIsStillOpened) {
    Board({5, 5, 5}, "421");
    m_game->Start();
    Press(0, true);
    Press(1, false);
    ASSERT_EQ(m_game->GetCode(), "014");
    // Start is not called again: the running state has to come from the save.
    Reload();
    EXPECT_EQ(m_game->GetCode(), "014");
    EXPECT_EQ(Shelf(1)->GetPointer()->GetPosition().x, Shelf(1)->GetSlots()[1].selected->GetPosition().x);
    EXPECT_TRUE(m_game->IsActive());
    Press(1, false);
    EXPECT_TRUE(m_game->IsFinished());
}

// The neighbours' shifts change sign with the direction, and any text but "right" counts as the
// other direction for them. So "up" turns 2222 into 3202: +1 above, -2 below, nothing for the
// shelf itself.
TEST_F(VendingMachineMinigameTest, MovesCoupleTheNeighboursAndWrapAtBothEnds) {
    struct Row {
        const char* what;
        std::vector<int> start;
        // Counted from 0, while the row names count shelves from 1.
        size_t shelf;
        const char* text;
        const char* code;
    } rows[] = {
        {"shelf 2 of 4 right: 1 by -1, 3 by 2", {2, 2, 2, 2}, 1, "right", "1342"},
        {"shelf 2 of 4 left", {2, 2, 2, 2}, 1, "left", "3102"},
        {"the top shelf has no shelf above", {2, 2, 2, 2}, 0, "right", "3422"},
        {"wrap past the last slot", {4, 4, 4, 4}, 3, "right", "4430"},
        {"wrap below slot 0", {0, 0, 0, 0}, 3, "left", "0014"},
        {"another text: no move of its own, -1 for the neighbours", {2, 2, 2, 2}, 1, "up", "3202"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Five slots never show a 9, so no row can finish the machine and add lines to the
        // journal.
        Board({5, 5, 5, 5}, "9999");
        m_game->Start();
        // Select moves only its own shelf, so the starting slots can be set one by one.
        for (size_t s = 0; s < 4; ++s)
            Shelf(s)->Select(row.start[s]);
        TakeJournal();
        ASSERT_TRUE(CallWithText(Shelf(row.shelf), "ReceiveCustomValue", row.text));
        EXPECT_EQ(m_game->GetCode(), row.code);
        EXPECT_EQ(TakeJournal(), Strings{"Machine On Slide"});
    }
}

TEST_F(VendingMachineMinigameTest, ShelvesRegisterTopToBottomAndOddBoardsAreHandled) {
    Board({3, 12}, "110", [&] {
        // A "Slot" child with one child is left out; a shelf outside the
        // machine has no owner.
        auto odd = Make<CHierarchyObject2D>("CHierarchyObject2D", "Slot9",
                                            m_hierarchy->GetRoot()->FindChild("Machine")->FindChild("Shelf0"));
        Piece<CWidget>("Only", 0, 0, 10, 10, odd, "CWidget");
        auto loose = Make<CVendingMachineShelf>("CVendingMachineShelf", "Loose");
        for (const char* name : {"Slot0", "Slot1"}) {
            auto slot = Make<CHierarchyObject2D>("CHierarchyObject2D", name, loose);
            Piece<CWidget>("Normal", 0, 0, 10, 10, slot, "CWidget");
            Piece<CWidget>("Lit", 0, 0, 10, 10, slot, "CWidget");
        }
    });
    const auto shelves = m_game->GetShelves();
    ASSERT_EQ(shelves.size(), 2u);
    EXPECT_EQ(shelves[0]->GetName(), "Shelf0");
    EXPECT_EQ(Shelf(0)->GetSlots().size(), 3u);
    // The middle is half the slot count rounded down: 1 of three slots, then 6 of twelve.
    EXPECT_EQ(m_game->GetCode(), "16");
    auto loose = SceneCast<CVendingMachineShelf>(m_hierarchy->GetRoot()->FindChild("Loose"));
    ASSERT_TRUE(loose);
    EXPECT_FALSE(loose->GetMachine());
    m_game->Start();
    // Two slots start on index 1, so an obeyed "right" would wrap to 0 and show.
    loose->ReceiveCustomValue("right");
    EXPECT_EQ(loose->GetSelectedIndex(), 1) << "a shelf outside any machine ignores commands";
    Shelf(1)->Select(10);
    EXPECT_EQ(m_game->GetCode(), "110") << "twelve slots at 10 give two digits";
    Step(0.5f);
    EXPECT_FALSE(m_game->IsFinished()) << "a machine on its code does not finish by itself";
    // The code is compared after a command, not after Select. Left gives 0 and 10 - 2 = 8, right
    // brings back 1 and 10, and that second move finishes the machine.
    Press(0, true);
    Press(0, false);
    EXPECT_TRUE(m_game->IsFinished());
}

TEST_F(VendingMachineMinigameTest, AFreshMachineAndShelfHaveTheirDefaults) {
    auto game = Make<CVendingMachineMinigame>("CVendingMachineMinigame", "Fresh");
    EXPECT_EQ(game->m_sequence, "0000");
    EXPECT_EQ(game->m_upShift, -1);
    EXPECT_EQ(game->m_lowShift, 2);
    EXPECT_TRUE(game->GetShelves().empty());
    auto shelf = Make<CVendingMachineShelf>("CVendingMachineShelf", "FreshShelf", game);
    EXPECT_EQ(shelf->GetSelectedIndex(), 0);
    EXPECT_TRUE(shelf->GetSlots().empty());
    EXPECT_FALSE(shelf->GetPointer());
    // With an empty slot list there is no range to wrap the index into, so it has to stay at 0.
    shelf->Move(1);
    EXPECT_EQ(shelf->GetSelectedIndex(), 0) << "no slots, no move";
}

} // namespace
} // namespace MinigameTest
