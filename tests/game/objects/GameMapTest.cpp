// The game map over real project, map and location scenes: reachability on
// small maps, the state table of the map locations, entering a location's
// scene, showing and hiding with and without a progress controller, the
// click actions, touch zoom, and the map's part in hints.
#include "GameMapTestSupport.h"

#include "game/objects/IHUD.h"
#include "game/objects/ProgressController.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/HierarchyObject2D.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(TMapProject, 0) {}
ORVEX_REGISTER_CLASS(TMapCountAction, 0) {}
ORVEX_REGISTER_CLASS(TMapHints, 0) {}

namespace MapTest {
namespace {

using GameMapTest = Fixture;

// Records the hover texts and the hovered object.
class TMapHud final : public IHUD {
public:
    std::shared_ptr<IHierarchyObject> GetHudObject() override { return nullptr; }
    // Keeps the text key as it was passed, not a translated text, and ignores the style.
    void ShowHoverText(const std::string& textKey, const color& colour, const std::string& style) override {
        text = textKey;
        textColour = colour;
    }
    // Leaves a marker instead of an empty string, so a test can tell a text that was hidden from
    // one that was never shown.
    void HideHoverText() override { text = "(hidden)"; }
    std::shared_ptr<CScenario> GetTouchSwitcherScenario() override { return nullptr; }
    bool CollectLabelFont(std::vector<std::string>&) override { return false; }
    void SetHoveredObject(const std::shared_ptr<IHierarchyObject>& object) override { hovered = object; }

