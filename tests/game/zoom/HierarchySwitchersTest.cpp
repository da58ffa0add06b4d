// The game's hierarchy switchers made by class name in real hierarchies:
// their kinds and switch rules, the close-up cursor of new and loaded
// switchers, glimmering, the back switcher's target and cursor, the
// hidden-object switcher's rounds, input and particles, and the exit
// switcher inside an open close-up.
#include "game/project/GameContentTestSupport.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "effects/ParticleEffect2D.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/inventory/IInventory.h"
#include "game/logic/Condition.h"
#include "game/logic/LogicClass.h"
#include "game/project/ProfileManager.h"
#include "game/project/ProjectParts.h"
#include "game/zoom/BackSwitcher.h"
#include "game/zoom/ExitGameSwitcher.h"
#include "game/zoom/FullscreenZoomSwitcher.h"
#include "game/zoom/HOSwitcher.h"
#include "game/zoom/MinigameSwitcher.h"
#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomScene.h"
#include "input/Cursor.h"
#include "input/QuietCursorImpl.h"
#include "scene/hierarchy/Hierarchy.h"

namespace Orvex {

// A condition that never holds.
class TNeverCondition : public CCondition {
    ORVEX_LOGIC_CLASS(TNeverCondition, CCondition)
public:
    bool Evaluate() override { return false; }
};
// Registering the class lets the first test make it by its name string, as a child of a switcher.
ORVEX_REGISTER_CONDITION(TNeverCondition) {}

namespace HierarchySwitchersTest {

// The player's inventory, holding an item or not.
class TInventory final : public IInventory {
public:
    // Hands out whatever the test put in held. The tests use the hierarchy root as the item, so
    // all that counts here is whether the pointer is null.
    std::shared_ptr<IHierarchyObject> GetSelectedItem() const override { return held; }
    int32_t GetInteractionState() const override { return 0; }
    void SetPlayerCanDropItem(bool) override {}
    std::shared_ptr<IHierarchyObject> held;
};

// Profiles live in the fixture's temporary folder.
class SwitchersTest : public GameContentTestSupport::ProfileFolderFixture {
protected:
    // The base fixture goes first, then the cursor service and the hierarchy. The root is made
    // with a null parent, and New hangs everything without a parent of its own under it.
    void SetUp() override {
        ProfileFolderFixture::SetUp();
        m_root.Services().cursor = m_cursor;
        m_h = Make();
        m_h->SetName("Location");
        m_h->CreateNamedObject("Location", "CHierarchyRoot", nullptr);
    }
    // The inventory and the active zoom scene are set through static calls and would outlive this
    // fixture, so both are cleared before the base fixture goes; otherwise the next test would
    // start with them.
    void TearDown() override {
        IInventory::SetInstance(nullptr);
        IZoomScene::SetActive(nullptr);
        m_root.Services().cursor.reset();
        ProfileFolderFixture::TearDown();
    }
    // Makes an object by class name and casts it to T. An object that is not a T comes back as
    // null, so a test that goes on to use the result depends on the class name and T agreeing.
    template <class T = CHierarchySwitcher>
    std::shared_ptr<T> New(const std::string& className, const std::string& name,
                           const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        return std::dynamic_pointer_cast<T>(m_h->CreateNamedObject(name, className, parent ? parent : m_h->GetRoot()));
    }
    // The assertions in here end only this helper, not the calling test: after a missing property
    // or a refused text the test is marked failed but runs on.
    static void Set(const std::shared_ptr<IHierarchyObject>& object, const std::string& property,
                    const std::string& text) {
        std::shared_ptr<IProperty> handle = object->FindProperty(property, std::string());
        ASSERT_NE(handle, nullptr) << property;
        ASSERT_TRUE(handle->SetFromText(text)) << property;
    }
    // A function that returns a value cannot use ASSERT, so a missing property is reported with
    // EXPECT and the answer is false.
    static bool GetFlag(const std::shared_ptr<IHierarchyObject>& object, const std::string& property) {
        bool value = false;
        std::shared_ptr<IProperty> handle = object->FindProperty(property, std::string());
        EXPECT_NE(handle, nullptr) << property;
        if (handle)
            handle->GetBool(value);
        return value;
    }
    // A left click; true when it raised the switch request.
    static bool ClickSwitches(CHierarchySwitcher& switcher) {
        // The request bit of an earlier click is cleared first. Without this a click that is
        // refused would still read as a switch, because IsActive would see the old bit.
        switcher.SetCustomWord(switcher.GetCustomWord() & ~CHierarchySwitcher::kActiveBit);
        switcher.OnMouseClick(CLICK_LEFT, vec2{});
        return switcher.IsActive();
    }
    std::string CursorOnSwitcherLayer() { return m_cursor->GetLayerState(CHierarchySwitcher::kCursorLayer).name; }

