// Hidden-object rounds in real hierarchies: their life cycle (first start,
// resume, deferred starts, mini rounds opened with their close-up, leaving,
// completion, resets), the automatic start in registration order, the
// mini-games they host, and their reflected members.
#include "HOTestSupport.h"

#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/Guid.h"
#include "game/hiddenobject/HoMinigameBackground.h"
#include "game/hiddenobject/HoMinigameBase.h"
#include "game/project/ProjectCustomMap.h"
#include "game/zoom/IZoomScene.h"
#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomScene.h"
#include "minigames/framework/BaseMinigame.h"

#include <functional>

namespace HOTest {
namespace {

// One entered scene holds a journaling inventory named Inv, and each test builds rounds around it.
// Starts, picks, enters and leaves drive a round, and the calls that reach the inventory, the
// noted events and the heard triggers land in one journal in the order they happen. TakeJournal
// hands that record over and empties it, so a comparison covers just what happened since the
// previous take. Tests therefore drain the journal after their set-up, before the step they want
// to pin down.
class HOInstanceTest : public HOFixture {
public:
    // The base set-up runs first because Make and m_hierarchy depend on it. The scene is entered
    // before any round exists, so a later StartHoGame starts at once instead of waiting for an
    // enter.
    void SetUp() override {
        HOFixture::SetUp();
        m_inventory = Make<TInventory>("TInventory", "Inv");
        m_hierarchy->Enter();
    }
    // A round with two items of its own and actions and listeners on its
    // events and triggers.
    std::shared_ptr<CHOInstance> NewRound(const std::string& name,
                                          const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        // The round goes into the fixture's own scene. A test that needs a round in another
        // hierarchy calls Make itself.
        auto round = Make<CHOInstance>("CHOInstance", name, parent);
        // Item names carry the round's name, so a round "Round" gives "RoundKey" and "RoundCup",
        // and the journal tells the finds of several rounds apart.
        for (const char* item : {"Key", "Cup"})
            Make<CHOItemBase>("CHOItemBase", name + item, round);
        // The items are created after their round, so the linking is done by hand once both exist.
        round->LinkItems();
        return round;
    }
    // Noted events appear in the journal with the suffix "_note", while triggers appear under
    // their own name. A round that is not passed here leaves only the inventory's lines, which
    // keeps the records of the automatic start tests short.
    void Watch(const std::shared_ptr<CHOInstance>& round) {
        NoteEvents(round, {"OnStarted", "OnHOStart", "OnHOResume", "OnHOStop", "OnFinished"});
        ListenTo(round, {"On HO Instance Started", "On HO Instance Finished", "On HO Instance Paused"});
    }
    // The round must be running. Items are picked in creation order, Key before Cup, and the last
    // pick completes the round, so code after this call sees a stopped round.
    void FindAllItems(const std::shared_ptr<CHOInstance>& round) {
        for (const auto& item : round->CollectItems())
            item->PickItem();
    }