    std::string text;
    color textColour;
    std::shared_ptr<IHierarchyObject> hovered;
};

// Records the cursors set per priority.
class TMapCursor final : public ICursor {
public:
    // An empty name is stored like any other. A layer with no entry was never touched, while one
    // holding "" was explicitly cleared.
    void SetNamedCursor(int32_t layer, const std::string& name) override { cursors[layer] = name; }
    bool SetTypedCursor(int32_t layer, int32_t type) override {
        // Typed and named cursors share one map, so the last call for a layer wins whichever kind
        // it was. Type 7 is recorded as "type 7".
        cursors[layer] = "type " + std::to_string(type);
        return true;
    }
    std::map<int32_t, std::string> cursors;
};

TEST_F(GameMapTest, RegisteredProperties) {
    Build(1);
    const std::vector<std::pair<const char*, uint32_t>> flagged = {
        {"Map Cursor Type", 0x40},        {"Map Click Action Type", 0x40}, {"Travel Method", 0x40},
        {"Action Available Size", 0x1},   {"You Are Here Size", 0x1},      {"You Are Here Texture", 0x4},
        {"Action Available Texture", 0x4}};
    // Only the listed bit is tested, so a property may carry other flags too. The plain properties
    // are looked up in the unnamed group, the events below in the group "Events".
    for (const auto& [name, flag] : flagged)
        EXPECT_TRUE(m_map->GetTypeInfo()->FindField(name, "")->GetFlags() & flag) << name;
    for (const char* event : {"Map Hint Action", "Show End Action", "Hide End Action"})
        EXPECT_TRUE(m_map->GetTypeInfo()->FindField(event, "Events")) << event;
    EXPECT_TRUE(m_map->FindFunction("RefreshMap"));
    EXPECT_EQ(m_map->m_travelMethod, 1);
    EXPECT_EQ(m_map->m_mouseOverEndScale, (vec2{1.2f, 1.2f}));
    for (const char* name : {"Saved Scale", "Location Root", "Reachable", "Visited", "Revealed", "First Load"})
        EXPECT_TRUE(Loc(0).GetTypeInfo()->FindField(name, "")->GetFlags() & FIELDFLAG_MARKED) << name;
    EXPECT_TRUE(Loc(0).GetTypeInfo()->FindField("Context String", "")->GetFlags() & FIELDFLAG_TEXT_KEY);
    for (const char* method : {"OnEnterLocation", "OnLeaveLocation"})
        EXPECT_TRUE(Loc(0).FindFunction(method)) << method;
    EXPECT_TRUE(Loc(0).IsPivotInCenter());
}

TEST_F(GameMapTest, LoadCollectsLocationsAndConnectorsInPreOrder) {
    Build(2, {{0, 1}});
    auto group = Create<CHierarchyObject>(*m_mapScene, "Group", "CHierarchyObject", m_map);
    // The nested location hangs below a plain object, so finding it shows that the map searches
    // its whole subtree and not just its direct children. The group was made after the first two
    // locations, hence index 2.
    auto nested = Create<CGameMapLocation>(*m_mapScene, "Nested", "CGameMapLocation", group);
    m_map->OnLoaded();
    ASSERT_EQ(m_map->GetLocations().size(), 3u);
    EXPECT_EQ(m_map->GetLocations()[2], nested);
    EXPECT_EQ(m_map->GetConnectors().size(), 1u);
    // The first load in the game hides the connector, once.
    m_connectors[0]->OnLoaded();
    EXPECT_FALSE(m_connectors[0]->IsVisibleFlagSet());
    EXPECT_FALSE(m_connectors[0]->m_firstLoad);
    // Shown by hand, so that a second hide at the next load would be noticed. With m_firstLoad
    // already cleared, the load leaves the connector visible.
    m_connectors[0]->Show();
    m_connectors[0]->OnLoaded();
    EXPECT_TRUE(m_connectors[0]->IsVisibleFlagSet());
}

TEST_F(GameMapTest, EditorLoadSizesIconsAndTargetsTheMapButCollectsNothing) {
    Build(2, {{0, 1}}, true);
    m_map->m_youAreHereTexture = "missing.png";
    m_map->OnLoaded();
    // Neither icon has a usable image here: one names a missing file, the other was given no
    // texture by this test. Both end at the 20 by 20 fallback.
    EXPECT_EQ(m_map->m_youAreHereSize, (vec2{20.0f, 20.0f}));
    EXPECT_EQ(m_map->m_actionAvailableSize, (vec2{20.0f, 20.0f}));
    // The test sets no progress target, and the editor's load makes the map its own target.
    EXPECT_EQ(m_map->m_progressTarget.lock(), m_map);
    EXPECT_TRUE(m_map->GetLocations().empty());
    EXPECT_TRUE(m_map->GetConnectors().empty());
    // Nor does the editor's load hide connectors or locations.
    m_connectors[0]->OnLoaded();
    EXPECT_TRUE(m_connectors[0]->m_firstLoad);
    Loc(0).OnLoaded();
    EXPECT_TRUE(Loc(0).m_firstLoad);
}

// --- reachability -------------------------------------------------------------------------------------

struct SReachCase {
    // Put into the trace of every failed check, so a failure names its map.
    const char* name;
    int count;
    // Joins two locations by index. The third value, when true, lets the connector be followed
    // only from the first to the second; the fourth locks it in both directions.
    std::vector<SConnector> connectors;
    // Directed pairs given to Link. A connector is followed from one end to the other only if a
    // pair in that direction exists, so {0, 1} alone does not help a walk from 1 to 0.
    std::vector<std::pair<int, int>> switchers;
    // A locked location is itself out of reach and also stops the walk, so places behind it are
    // cut off unless another way leads there.
    std::vector<int> lockedLocations;
    int current;
    // The expected flag of each location, by index; it needs as many entries as count.
    std::vector<bool> reachable;
};

TEST_F(GameMapTest, ReachabilityOnSmallMaps) {
    // In "chain", the walk goes from 0 to 1 to 2 and stops, as no connector leads to 3. In "one
    // way to the current", a switcher from 0 to 1 exists, but the connector runs only from 1 to 0,
    // so 1 stays out of reach. In "locked location backwards", the walk starts at 2, meets the
    // locked 1 and never gets to 0.
    const std::vector<SReachCase> cases = {
        {"chain", 4, {{0, 1}, {1, 2}}, {{0, 1}, {1, 2}}, {}, 0, {true, true, true, false}},
        {"chain backwards", 3, {{0, 1}, {1, 2}}, {{2, 1}, {1, 0}}, {}, 2, {true, true, true}},
        {"switcher missing", 3, {{0, 1}, {1, 2}}, {{0, 1}}, {}, 0, {true, true, false}},
        {"one way from start", 2, {{0, 1, true}}, {{0, 1}, {1, 0}}, {}, 0, {true, true}},
        {"one way to the current", 2, {{1, 0, true}}, {{0, 1}, {1, 0}}, {}, 0, {true, false}},
        {"locked connector", 3, {{0, 1, false, true}, {0, 2}}, {{0, 1}, {0, 2}}, {}, 0, {true, false, true}},
        {"locked location", 3, {{0, 1}, {1, 2}}, {{0, 1}, {1, 2}, {2, 1}, {1, 0}}, {1}, 0, {true, false, false}},
        {"locked location backwards",
         3,
         {{0, 1}, {1, 2}},
         {{0, 1}, {1, 2}, {2, 1}, {1, 0}},
         {1},
         2,
         {false, false, true}},
    };
    for (const SReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already called SetUp once and calls TearDown once at the end, so
        // each round takes the fixture down before building it anew and the calls stay paired. The
        // lists are emptied in between so that index 0 means the first location of this case
        // again.
        TearDown();
        m_made.clear();
        m_entries.clear();
        m_scenes.clear();
        m_locations.clear();
        m_connectors.clear();
        SetUp();
        Build(c.count, c.connectors);
        for (const auto& [from, to] : c.switchers)
            Link(from, to);
        LoadAndEnter();
        for (auto& location : m_locations)
            location->Reveal();
        // Locks go on before the current location is set, because setting it is what works out the
        // reachable flags checked below.
        for (int index : c.lockedLocations)
            Loc(index).SetLocked(true);
        m_map->SetCurrentLocation(m_locations[static_cast<size_t>(c.current)]);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(Loc(i).m_reachable, c.reachable[static_cast<size_t>(i)]) << i;
            // Visible as revealed; the picture by the state.
            EXPECT_TRUE(Loc(i).IsVisibleFlagSet()) << i;
            // Making a location current does not visit it, so even the current one shows the grey
            // picture "g" and not the normal "n". Everything unreachable or locked shows "l".
            const bool open = c.reachable[static_cast<size_t>(i)] && !Loc(i).IsLocked();
            EXPECT_EQ(Loc(i).GetTextureName(), open ? "g" : "l") << i;
            // The neighbour lists serve only while reachability is worked out and must be empty
            // afterwards, or a later refresh could follow old links.
            EXPECT_TRUE(Loc(i).Neighbours().empty()) << i;
        }
        EXPECT_TRUE(Loc(c.current).IsCurrent());
    }
}

TEST_F(GameMapTest, TravelMethodTwoKeepsStoredFlagsOfUnlockedLocations) {
    Build(3, {{0, 1}, {1, 2}});
    // Under travel method 1 this link would make 1 reachable from 0. It is there to show that
    // method 2 does not use it.
    Link(0, 1);
    LoadAndEnter();
    m_map->m_travelMethod = CGameMap::kTravelWithoutConnections;
    for (auto& location : m_locations)
        location->Reveal();
    // Both flags are set by hand. The refresh triggered below must drop the flag of 1, which is
    // locked, and leave that of 2 alone.
    Loc(2).m_reachable = true;
    Loc(1).m_reachable = true;
    Loc(1).SetLocked(true);
    m_map->SetCurrentLocation(m_locations[0]);
    // No connection is followed: 0 is not made reachable, 2 keeps its flag.
    EXPECT_FALSE(Loc(0).m_reachable);
    EXPECT_FALSE(Loc(1).m_reachable);
    EXPECT_TRUE(Loc(2).m_reachable);
    // Unlocking does not bring the flag back.
    Loc(1).SetLocked(false);
    m_map->RefreshMap();
    EXPECT_FALSE(Loc(1).m_reachable);
    EXPECT_EQ(Loc(1).GetTextureName(), "l");
}

TEST_F(GameMapTest, WithoutCurrentLocationStoredReachableFlagsStay) {
    Build(3, {{0, 1}});
    Link(0, 1);
    LoadAndEnter();
    // Visiting marks the location but does not make it current; that is why the map still has no
    // current location after the refresh.
    Loc(0).Visit();
    Loc(2).m_reachable = true;
    m_map->RefreshMap();
    EXPECT_FALSE(m_map->GetCurrentLocation());
    // The visited location still reveals its linked neighbour.
    EXPECT_TRUE(Loc(1).m_revealed);
    // Location 1 becomes reachable as a linked neighbour of the visited 0. Location 2 has no
    // connector, so its flag can only be the one set by hand, and nothing reveals it.
    EXPECT_TRUE(Loc(1).m_reachable);
    EXPECT_TRUE(Loc(2).m_reachable);
    EXPECT_FALSE(Loc(2).m_revealed);
}

// --- map locations ---------------------------------------------------------------------------------------

TEST_F(GameMapTest, StateTableDrivesVisibilityAndPicture) {
    Build(1);
    LoadAndEnter();
    struct Row {
        // The inputs of one row. Visibility follows revealed alone. For the picture, locked or
        // unreachable gives "l", then not visited gives "g", and what remains gives "n". The
        // second row shows that a lock wins over visited and reachable.
        bool revealed, visited, reachable, locked;
        bool visible;
        const char* picture;
    };
    const std::vector<Row> rows = {
        {false, true, true, false, false, "n"}, {true, true, true, true, true, "l"},
        {true, true, false, false, true, "l"},  {true, false, true, false, true, "g"},
        {true, true, true, false, true, "n"},
    };
    CGameMapLocation& location = Loc(0);
    for (const Row& row : rows) {
        location.m_revealed = row.revealed;
        location.m_visited = row.visited;
        location.m_reachable = row.reachable;
        location.SetLocked(row.locked);
        // Three of the flags are written directly, past the methods that would react to them, so
        // the look has to be brought up to date by hand before it is checked.
        location.UpdateLook();
        EXPECT_EQ(location.IsVisibleFlagSet(), row.visible);
        EXPECT_EQ(location.GetTextureName(), row.picture);
    }
    // Concealing takes back reachable as well as revealed, so revealing the location again does
    // not by itself make it reachable.
    location.Conceal();
    EXPECT_FALSE(location.m_revealed);
    EXPECT_FALSE(location.m_reachable);
    EXPECT_FALSE(location.IsVisibleFlagSet());
}

TEST_F(GameMapTest, EmptyPicturesTakeThePanelTextureAtFirstLoad) {
    Build(1);
    CGameMapLocation& location = Loc(0);
    // All three pictures are emptied so that the first load has to fill each of them from the
    // panel texture. The over image takes the same texture, as checked below.
    location.m_normalTexture.clear();
    location.m_greyTexture.clear();
    location.m_lockedTexture.clear();
    location.SetTexture("place.png");
    location.SetScale(vec2{2.0f, 3.0f});
    Load();
    EXPECT_FALSE(location.m_firstLoad);
    EXPECT_EQ(location.m_savedScale, (vec2{2.0f, 3.0f}));
    EXPECT_EQ(location.m_overTexture, "place.png");
    // Hidden until revealed.
    EXPECT_FALSE(location.IsVisibleFlagSet());
    // Walks through the three pictures: state 0 is unreachable and picks the locked one, state 1
    // is reachable but not visited and picks the grey one, state 2 is visited and picks the normal
    // one. Each must have been filled with the panel's texture.
    for (int state = 0; state < 3; ++state) {
        location.m_reachable = state > 0;
        location.m_visited = state > 1;
        location.Reveal();
        EXPECT_EQ(location.GetTextureName(), "place.png") << state;
    }
}

TEST_F(GameMapTest, EnteringALocationSceneMakesItVisitedAndCurrentAndRevealsLinkedNeighbours) {
    Build(3, {{0, 1}, {1, 2}});
    Link(0, 1);
    Link(1, 2);
    Link(1, 0);
    auto widget = Create<CWidget>(*m_mapScene, "Extra", "CWidget", m_map);
    widget->SetVisible(false);
    // The list holds an empty reference next to the real widget, so visiting the location must
    // skip empty entries while showing the others.
    Loc(0).m_linkedWidgets = {reference_ptr<CWidget>(widget), reference_ptr<CWidget>()};
    LoadAndEnter();
    EXPECT_EQ(Loc(0).m_locationRoot.lock(), m_scenes[0]->GetRoot());
    EnterPlace(0);
    EXPECT_TRUE(Loc(0).m_visited);
    EXPECT_TRUE(Loc(0).IsCurrent());
    EXPECT_EQ(m_map->GetCurrentLocation().get(), &Loc(0));
    EXPECT_EQ(Loc(0).GetTextureName(), "n");
    EXPECT_TRUE(widget->IsVisibleFlagSet());
    EXPECT_TRUE(Loc(1).m_revealed);
    EXPECT_TRUE(Loc(1).m_reachable);
    // Neighbour 1 is revealed and reachable but not yet visited, so it shows the grey picture.
    // Location 2 stays hidden because only neighbours of visited locations are revealed.
    EXPECT_EQ(Loc(1).GetTextureName(), "g");
    EXPECT_FALSE(Loc(2).m_revealed);
    EXPECT_FALSE(Loc(2).IsVisibleFlagSet());

    EnterPlace(1);
    EXPECT_FALSE(Loc(0).IsCurrent());
    EXPECT_TRUE(Loc(1).IsCurrent());
    EXPECT_TRUE(Loc(2).m_revealed);
    // From 1 the walk reaches 2 over one link and 0 over the link back. Without the link from 1 to
    // 0 the first location would drop out of reach.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Loc(i).m_reachable) << i;
    // Entering the map scene again binds once: one entry, one notice.
    m_mapScene->Leave();
    m_mapScene->Enter();
    // Hidden again so that the next entry has something to show. If the notice were lost when the
    // map scene was left, the widget would stay hidden.
    widget->SetVisible(false);
    EnterPlace(0);
    EXPECT_TRUE(widget->IsVisibleFlagSet());
    EXPECT_TRUE(Loc(0).IsCurrent());
}

TEST_F(GameMapTest, LocationOfTheMapsOwnSceneBecomesCurrentOnEnter) {
    Build(2);
    // The map lives in the scene of the first location.
    auto map = Create<CGameMap>(*m_scenes[0], "Map", "CGameMap");
    auto location = Create<CGameMapLocation>(*m_scenes[0], "Here", "CGameMapLocation", map);
    // The location refers to the scene that the map itself lives in, so entering that one scene
    // must serve as both the map's and the location's entry.
    location->m_locationReference = m_entries[0];
    map->OnLoaded();
    location->OnLoaded();
    m_scenes[0]->Enter();
    EXPECT_TRUE(location->IsCurrent());
    EXPECT_TRUE(location->m_visited);
    EXPECT_EQ(map->GetCurrentLocation(), location);
}

// --- showing and hiding ------------------------------------------------------------------------------------

TEST_F(GameMapTest, ShowAndHideWithoutControllerCompleteAtOnce) {
    Build(2, {{0, 1}});
    Link(0, 1);
    AddAction(m_map, "Show End Action");
    AddAction(m_map, "Hide End Action");
    LoadAndEnter();
    EnterPlace(0);
    // Loading and entering may already have queried the hint system, so the checks below compare
    // with this count instead of with fixed numbers.
    const int queries = m_hints->GetTargetQueryCount();
    m_map->Show(false);
    EXPECT_TRUE(m_map->IsShown());
    EXPECT_FLOAT_EQ(m_map->GetProgress(), 1.0f);
    EXPECT_EQ(Runs("Show End Action"), 1);
    // RefreshMap ran: both reachable locations were probed.
    EXPECT_EQ(m_hints->GetTargetQueryCount(), queries + 2);
    // Showing a map that is already shown must do nothing: the end action does not run again and
    // no location is probed again.
    m_map->Show(false);
    EXPECT_EQ(Runs("Show End Action"), 1);
    EXPECT_EQ(m_hints->GetTargetQueryCount(), queries + 2);
    m_map->Hide(false);
    EXPECT_FALSE(m_map->IsShown());
    EXPECT_FLOAT_EQ(m_map->GetProgress(), 0.0f);
    EXPECT_EQ(Runs("Hide End Action"), 1);
    // Hiding does not refresh the map, so the number of queries stays where the first Show left
    // it.
    EXPECT_EQ(m_hints->GetTargetQueryCount(), queries + 2);
    m_map->Hide(false);
    EXPECT_EQ(Runs("Hide End Action"), 1);
}

TEST_F(GameMapTest, ControllerAnimatesAndAShowDuringAHideResumes) {
    Build(1);
    auto target = Create<CHierarchyObject2D>(*m_mapScene, "Shade", "CHierarchyObject2D");
    auto controller = Create<CColorProgressControler>(*m_mapScene, "Fade", "CColorProgressControler");
    // Two seconds for the whole way make a progress rate of 1 / 2 = 0.5 per second, negative while
    // hiding.
    controller->m_time = 2.0f;
    controller->m_start = color{0, 0, 0, 0};
    controller->m_end = color{1, 1, 1, 1};
    m_map->m_progressController = controller;
    m_map->m_progressTarget = target;
    AddAction(m_map, "Show End Action");
    AddAction(m_map, "Hide End Action");
    // The target starts white, so finding it at the start colour after entering proves that
    // progress 0 was really applied to it.
    target->SetColor(color{1, 1, 1, 1});
    LoadAndEnter();
    // "Hide On Enter" applied progress 0.
    EXPECT_EQ(target->GetColor(), (color{0, 0, 0, 0}));
    m_map->Show(false);
    EXPECT_TRUE(m_map->IsShown());
    EXPECT_FLOAT_EQ(m_map->GetProgressRate(), 0.5f);
    EXPECT_EQ(Runs("Show End Action"), 0);
    m_mapScene->Update(1.0f);
    EXPECT_FLOAT_EQ(m_map->GetProgress(), 0.5f);
    EXPECT_FLOAT_EQ(target->GetColor().a, 0.5f);
    // The hide begins at the progress reached so far and not at 1: half a second at -0.5 takes it
    // from 0.5 to 0.25. The show that follows resumes from there and gets to 0.75 after one
    // second.
    m_map->Hide(false);
    EXPECT_FALSE(m_map->IsShown());
    EXPECT_FLOAT_EQ(m_map->GetProgressRate(), -0.5f);
    m_mapScene->Update(0.5f);
    EXPECT_FLOAT_EQ(m_map->GetProgress(), 0.25f);
    m_map->Show(false);
    EXPECT_FLOAT_EQ(m_map->GetProgressRate(), 0.5f);
    m_mapScene->Update(1.0f);
    EXPECT_FLOAT_EQ(m_map->GetProgress(), 0.75f);
    EXPECT_EQ(Runs("Show End Action"), 0);
    // Another second would lead to 0.75 + 0.5 = 1.25. Progress stops at 1, the rate becomes 0 and
    // the end action runs once.
    m_mapScene->Update(1.0f);
    EXPECT_FLOAT_EQ(m_map->GetProgress(), 1.0f);
    EXPECT_FLOAT_EQ(m_map->GetProgressRate(), 0.0f);
    EXPECT_EQ(Runs("Show End Action"), 1);
    EXPECT_EQ(target->GetColor(), (color{1, 1, 1, 1}));
    // The hide was interrupted before it reached 0, so its end action must not have run.
    EXPECT_EQ(Runs("Hide End Action"), 0);
    // An instant hide completes at once.
    m_map->Hide(true);
    EXPECT_EQ(Runs("Hide End Action"), 1);
    EXPECT_EQ(target->GetColor(), (color{0, 0, 0, 0}));
    // A controller of duration 0 applies the end value at once.
    controller->m_time = 0.0f;
    m_map->Show(false);
    EXPECT_EQ(Runs("Show End Action"), 2);
    EXPECT_EQ(target->GetColor(), (color{1, 1, 1, 1}));
}

// --- clicks and touch ------------------------------------------------------------------------------------------

TEST_F(GameMapTest, ClickActionsByTypeAndTravelMethod) {
    struct Case {
        int32_t type;
        int32_t travel;
        // What a click on a visited, reachable location should do: run its click event, start the
        // main switcher towards it, or only aim the travel switcher and show the travel button.
        bool actions, travels, aims;
    };
    // Type 1 runs the event under either travel method. Types 2 and 3 work only with travel method
    // 1 and do nothing with 0, and types 0 and 4 do nothing at all.
    const std::vector<Case> cases = {
        {0, 1, false, false, false}, {1, 0, true, false, false},  {1, 1, true, false, false},
        {2, 0, false, false, false}, {2, 1, false, true, false},  {3, 0, false, false, false},
        {3, 1, false, false, true},  {4, 1, false, false, false},
    };
    Build(2);
    AddAction(m_locations[1], "OnLocationClicked");
    LoadAndEnter();
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.travel));
        TMapCountAction::Runs().clear();
        // Objects of earlier rounds stay in the scene, so each round gives its own ones a new
        // name. Fresh switchers also start inactive and without a target.
        const std::string suffix = std::to_string(round++);
        auto main = Create<CHierarchySwitcher>(*m_mapScene, "Main" + suffix, "CHierarchySwitcher");
        auto aimed = Create<CHierarchySwitcher>(*m_mapScene, "Aimed" + suffix, "CHierarchySwitcher");
        auto button = Create<CWidget>(*m_mapScene, "Travel" + suffix, "CWidget");
        button->SetVisible(false);
        m_map->m_mainSwitcher = main;
        m_map->m_travelSwitcher = aimed;
        m_map->m_travelButton = button;
        m_map->m_clickActionType = c.type;
        m_map->m_travelMethod = c.travel;
        // A reachable location never visited does nothing.
        Loc(1).Reveal();
        // The flags are written directly because the round before has already visited this
        // location; without the reset, the first click would act.
        Loc(1).m_reachable = true;
        Loc(1).m_visited = false;
        Loc(1).OnMouseClick(CLICK_LEFT, vec2{});
        EXPECT_EQ(Runs("OnLocationClicked"), 0);
        EXPECT_FALSE(main->IsActive());
        Loc(1).Visit();
        Loc(1).OnMouseClick(CLICK_LEFT, vec2{});
        EXPECT_EQ(Runs("OnLocationClicked"), c.actions ? 1 : 0);
        EXPECT_EQ(main->IsActive(), c.travels);
        // Compares two truth values, so a case that does not travel also fails if the switcher was
        // given the target without being started.
        EXPECT_EQ(main->GetTarget() == m_entries[1], c.travels);
        EXPECT_EQ(aimed->GetTarget() == m_entries[1], c.aims);
        EXPECT_EQ(button->IsVisibleFlagSet(), c.aims);
        // Aiming sets the target only. Starting the travel switcher is left to the button that has
        // just been shown.
        EXPECT_FALSE(aimed->IsActive());
    }
}