    // The cursor gets its implementation from this factory, which ignores its argument and makes a
    // new quiet one per call, so the hover tests can read the layer state without a real pointer.
    std::shared_ptr<CCursor> m_cursor =
        std::make_shared<CCursor>([](bool) { return std::make_shared<CursorTestSupport::QuietCursorImpl>(); });
    std::shared_ptr<CHierarchy> m_h;
};

// One table row per class. Each switcher is clicked three times: with nothing in the way, with an
// item held, and with a failing condition; the last two answers are compared with the row.
TEST_F(SwitchersTest, EachClassHasItsKindsItsDiaryMapAnswerAndItsSwitchRules) {
    struct SCase {
        const char* className;
        bool exitGame, forceNewGame, back;
        bool onDiaryMap; // with the defaults and with bit 27 set
        bool switchesWhenConditionsFail;
        bool switchesHoldingAnItem;
        bool hoverText;
    };
    // Example: the mini-game row says true, true for the last two clicks, so it switches despite a
    // failing condition and despite a held item. The hidden-object row says true, false: the
    // failing condition is ignored but the item stops it.
    const SCase cases[] = {
        {"CLocationSwitcher", false, false, false, true, false, false, true},
        {"CBackSwitcher", false, false, true, true, false, false, true},
        {"CFullscreenZoomSwitcher", false, false, false, false, false, true, false},
        {"CMinigameSwitcher", false, false, false, false, true, true, false},
        {"CHOSwitcher", false, false, false, false, true, false, false},
        {"CExitGameSwitcher", true, false, false, true, false, false, false},
        {"CForceNewGameSwitcher", false, true, false, true, false, false, false},
    };
    auto inventory = std::make_shared<TInventory>();
    IInventory::SetInstance(inventory);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.className);
        // The class name is part of the object name, so the seven switchers made in the one
        // hierarchy have different names.
        std::shared_ptr<CHierarchySwitcher> switcher = New(c.className, std::string("S") + c.className);
        ASSERT_NE(switcher, nullptr);
        EXPECT_EQ(switcher->GetClassName(), c.className);
        EXPECT_EQ(switcher->IsExitGameSwitcher(), c.exitGame);
        EXPECT_EQ(switcher->IsForceNewGameSwitcher(), c.forceNewGame);
        EXPECT_EQ(switcher->IsBackSwitcher(), c.back);
        EXPECT_EQ(switcher->HasContextText(), c.hoverText);
        EXPECT_EQ(switcher->IsOnDiaryMap(), c.onDiaryMap);
        // For the close-up kinds the answer must stay false even with the bit set, which shows
        // that they answer by class and not by the bit. For the others the bit is set already by
        // default.
        switcher->SetCustomWord(switcher->GetCustomWord() | CLocationSwitcher::kOnDiaryMapBit);
        EXPECT_EQ(switcher->IsOnDiaryMap(), c.onDiaryMap) << "bit 27 set";

        EXPECT_TRUE(ClickSwitches(*switcher));
        // The root stands in for an item.
        inventory->held = m_h->GetRoot();
        EXPECT_EQ(ClickSwitches(*switcher), c.switchesHoldingAnItem) << "holding an item";
        // The item is put away before the condition is added, so the last click can be refused for
        // one reason only.
        inventory->held.reset();
        // The condition stays under the switcher for good, which is why this check comes last.
        m_h->CreateNamedObject("Conditions_Never", "TNeverCondition", switcher);
        EXPECT_EQ(ClickSwitches(*switcher), c.switchesWhenConditionsFail) << "conditions fail";
    }
    // The location switcher and its subclasses read the diary-map bit.
    auto location = New<CLocationSwitcher>("CLocationSwitcher", "Door");
    Set(location, "Is On Diary Map", "0");
    EXPECT_FALSE(location->IsOnDiaryMap());
    auto back = New<CBackSwitcher>("CBackSwitcher", "Back");
    Set(back, "Is On Diary Map", "0");
    EXPECT_FALSE(back->IsOnDiaryMap());
}