    std::shared_ptr<TInventory> m_inventory;
};

// The rows form one story on a single round: each step starts from the state the row before it
// left, so rows cannot be reordered or removed alone. After every step the journal and the three
// state flags are compared.
TEST_F(HOInstanceTest, ARoundGoesThroughStartLeaveResumeAndCompletion) {
    struct SStep {
        const char* what;
        std::function<void(HOInstanceTest&, const std::shared_ptr<CHOInstance>&)> act;
        Strings journal;
        bool started, launchOnEnter, pendingFinish;
    };
    const auto start = [](HOInstanceTest&, const std::shared_ptr<CHOInstance>& r) { r->StartHoGame(); };
    // Two flags carry the round over a leave. Leaving while it runs sets launchOnEnter, which the
    // next enter uses up to resume; completing it sets pendingFinish, which the next leave uses up
    // to fire the finish. A first start gives OnHOStart, a resume gives OnHOResume and OnStarted.
    const std::vector<SStep> steps = {
        {"first start", start, {"Inv starts Round", "On HO Instance Started", "OnHOStart_note"}, true, false, false},
        {"started again", start, {}, true, false, false},
        {"the scene is left",
         [](HOInstanceTest& t, const auto&) { t.m_hierarchy->Leave(); },
         {"Inv leaves Round", "On HO Instance Paused", "OnHOStop_note"},
         false,
         true,
         false},
        {"the next enter resumes",
         [](HOInstanceTest& t, const auto&) { t.m_hierarchy->Enter(); },
         {"Inv starts Round", "OnHOResume_note", "OnStarted_note"},
         true,
         false,
         false},
        {"every item is found",
         [](HOInstanceTest& t, const auto& r) { t.FindAllItems(r); },
         {"Inv found RoundKey", "Inv found RoundCup"},
         false,
         false,
         true},
        {"a complete round does not start", start, {}, false, false, true},
        {"the leave fires the finish",
         [](HOInstanceTest& t, const auto&) { t.m_hierarchy->Leave(); },
         {"On HO Instance Finished", "OnFinished_note"},
         false,
         false,
         false},
        {"the next enter starts nothing",
         [](HOInstanceTest& t, const auto&) { t.m_hierarchy->Enter(); },
         {},
         false,
         false,
         false},
    };
    auto round = NewRound("Round");
    // Watching comes before the first step, since the first row already expects the start trigger
    // and event.
    Watch(round);
    Set(round, "Ho game cursor", "Magnifier");
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(*this, round);
        EXPECT_EQ(TakeJournal(), step.journal);
        EXPECT_EQ(round->IsStarted(), step.started);
        EXPECT_EQ(round->m_launchOnEnter, step.launchOnEnter);
        EXPECT_EQ(round->m_callOnFinishedEvents, step.pendingFinish);
    }
    // Completion does not turn the round back into a fresh one: the first-start mark stays used
    // and both finds stay counted. Only a reset clears them, as the reset test shows.
    EXPECT_FALSE(round->IsFirstTimeStarted());
    EXPECT_EQ(round->m_foundItems, 2);
    EXPECT_TRUE(round->AreAllItemsFound());
}

TEST_F(HOInstanceTest, ARoundBuiltInALocationFiresItsFinishAtOnce) {
    auto round = NewRound("Round");
    Watch(round);
    // With this property the last pick fires the finish itself, so the pending flag is down right
    // afterwards and the later leave has nothing left to fire.
    Set(round, "Built in location", "1");
    round->StartHoGame();
    // Drops the entries of the start, so the next comparison holds the two finds and the finish
    // alone.
    TakeJournal();
    FindAllItems(round);
    EXPECT_EQ(TakeJournal(),
              (Strings{"Inv found RoundKey", "Inv found RoundCup", "On HO Instance Finished", "OnFinished_note"}));
    EXPECT_FALSE(round->m_callOnFinishedEvents);
    m_hierarchy->Leave();
    EXPECT_EQ(TakeJournal(), Strings{});
}

TEST_F(HOInstanceTest, AStartWithoutItsInventoryWaitsAndAFailedLaunchIsNotRetriedOnEnter) {
    auto elsewhere = NewHierarchy("Cellar");
    // Made without items and in a scene that is not entered yet. Inv lives in the fixture's scene,
    // so entering the Cellar alone is not enough for a start.
    auto round = Make<CHOInstance>("CHOInstance", "Round", nullptr, elsewhere);
    Watch(round);
    TakeJournal();
    // The start is not lost: it is kept as launchOnEnter, and the round already counts as in
    // progress although it has not run.
    round->StartHoGame();
    EXPECT_FALSE(round->IsStarted()) << "the inventory lives in another scene";
    EXPECT_TRUE(round->m_launchOnEnter);
    EXPECT_TRUE(round->IsInProgress());
    // The enter tries the kept start once. It fails for want of an inventory in this scene, and
    // the flag goes down all the same, so another start has to be asked for.
    elsewhere->Enter();
    EXPECT_FALSE(round->IsStarted());
    EXPECT_FALSE(round->m_launchOnEnter) << "cleared after the failed launch";
    EXPECT_EQ(TakeJournal(), Strings{});

    // The inventory comes into the round's scene: the next start happens.
    auto inventory = Make<TInventory>("TInventory", "Inv", nullptr, elsewhere);
    // The fixture's reference is dropped and its scene unloaded, which leaves the inventory in the
    // Cellar as the one in play. The Cellar is still entered, so the start below takes effect
    // immediately.
    m_inventory.reset();
    m_hierarchy->Unload();
    round->StartHoGame();
    EXPECT_TRUE(round->IsStarted());
}

TEST_F(HOInstanceTest, AMiniRoundStartsWhenItsCloseUpOpensNotOnEnter) {
    // The inventory has to play mini rounds too, to match the round's "Mini HO Instance" property
    // set below.
    m_inventory->mini = true;
    auto zoom = Make<CZoomScene>("CZoomScene", "Zoom");
    zoom->SetVisible(false);
    // The close-up is assembled by hand as Zoom, ContentHolder, Content. The content node is
    // assigned before OnLoaded, and the shelf is attached only after that.
    auto holder = Make<CHierarchyObject2D>("CHierarchyObject2D", "ContentHolder", zoom);
    zoom->m_contentNode = Make<CHierarchyObject2D>("CHierarchyObject2D", "Content", holder);
    zoom->OnLoaded();
    auto content = Make<CZoomContent>("CZoomContent", "Shelf");
    content->AttachToScene(zoom);
    // The round is a child of the close-up's content, which ties it to this close-up and not just
    // to the scene.
    auto round = NewRound("Round", content);
    Set(round, "Mini HO Instance", "1");
    Watch(round);
    TakeJournal();

    round->StartHoGame();
    EXPECT_FALSE(round->IsStarted()) << "the close-up is not open";
    EXPECT_TRUE(round->m_launchOnEnter);
    // For an ordinary round this enter would use up launchOnEnter. Here the flag has to survive
    // it, because the opening of the close-up is what needs it.
    m_hierarchy->Leave();
    m_hierarchy->Enter();
    EXPECT_FALSE(round->IsStarted()) << "entering the location does not launch it";
    EXPECT_TRUE(round->m_launchOnEnter);

    // Open names the content and AfterShow reports the showing as done. Once the content counts as
    // open, the kept start is carried out and the flag goes down.
    content->Open(nullptr);
    zoom->AfterShow();
    ASSERT_EQ(IZoomScene::GetOpenContent(), content);
    EXPECT_TRUE(round->IsStarted());
    EXPECT_FALSE(round->m_launchOnEnter);
    EXPECT_EQ(TakeJournal(), (Strings{"Inv starts Round", "On HO Instance Started", "OnHOStart_note"}));

    // Closing the close-up pauses it until it opens again.
    content->Hide();
    // The end of the hiding does for a mini round what a leave does for an ordinary one: the same
    // three entries, and launchOnEnter set again for the next opening.
    zoom->AfterHide();
    EXPECT_FALSE(round->IsStarted());
    EXPECT_TRUE(round->m_launchOnEnter);
    EXPECT_EQ(TakeJournal(), (Strings{"Inv leaves Round", "On HO Instance Paused", "OnHOStop_note"}));
}

TEST_F(HOInstanceTest, AResetWhileRunningWaitsForTheLeaveAndThenClearsRoundAndItems) {
    auto round = NewRound("Round");
    auto loose = Make<CHOItemBase>("CHOItemBase", "Loose");
    // Ownership alone brings Loose into CollectItems, though it is no child of the round. That
    // makes three items: two of its own and this one.
    loose->SetOwner(round); // picked into the list by an earlier start
    round->StartHoGame();
    // The list is taken before the reset, because Loose loses its owner there and a later call
    // could not be used to check it.
    auto items = round->CollectItems();
    ASSERT_EQ(items.size(), 3u);
    items[0]->PickItem();
    ASSERT_TRUE(items[0]->IsItemFound());
    ASSERT_TRUE(items[0]->IsItemInInventory());
    ASSERT_FALSE(items[0]->IsVisibleFlagSet()) << "hidden when it reached the inventory";

    // A reset of a running round is only noted. The find count stays at 1 until the round has
    // stopped.
    round->Reset();
    EXPECT_TRUE(round->IsResetPending());
    EXPECT_EQ(round->m_foundItems, 1) << "nothing changes while it runs";
    // The leave first pauses the round, which sets launchOnEnter, and then carries out the reset,
    // which clears it. In the opposite order the flag would stay set and the next enter would
    // start the round.
    m_hierarchy->Leave();
    EXPECT_FALSE(round->IsStarted());
    EXPECT_FALSE(round->IsResetPending());
    EXPECT_FALSE(round->m_launchOnEnter) << "the reset follows the pause";
    EXPECT_TRUE(round->IsFirstTimeStarted());
    EXPECT_EQ(round->m_foundItems, 0);
    // Each item is back to not found, out of the inventory, visible and without input, whether it
    // had been picked or not.
    for (const auto& item : items) {
        SCOPED_TRACE(item->GetName());
        EXPECT_FALSE(item->IsItemFound());
        EXPECT_FALSE(item->IsItemInInventory());
        EXPECT_TRUE(item->IsVisibleFlagSet());
        EXPECT_TRUE(item->IsNoInput());
    }
    EXPECT_EQ(items[0]->GetOwner(), round) << "its own items are linked again";
    EXPECT_EQ(loose->GetOwner(), nullptr) << "a picked item becomes a candidate again";
    EXPECT_TRUE(IHOInstance::ResetAll(m_hierarchy));
}

TEST_F(HOInstanceTest, TheStateFieldsSurviveASaveAndReload) {
    auto round = NewRound("Round");
    round->StartHoGame();
    // One find out of two followed by a leave gives the saved fields telling values: one item
    // found, two to find, a start kept for the next enter and the first start used.
    round->CollectItems()[0]->PickItem();
    m_hierarchy->Leave();
    ASSERT_TRUE(round->m_launchOnEnter);

    auto stream = std::make_shared<CMemoryStreamWriter>();
    m_hierarchy->SaveDocument(stream);
    // The text is copied into a named string because the parser is given a pointer and a length,
    // and that memory has to be there while it reads.
    const std::string saved(stream->GetData().begin(), stream->GetData().end());
    auto reloaded = NewHierarchy("Again");
    reloaded->LoadDocumentNode(ParseXML(saved.data(), saved.size()), true);
    auto again = std::dynamic_pointer_cast<CHOInstance>(reloaded->GetRoot()->FindChild("Round"));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->m_launchOnEnter);
    EXPECT_EQ(again->m_foundItems, 1);
    EXPECT_EQ(again->m_realItemsToFind, 2);
    EXPECT_FALSE(again->m_callOnFinishedEvents);
    EXPECT_FALSE(again->IsFirstTimeStarted());
    // The reloaded scene has not been entered, so the kept start is still waiting. Running is not
    // restored as a state; it comes back through launchOnEnter.
    EXPECT_FALSE(again->IsStarted());
}