TEST_F(GameMapTest, FirstTapZoomsAndSecondTapUnzoomsAndTravels) {
    Build(2);
    auto main = Create<CHierarchySwitcher>(*m_mapScene, "Main", "CHierarchySwitcher");
    m_map->m_mainSwitcher = main;
    m_map->m_clickActionType = CGameMap::kClickTravel;
    // A fade of half a second makes a zoom rate of 1 / 0.5 = 2 per second, so the quarter second
    // below reaches level 0.5.
    m_map->m_mouseOverFadeTime = 0.5f;
    AddAction(m_locations[1], "OnLocationZoomed");
    AddAction(m_locations[1], "OnLocationUnzoomed");
    LoadAndEnter();
    // Without the visit, taps on this location would be ignored and the zoom could not be tested.
    Loc(1).Visit();
    Loc(1).OnMouseClick(CLICK_TOUCH, vec2{});
    EXPECT_FALSE(Loc(1).IsUnzoomed());
    EXPECT_FLOAT_EQ(Loc(1).GetZoomRate(), 2.0f);
    EXPECT_EQ(Runs("OnLocationZoomed"), 1);
    EXPECT_FALSE(main->IsActive());
    m_mapScene->Update(0.25f);
    EXPECT_FLOAT_EQ(Loc(1).GetZoomLevel(), 0.5f);
    // The second tap comes while the location is still zooming in. It turns the rate round, runs
    // the unzoom event and travels at the same time, without waiting for the zoom to end.
    Loc(1).OnMouseClick(CLICK_TOUCH, vec2{});
    EXPECT_TRUE(Loc(1).IsUnzoomed());
    EXPECT_FLOAT_EQ(Loc(1).GetZoomRate(), -2.0f);
    EXPECT_EQ(Runs("OnLocationUnzoomed"), 1);
    EXPECT_TRUE(main->IsActive());
    m_mapScene->Update(1.0f);
    EXPECT_FLOAT_EQ(Loc(1).GetZoomLevel(), 0.0f);
    EXPECT_FLOAT_EQ(Loc(1).GetZoomRate(), 0.0f);

    // A first touch on another object closes a touch zoom; one on the
    // location itself does not.
    Loc(1).OnMouseClick(CLICK_TOUCH, vec2{});
    SGestureEvent touch;
    touch.kind = GESTURE_FIRST_TOUCH;
    // The gesture must meet two conditions to close the zoom: it is a first touch, and it lands on
    // another object. This call breaks the second condition, the tap below breaks the first.
    m_map->OnInputGestureRecognized(m_locations[1], touch);
    EXPECT_FALSE(Loc(1).IsUnzoomed());
    touch.kind = GESTURE_TAP;
    m_map->OnInputGestureRecognized(m_locations[0], touch);
    EXPECT_FALSE(Loc(1).IsUnzoomed());
    touch.kind = GESTURE_FIRST_TOUCH;
    m_map->OnInputGestureRecognized(m_locations[0], touch);
    EXPECT_TRUE(Loc(1).IsUnzoomed());
    EXPECT_EQ(Runs("OnLocationUnzoomed"), 2);

    // With click action 3 every tap goes to the click action.
    m_map->m_clickActionType = CGameMap::kClickAimTravelButton;
    // The tap sets the target of the new switcher at once and leaves the location unzoomed, so no
    // second tap is needed in this mode.
    auto aimed = Create<CHierarchySwitcher>(*m_mapScene, "Aimed", "CHierarchySwitcher");
    m_map->m_travelSwitcher = aimed;
    Loc(1).OnMouseClick(CLICK_TOUCH, vec2{});
    EXPECT_TRUE(Loc(1).IsUnzoomed());
    EXPECT_EQ(aimed->GetTarget(), m_entries[1]);
}

