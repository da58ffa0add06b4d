// The picklock on the play fixture: three locks and three picklocks
// clicked through the real input, the picklock taken in hand by its
// authored call (the cursor and the input filter), the phases of every
// picklock and lock pair, the opening lists authored in the test data, the
// skip, a save and reload in the middle, and the mended loads and calls.
#include "../MinigamePlay.h"

#include "core/rtti/Log.h"
#include "game/logic/actions/GameFlowActions.h"
#include "game/logic/actions/SignalActions.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "minigames/locks/PicklockMinigame.h"

namespace MinigameTest {
namespace {

class PicklockMinigameTest : public MinigamePlay {
public:
    // Locks at x 100, 300, 500 (y 200), their picklocks below them, a
    // mask over each lock and a table beside; each lock's opening list
    // calls "LockWasOpened" (the third also finishes the game); the wrong
    // locks listed answer with a noting action.
    void Board(const std::vector<std::pair<int, int>>& answeringWrongLocks = {}) {
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        m_game = Make<CPicklockMinigame>("CPicklockMinigame", "Game");
        m_game->SetNoInput(true);
        RecordList(m_game, "OnFinished");
        for (int k = 0; k < 3; ++k) {
            const std::string n = std::to_string(k + 1);
            const float x = 100.0f + 200.0f * static_cast<float>(k);
            auto lock = Piece("Lock" + n, x, 200, 80, 80);
            auto picklock = Piece("Picklock" + n, x, 400, 80, 30);
            picklock->SetTexture("picklock" + n + ".png");
            auto mask = Piece<CPanel>("Mask" + n, x, 200, 80, 80, nullptr, "CPanel");
            mask->SetNoInput(true);
            mask->SetVisible(false);
            m_game->m_locks[static_cast<size_t>(k)] = lock;
            m_game->m_picklocks[static_cast<size_t>(k)] = picklock;
            m_game->m_masks[static_cast<size_t>(k)] = mask;
            auto open = Make<CCallFunctionAction>("CCallFunctionAction", "OnTryOpenLock_" + n + "_Open", m_game);
            open->m_object = m_game;
            open->m_function = "LockWasOpened";
        }
        auto finish = Make<CFinishMinigameAction>("CFinishMinigameAction", "OnTryOpenLock_3_Finish", m_game);
        finish->m_target = m_game;
        for (const auto& [picklock, lock] : answeringWrongLocks)
            RecordList(m_game, "OnInsertPicklockToLock_" + std::to_string(picklock) + "_" + std::to_string(lock));
        m_table = Piece<CWidget>("Table", 700, 200, 100, 100, nullptr, "CWidget");
        m_game->Start();
    }
    vec2 MiddleOf(const std::string& name) const {
        auto widget = SceneCast<CWidget>(m_hierarchy->GetRoot()->FindChild(name));
        const vec2 p = widget->GetPosition();
        return vec2{p.x + widget->GetWidth() / 2, p.y + widget->GetHeight() / 2};
    }
    void ClickOn(const std::string& name) {
        Click(MiddleOf(name));
        Step(0.1f);
    }
    void TakeInHand() { ASSERT_TRUE(CallWithText(m_game, "TakePicklockInHand", "")); }
    CActiveWidgetsFilter& Filter() { return CNewInput::GetEngineWidgetsInputManager()->GetFilter(); }
    bool TakesInput(const std::string& name) {
        return Filter().IsAllowed(SceneCast<CWidget>(m_hierarchy->GetRoot()->FindChild(name)));
    }