TEST_F(HOInstanceTest, TheHostedMiniGamesLoadOnceRunBesideTheRoundAndGoAtTheFinish) {
    auto round = NewRound("Round");
    auto map = Make<CProject_CustomMap>("CProject_CustomMap", "PuzzleMap");
    auto target = Make<CWidget>("CWidget", "Target");
    // The round refers to the map and the target by the text form of their ids, so both objects
    // have to exist before these properties are set.
    Set(round, "Minigame hierarchy", GuidToString(map->GetId()));
    Set(round, "Minigame target node", GuidToString(target->GetId()));
    EXPECT_FALSE(round->HasHoMinigame());
    EXPECT_FALSE(round->StartHoMinigame()) << "without an HO mini-game";
    // The start only asks for the map. Loaded stays false until the map's OnLoad trigger arrives.
    round->StartHoGame();
    EXPECT_TRUE(round->IsMinigameLoadRequested());
    EXPECT_EQ(map->GetState(), CProject_CustomMap::STATE_REQUESTED);
    EXPECT_FALSE(round->IsMinigameLoaded());

    // The custom map delivers its objects and reports the load.
    auto game = Make<CBaseMinigame>("CBaseMinigame", "Game", target);
    auto puzzle = Make<CHoMinigameBase>("CHoMinigameBase", "Puzzle", target);
    auto board = Make<CHoMinigameBackground>("CHoMinigameBackground", "Board", target);
    Set(puzzle, "Background Object", GuidToString(board->GetId()));
    map->FireTrigger("OnLoad");
    ASSERT_TRUE(round->IsMinigameLoaded());
    EXPECT_EQ(round->GetMinigame(), game);
    EXPECT_EQ(round->GetHoMinigame(), puzzle) << "found and taken";
    EXPECT_EQ(puzzle->m_round.lock(), round);
    // A frame passes to show that a loaded mini-game does not become active by itself;
    // ShowMinigame has to be called.
    round->Update(0.0f);
    EXPECT_FALSE(round->IsMinigameActive());

    TakeJournal();
    round->ShowMinigame(true);
    EXPECT_TRUE(game->IsActive());
    EXPECT_TRUE(round->IsMinigameActive());
    EXPECT_EQ(TakeJournal(), Strings{"Inv redraws"});

    // The HO mini-game: revealed, covered and paused, revealed and resumed.
    puzzle->m_active = true;
    EXPECT_TRUE(round->StartHoMinigame());
    EXPECT_TRUE(round->IsHoMinigameRevealed());
    EXPECT_TRUE(round->PauseHoMinigame());
    EXPECT_FALSE(round->IsHoMinigameRevealed());
    EXPECT_TRUE(puzzle->m_paused);
    EXPECT_TRUE(round->ResumeHoMinigame());
    EXPECT_TRUE(round->IsHoMinigameRevealed());
    EXPECT_FALSE(puzzle->m_paused);
    EXPECT_TRUE(round->IsHoMinigameActive());

    // The last find finishes the HO mini-game; the finish unloads both.
    FindAllItems(round);
    // The local pointers keep the games alive after the target has been emptied, so their final
    // state can still be read.
    EXPECT_TRUE(puzzle->m_finished);
    EXPECT_FALSE(round->IsHoMinigameActive());
    EXPECT_EQ(target->GetChildCount(), 0);
    EXPECT_FALSE(round->IsMinigameLoaded());
    EXPECT_TRUE(game->IsDetached());
}