TEST_F(GameMapTest, HoverZoomsOnlyVisitedLocationsAndScalesOnlyReachableOnes) {
    auto hud = std::make_shared<TMapHud>();
    // The HUD instance is shared by the whole process. The previous one is kept and put back at
    // the end, so that later tests do not get this recorder.
    const std::shared_ptr<IHUD> previousHud = IHUD::SetInstance(hud);
    auto cursor = std::make_shared<TMapCursor>();
    m_root.Services().cursor = cursor;
    Build(2);
    // A fade time of 0 cannot be turned into a rate by division, so the zoom uses the fixed
    // instant rate instead, as checked below.
    m_map->m_mouseOverFadeTime = 0.0f;
    m_map->m_mapCursorType = 7;
    Loc(0).m_contextString = "PLACE_NAME";
    AddAction(m_locations[0], "OnLocationZoomed");
    LoadAndEnter();
    Loc(0).Reveal();
    // Revealed but never visited: hovering runs no event and shows no text.
    Loc(0).OnMouseEnter(nullptr, vec2{});
    EXPECT_EQ(Runs("OnLocationZoomed"), 0);
    EXPECT_TRUE(hud->text.empty());
    // Visited but out of reach: the text and the event, no zoom, no cursor.
    Loc(0).m_visited = true;
    Loc(0).OnMouseEnter(nullptr, vec2{});
    EXPECT_EQ(Runs("OnLocationZoomed"), 1);
    EXPECT_FLOAT_EQ(Loc(0).GetZoomRate(), 0.0f);
    EXPECT_EQ(hud->text, "PLACE_NAME");
    EXPECT_EQ(hud->textColour, (color{1, 1, 1, 1}));
    EXPECT_EQ(hud->hovered, m_locations[0]);
    EXPECT_TRUE(cursor->cursors.empty());
    Loc(0).m_reachable = true;
    Loc(0).OnMouseEnter(nullptr, vec2{});
    EXPECT_FLOAT_EQ(Loc(0).GetZoomRate(), CGameMapLocation::kInstantZoomRate);
    EXPECT_EQ(cursor->cursors[CGameMap::kCursorPriority], "type 7");
    // Even a step of one millisecond is enough to complete the zoom at the instant rate, and the
    // level stops at 1.
    m_mapScene->Update(0.001f);
    EXPECT_FLOAT_EQ(Loc(0).GetZoomLevel(), 1.0f);
    Loc(0).OnMouseLeave(nullptr, vec2{});
    EXPECT_EQ(hud->text, "(hidden)");
    EXPECT_FALSE(hud->hovered);
    // Leaving clears the cursor by setting an empty name on the map's own layer, so cursors on
    // other layers are not affected.
    EXPECT_EQ(cursor->cursors[CGameMap::kCursorPriority], "");
    IHUD::SetInstance(previousHud);
    m_root.Services().cursor.reset();
}