// The cursor is chosen on two paths, at creation and at load, and the fixed flag records that the
// choice was made, so that a cursor set later by hand is not overwritten at the next load.
TEST_F(SwitchersTest, CloseUpSwitchersShowTheCloseUpCursorWhenNewAndOnceWhenReadUnfixed) {
    // New switchers: the creation marks them fixed.
    EXPECT_EQ(New("CLocationSwitcher", "Door")->GetCursor(), "Default");
    for (const char* className : {"CFullscreenZoomSwitcher", "CMinigameSwitcher", "CHOSwitcher"}) {
        SCOPED_TRACE(className);
        std::shared_ptr<CHierarchySwitcher> made = New(className, std::string("New") + className);
        EXPECT_EQ(made->GetCursor(), "Close Up");
        // The flag is set at creation already, so a switcher made new, given another cursor and
        // saved is read back with that cursor.
        EXPECT_TRUE(made->IsFixedSwitcher());
        EXPECT_FALSE(made->HasContextText());
    }

    // Read from a file with "Cursor" "Hand".
    struct SCase {
        const char* className;
        bool fixed;
        const char* cursorAfterLoad;
    };
    const SCase cases[] = {
        {"CMinigameSwitcher", false, "Close Up"},
        {"CMinigameSwitcher", true, "Hand"},
        {"CHOSwitcher", false, "Close Up"},
        {"CHOSwitcher", true, "Hand"},
        // The full-screen switcher leaves a read cursor alone.
        {"CFullscreenZoomSwitcher", false, "Hand"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.className) + (c.fixed ? " fixed" : " not fixed"));
        std::shared_ptr<CHierarchy> written = Make();
        std::shared_ptr<IHierarchyObject> root = written->CreateNamedObject("Map", "CHierarchyRoot", nullptr);
        std::shared_ptr<IHierarchyObject> made = written->CreateNamedObject("Switcher", c.className, root);
        Set(made, "Cursor", "Hand");
        // Creation has marked the switcher fixed, so the flag has to be written back to 0 here to
        // get a document that holds an unfixed one.
        Set(made, "FixedSwitcher", c.fixed ? "1" : "0");
        const std::string document = DocumentOf(*written);

        std::shared_ptr<CHierarchy> read = FromDocument(document);
        auto loaded = std::dynamic_pointer_cast<CHierarchySwitcher>(read->FindObject("Switcher"));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetCursor(), c.cursorAfterLoad);
        // The flag is set after the load if it was saved set or if the load put the close-up
        // cursor in. The unfixed full-screen switcher gets neither, so its flag stays clear.
        EXPECT_EQ(loaded->IsFixedSwitcher(), c.fixed || std::string(c.cursorAfterLoad) == "Close Up");
        // A loaded full-screen switcher keeps the hover text of its kind.
        if (std::string(c.className) == "CFullscreenZoomSwitcher") {
            // The same class answers false when newly made, as checked above, so this answer
            // depends on how the object came to be and not on its class alone.
            EXPECT_TRUE(loaded->HasContextText());
        }
        // The flag is saved: a later load keeps whatever the cursor is then.
        Set(loaded, "Cursor", "Hand");
        // The unfixed rows matter here: the first load changed "Hand" to "Close Up" and set the
        // flag, so after "Hand" is set again the second load must leave it.
        std::shared_ptr<CHierarchy> again = FromDocument(DocumentOf(*read));
        EXPECT_EQ(std::dynamic_pointer_cast<CHierarchySwitcher>(again->FindObject("Switcher"))->GetCursor(), "Hand");
    }
}

// The visit is the click itself: it turns the glimmering off when the property asks for that, and
// leaves it on otherwise.
TEST_F(SwitchersTest, FullScreenAndMiniGameSwitchersGlimmerAndStopAfterTheVisitWhenAsked) {
    for (const char* className : {"CFullscreenZoomSwitcher", "CMinigameSwitcher"}) {
        SCOPED_TRACE(className);
        for (bool turnOff : {false, true}) {
            std::shared_ptr<CHierarchySwitcher> switcher =
                New(className, std::string(className) + (turnOff ? "1" : "0"));
            EXPECT_FALSE(GetFlag(switcher, "Turn off glimmering after visit")) << "clear by default";
            Set(switcher, "Turn off glimmering after visit", turnOff ? "1" : "0");
            EXPECT_TRUE(switcher->CanGlimmer());
            // Input is taken away and given back before the click, so that after the click only
            // the property can explain a changed answer.
            switcher->SetNoInput(true);
            EXPECT_FALSE(switcher->CanGlimmer()) << "not ready";
            switcher->SetNoInput(false);
            EXPECT_TRUE(ClickSwitches(*switcher));
            EXPECT_EQ(switcher->IsNoGlimmering(), turnOff);
            EXPECT_EQ(switcher->CanGlimmer(), !turnOff);
        }
    }
    // The other switchers never glimmer.
    EXPECT_FALSE(New("CLocationSwitcher", "Door")->CanGlimmer());
    EXPECT_FALSE(New("CHOSwitcher", "HO")->CanGlimmer());
}

