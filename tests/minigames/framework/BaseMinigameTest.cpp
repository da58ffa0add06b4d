// The mini-game life cycle in a real hierarchy with the real HUD, inventory,
// input service and a project: what each operation fires and in which
// order, the operations that must do nothing, skipping and its refusals,
// the skip time per difficulty, "Dont touch HUD", a game saved while
// running, the right button and the cheat keys.
#include "MinigameTestSupport.h"

#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/ZoomingRectangle.h"

#include <functional>

namespace JournalTest {
// The empty body adds nothing to the class; TListener, by contrast, publishes Note under its name
// so that it can be found by that name.
ORVEX_REGISTER_ACTION(TNoteAction) {}
ORVEX_REGISTER_CLASS(TListener, 0) { b.Method("Note", &TListener::Note); }
} // namespace JournalTest

namespace MinigameTest {

ORVEX_REGISTER_CLASS(TMgGame, 0) {}
ORVEX_REGISTER_CLASS(TMgPopUp, 0) {}

namespace {

class BaseMinigameTest : public MinigameFixture {};

// Walks one game through start, stop, second start and finish. Each TakeJournal both reads and
// empties the journal, so every expected list holds only what the operation just before it wrote,
// in order.
TEST_F(BaseMinigameTest, StartFinishAndStopFireTheirHooksListsTriggersAndEventsInOrder) {
    MakeHudAndInventory();
    auto game = MakeGame();
    Set(game, "Help Text", "HELP_DOOR");
    game->Start();
    // The hooks of the game come first, then the trigger and its action list, then the two events.
    // "set up" is there because this is the first start.
    EXPECT_EQ(TakeJournal(), (Strings{"set up", "start game", "Minigame started", "OnStart_note",
                                      "event Enter Minigame", "event Start Minigame"}));
    EXPECT_TRUE(game->IsActive());
    // Both first-time flags are down after one start; the second start below is journalled without
    // "set up".
    EXPECT_FALSE(game->IsFirstTimeInitialized());
    EXPECT_FALSE(game->IsFirstTimeStarted());
    EXPECT_TRUE(HudHoldsButtons());
    EXPECT_EQ(m_hud->GetCurrentMinigame(), std::dynamic_pointer_cast<IMinigame>(game));
    EXPECT_EQ(m_help->GetCaption(), "HELP_DOOR");
    EXPECT_TRUE(m_inventory->IsInMinigameMode());
    EXPECT_TRUE(game->CanInteract());
    EXPECT_FALSE(game->CountsHint());
    EXPECT_TRUE(game->IsPriorityHintTarget());

    // Stopped: the HUD and the inventory are let go like at the finish; a
    // second start does not set the board up again.
    game->Stop();
    // A stop reports itself with the "/Cancel" events, while the finish further down uses the
    // plain names, so a listener can tell the two ends apart.
    EXPECT_EQ(TakeJournal(), (Strings{"Minigame stopped", "OnPaused_note", "event Finish/Cancel Minigame",
                                      "event Leave/Cancel Minigame"}));
    EXPECT_FALSE(game->IsActive());
    EXPECT_FALSE(game->IsFinished());
    EXPECT_EQ(m_hud->GetCurrentMinigame(), nullptr);
    EXPECT_FALSE(m_inventory->IsInMinigameMode());
    EXPECT_FALSE(m_skip->AcceptsInput());
    game->Start();
    EXPECT_EQ(TakeJournal(), (Strings{"start game", "Minigame started", "OnStart_note", "event Enter Minigame",
                                      "event Start Minigame"}));

    // Checked before the finish, so that the request seen at the end can only come from Finish;
    // neither the starts nor the stop asked for a save.
    EXPECT_FALSE(m_project->IsSaveRequested());
    game->Finish();
    EXPECT_EQ(TakeJournal(), (Strings{"Minigame finished", "OnFinished_note", "sound Minigame_Finishing",
                                      "event Finish Minigame", "event Leave Minigame"}));
    EXPECT_TRUE(game->IsFinished());
    EXPECT_FALSE(game->IsActive());
    EXPECT_FALSE(game->CanInteract());
    EXPECT_EQ(m_hud->GetCurrentMinigame(), nullptr);
    EXPECT_FALSE(m_inventory->IsInMinigameMode());
    EXPECT_TRUE(m_project->IsSaveRequested()) << "the finished note";
}

// Table of calls made in the wrong state. Each row brings a new game into a state with "before",
// runs one operation and expects an empty journal and unchanged active and finished flags.
TEST_F(BaseMinigameTest, OperationsOutsideTheirStatesChangeAndFireNothing) {
    struct SCase {
        const char* what;
        std::function<void(TMgGame&)> before;
        std::function<void(TMgGame&)> operation;
    };
    const auto none = [](TMgGame&) {};
    const auto run = [](TMgGame& g) { g.Start(); };
    const auto finished = [](TMgGame& g) {
        g.Start();
        g.Finish();
    };
    const SCase cases[] = {
        {"Start while running", run, [](TMgGame& g) { g.Start(); }},
        {"Start when finished", finished, [](TMgGame& g) { g.Start(); }},
        {"Finish when fresh", none, [](TMgGame& g) { g.Finish(); }},
        {"a second Finish", finished, [](TMgGame& g) { g.Finish(); }},
        {"Stop when fresh", none, [](TMgGame& g) { g.Stop(); }},
        {"Stop when finished", finished, [](TMgGame& g) { g.Stop(); }},
        {"TrySkip when fresh", none, [](TMgGame& g) { g.TrySkip(); }},
        {"TrySkip when finished", finished, [](TMgGame& g) { g.TrySkip(); }},
    };
    MakeHudAndInventory();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto game = MakeGame();
        c.before(*game);
        const bool active = game->IsActive();
        const bool finishedBefore = game->IsFinished();
        // Drops what "before" wrote; without this the entries of the preparing Start or Finish
        // would be taken for those of the operation under test.
        TakeJournal();
        c.operation(*game);
        EXPECT_EQ(TakeJournal(), Strings{});
        EXPECT_EQ(game->IsActive(), active);
        EXPECT_EQ(game->IsFinished(), finishedBefore);
        // Ends the rows that are still running, so the HUD is free for the next game. For fresh or
        // finished games this call is itself one of the no-ops of the table.
        game->Finish();
        m_hierarchy->DeleteObject(game);
        // The triggers are looked up under the root, not under the game, so they are removed
        // separately by name before the next row begins.
        for (const char* trigger : {"Minigame started", "Minigame stopped", "Minigame finished", "Minigame skipped"})
            m_hierarchy->DeleteObject(m_hierarchy->GetRoot()->FindChild(trigger));
        // Throws away the entries of the clean-up finish, which in a running row fires its full
        // list.
        TakeJournal();
    }
}

// Splits a skip into its two halves, the request with the solving and the later finish, to look at
// the state in between.
TEST_F(BaseMinigameTest, ASkipFinishesWithTheSkipResultAndNoGuidelinesShowBetween) {
    MakeHudAndInventory();
    auto game = MakeGame();
    auto popup = Make<TMgPopUp>("TMgPopUp", "Guidelines");
    game->m_guidelinesPopup = popup;
    // Keeps the solving from ending the game by itself; otherwise the skip would run straight
    // through to the finish and the checks between them could not be made.
    game->solveFinishes = false;
    game->Start();
    // Wakes the skip button by hand instead of waiting out the skip time, so that its return to
    // sleep after the push is a real change.
    m_skip->SetNoInput(false);
    TakeJournal();

    // The HUD's skip button asks; the board is being solved.
    m_hud->PlayerPushedSkipButton();
    EXPECT_EQ(TakeJournal(), (Strings{"Minigame skipped", "OnSkipped_note", "sound Minigame_Skipping", "solve"}));
    EXPECT_TRUE(game->WasSkipped());
    EXPECT_FALSE(m_skip->AcceptsInput()) << "the skip button is reset";
    // Asked for while the skip is under way, the guidelines stay away: the journal gets no
    // "guidelines shown".
    game->ShowGuidelines(true, nullptr);
    EXPECT_EQ(TakeJournal(), Strings{});

    game->Finish();
    // The skip shows in "event Finish/Skip Minigame" only; the trigger, the action list, the sound
    // and the leave event are those of an ordinary finish. Hiding the guidelines comes before all
    // of them.
    EXPECT_EQ(TakeJournal(),
              (Strings{"guidelines hidden", "Minigame finished", "OnFinished_note", "sound Minigame_Finishing",
                       "event Finish/Skip Minigame", "event Leave Minigame"}));
    // The finish clears the skipped mark, so WasSkipped answers true only between the request and
    // the finish, and cannot be used afterwards to ask how the game ended.
    EXPECT_FALSE(game->WasSkipped());
    EXPECT_TRUE(game->IsFinished());
}

TEST_F(BaseMinigameTest, TheGuidelinesButtonTogglesThePopUp) {
    MakeHudAndInventory();
    auto game = MakeGame();
    auto popup = Make<TMgPopUp>("TMgPopUp", "Guidelines");
    game->m_guidelinesPopup = popup;
    game->Start();
    // Visibility is set directly before each push, so the outcome depends on whether the pop-up is
    // visible at that moment and not on a count of earlier pushes.
    popup->SetVisible(true);
    TakeJournal();
    m_hud->PlayerPushedMgGuidelines();
    EXPECT_EQ(TakeJournal(), Strings{"guidelines hidden"}) << "visible in the hierarchy";
    popup->SetVisible(false);
    m_hud->PlayerPushedMgGuidelines();
    EXPECT_EQ(TakeJournal(), Strings{"guidelines shown"});
}

// Each row puts up one obstacle and hands back the function that removes it. The first row has
// none and proves that the same set-up does skip when nothing is in the way.
TEST_F(BaseMinigameTest, TrySkipRefusesWithAHeldItemACustomCursorOrAHudElsewhere) {
    struct SCase {
        const char* what;
        // Puts the obstacle up and answers how to take it away again.
        std::function<std::function<void()>(BaseMinigameTest&, TMgGame&)> block;
        bool skips;
    };
    const SCase cases[] = {
        {"nothing in the way", [](BaseMinigameTest&, TMgGame&) { return [] {}; }, true},
        {"a held item",
         [](BaseMinigameTest& t, TMgGame&) {
             t.m_inventory->SetSelectedItem(t.Make("CHierarchyObject", "Item"));
             return [&t] { t.m_inventory->SetSelectedItem(nullptr); };
         },
         false},
        {"a custom cursor",
         [](BaseMinigameTest&, TMgGame& g) {
             g.SetCursorTexture("pin.png");
             return [&g] { g.SetCursorTexture(""); };
         },
         false},
        {"the HUD in another hierarchy",
         [](BaseMinigameTest& t, TMgGame&) {
             // A HUD loaded in a second hierarchy becomes the current IHUD instance, which is why
             // the undo function has to put m_hud back for the rows and tests that follow.
             std::shared_ptr<CHierarchy> other = t.NewHierarchy(false);
             t.Make<CHUD>("CHUD", "OtherHUD", nullptr, other)->OnLoaded();
             return [&t] { IHUD::SetInstance(t.m_hud); };
         },
         false},
    };
    MakeHudAndInventory();
    int index = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto game = Make<TMgGame>("TMgGame", "Game" + std::to_string(++index));
        game->Start();
        // The obstacle goes up after the start, so it can only affect the skip. The journal is
        // emptied afterwards because putting it up may write entries too, as a cursor change does.
        std::function<void()> unblock = c.block(*this, *game);
        TakeJournal();
        game->TrySkip();
        EXPECT_EQ(game->IsFinished(), c.skips);
        if (!c.skips) {
            // A refusal is silent: not even the "Minigame skipped" trigger fires. A skip that
            // succeeds writes its usual entries, which are not looked at here.
            EXPECT_EQ(TakeJournal(), Strings{});
        }
        unblock();
        // Ends the games whose skip was refused, so the next row finds the HUD free; for the row
        // that skipped, it does nothing.
        game->Finish();
    }
}