// --- hints and elements ------------------------------------------------------------------------------------------

TEST_F(GameMapTest, ActionFlagsComeFromTheHintSystemWithTheProbeGuardClear) {
    Build(3, {{0, 1}, {0, 2}});
    Link(0, 1);
    Link(0, 2);
    Link(1, 0);
    // Lets the hint double note, at each query, the state of the probe guard and whether this map
    // offers a hint.
    m_hints->probeMap = m_map;
    LoadAndEnter();
    m_hints->SetTargetsIn(m_scenes[1], true);
    EnterPlace(0);
    // Loading and entering have refreshed the map before, so those notes are dropped and only the
    // three queries of the next refresh are counted.
    m_hints->guardDuringQuery.clear();
    m_hints->offersDuringQuery.clear();
    m_map->RefreshMap();
    // The guard is cleared only for the length of the refresh and must be set again when it
    // returns. Left clear, it would keep the map from offering hints.
    EXPECT_TRUE(IsMapProbeGuardSet());
    ASSERT_EQ(m_hints->guardDuringQuery.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(m_hints->guardDuringQuery[i]);
        // While the guard is clear the map offers no hint, so it cannot count as a target in its
        // own probing of the locations.
        EXPECT_FALSE(m_hints->offersDuringQuery[i]);
    }
    EXPECT_FALSE(Loc(0).HasActionsLeft());
    EXPECT_TRUE(Loc(1).HasActionsLeft());
    EXPECT_FALSE(Loc(2).HasActionsLeft());
    // Hidden map: it offers to open itself, and points at its button.
    EXPECT_TRUE(m_map->OffersHint());
    auto button = Create<CWidget>(*m_mapScene, "MapButton", "CWidget");
    m_map->m_showMapButton = button;
    m_map->PresentHint(*m_hints);
    ASSERT_EQ(m_hints->GetPointedTargets().size(), 1u);
    EXPECT_EQ(m_hints->GetPointedTargets()[0], button);
    // Shown: only a visited location with actions left counts.
    AddAction(m_map, "Map Hint Action");
    m_map->Show(true);
    // Location 1 has actions left but is not visited, so the open map has nothing to offer, and
    // presenting the hint runs no action. Visiting it below is the only change needed.
    EXPECT_FALSE(m_map->OffersHint());
    m_map->PresentHint(*m_hints);
    EXPECT_EQ(Runs("Map Hint Action"), 0);
    Loc(1).m_visited = true;
    EXPECT_TRUE(m_map->OffersHint());
    m_map->PresentHint(*m_hints);
    EXPECT_EQ(Runs("Map Hint Action"), 1);
    SetMapProbeGuard(false);
    EXPECT_FALSE(m_map->OffersHint());
    // The guard is not part of the map object, so it is set again for the tests that follow.
    SetMapProbeGuard(true);
}