// The targets live in a separate project hierarchy, and it is the class of the entry that decides:
// CProject_HOGame is refused when the property is off, CProject_Location is taken either way.
TEST_F(SwitchersTest, TheBackSwitcherShowsNavBackWhenReadyAndRefusesAHiddenObjectEntryUnlessAllowed) {
    std::shared_ptr<CHierarchy> project = Make();
    std::shared_ptr<IHierarchyObject> root = project->CreateNamedObject("Game", "CProject", nullptr);
    std::shared_ptr<IHierarchyObject> street = project->CreateNamedObject("Street", "CProject_Location", root);
    std::shared_ptr<IHierarchyObject> attic = project->CreateNamedObject("Attic", "CProject_HOGame", root);
    std::shared_ptr<IHierarchyObject> cellar = project->CreateNamedObject("Cellar", "CProject_Location", root);

    auto back = New<CBackSwitcher>("CBackSwitcher", "Back");
    EXPECT_TRUE(back->CanBackToHO());
    EXPECT_TRUE(GetFlag(back, "Can back to HO"));
    // The target is set through the interface type, the way the project reaches a switcher.
    IHierarchySwitcher& asProjectSeesIt = *back;
    asProjectSeesIt.SetTarget(street);
    EXPECT_EQ(back->GetSwitchTarget(), street);
    asProjectSeesIt.SetTarget(nullptr);
    EXPECT_EQ(back->GetSwitchTarget(), street) << "an empty entry changes nothing";
    asProjectSeesIt.SetTarget(attic);
    EXPECT_EQ(back->GetSwitchTarget(), attic) << "allowed back into the hidden-object scene";

    Set(back, "Can back to HO", "0");
    // The attic is still the target from the step above. Without going to the street first, a
    // refused attic could not be told from an accepted one.
    asProjectSeesIt.SetTarget(street);
    asProjectSeesIt.SetTarget(attic);
    EXPECT_EQ(back->GetSwitchTarget(), street) << "kept";
    // A plain location is still taken after the refusal, so the property blocks hidden-object
    // entries only and does not freeze the target.
    asProjectSeesIt.SetTarget(cellar);
    EXPECT_EQ(back->GetSwitchTarget(), cellar);

    // Hover: "Nav Back" while ready; the leave clears it.
    back->OnMouseEnter(nullptr, vec2{});
    EXPECT_EQ(CursorOnSwitcherLayer(), "Nav Back");
    back->OnMouseLeave(nullptr, vec2{});
    EXPECT_EQ(CursorOnSwitcherLayer(), "");
    // The layer was cleared by the leave just before, so the "Default" read below comes from this
    // second enter.
    back->SetNoInput(true);
    back->OnMouseEnter(nullptr, vec2{});
    EXPECT_EQ(CursorOnSwitcherLayer(), "Default") << "not ready: the base's cursor only";
}

class HOSwitcherTest : public SwitchersTest {
protected:
    // The rounds are made in the order late, early, extras, with the order numbers 2, 1, 0. A list
    // in order of creation would therefore be wrong, and the extras round would stand first if it
    // were not left out.
    void SetUp() override {
        SwitchersTest::SetUp();
        m_zoom = New<CZoomScene>("CZoomScene", "Zoom");
        m_mini = New<CZoomContent>("CZoomContent", "MiniHO", m_zoom);
        m_mini->SetVisible(false);
        m_late = New<CHOInstance>("CHOInstance", "Late", m_mini);
        m_early = New<CHOInstance>("CHOInstance", "Early", m_mini);
        m_extras = New<CHOInstance>("CHOInstance", "Extras", m_mini);
        Set(m_late, "Order Number", "2");
        Set(m_early, "Order Number", "1");
        Set(m_extras, "Order Number", "0");
        Set(m_extras, "Extras Instance", "1");
        m_sparks = New<CParticleEffect2D>("CParticleEffect2D", "Sparks");
        m_switcher = New<CHOSwitcher>("CHOSwitcher", "ToAttic");
        // Both links are given as GUID text through the properties, so the switcher has to resolve
        // them in the hierarchy.
        Set(m_switcher, "Mini Ho Zoom", GuidToString(m_mini->GetId()));
        Set(m_switcher, "Particle", GuidToString(m_sparks->GetId()));
        m_profiles = std::dynamic_pointer_cast<CProfileManager>(m_root.Services().profileManager);
        ASSERT_NE(m_profiles, nullptr);
        m_player = m_profiles->CreateProfile("Player");
        ASSERT_NE(m_player, nullptr);
        // The active profile carries the difficulty, which the expert test changes on m_player.
        m_profiles->ActivateProfile(m_player);
    }
    // An effect whose emitters are stopped can still count as playing, so both answers are needed
    // to tell that new particles come out.
    bool Emitting() const { return m_sparks->IsPlaying() && !m_sparks->AreEmittersStopped(); }