// Difficulties 1, 2 and 3 have times of their own, the last two sharing 120 seconds; the values
// -1, 0 and 5 all fall back to 60.
TEST_F(BaseMinigameTest, TheSkipTimeFollowsTheDifficultyAndReachesTheHud) {
    const struct {
        int32_t difficulty;
        float seconds;
    } cases[] = {{-1, 60.0f}, {1, 90.0f}, {2, 120.0f}, {3, 120.0f}, {5, 60.0f}, {0, 60.0f}};
    MakeHudAndInventory();
    auto game = MakeGame();
    EXPECT_EQ(game->GetSkipTime(), 60.0f) << "no profile manager";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        SetPlayer(c.difficulty);
        EXPECT_EQ(game->GetSkipTime(), c.seconds);
        // The HUD is compared after a start, and the stop at the end of the loop lets the next
        // difficulty be handed over by a new start.
        game->Start();
        EXPECT_EQ(m_hud->GetSkipTime(), c.seconds);
        game->Stop();
    }
    // The skip button wakes once the waiting time has run out.
    SetPlayer(-1);
    // With a waiting time of 3 seconds, 29 frames of 0.1 make 2.9 and the button still sleeps; the
    // last step of 0.15 brings 3.05. Going clearly past 3 keeps rounding of the summed frames from
    // deciding the result.
    Set(game, "Minigame Time", "3");
    game->Start();
    EXPECT_FALSE(m_skip->AcceptsInput());
    for (int frame = 0; frame < 29; ++frame)
        m_hierarchy->Update(0.1f);
    EXPECT_FALSE(m_skip->AcceptsInput());
    m_hierarchy->Update(0.15f);
    EXPECT_TRUE(m_skip->AcceptsInput());
}