TEST_F(GameMapTest, RefreshShowsTheMapOrTravelsToALocationWithActions) {
    Build(3);
    auto main = Create<CHierarchySwitcher>(*m_mapScene, "Main", "CHierarchySwitcher");
    m_map->m_mainSwitcher = main;
    LoadAndEnter();
    // With the travel method the map starts with, a refresh just opens the map. The two settings
    // changed below make it travel instead.
    m_map->Refresh();
    EXPECT_TRUE(m_map->IsShown());
    m_map->m_travelMethod = CGameMap::kTravelWithoutConnections;
    m_map->m_clickActionType = CGameMap::kClickTravel;
    // No location is both visited and left with actions yet, so there is nowhere to travel and the
    // switcher stays inactive.
    m_map->Refresh();
    EXPECT_FALSE(main->IsActive());
    Loc(2).m_visited = true;
    Loc(2).SetActionsLeft(true);
    m_map->Refresh();
    EXPECT_TRUE(main->IsActive());
    EXPECT_EQ(main->GetTarget(), m_entries[2]);
}

TEST_F(GameMapTest, EnableElementsByKind) {
    Build(3, {{0, 1}});
    auto group = Create<CHierarchyObject>(*m_mapScene, "Group", "CHierarchyObject", m_map);
    auto inner = Create<CGameMapLocation>(*m_mapScene, "Inner", "CGameMapLocation", group);
    auto link = Create<CGameMapConnector>(*m_mapScene, "InnerLink", "CGameMapConnector", group);
    LoadAndEnter();
    // These two were made by the test itself and are loaded directly. The first load hides the
    // connector, which is the state the last check starts from.
    inner->OnLoaded();
    link->OnLoaded();
    m_map->EnableElements(true, m_connectors[0], false);
    EXPECT_TRUE(m_connectors[0]->IsVisibleFlagSet());
    // With automatic connections off, enabling a connector hides it, even though the call before
    // had made it visible.
    m_map->m_autoShowConnections = false;
    m_map->EnableElements(true, m_connectors[0], false);
    EXPECT_FALSE(m_connectors[0]->IsVisibleFlagSet());
    // The last argument decides whether an enabled location also counts as visited. Here it is
    // true; for the group below it is false, so the inner location is only revealed.
    m_map->EnableElements(true, m_locations[0], true);
    EXPECT_TRUE(Loc(0).m_visited);
    EXPECT_TRUE(Loc(0).m_reachable);
    EXPECT_TRUE(Loc(0).IsVisibleFlagSet());
    m_map->EnableElements(false, m_locations[0], false);
    EXPECT_FALSE(Loc(0).m_revealed);
    EXPECT_FALSE(Loc(0).m_reachable);
    // A group passes the call on to what lies below it, each by its own kind: the location is
    // revealed, while the connector stays hidden because automatic connections are still off.
    m_map->EnableElements(true, group, false);
    EXPECT_TRUE(inner->m_revealed);
    EXPECT_FALSE(inner->m_visited);
    EXPECT_FALSE(link->IsVisibleFlagSet());
}

TEST_F(GameMapTest, FindGameMapPrefersThePointer) {
    Build(1);
    EXPECT_EQ(FindGameMap(m_mapScene), m_map);
    EXPECT_FALSE(FindGameMap(m_scenes[0]));
    auto pointer = Create<CGameMapPointer>(*m_scenes[0], "Pointer", "CGameMapPointer");
    // The pointer exists but names no map yet, and the scene has no map of its own, so the search
    // finds nothing until the next line fills it in.
    EXPECT_FALSE(FindGameMap(m_scenes[0]));
    pointer->m_gameMap = m_map;
    EXPECT_EQ(FindGameMap(m_scenes[0]), m_map);
    // A pointer that names nothing hides the scene's own map.
    Create<CGameMap>(*m_scenes[0], "OwnMap", "CGameMap");
    pointer->m_gameMap = reference_ptr<CGameMap>();
    EXPECT_FALSE(FindGameMap(m_scenes[0]));
}

} // namespace
} // namespace MapTest
} // namespace Orvex