    std::shared_ptr<CZoomScene> m_zoom;
    std::shared_ptr<CZoomContent> m_mini;
    std::shared_ptr<CHOInstance> m_late, m_early, m_extras;
    std::shared_ptr<CParticleEffect2D> m_sparks;
    std::shared_ptr<CHOSwitcher> m_switcher;
    std::shared_ptr<CProfileManager> m_profiles;
    std::shared_ptr<IProfile> m_player;
};

// Walks one switcher through its life: no list yet, list built with all rounds finished, a round
// running, a round over, a round waiting. The steps build on each other, so their order matters.
TEST_F(HOSwitcherTest, ItsRoundsAreTheMatchingOnesInOrderAndItsInputAndParticlesFollowThem) {
    m_sparks->Play();
    EXPECT_FALSE(m_switcher->IsInstanceListBuilt());
    m_switcher->Update(0.0f);
    EXPECT_FALSE(m_switcher->IsInstanceListBuilt()) << "no refresh without time passing";

    // All finished: no input and the effect stopped after the next update.
    m_switcher->Update(0.1f);
    ASSERT_TRUE(m_switcher->IsInstanceListBuilt());
    const auto& rounds = m_switcher->GetInstances();
    ASSERT_EQ(rounds.size(), 2u) << "the extras round stays out of the main game";
    // The list holds weak references, so each entry is locked before it is compared.
    EXPECT_EQ(rounds[0].lock(), m_early);
    EXPECT_EQ(rounds[1].lock(), m_late);
    EXPECT_TRUE(m_switcher->IsNoInput());
    EXPECT_FALSE(Emitting());
    EXPECT_FALSE(m_switcher->IsReady());

    // A round starts: input and the effect come back.
    m_late->SetRunning(true);
    m_switcher->Update(0.1f);
    EXPECT_FALSE(m_switcher->IsNoInput());
    EXPECT_TRUE(Emitting());
    // An effect stopped by something else plays again.
    m_sparks->StopEmitters();
    // There is no Update between the stop and this call: IsReady itself refreshes the switcher,
    // and that restarts the effect.
    EXPECT_TRUE(m_switcher->IsReady());
    EXPECT_TRUE(Emitting());

    // It ends; a round waiting to start on the next enter counts as well.
    m_late->SetRunning(false);
    m_switcher->Update(0.1f);
    EXPECT_TRUE(m_switcher->IsNoInput());
    // The round is not running, so the flag alone brings the input back.
    Set(m_early, "LaunchOnEnter", "1");
    m_switcher->Update(0.1f);
    EXPECT_FALSE(m_switcher->IsNoInput());
    EXPECT_TRUE(Emitting());

    // A round added later is not taken: the list is made once.
    auto later = New<CHOInstance>("CHOInstance", "Later", m_mini);
    ASSERT_NE(later, nullptr);
    m_switcher->Update(0.1f);
    EXPECT_EQ(m_switcher->GetInstances().size(), 2u);
}

TEST_F(HOSwitcherTest, ATargetWhoseHierarchyIsNotLoadedYetLeavesTheListToALaterRefresh) {
    // The entry stands in no project here, so its hierarchy is never found.
    auto entry = New<CProject_HOGame>("CProject_HOGame", "Attic");
    ASSERT_NE(entry, nullptr);
    Set(m_switcher, "Target", GuidToString(entry->GetId()));
    // With a running round a built list would give input. The input staying off below shows that
    // the mini zoom's rounds are not used alone while the target's are still unknown.
    m_early->SetRunning(true);
    m_switcher->Update(0.1f);
    EXPECT_FALSE(m_switcher->IsInstanceListBuilt()) << "its rounds are not known yet";
    EXPECT_TRUE(m_switcher->IsNoInput());
    // Without a target the mini zoom's rounds are all there is.
    Set(m_switcher, "Target", "");
    m_switcher->Update(0.1f);
    EXPECT_TRUE(m_switcher->IsInstanceListBuilt());
    EXPECT_FALSE(m_switcher->IsNoInput());
}