    std::shared_ptr<CPicklockMinigame> m_game;
    std::shared_ptr<CWidget> m_table;
};

TEST_F(PicklockMinigameTest, AFreshGameHasNoReferencesAndStartsAtTheFirstIdlePicklock) {
    m_game = Make<CPicklockMinigame>("CPicklockMinigame", "Fresh");
    EXPECT_EQ(m_game->m_picklockIndex, 0);
    EXPECT_EQ(m_game->m_picklockState, 0);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_FALSE(m_game->m_locks[k].lock() || m_game->m_picklocks[k].lock() || m_game->m_masks[k].lock());
    EXPECT_TRUE(m_game->m_picklockHang.empty());
}

TEST_F(PicklockMinigameTest, EachPicklockTakenInHandClickedIntoItsLockAndTheLockClickedOpenFinishesIt) {
    Board();
    EXPECT_FALSE(m_game->m_picklocks[0].lock()->IsVisibleFlagSet()) << "the set-up hides the picklocks";
    EXPECT_TRUE(m_game->m_masks[0].lock()->IsVisibleFlagSet());
    EXPECT_EQ(m_hierarchy->GetRoot()->GetChild(m_hierarchy->GetRoot()->GetChildCount() - 1), m_game->m_locks[0].lock())
        << "the current lock is raised";
    TakeJournal();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const std::string n = std::to_string(k + 1);
        TakeInHand();
        EXPECT_EQ(m_game->m_picklockState, CPicklockMinigame::kInHand);
        EXPECT_EQ(m_playCursor->At(CBaseMinigame::kCursorKey), "picklock" + n + ".png");
        EXPECT_TRUE(TakesInput("Lock" + n));
        EXPECT_FALSE(TakesInput("Table")) << "only the locks take clicks";
        ClickOn("Lock" + n);
        EXPECT_EQ(m_game->m_picklockState, CPicklockMinigame::kInserted);
        EXPECT_EQ(m_playCursor->At(CBaseMinigame::kCursorKey), "");
        EXPECT_TRUE(TakesInput("Table"));
        EXPECT_TRUE(m_game->m_picklocks[static_cast<size_t>(k)].lock()->IsVisibleFlagSet());
        EXPECT_EQ(m_game->m_locks[static_cast<size_t>(k)].lock()->GetHover(), CPicklockMinigame::kInsertedHover);
        // The inserted picklock stands for its lock: the opening attempt.
        Step(0.5f);
        ClickOn("Picklock" + n);
        EXPECT_EQ(m_game->m_picklockState, CPicklockMinigame::kIdle);
        EXPECT_EQ(m_game->m_picklockIndex, std::min(k + 1, 2));
    }
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

// Every picklock in hand clicked on every lock: its own takes it, a later
// one whose list answers takes it out of hand, a later one without an
// answer or an earlier (open) one leaves it in hand.
TEST_F(PicklockMinigameTest, APicklockClickedOnEachLockTakesThePhaseOfThePair) {
    for (int picklock = 0; picklock < 3; ++picklock) {
        for (int lock = 0; lock < 3; ++lock) {
            SCOPED_TRACE("picklock " + std::to_string(picklock + 1) + " on lock " + std::to_string(lock + 1));
            Board({{1, 2}, {1, 3}});
            m_game->m_picklockIndex = picklock;
            TakeInHand();
            TakeJournal();
            ClickOn("Lock" + std::to_string(lock + 1));
            const bool answers = picklock == 0 && lock > 0;
            const int32_t expected = lock == picklock ? CPicklockMinigame::kInserted
                                     : answers        ? CPicklockMinigame::kInWrongLock
                                                      : CPicklockMinigame::kInHand;
            EXPECT_EQ(m_game->m_picklockState, expected);
            const Strings journal = TakeJournal();
            const std::string note =
                "Game OnInsertPicklockToLock_" + std::to_string(picklock + 1) + "_" + std::to_string(lock + 1);
            EXPECT_EQ(std::count(journal.begin(), journal.end(), note), answers ? 1 : 0);
            EXPECT_EQ(m_playCursor->At(CBaseMinigame::kCursorKey).empty(), expected != CPicklockMinigame::kInHand);
            m_game->DropHoldObject();
        }
    }
}

TEST_F(PicklockMinigameTest, DroppingTheHeldPicklockReturnsItToIdleOnlyWhileInHand) {
    Board();
    TakeInHand();
    m_game->DropHoldObject();
    EXPECT_EQ(m_game->m_picklockState, CPicklockMinigame::kIdle);
    EXPECT_EQ(m_playCursor->At(CBaseMinigame::kCursorKey), "");
    EXPECT_TRUE(TakesInput("Table"));
    TakeInHand();
    ClickOn("Lock1");
    m_game->DropHoldObject();
    EXPECT_EQ(m_game->m_picklockState, CPicklockMinigame::kInserted);
    for (int i = 0; i < 3; ++i)
        m_game->LockWasOpened();
    EXPECT_EQ(m_game->m_picklockIndex, 2);
    EXPECT_EQ(m_game->m_picklockState, CPicklockMinigame::kIdle);
}

// The authored insertion calls skip what is not there: a picklock or lock
// left empty.
TEST_F(PicklockMinigameTest, InsertionCallsSkipAnEmptyPicklockOrLock) {
    Board();
    m_game->m_picklocks[1] = std::shared_ptr<CMinigameObject>();
    m_game->m_locks[2] = std::shared_ptr<CMinigameObject>();
    TakeInHand();
    ASSERT_TRUE(CallWithText(m_game, "PL2Inserted", ""));
    EXPECT_EQ(m_game->m_picklockState, CPicklockMinigame::kInserted);
    EXPECT_EQ(m_playCursor->At(CBaseMinigame::kCursorKey), "");
    EXPECT_EQ(m_game->m_locks[1].lock()->GetHover(), CPicklockMinigame::kInsertedHover);
    ASSERT_TRUE(CallWithText(m_game, "PL3Inserted", ""));
    EXPECT_EQ(m_game->m_picklockState, CPicklockMinigame::kInserted);
    EXPECT_EQ(m_game->m_picklockIndex, 0) << "the calls leave the index";
}

TEST_F(PicklockMinigameTest, ASkipFinishesAndASaveMidPlayKeepsThePhase) {
    Board();
    TakeInHand();
    ClickOn("Lock1");
    ClickOn("Lock1");
    TakeInHand();
    ClickOn("Lock2");
    ASSERT_EQ(m_game->m_picklockIndex, 1);
    ASSERT_EQ(m_game->m_picklockState, CPicklockMinigame::kInserted);

    std::shared_ptr<CHierarchy> loaded = SaveAndLoad(m_hierarchy);
    Play(loaded);
    std::shared_ptr<CHierarchy> played = m_hierarchy;
    m_hierarchy = loaded;
    m_game = RttiCast<CPicklockMinigame>(loaded->GetRoot()->FindChild("Game"));
    ASSERT_TRUE(m_game);
    EXPECT_EQ(m_game->m_picklockIndex, 1);
    EXPECT_EQ(m_game->m_picklockState, CPicklockMinigame::kInserted);
    EXPECT_FALSE(m_game->m_picklocks[2].lock()->IsVisibleFlagSet()) << "the set-up does not run again";
    ClickOn("Lock2");
    TakeInHand();
    ClickOn("Lock3");
    ClickOn("Lock3");
    EXPECT_TRUE(m_game->IsFinished());

    m_hierarchy = played;
    m_game = RttiCast<CPicklockMinigame>(played->GetRoot()->FindChild("Game"));
    Play(played);
    m_game->Skip();
    EXPECT_TRUE(m_game->IsFinished());
}

// A damaged save whose index or state lies outside their ranges comes back
// at the first idle picklock.
TEST_F(PicklockMinigameTest, ASavedIndexOrStateOutOfRangeLoadsAsZero) {
    Board();
    m_game->m_picklockIndex = 7;
    m_game->m_picklockState = -2;
    ScopedLogCapture log;
    std::shared_ptr<CHierarchy> loaded = SaveAndLoad(m_hierarchy);
    auto game = RttiCast<CPicklockMinigame>(loaded->GetRoot()->FindChild("Game"));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->m_picklockIndex, 0);
    EXPECT_EQ(game->m_picklockState, 0);
    EXPECT_NE(log.Text().find("\"Picklock index\""), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("\"Picklock state\""), std::string::npos) << log.Text();
}

} // namespace
} // namespace MinigameTest