// --- the automatic start -----------------------------------------------------------------------------

TEST_F(HOInstanceTest, TheAutomaticStartFollowsTheRegistryOrderAndSkipsRoundsThatMayNotStart) {
    auto first = NewRound("First");
    auto second = NewRound("Second");
    // If the walk sorted by this number, Second would come before First and the journal below
    // would differ.
    Set(second, "Order Number", "0"); // the order of a switcher, not of the walk
    auto extras = NewRound("Extras");
    Set(extras, "Extras Instance", "1");
    auto done = NewRound("Done");
    // With nothing left to find the round counts as complete, and a complete round does not start.
    Set(done, "RealHoItemsToFound", "0");
    auto held = NewRound("Held");
    auto condition = Make<TSwitchCondition>("TSwitchCondition", "Conditions_held", held);
    condition->holds = false;
    TakeJournal();

    IHOInstance::AutoStartRounds();
    // The inventory plays one round at a time, so starting Second makes it leave First. After a
    // walk the last round that was able to start is the one running.
    EXPECT_EQ(TakeJournal(), (Strings{"Inv starts First", "Inv leaves First", "Inv starts Second"}));
    EXPECT_FALSE(first->IsStarted()) << "started, then paused by the later round";
    EXPECT_TRUE(second->IsStarted());
    for (const auto& idle : {extras, done, held})
        EXPECT_FALSE(idle->IsStarted()) << idle->GetName();

    // The conditions come to hold: the round starts in the next frame, after
    // the paused rounds have been started and paused again.
    condition->holds = true;
    // The second walk begins with Second running. First is idle and starts, pausing Second; Second
    // is then idle and starts again, pausing First; Held comes last and pauses Second. That makes
    // six entries, with Held left running.
    IHOInstance::AutoStartRounds();
    EXPECT_EQ(TakeJournal(), (Strings{"Inv leaves Second", "Inv starts First", "Inv leaves First", "Inv starts Second",
                                      "Inv leaves Second", "Inv starts Held"}));
    EXPECT_TRUE(held->IsStarted());
    EXPECT_FALSE(extras->IsStarted());
    EXPECT_FALSE(done->IsStarted());
}