// The difficulty touches the effect only: the input goes on with the running round, off without
// one and on again, while the emitters stay stopped throughout.
TEST_F(HOSwitcherTest, InExpertPlayTheEffectStaysStoppedWhileTheInputStillFollows) {
    m_player->SetDifficulty(CHOSwitcher::kExpertDifficulty);
    m_early->SetRunning(true);
    m_sparks->Play();
    // The second pass starts with emitters that were resumed at the end of the first, so it proves
    // that the stop is repeated at each refresh and not done once.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        m_switcher->Update(0.1f);
        EXPECT_FALSE(m_switcher->IsNoInput());
        EXPECT_FALSE(Emitting());
        // Something plays it: the next refresh stops it again.
        m_sparks->ResumeEmitters();
    }
    m_early->SetRunning(false);
    m_switcher->Update(0.1f);
    EXPECT_TRUE(m_switcher->IsNoInput());
    EXPECT_FALSE(Emitting());
    m_early->SetRunning(true);
    m_switcher->Update(0.1f);
    EXPECT_FALSE(m_switcher->IsNoInput());
    EXPECT_FALSE(Emitting()) << "never restarted";
}

// No round is running during the clicks, so opening the zoom does not depend on the switcher being
// ready.
TEST_F(HOSwitcherTest, AnyClickOpensTheMiniHiddenObjectZoomAndWithoutRoundsTheSwitcherIsNeverReady) {
    for (int32_t kind : {CLICK_LEFT, CLICK_RIGHT, CLICK_MIDDLE, CLICK_TOUCH}) {
        SCOPED_TRACE(kind);
        ASSERT_FALSE(m_zoom->IsContentOpen());
        m_switcher->OnMouseClick(kind, vec2{});
        // The scene's show scenario ends.
        m_zoom->AfterShow();
        EXPECT_TRUE(m_zoom->IsContentOpen());
        EXPECT_EQ(m_zoom->GetCurrentContent(), m_mini);
        // The content is hidden and the hide finished in each pass, otherwise the check at the top
        // of the next pass would find it still open.
        m_mini->Hide();
        m_zoom->AfterHide();
    }
    // No target hierarchy and no mini zoom: no rounds, never ready.
    auto bare = New<CHOSwitcher>("CHOSwitcher", "Bare");
    EXPECT_FALSE(bare->IsReady());
    // No Update was called on this switcher: asking IsReady built the list, and an empty list
    // counts as built.
    EXPECT_TRUE(bare->IsInstanceListBuilt());
    EXPECT_TRUE(bare->GetInstances().empty());
    EXPECT_TRUE(bare->IsNoInput());
    // A missing particle effect only skips the effect.
    m_h->DeleteObject(m_sparks);
    // The fixture's own pointer is dropped too, so nothing in the test keeps the deleted effect
    // alive.
    m_sparks.reset();
    m_early->SetRunning(true);
    EXPECT_TRUE(m_switcher->IsReady());
}

TEST_F(SwitchersTest, TheExitSwitcherNeverLiesInTheOpenCloseUp) {
    auto zoom = New<CZoomScene>("CZoomScene", "Zoom");
    // Loaded, the scene joins the registry the switchers ask.
    zoom->OnLoaded();
    // Both switchers below are children of this one content, so their different answers come from
    // their classes and not from their places.
    auto content = New<CZoomContent>("CZoomContent", "Desk", zoom);
    auto exit = New<CExitGameSwitcher>("CExitGameSwitcher", "Quit", content);
    auto door = New<CLocationSwitcher>("CLocationSwitcher", "Door", content);
    // A close-up waits hidden until it opens.
    content->SetVisible(false);
    content->Open(nullptr);
    zoom->AfterShow();
    // Without this check the exit switcher's false could simply mean that no close-up is open.
    ASSERT_EQ(IZoomScene::GetOpenContent(), content);
    EXPECT_TRUE(door->IsCurrentOfOwner());
    EXPECT_FALSE(exit->IsCurrentOfOwner());
}

} // namespace HierarchySwitchersTest

} // namespace Orvex
