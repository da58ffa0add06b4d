// The hidden-object inventory in a real hierarchy with a project: the road
// of a find from the click to the end of the round as one ordered record
// (achievement reports, mechanics sounds, the game inventory's full hide,
// the HUD, the back switch), skipped, paused and resumed rounds, the active
// look-up, opening and closing, finds it refuses, the visuals switch, the
// legacy punishment setting and a mini round in its close-up.
#include "HOInventoryTestSupport.h"

namespace HOTest {
namespace {

using HOInventoryTest = HOInventoryFixture;

// The finished round's end stays on screen as long as a mini-game's solved
// moment before the back switch is taken; the round's finish events wait
// for the scene to be left.
TEST_F(HOInventoryTest, AThreeItemRoundRunsFromTheClicksToTheBackSwitchAndItsFinishEventsAtTheLeave) {
    // The two kinds of finish are told apart here: the inventory's trigger comes with the last
    // pick, the round's own OnFinished only with the leave.
    NoteEvents(m_round, {"OnFinished"});
    ListenTo(m_inventory, {"On HO Game Start", "On HO Game Finished"});
    TakeJournal();
    m_round->StartHoGame();
    // The game inventory is hidden before the start is announced, reported and heard. The resume
    // in the next test keeps the same order.
    EXPECT_EQ(TakeJournal(), (Strings{"full hide", "On HO Game Start", "Enter HiddenObject Round",
                                      "Start HiddenObject Round", "sound HO_Enter"}));
    EXPECT_EQ(CHOInventory::GetActive(), m_inventory);
    EXPECT_TRUE(m_inventory->IsVisibleFlagSet());
    // The record of a find that does not end the round. The last find has the same two sounds,
    // with the HUD switched off between them, and its Good Action report comes after the whole end
    // of the round.
    const Strings found = {"sound HO_Finding", "sound HO_Erasing", "Move/Good Action Round"};
    Item(m_round, "Cup")->PickItem();
    EXPECT_EQ(TakeJournal(), found);
    Item(m_round, "Key")->PickItem();
    EXPECT_EQ(TakeJournal(), found);
    Item(m_round, "Map")->PickItem();
    EXPECT_EQ(TakeJournal(), (Strings{"sound HO_Finding", "HUD off", "sound HO_Erasing", "Finish HiddenObject Round",
                                      "Leave HiddenObject Round", "On HO Game Finished", "revert full hide",
                                      "sound HO_Finishing", "Move/Good Action Round"}));
    // Frames of a quarter second: the way back waits 2.4 s, then comes once.
    Frames(9);
    // Nine frames make 2.25 s, just short of the 2.4 s wait, and the tenth makes 2.5 s and passes
    // it.
    EXPECT_EQ(TakeJournal(), Strings{});
    Frames(1);
    EXPECT_EQ(TakeJournal(), Strings{"back switch"});
    // Another 3 s is longer than a full wait, so a timer that started over would show up as a
    // second back switch.
    Frames(12);
    EXPECT_EQ(TakeJournal(), Strings{});
    EXPECT_EQ(m_round->m_foundItems, 3);
    EXPECT_FALSE(m_round->IsStarted());
    EXPECT_FALSE(m_inventory->IsVisibleFlagSet());
    // The inventory lets go of the round at the last pick, before the scene is left, so the active
    // look-up finds none either.
    EXPECT_EQ(m_inventory->GetCurrentRound(), nullptr);
    EXPECT_EQ(CHOInventory::GetActive(), nullptr);
    for (const char* name : {"Cup", "Key", "Map"}) {
        EXPECT_TRUE(Item(m_round, name)->IsItemInInventory()) << name;
        EXPECT_FALSE(Item(m_round, name)->IsVisibleFlagSet()) << name;
    }
    // The round's finish events wait for the scene to be left.
    m_hierarchy->Leave();
    // The HUD went off with the last find and comes back only here, after the round's finish
    // event.
    EXPECT_EQ(TakeJournal(), (Strings{"OnFinished_note", "HUD on"}));
}

TEST_F(HOInventoryTest, ASkippedRoundReportsSkipAndAPauseAndResumeHideAndRestoreTheGameInventoryEachTime) {
    m_round->StartHoGame();
    TakeJournal();
    // Two passes show that hide and revert stay in pairs. A hide that was not taken back, or a
    // mark left over from the first pass, would change the second record.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        m_hierarchy->Leave();
        // Leaving an unfinished round is reported as Cancel, while SkipRound below is reported as
        // Skip; both then report the leave of the round.
        EXPECT_EQ(TakeJournal(),
                  (Strings{"Finish/Cancel HiddenObject Round", "Leave HiddenObject Round", "revert full hide"}));
        EXPECT_FALSE(m_inventory->IsVisibleFlagSet());
        m_hierarchy->Enter();
        EXPECT_EQ(TakeJournal(),
                  (Strings{"full hide", "Enter HiddenObject Round", "Start HiddenObject Round", "sound HO_Enter"}));
        EXPECT_TRUE(m_round->IsStarted());
    }
    m_inventory->SkipRound();
    const Strings record = TakeJournal();
    // Guards the two index reads that follow. Whatever comes after those two entries is left open
    // on purpose by the comparison.
    ASSERT_GE(record.size(), 2u);
    EXPECT_EQ(record[0], "Finish/Skip HiddenObject Round");
    EXPECT_EQ(record[1], "Leave HiddenObject Round");
    EXPECT_FALSE(m_round->IsStarted());
}

TEST_F(HOInventoryTest, TheActiveInventoryIsTheFirstRegisteredOneThatPlaysARunningRoundOfItsHierarchy) {
    auto other = NewHierarchy("Other");
    auto second = Make<CHOInventory>("CHOInventory", "Second", nullptr, other);
    auto round = NewRound("OtherRound", {"Bell"}, nullptr, other);
    EXPECT_EQ(CHOInventory::GetActive(), nullptr);
    // Handing a round to the inventory does not make the round itself run, so its running state is
    // set separately. The active look-up wants both.
    ASSERT_TRUE(second->StartRound(round));
    round->SetRunning(true);
    EXPECT_FALSE(m_inventory->IsActive()) << "the first has no round";
    EXPECT_EQ(CHOInventory::GetActive(), second);
    // The look-up by kind pays no attention to running rounds and returns the first registered
    // inventory, even though Second is the active one.
    EXPECT_EQ(CHOInventory::FindHOInventory(false, false), m_inventory) << "the kind look-up takes the first";
    // A round of another hierarchy does not make an inventory active.
    m_inventory->StartRound(round);
    // The inventory was just handed a running round, yet it stays inactive because that round
    // belongs to another hierarchy.
    EXPECT_FALSE(m_inventory->IsActive());
    // Without its strategies (detached) an inventory is never active.
    EXPECT_NE(second->GetSizeMechanics(), nullptr);
    // The test still holds Second after the unload, so the object exists; it has merely lost its
    // strategies and must answer as inactive.
    other->Unload();
    EXPECT_EQ(CHOInventory::GetActive(), nullptr);
}

// Two hidden-object scenes, each with its own inventory: each round plays
// in the inventory of its own scene and its finds count there, whichever
// inventory registered first.
TEST_F(HOInventoryTest, EachRoundPlaysAndCountsInTheInventoryOfItsOwnScene) {
    auto other = NewHierarchy("Other");
    // Both scenes share one project, as two scenes of the same game would.
    other->SetProject(m_project);
    auto second = Make<CHOInventory>("CHOInventory", "Second", nullptr, other);
    auto otherRound = NewRound("OtherRound", {"Bell", "Lamp"}, nullptr, other);
    EXPECT_EQ(m_round->GetInventory(), std::static_pointer_cast<IHOInventory>(m_inventory));
    EXPECT_EQ(otherRound->GetInventory(), std::static_pointer_cast<IHOInventory>(second));

    m_round->StartHoGame();
    ASSERT_TRUE(m_round->IsStarted());
    Item(m_round, "Cup")->PickItem();
    EXPECT_EQ(m_round->m_foundItems, 1);

    // The first scene is left before the other is entered. That pauses m_round and frees its
    // inventory, so the checks below can tell whether a foreign round was wrongly put into it.
    m_hierarchy->Leave();
    other->Enter();
    otherRound->StartHoGame();
    ASSERT_TRUE(otherRound->IsStarted()) << "its own scene's inventory takes it";
    EXPECT_EQ(second->GetCurrentRound(), otherRound);
    EXPECT_EQ(m_inventory->GetCurrentRound(), nullptr) << "the left scene's inventory takes no foreign round";
    Item(otherRound, "Bell")->PickItem();
    EXPECT_EQ(otherRound->m_foundItems, 1);
    // Each find is checked against both rounds, because a find counted in the wrong inventory
    // would raise the other round's number.
    EXPECT_EQ(m_round->m_foundItems, 1);
    EXPECT_EQ(CHOInventory::GetActive(), second);

    other->Leave();
    // The leave kept the start for this enter, so the round resumes without a call to StartHoGame
    // and still has its one find.
    m_hierarchy->Enter();
    EXPECT_TRUE(m_round->IsStarted()) << "resumed in its own scene";
    EXPECT_EQ(m_inventory->GetCurrentRound(), m_round);
    Item(m_round, "Key")->PickItem();
    EXPECT_EQ(m_round->m_foundItems, 2);
    EXPECT_EQ(otherRound->m_foundItems, 1);
    other->Unload();
}

TEST_F(HOInventoryTest, OpeningAndClosingFollowTheLongestActiveBehaviourAndReverseFromWhereTheyAre) {
    // With no active behaviour the speed stays at 1.0, and an inactive one is not applied either.
    auto idle = Make<TOpenBehaviour>("TOpenBehaviour", "Open Behavior_Idle", m_inventory);
    Set(idle, "Active", "0");
    m_inventory->OnLoaded();
    EXPECT_EQ(m_inventory->GetOpenSpeed(), 1.0f) << "inactive behaviours are left out";
    EXPECT_TRUE(idle->applied.empty());

    auto slow = Make<TOpenBehaviour>("TOpenBehaviour", "Open Behavior_Slow", m_inventory);
    // Behaviours are gathered in OnLoaded, so it has to be called again after one is added or
    // changed. The inventory counts as fully open at that point, hence the single applied value of
    // 1.0.
    m_inventory->OnLoaded();
    EXPECT_EQ(m_inventory->GetOpenSpeed(), 0.5f);
    EXPECT_EQ(slow->applied, (std::vector<float>{1.0f}));
    // At 0.5 per second, one second of closing takes the progress from 1.0 to 0.5. Half a second
    // of opening then adds 0.25 and gives 0.75. The next 5 s would add 2.5, so the progress is cut
    // off at 1.0.
    m_inventory->Close();
    m_inventory->Update(1.0f);
    EXPECT_FLOAT_EQ(m_inventory->GetOpenProgress(), 0.5f);
    m_inventory->Open();
    m_inventory->Update(0.5f);
    EXPECT_FLOAT_EQ(m_inventory->GetOpenProgress(), 0.75f) << "the opening starts where the closing was";
    m_inventory->Update(5.0f);
    EXPECT_EQ(m_inventory->GetOpenProgress(), 1.0f);
    EXPECT_FALSE(m_inventory->IsOpenAnimating());
    EXPECT_EQ(slow->applied.back(), 1.0f) << "the stopping frame applies too";
    // Opening again at full progress must not start an animation that has nowhere to go.
    m_inventory->Open();
    EXPECT_FALSE(m_inventory->IsOpenAnimating()) << "an open inventory only stops";

    // The speed falls as the duration grows, so 0 has no usable speed of its own and gets the
    // speed of a duration of 1.
    slow->duration = 0.0f;
    m_inventory->OnLoaded();
    EXPECT_EQ(m_inventory->GetOpenSpeed(), 1.0f) << "a duration of 0 counts as 1";
}

TEST_F(HOInventoryTest, AFindTheInventoryRefusesLeavesTheItemFindable) {
    m_round->StartHoGame();
    // A round that runs but is not the inventory's current one.
    auto other = NewRound("Other", {"Bell"});
    // Set directly and not through StartHoGame, which would make this round the inventory's
    // current one and pause the other.
    other->SetRunning(true);
    TakeJournal();
    std::shared_ptr<CHOItemBase> bell = Item(other, "Bell");
    bell->PickItem();
    // The inventory is asked before the item is marked, so a refused pick changes nothing and the
    // item can be picked later.
    EXPECT_FALSE(bell->IsItemFound());
    EXPECT_EQ(TakeJournal(), Strings{}) << "no sound, no event";
    // The current round is untouched as well: all three of its items are still to be found.
    EXPECT_EQ(m_round->GetItemsLeft(), 3);
    // (Finds refused during a punishment: HOPunishmentTest.cpp.)
}

TEST_F(HOInventoryTest, WithVisualsTheFindCompletesAtTheEndOfItsScenarioWithoutThemAtOnce) {
    auto flight = NewFlight("Found");
    // The scenario and the fly property are both in place before the start, so the first find
    // already has its flight.
    m_inventory->m_itemFoundScenario = flight;
    Set(m_inventory, "Item fly to inventory", "1");
    m_round->StartHoGame();
    std::shared_ptr<CHOItemBase> cup = Item(m_round, "Cup");
    cup->PickItem();
    EXPECT_TRUE(cup->IsItemFound());
    // Found and in the inventory are two separate steps. The item is found and hidden at the
    // click, but the round counts it only when the flight ends.
    EXPECT_FALSE(cup->IsItemInInventory()) << "its copy is on its way";
    EXPECT_FALSE(cup->IsVisibleFlagSet());
    EXPECT_EQ(m_round->m_foundItems, 0);
    // Six quarter-second frames, 1.5 s, are enough for the flight to run out and complete the
    // find.
    Frames(6);
    EXPECT_TRUE(cup->IsItemInInventory());
    EXPECT_EQ(m_round->m_foundItems, 1);
    // The parent of the flying copies may be absent, so either no parent or an empty one will do.
    auto parent = m_inventory->FindChild(CHOEffects::kFoundItemsParent);
    EXPECT_TRUE(!parent || parent->GetChildCount() == 0) << "the copy deleted itself";

    EXPECT_FALSE(m_inventory->SetShowVisualsOnHoItemFound(false));
    // With the visuals off PickItem returns with the find complete, so the count reaches 2 without
    // a single frame.
    std::shared_ptr<CHOItemBase> key = Item(m_round, "Key");
    key->PickItem();
    EXPECT_TRUE(key->IsItemInInventory()) << "completed during the find";
    EXPECT_EQ(m_round->m_foundItems, 2);
}

TEST_F(HOInventoryTest, AStoredUngroupedClickCountToPunishLoadsIntoExpertMode) {
    // An unrelated setting with a value of its own shows that the inserted line does not disturb
    // the rest of the element.
    Set(m_inventory, "Font", "List");
    auto stream = std::make_shared<CMemoryStreamWriter>();
    m_hierarchy->SaveDocument(stream);
    std::string saved(stream->GetData().begin(), stream->GetData().end());
    // The inventory's element, as a file written before the difficulty
    // groups held it.
    const size_t at = saved.find("NAME=\"HOInventory\">");
    ASSERT_NE(at, std::string::npos);
    // The search goes on from the inventory's name, so it finds the schema of this element and not
    // that of an object stored earlier.
    const size_t schema = saved.find("<SCHEMA>", at);
    ASSERT_NE(schema, std::string::npos);
    // "<SCHEMA>" has eight characters, so schema + 8 is the place right behind the tag and the
    // property becomes its first child.
    saved.insert(schema + 8, "<PROPERTY NAME=\"Click count to punish\">7</PROPERTY>");
    auto reloaded = NewHierarchy("Again");
    reloaded->LoadDocumentNode(ParseXML(saved.data(), saved.size()), true);
    auto again = SceneCast<CHOInventory>(reloaded->GetRoot()->FindChild("HOInventory"));
    ASSERT_TRUE(again);
    // The ungrouped value goes to the expert setting alone; the advanced one keeps 20.
    EXPECT_EQ(again->m_expertClickCount, 7);
    EXPECT_EQ(again->m_advancedClickCount, 20);
    EXPECT_EQ(again->m_font, "List");
}

TEST_F(HOInventoryTest, AHiddenCloseUpLeavesItsMiniInventoryInactiveAndItsHidingCompletesThePendingFinds) {
    auto zoom = Make<CZoomScene>("CZoomScene", "Zoom");
    zoom->SetVisible(false);
    auto holder = Make<CHierarchyObject2D>("CHierarchyObject2D", "ContentHolder", zoom);
    zoom->m_contentNode = Make<CHierarchyObject2D>("CHierarchyObject2D", "Content", holder);
    zoom->OnLoaded();
    auto closeUp = Make<CZoomContent>("CZoomContent", "CloseUp");
    closeUp->AttachToScene(zoom);
    auto mini = Make<CHOInventory>("CHOInventory", "Mini");
    // The properties are set before OnLoaded, because the mini setting decides there which size
    // mechanics the inventory gets.
    Set(mini, "Mini Inventory", "1");
    Set(mini, "Item fly to inventory", "1");
    mini->OnLoaded();
    ASSERT_NE(std::dynamic_pointer_cast<CHOMiniMechanics>(mini->GetSizeMechanics()), nullptr);
    mini->m_itemFoundScenario = NewFlight("MiniFound");
    // Three items, so that two finds leave the round unfinished. With only two, completing the
    // finds would end the round and the checks after Hide could not expect it to be running.
    auto round = NewRound("MiniRound", {"Shell", "Pearl", "Coin"}, closeUp);
    Set(round, "Mini HO Instance", "1");
    closeUp->Open(nullptr);
    // The close-up has to be open before the start, otherwise the mini round would only wait for
    // it.
    zoom->AfterShow();
    round->StartHoGame();
    ASSERT_TRUE(round->IsStarted());
    EXPECT_EQ(CHOInventory::GetActive(), mini);
    Item(round, "Shell")->PickItem();
    Item(round, "Pearl")->PickItem();
    EXPECT_EQ(round->m_foundItems, 0) << "two finds in flight";
    // The start of the hiding completes both flights without a frame passing, so finds already
    // made are counted before the round is paused.
    closeUp->Hide();
    EXPECT_EQ(round->m_foundItems, 2) << "both completed as the close-up starts to hide";
    EXPECT_TRUE(round->IsStarted());
    // Hidden by hand to get the state between the start and the end of the hiding: the round still
    // runs, but its close-up is no longer visible.
    closeUp->SetVisible(false);
    EXPECT_FALSE(mini->IsActive()) << "the round runs, but its close-up is hidden";
    // The pause belongs to the end of the hiding, not to its start.
    zoom->AfterHide();
    EXPECT_FALSE(round->IsStarted());
}

TEST_F(HOInventoryTest, AnExtrasSceneLeftForASaveTakesItsBackSwitcherOnce) {
    struct SCase {
        const char* what;
        int32_t contentType, reason;
        Strings journal;
    };
    // Content type and reason each appear once without the other, so the table shows that both
    // conditions are needed for the back switch.
    const std::vector<SCase> cases = {
        {"a leave of the main game", 0, 3, {}},
        {"an ordinary leave of the Extras", 2, 2, {}},
        {"a save-time leave of the Extras", 2, 3, {"back switch"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_project->contentType = c.contentType;
        m_hierarchy->Enter();
        m_hierarchy->FinishAllMotions(c.reason);
        EXPECT_EQ(TakeJournal(), c.journal);
        // The same call again finds the switch already taken. Only the enter at the top of the
        // next case makes it available again.
        m_hierarchy->FinishAllMotions(c.reason);
        EXPECT_EQ(TakeJournal(), Strings{}) << "once per enter";
        m_hierarchy->Leave();
        // Drops what the leave recorded, so the next case compares its own entries alone.
        TakeJournal();
    }
}

// A leave or a save during a finished round's moment finishes every motion:
// the way back is taken at once, and only once.
TEST_F(HOInventoryTest, MotionsFinishedDuringTheRoundsEndTakeTheWayBackAtOnce) {
    m_round->StartHoGame();
    for (const char* name : {"Cup", "Key", "Map"})
        Item(m_round, name)->PickItem();
    // Half a second into the 2.4 s wait, so the way back is still due and has not been taken.
    Frames(2);
    TakeJournal();
    m_hierarchy->FinishAllMotions(3);
    EXPECT_EQ(TakeJournal(), Strings{"back switch"});
    // Three seconds pass the moment at which the wait would have ended. Neither the frames nor a
    // second finish may switch again.
    Frames(12);
    m_hierarchy->FinishAllMotions(3);
    EXPECT_EQ(TakeJournal(), Strings{});
}

TEST_F(HOInventoryTest, EditedSpacingsStayWithinZeroToOneAndMinimumBelowMaximum) {
    const auto edit = [&](const char* name, float value) {
        // An edit goes the way a property editor would take: the value is written through the
        // handle as it is, and OnPropertyChanged then brings it into range and adjusts its
        // partner.
        std::shared_ptr<IProperty> handle = m_inventory->FindProperty(name, "");
        ASSERT_TRUE(handle);
        handle->SetFloat(value);
        m_inventory->OnPropertyChanged(handle);
    };
    // The edited value wins and the other one follows. A minimum of 0.6 lifts the smaller maximum
    // to 0.6, and a maximum of 0.1 then pulls that minimum down to 0.1.
    edit("Min line spacing", 0.6f);
    EXPECT_EQ(m_inventory->m_minLineSpacing, 0.6f);
    EXPECT_EQ(m_inventory->m_maxLineSpacing, 0.6f) << "raised to the minimum";
    edit("Max line spacing", 0.1f);
    EXPECT_EQ(m_inventory->m_maxLineSpacing, 0.1f);
    EXPECT_EQ(m_inventory->m_minLineSpacing, 0.1f) << "lowered to the maximum";
    // The range is applied to the edited value itself: 3.0 becomes 1.0, and the name spacing of
    // -2.0 below becomes 0.0.
    edit("Max line spacing", 3.0f);
    EXPECT_EQ(m_inventory->m_maxLineSpacing, 1.0f);
    edit("Item name spacing", -2.0f);
    EXPECT_EQ(m_inventory->m_itemNameSpacing, 0.0f);
}

} // namespace
} // namespace HOTest