// The rounds of every loaded scene are registered, but a round is played
// only in the scene the player has entered; elsewhere a start, the HUD's
// automatic one or a script's, waits for the enter.
TEST_F(HOInstanceTest, ARoundWhoseSceneIsNotEnteredWaitsForTheEnterWhateverStartsIt) {
    struct SCase {
        const char* round;
        std::function<void(const std::shared_ptr<CHOInstance>&)> start;
    };
    const SCase cases[] = {
        {"ByTheHud", [](const auto&) { IHOInstance::AutoStartRounds(); }},
        {"ByAScript", [](const auto& round) { round->StartHoGame(); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.round);
        auto round = NewRound(c.round);
        // The round is created while the scene is entered and not started, so this leave has
        // nothing to pause and adds no start of its own.
        m_hierarchy->Leave();
        TakeJournal();
        // Three tries stand for a start repeated in every frame. They must not add up: one enter
        // later gives exactly one start.
        for (int frame = 0; frame < 3; ++frame)
            c.start(round);
        EXPECT_FALSE(round->IsStarted());
        EXPECT_TRUE(round->m_launchOnEnter);
        EXPECT_TRUE(round->IsFirstTimeStarted());
        EXPECT_EQ(TakeJournal(), Strings{}) << "the inventory is not asked";

        m_hierarchy->Enter();
        EXPECT_TRUE(round->IsStarted());
        EXPECT_FALSE(round->m_launchOnEnter);
        EXPECT_FALSE(round->IsFirstTimeStarted());
        EXPECT_EQ(TakeJournal(), Strings{"Inv starts " + round->GetName()});
        // Out of the next case's way: stopped and complete.
        round->Pause();
        // The rounds of both cases share the scene and its registry. Without this the first round
        // could start again on the second case's enter and add to its journal.
        Set(round, "RealHoItemsToFound", "0");
    }
}

TEST_F(HOInstanceTest, ARoundRegisteredDuringTheWalkStartsInTheSameWalk) {
    auto maker = NewRound("Maker");
    // The action hangs on the round's OnHOStart event, so Late is registered while Maker is still
    // being started, in the middle of the walk.
    Make<TMakeRoundAction>("TMakeRoundAction", "OnHOStart_make", maker);
    TakeJournal();
    IHOInstance::AutoStartRounds();
    // The walk must stand a registry that grows under it and go on to the new entry. A walk over a
    // copy taken at the beginning would leave Maker running and never reach Late.
    EXPECT_EQ(TakeJournal(), (Strings{"Inv starts Maker", "made Late", "Inv leaves Maker", "Inv starts Late"}));
    auto late = std::dynamic_pointer_cast<CHOInstance>(m_hierarchy->GetRoot()->FindChild("Late"));
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->IsStarted());
}

TEST_F(HOInstanceTest, ManyRoundsMadeAndDestroyedLeaveTheLiveOnesInOrder) {
    for (int i = 0; i < 500; ++i) {
        auto h = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        // The root has to be created first, since the round on the next line is attached to it.
        h->CreateNamedObject("Gone", "CHierarchyRoot", nullptr);
        h->CreateNamedObject("Round" + std::to_string(i), "CHOInstance", h->GetRoot());
        h->Unload();
    }
    auto a = NewRound("A");
    auto b = NewRound("B");
    // The count covers the list itself, so 500 dead entries that were merely skipped during the
    // walk would fail here.
    EXPECT_EQ(IHOInstance::GetRegistry().size(), 2u) << "rounds that are gone leave the list";
    TakeJournal();
    IHOInstance::AutoStartRounds();
    EXPECT_EQ(TakeJournal(), (Strings{"Inv starts A", "Inv leaves A", "Inv starts B"}));
}

} // namespace
} // namespace HOTest