// The hint search asks through the mini-game interface and the game
// object: both give the mini-game's own answers, in every state.
TEST_F(BaseMinigameTest, TheHintQuestionsGetTheSameAnswersThroughEveryInterface) {
    MakeHudAndInventory();
    const struct {
        const char* state;
        bool dontTouchHud;
        bool start;
        bool finish;
        // True in the "running" row only: a game with "Dont touch HUD" counts as not playable even
        // while it runs, and so does a finished one.
        bool playable;
    } cases[] = {
        {"fresh", false, false, false, false},
        {"running", false, true, false, true},
        {"running with \"Dont touch HUD\"", true, true, false, false},
        {"finished", false, true, true, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        auto game = MakeGame();
        game->SetName("Game" + std::to_string(++n));
        if (c.dontTouchHud)
            Set(game, "Dont touch HUD", "1");
        if (c.start)
            game->Start();
        if (c.finish)
            game->Finish();
        // The same object is asked through two of its base types, since the hint question exists
        // on both and the answers must not differ by the pointer used.
        IMinigame* asked = game.get();
        CGameObject* object = game.get();
        EXPECT_EQ(asked->CanInteract(), c.playable) << c.state;
        EXPECT_EQ(game->IsPlayable(), c.playable) << c.state;
        EXPECT_FALSE(asked->CountsHint()) << c.state;
        EXPECT_FALSE(object->CountsHint()) << c.state;
        EXPECT_FALSE(object->IsHintCandidate()) << c.state;
        // Unlike CanInteract, this does not follow the state: the answer is true for a fresh and
        // for a finished game too.
        EXPECT_TRUE(object->IsPriorityHintTarget()) << c.state;
        // Only a game left running needs the stop; it frees the HUD for the next row.
        if (c.start && !c.finish)
            game->Stop();
    }
}

TEST_F(BaseMinigameTest, DontTouchHudLeavesTheHudAndTheInventoryAlone) {
    MakeHudAndInventory();
    auto game = MakeGame();
    Set(game, "Dont touch HUD", "1");
    Set(game, "Help Text", "HELP_DOOR");
    // A caption that differs from the game's help text, so that an overwritten one would be
    // noticed.
    m_help->SetCaption("before");
    game->Start();
    EXPECT_TRUE(game->IsActive());
    EXPECT_FALSE(game->CanInteract());
    EXPECT_EQ(m_hud->GetCurrentMinigame(), nullptr);
    EXPECT_FALSE(m_skipParent->IsVisibleFlagSet());
    EXPECT_EQ(m_help->GetCaption(), "before");
    EXPECT_FALSE(m_inventory->IsInMinigameMode());

    // Another mini-game holds the HUD: the embedded one neither takes nor
    // releases it, nor resets its skip button.
    auto outer = Make<CBaseMinigame>("CBaseMinigame", "Outer");
    outer->Start();
    // The button is awake and an item is held before the skip. The item would refuse the skip of
    // an ordinary game, and an awake button would show a wrongful reset.
    m_skip->SetNoInput(false);
    m_inventory->SetSelectedItem(Make("CHierarchyObject", "Item"));
    game->TrySkip();
    EXPECT_TRUE(game->IsFinished()) << "no HUD or item checks";
    EXPECT_EQ(m_hud->GetCurrentMinigame(), std::dynamic_pointer_cast<IMinigame>(outer));
    EXPECT_TRUE(m_skip->AcceptsInput());
    EXPECT_TRUE(m_inventory->IsInMinigameMode());
}

TEST_F(BaseMinigameTest, AGameSavedRunningIsSetUpAgainOnEntryAndOpenedWithoutAStart) {
    MakeHudAndInventory();
    auto game = MakeGame();
    // The flags as a saved game gives them back.
    Set(game, "Active", "1");
    // With both first-time flags down and "Active" up, entering the hierarchy takes the path of a
    // run already begun.
    Set(game, "FirstTimeInitialized", "0");
    Set(game, "FirstTimeStarted", "0");
    TakeJournal();
    m_hierarchy->Enter();
    // Neither "start game" nor the "Minigame started" trigger with its list comes again; only the
    // events are sent, so the HUD and listeners learn of the game.
    EXPECT_EQ(TakeJournal(), (Strings{"set up again", "event Enter Minigame", "event Start Minigame"}));
    EXPECT_EQ(m_hud->GetCurrentMinigame(), std::dynamic_pointer_cast<IMinigame>(game));
    EXPECT_TRUE(m_inventory->IsInMinigameMode());

    // Opening a dialog drops what the player holds.
    auto piece = Make<CHierarchyObject2D>("CHierarchyObject2D", "Piece");
    game->SetHeldObject(piece, false);
    m_project->FireTrigger("OnOpenDialog");
    EXPECT_EQ(game->GetHeldObject(), nullptr);
    TakeJournal();

    // Leaving the hierarchy lets the HUD go at once and cancels the run.
    m_hierarchy->Leave();
    // The same "/Cancel" events as a stop, but without the "Minigame stopped" trigger and
    // "OnPaused_note", because the run itself goes on.
    EXPECT_EQ(TakeJournal(), (Strings{"event Finish/Cancel Minigame", "event Leave/Cancel Minigame"}));
    EXPECT_EQ(m_hud->GetCurrentMinigame(), nullptr);
    EXPECT_FALSE(m_skipParent->IsVisibleFlagSet());
    EXPECT_TRUE(game->IsActive()) << "still running when the player comes back";
    // Holds the piece once more after leaving: the same trigger that emptied the hand above must
    // now have no effect.
    game->SetHeldObject(piece, false);
    m_project->FireTrigger("OnOpenDialog");
    EXPECT_EQ(game->GetHeldObject(), piece) << "no longer connected";
}

// The enclosing scene zooms on the board while the mini-game runs.
TEST_F(BaseMinigameTest, TheSceneZoomsOnTheBoardFromTheStartToTheFinish) {
    auto scene = Make<CBaseScene2D>("CWideScene2D", "Scene");
    auto rect = Make<CZoomingRectangle>("CZoomingRectangle", "Board", scene);
    auto game = Make<TMgGame>("TMgGame", "Zoomed", scene);
    auto plain = Make<TMgGame>("TMgGame", "Plain", scene);
    game->m_zoomingRectangle = rect;
    // The game without a rectangle starts first in the same scene, so the zoom seen afterwards
    // comes from the other game's rectangle.
    plain->Start();
    EXPECT_EQ(scene->GetExternalZoomingRectangle(), nullptr) << "no rectangle, no zoom";
    game->Start();
    EXPECT_EQ(scene->GetExternalZoomingRectangle(), rect);
    game->Finish();
    EXPECT_EQ(scene->GetExternalZoomingRectangle(), nullptr);
}

// A mini-game in a close-up is entered with its location but opened and
// closed with the close-up: only then does it take the HUD and tell the
// achievements it is played.
TEST_F(BaseMinigameTest, ACloseUpOpensAndClosesTheMiniGameItHolds) {
    MakeHudAndInventory();
    auto closeUp = Make<CZoomContent>("CZoomContent", "CloseUp");
    // Shut before the hierarchy is entered, so that entering and opening happen as two separate
    // steps.
    closeUp->SetVisible(false);
    auto game = Make<TMgGame>("TMgGame", "Inside", closeUp);
    // The flags as a game saved while it ran gives them back.
    Set(game, "Active", "1");
    Set(game, "FirstTimeInitialized", "0");
    TakeJournal();
    m_hierarchy->Enter();
    EXPECT_EQ(TakeJournal(), (Strings{"set up again"})) << "entered, not opened";
    EXPECT_EQ(m_hud->GetCurrentMinigame(), nullptr);
    EXPECT_FALSE(game->CanInteract()) << "its close-up is shut";

    // The close-up is made visible before its logic objects are activated; CanInteract, which was
    // false while it was shut, is true after both steps.
    closeUp->SetVisible(true);
    EXPECT_TRUE(closeUp->ActivateLogicObjects());
    EXPECT_EQ(TakeJournal(), (Strings{"event Enter Minigame", "event Start Minigame"}));
    EXPECT_EQ(m_hud->GetCurrentMinigame(), std::dynamic_pointer_cast<IMinigame>(game));
    EXPECT_TRUE(m_inventory->IsInMinigameMode());
    EXPECT_TRUE(game->CanInteract());

    closeUp->DeactivateLogicObjects();
    EXPECT_EQ(TakeJournal(), (Strings{"event Finish/Cancel Minigame", "event Leave/Cancel Minigame"}));
    EXPECT_EQ(m_hud->GetCurrentMinigame(), nullptr);
    EXPECT_FALSE(m_skipParent->IsVisibleFlagSet()) << "the buttons leave at once";
    EXPECT_FALSE(m_inventory->IsInMinigameMode());
    EXPECT_TRUE(game->IsActive()) << "still running when the close-up opens again";
}

TEST_F(BaseMinigameTest, TheRightButtonDropsTheCarriedObjectAndF1SkipsOnlyForTheCheatProfile) {
    MakeHudAndInventory();
    auto game = MakeGame();
    game->Start();
    auto piece = Make<CHierarchyObject2D>("CHierarchyObject2D", "Piece");
    // Here the second argument is true, and the piece follows the cursor; the dialog test passes
    // false.
    game->SetHeldObject(piece, true);
    TakeJournal();
    // The order matters: the move is queued, the input service then takes it from the queue, and
    // the game's own update finally puts the piece at the cursor.
    m_input->GetQueue()->OnMove(vec2{200.0f, 120.0f}, 0);
    m_input->Update(m_hierarchy);
    game->Update(0.1f);
    EXPECT_EQ(piece->GetWorldPosition().x, 200.0f) << "carried by the cursor";
    EXPECT_EQ(piece->GetWorldPosition().y, 120.0f);
    Tap(KEY_MOUSE_RIGHT, *game);
    EXPECT_EQ(game->GetHeldObject(), nullptr);
    EXPECT_EQ(TakeJournal(), Strings{"cursor 8 removed"});

    // Without the cheat profile neither key ends the game. F1 is then tried again with the profile
    // active, so the profile alone makes the difference.
    for (int32_t key : {CBaseMinigame::kKeyF1, CBaseMinigame::kKeyS}) {
        Tap(key, *game);
        EXPECT_FALSE(game->IsFinished()) << key;
    }
    SetCheatProfileActive(true);
    Tap(CBaseMinigame::kKeyF1, *game);
    EXPECT_TRUE(game->IsFinished());
}

TEST_F(BaseMinigameTest, ACustomCursorBlocksSwitchersAndButtonsAndAHeldObjectAdmitsOnlyMinigames) {
    MakeHudAndInventory();
    auto game = MakeGame();
    game->Start();
    std::shared_ptr<CWidgetsInputManager> manager = m_input->GetWidgetsInputManager();
    ASSERT_NE(manager, nullptr);
    auto button = Make<CWidget>("CButton", "Button");
    auto panel = Make<CWidget>("CPanel", "Panel");
    // The button is allowed at first, so the refusal below is the work of the custom cursor.
    ASSERT_TRUE(manager->GetFilter().IsAllowed(button));
    TakeJournal();
    game->SetCursorTexture("pin.png");
    EXPECT_EQ(TakeJournal(), Strings{"cursor 8 'pin.png'"});
    EXPECT_FALSE(manager->GetFilter().IsAllowed(button));
    EXPECT_TRUE(manager->GetFilter().IsAllowed(panel));
    game->SetCursorTexture("");
    EXPECT_TRUE(manager->GetFilter().IsAllowed(button));

    // A held object is stricter than a cursor: the panel, which the cursor left usable, is
    // refused, while the game itself still gets input. Dropping the object lifts this.
    game->SetHeldObject(Make<CHierarchyObject2D>("CHierarchyObject2D", "Piece"), false);
    EXPECT_FALSE(manager->GetFilter().IsAllowed(panel));
    EXPECT_TRUE(manager->GetFilter().IsAllowed(game));
    game->DropHoldObject();
    EXPECT_TRUE(manager->GetFilter().IsAllowed(panel));
}

TEST_F(BaseMinigameTest, NothingStartsInAHierarchyLoadedForItsResourcesWhichListsTheSounds) {
    std::shared_ptr<CHierarchy> editor = NewHierarchy(true);
    auto game = Make<TMgGame>("TMgGame", "Game", nullptr, editor);
    // The two sounds are declared as soon as the game is made, with no start needed.
    EXPECT_EQ(TakeJournal(), (Strings{"declare Minigame_Finishing", "declare Minigame_Skipping"}));
    game->Start();
    EXPECT_FALSE(game->IsActive());
    EXPECT_EQ(TakeJournal(), Strings{});
}

TEST_F(BaseMinigameTest, TheBaseResetOnlyTellsThePlayerAndHintsRunOnShowHint) {
    auto game = MakeGame();
    game->Start();
    game->Reset();
    EXPECT_TRUE(game->IsActive());
    // Empties the journal after the start and the reset, so the hint's entry stands alone.
    TakeJournal();
    game->ShowHint();
    EXPECT_EQ(TakeJournal(), Strings{"OnShowHint_note"});
    EXPECT_FALSE(game->CanGlimmer());
    std::vector<std::string> fonts;
    // The font name is built from a fixed stem and the suffix of the edition asked for, here
    // edition 0.
    EXPECT_TRUE(game->CollectUsedFonts("Help Text", 0, fonts, std::string()));
    EXPECT_EQ(fonts, Strings{"HelpText_MG" + GetEditionSuffix(0)});
}

} // namespace
} // namespace MinigameTest
