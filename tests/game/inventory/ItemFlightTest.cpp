// Item flights in a real hierarchy: the leg planning (the screen box, the
// shrinking bulge, the side vector, the minimum time), the clamped speed
// wave, pauses, finishing at once, a leg without length; and the game
// inventory's flights and held-item presentation: a collected item's road
// through the pause point into its slot, the returns, the trail handed over,
// the cursor layer, the drag panel, the widescreen rule, flight names and
// the item input filter.
#include "InventoryTestSupport.h"

#include "core/rtti/ClassRegistration.h"
#include "effects/ParticleEffect2D.h"
#include "game/inventory/GrabbedItemIcon.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/Item.h"
#include "game/inventory/ItemFlight.h"
#include "game/objects/HUD.h"
#include "game/zoom/ZoomContent.h"
#include "gui/widgets/Panel.h"
#include "input/Cursor.h"
#include "input/QuietCursorImpl.h"
#include "input/WidgetsInputManager.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/ISceneProject.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace InventoryTest {

// Records where its flight is when the flight's "OnFinished" reaches it.
class TItemFlightWatcher : public CHierarchyObject {
    // The watcher takes part in the class system so that Make can create it by name and
    // ConnectTrigger can find its handler by the string "Landed".
    ORVEX_CLASS(TItemFlightWatcher, CHierarchyObject)
public:
    // Each call counts, but position and scale are copied only if the test has set the flight
    // member. A test that needs just the count can leave it empty.
    void Landed() {
        ++landings;
        if (std::shared_ptr<CItemFlight> watched = flight.lock()) {
            position = watched->GetWorldPosition();
            scale = watched->GetScale();
        }
    }
    // A weak reference, so the watcher itself never keeps a flight alive. The tests that read the
    // recorded values hold the flight in a local variable during the landing.
    std::weak_ptr<CItemFlight> flight;
    int landings = 0;
    vec2 position;
    vec2 scale;
};

// The string given here has to match the one passed to ConnectTrigger, since handlers are looked
// up by name.
ORVEX_REGISTER_CLASS(TItemFlightWatcher, 0) { b.Method("Landed", &TItemFlightWatcher::Landed); }

namespace {

using Strings = std::vector<std::string>;

bool Finite(const vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// A scene project of fixed size, 1024 x 768 for both the base resolution and the screen. Only the
// widescreen answer can change: a test flips widescreenProject, and the next query sees the new
// value.
class FlightProject final : public ISceneProject {
public:
    vec2 GetBaseResolution() const override { return vec2{1024.0f, 768.0f}; }
    vec2 GetScreenSize() const override { return vec2{1024.0f, 768.0f}; }
    bool IsWidescreen() const override { return false; }
    bool IsWidescreenProject() const override { return widescreenProject; }
    bool QueryStateFlag() const override { return false; }
    bool widescreenProject = false;
};

// Shared set-up for the tests below. It replaces the global sounds, HUD and scene project with
// controlled ones, and offers makers for flights, inventories, items and a HUD. Time passes only
// when a test updates the hierarchy, so every landing and pause can be counted in steps.
class ItemFlightTest : public InventoryFixture {
public:
    void SetUp() override {
        InventoryFixture::SetUp();
        // Sounds and HUD are process-wide. The previous ones are kept so that TearDown can put
        // them back, otherwise later tests would run with this fixture's objects.
        m_previousSounds = CProject_MechanicsSounds::SetCurrent(sounds);
        m_previousHud = IHUD::GetInstance();
        // Each test starts without a HUD. That matters for where flights are attached: under the
        // HUD if one exists, otherwise under the inventory.
        IHUD::SetInstance(nullptr);
        // The factory ignores its argument and always returns the quiet implementation, so layer
        // states can be examined without a system cursor.
        cursor = std::make_shared<CCursor>([](bool) { return std::make_shared<CursorTestSupport::QuietCursorImpl>(); });
        m_root.Services().cursor = cursor;
        SetSceneProject(project);
        // The flying object: a panel 40 x 20.
        flying = Make<CPanel>("CPanel", "Flying");
        flying->SetWidth(40.0f);
        flying->SetHeight(20.0f);
    }
    void TearDown() override {
        // The globals go back before the base fixture is taken down, while the cursor service is
        // dropped after it and so stays available during that step.
        SetSceneProject(nullptr);
        IHUD::SetInstance(m_previousHud);
        CProject_MechanicsSounds::SetCurrent(m_previousSounds);
        InventoryFixture::TearDown();
        m_root.Services().cursor.reset();
    }

    // A flight of the panel from the start, with one waypoint per point.
    std::shared_ptr<CItemFlight> Fly(const vec2& start, const std::vector<vec2>& targets, float pause = 0.0f) {
        // The counter gives each flight of a test its own name, so several can exist side by side.
        auto flight = Make<CItemFlight>("CItemFlight", "Flight" + std::to_string(m_flights++));
        flight->SetFlyingObject(flying, false);
        flight->SetStartPosition(start.x, start.y);
        for (const vec2& target : targets)
            flight->AddWaypointAtPoint(target, 1.0f, 1.0f, pause);
        return flight;
    }
    // Tells whether the flight is still part of the hierarchy, not whether the object exists. The
    // caller's shared pointer keeps a finished flight in memory, so a null check would prove
    // nothing.
    bool Alive(const std::shared_ptr<CItemFlight>& flight) const {
        return flight->GetHierarchy() != nullptr && flight->IsAttached();
    }
    // Advances the whole hierarchy in equal steps. The tests rely on the step size: Frames(3,
    // 0.25f) is 0.75 s, seen by the flights as three updates.
    void Frames(int count, float step) {
        for (int i = 0; i < count; ++i)
            m_hierarchy->Update(step);
    }
    // A game inventory with a slot 64 x 64 at (40, 8) of its panel.
    std::shared_ptr<CInventory> MakeInventory(const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        auto made = MakeGameInventory("Inventory", parent);
        made->OnEnter();
        return made;
    }
    // An item picture 128 x 64 with an icon 64 x 64 and the hot spot (10, 4).
    std::shared_ptr<CItem> MakeItem(const std::string& name, bool collectable = true,
                                    const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        auto item = Make<CItem>("CItem", name, parent);
        item->m_collectable = collectable;
        item->SetWidth(128.0f);
        item->SetHeight(64.0f);
        item->m_iconImage = "icon.png";
        item->m_iconImageSize = vec2{64.0f, 64.0f};
        item->m_hotspotOffset = vec2{10.0f, 4.0f};
        // One journal action per event, placed under the item and named after both. An event on
        // the item "Key" appears as "OnFlightStart_Key", which lets a test compare the whole
        // journal for content and order.
        for (const char* event : {"OnFlightStart", "OnFlightEnd", "OnReturnedToMap"})
            Make<TJournalAction>("TJournalAction", std::string(event) + "_" + name, item);
        return item;
    }
    std::shared_ptr<CHUD> MakeHud(const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        auto hud = Make<CHUD>("CHUD", "HUD", parent);
        // The new HUD becomes the global instance at once, even when it has a parent. TearDown
        // restores the previous one.
        IHUD::SetInstance(hud);
        return hud;
    }
    // Returns a copy of the filter entry that belongs to inventory items, or null when there is no
    // manager or no such entry. The copy is a snapshot: after picking or dropping an item it must
    // be fetched again.
    std::shared_ptr<CActiveWidgetsFilter::SEntry> ItemFilterEntry() const {
        std::shared_ptr<CWidgetsInputManager> manager = CNewInput::GetEngineWidgetsInputManager();
        if (!manager)
            return nullptr;
        for (const CActiveWidgetsFilter::SEntry& entry : manager->GetFilter().GetEntries())
            if (entry.key == WIDGET_CATEGORY_INV_ITEM)
                return std::make_shared<CActiveWidgetsFilter::SEntry>(entry);
        return nullptr;
    }

    // Counts only the put sound, so other sounds played in the meantime do not disturb the result.
    long PutSounds() const { return std::count(sounds->played.begin(), sounds->played.end(), CInventory::kPutSound); }

    std::shared_ptr<TRecordingSounds> sounds = std::make_shared<TRecordingSounds>();
    std::shared_ptr<CProject_MechanicsSounds> m_previousSounds;
    std::shared_ptr<IHUD> m_previousHud;
    std::shared_ptr<CCursor> cursor;
    std::shared_ptr<FlightProject> project = std::make_shared<FlightProject>();
    std::shared_ptr<CPanel> flying;
    int m_flights = 0;
};

// --- legs ------------------------------------------------------------------------------------------------

TEST_F(ItemFlightTest, LegPlanning) {
    struct Case {
        const char* name;
        vec2 start;
        vec2 target;
        float bottom;
        // The expected bulge as a multiple of the leg's length.
        float bulgePerLength;
    };
    // The bulge starts at 2.5 times the leg's length and shrinks to 0.75 of itself after each
    // failed attempt. The tenth attempt has seen nine reductions, so the factor is about 0.188.
    // For the 40 pixel leg of the first case that gives a bulge of about 7.5.
    const float tenth = 2.5f * std::pow(0.75f, 9.0f);
    // The limit moves only for a target strictly below it: y 800 gives 820, 20 more than the
    // target, while y 768 leaves 768. A bulge of -1 means the case does not check it.
    const Case cases[] = {
        // Off the screen's left edge: every sample of every attempt fails.
        {"leaves the box on every attempt", {-50.0f, 300.0f}, {-10.0f, 300.0f}, 768.0f, tenth},
        {"a target below the screen moves the limit", {300.0f, 300.0f}, {320.0f, 800.0f}, 820.0f, -1.0f},
        {"a target on the limit keeps it", {300.0f, 300.0f}, {320.0f, 768.0f}, 768.0f, -1.0f},
        {"a short leg keeps the first bulge", {300.0f, 300.0f}, {450.0f, 300.0f}, 768.0f, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto flight = Fly(c.start, {c.target});
        flight->Start();
        // Planning happens inside Start, so without a running leg the values below would mean
        // nothing.
        ASSERT_TRUE(flight->IsFlying());
        EXPECT_EQ(flight->GetControlPoint(1), c.start);
        EXPECT_EQ(flight->GetControlPoint(2), c.target);
        EXPECT_FLOAT_EQ(flight->GetBottomLimit(), c.bottom);
        EXPECT_FLOAT_EQ(flight->GetRightLimit(), 1024.0f) << "no project: the logical width 1024";
        const float length = std::hypot(c.target.x - c.start.x, c.target.y - c.start.y);
        // Negative entries are skipped. For the short leg the check reads 2.5 x 150 = 375.
        if (c.bulgePerLength > 0.0f) {
            EXPECT_NEAR(flight->GetBulge(), c.bulgePerLength * length, 1e-3f);
        }
    }
}

TEST_F(ItemFlightTest, TheSideVectorTurnsOnlyForATargetToTheLeft) {
    // Straight down: n (0, 1), side (-1, 0); P0 = P1 - d/3 - b x side lies
    // to the right of the line.
    auto down = Fly({500.0f, 100.0f}, {{500.0f, 200.0f}});
    down->Start();
    // The straight line runs along x = 500, so any x above that comes from the bulge alone. Both
    // outer points must lie on the same side, otherwise the curve would cross the line.
    EXPECT_GT(down->GetControlPoint(0).x, 500.0f);
    EXPECT_GT(down->GetControlPoint(3).x, 500.0f);
    // To the left: the side vector is negated, the curve bulges the other
    // way than for the mirrored leg to the right.
    auto left = Fly({500.0f, 300.0f}, {{400.0f, 300.0f}});
    auto right = Fly({500.0f, 300.0f}, {{600.0f, 300.0f}});
    left->Start();
    right->Start();
    // Both legs are horizontal, so d/3 adds nothing to y and P0.y is 300 less the bulge times the
    // side vector's y. For the right leg the side is (0, 1); for the left one it would be (0, -1)
    // and is negated to (0, 1). Equal heights therefore prove the negation.
    EXPECT_FLOAT_EQ(left->GetControlPoint(0).y, right->GetControlPoint(0).y)
        << "both bulge to the same side of the screen";
}

// The leg is 150 pixels long and the speed is 300, so the distance alone would not fill the
// minimum time of 1 s. The expected path length of 300 is speed times minimum time, and the rate
// of 1 means one whole leg per second.
TEST_F(ItemFlightTest, TheMinimumTimeStretchesAShortLeg) {
    auto flight = Fly({300.0f, 300.0f}, {{450.0f, 300.0f}});
    flight->SetSpeed(300.0f);
    flight->SetMinFlightTime(1.0f);
    auto watcher = Make<TItemFlightWatcher>("TItemFlightWatcher", "Watcher");
    flight->ConnectTrigger(CItemFlight::kOnFinished, watcher, "Landed");
    flight->Start();
    EXPECT_FLOAT_EQ(flight->GetPathLength(), 300.0f);
    EXPECT_FLOAT_EQ(flight->GetRate(), 1.0f);
    // Steps of 0.25 s add up exactly in binary floating point, so the fourth frame reaches 1 s
    // without a rounding remainder.
    Frames(3, 0.25f);
    EXPECT_EQ(watcher->landings, 0) << "0.75 s of the 1 s leg";
    EXPECT_TRUE(Finite(flight->GetWorldPosition()));
    Frames(1, 0.25f);
    EXPECT_EQ(watcher->landings, 1);
    EXPECT_FALSE(Alive(flight)) << "the flight removes itself";
}

TEST_F(ItemFlightTest, TheSpeedWaveIsClamped) {
    auto flight = Fly({0.0f, 0.0f}, {});
    // The initial value lies outside the range the setter allows, so it has to be read before the
    // first call. Once set, the value stays within 0 to 1: 2.0 becomes 1, -0.5 becomes 0, and 0.25
    // is kept.
    EXPECT_FLOAT_EQ(flight->GetSpeedSinMultiplier(), 1.5f) << "never set";
    const std::pair<float, float> cases[] = {{2.0f, 1.0f}, {-0.5f, 0.0f}, {0.25f, 0.25f}};
    for (const auto& [given, stored] : cases) {
        flight->SetSpeedSinMultiplier(given);
        EXPECT_FLOAT_EQ(flight->GetSpeedSinMultiplier(), stored) << given;
    }
}

TEST_F(ItemFlightTest, PausesAtWaypoints) {
    // Without pause the next leg starts in the frame of the arrival.
    auto quick = Fly({100.0f, 100.0f}, {{110.0f, 100.0f}, {300.0f, 300.0f}});
    // With a minimum time of 0.1 s the 10 pixel leg is over after one frame of 0.1 s, which puts
    // the arrival exactly where the test looks.
    quick->SetMinFlightTime(0.1f);
    quick->Start();
    Frames(1, 0.1f);
    // A reached waypoint leaves the list, while the target of the current leg stays in it. One of
    // two left means the second leg is the current one.
    ASSERT_EQ(quick->GetWaypoints().size(), 1u);
    EXPECT_TRUE(quick->IsFlying());
    EXPECT_FALSE(quick->IsPausing());
    EXPECT_EQ(quick->GetControlPoint(1), (vec2{110.0f, 100.0f})) << "the second leg starts at the first waypoint";

    // A pause of 0.5 s holds the flight at the waypoint.
    auto resting = Fly({100.0f, 100.0f}, {{110.0f, 100.0f}, {300.0f, 300.0f}}, 0.5f);
    resting->SetMinFlightTime(0.1f);
    resting->Start();
    Frames(1, 0.1f);
    EXPECT_TRUE(resting->IsPausing());
    EXPECT_EQ(resting->GetWorldPosition(), (vec2{110.0f, 100.0f}));
    Frames(4, 0.1f);
    EXPECT_TRUE(resting->IsPausing()) << "0.4 s of 0.5 s";
    // Two frames rather than one: 0.1f has no exact binary value, so five steps may add up to
    // slightly less than 0.5 s. The sixth step makes the end of the pause certain.
    Frames(2, 0.1f);
    EXPECT_FALSE(resting->IsPausing());
    EXPECT_EQ(resting->GetWaypoints().size(), 1u);
}

// A call to FinishAnimations completes one leg and skips the pause after it, but does not run
// through the remaining waypoints. Only the call that completes the last leg fires "OnFinished"
// and removes the flight.
TEST_F(ItemFlightTest, FinishingAtOnceEndsTheCurrentLegOnly) {
    auto watcher = Make<TItemFlightWatcher>("TItemFlightWatcher", "Watcher");
    auto flight = Fly({100.0f, 100.0f}, {{200.0f, 100.0f}, {300.0f, 300.0f}}, 0.5f);
    watcher->flight = flight;
    flight->ConnectTrigger(CItemFlight::kOnFinished, watcher, "Landed");
    flight->Start();
    // A short frame puts the flight in the middle of its first leg, so the following call has
    // something to cut short.
    Frames(1, 0.05f);
    float remaining = 0.0f;
    EXPECT_TRUE(flight->IsAnimating(remaining));
    flight->FinishAnimations();
    EXPECT_EQ(flight->GetWaypoints().size(), 1u) << "the pause is skipped, the next leg runs";
    EXPECT_TRUE(flight->IsFlying());
    EXPECT_FALSE(flight->IsPausing());
    // The second leg starts at the first waypoint and not at the place where the flight was
    // interrupted, so finishing early does not change the route.
    EXPECT_EQ(flight->GetControlPoint(1), (vec2{200.0f, 100.0f}));
    EXPECT_EQ(watcher->landings, 0);
    flight->FinishAnimations();
    EXPECT_EQ(watcher->landings, 1) << "the last leg ends the flight";
    // The watcher read this position during the trigger, which shows that the flight is already at
    // its target when "OnFinished" fires.
    EXPECT_EQ(watcher->position, (vec2{300.0f, 300.0f}));
    EXPECT_FALSE(Alive(flight));
}

// Start and target are the same point, so the leg's direction and rate would divide by zero if the
// length were used as it is. Speed 0 adds the case of zero over zero. The flight must still give
// finite values and finish in the next update, not within Start.
TEST_F(ItemFlightTest, ALegWithoutLengthArrivesAtTheNextStep) {
    auto watcher = Make<TItemFlightWatcher>("TItemFlightWatcher", "Watcher");
    for (float speed : {300.0f, 0.0f}) {
        SCOPED_TRACE(speed);
        auto flight = Fly({200.0f, 200.0f}, {{200.0f, 200.0f}});
        watcher->flight = flight;
        flight->SetSpeed(speed);
        flight->ConnectTrigger(CItemFlight::kOnFinished, watcher, "Landed");
        // One watcher serves both passes, so its count carries over and each pass compares with
        // the value it started from.
        const int before = watcher->landings;
        flight->Start();
        EXPECT_TRUE(std::isfinite(flight->GetRate()));
        EXPECT_TRUE(Finite(flight->GetControlPoint(0)));
        EXPECT_TRUE(Finite(flight->GetControlPoint(3)));
        Frames(1, 0.016f);
        EXPECT_EQ(watcher->landings, before + 1);
        EXPECT_TRUE(Finite(watcher->position));
        EXPECT_EQ(watcher->position, (vec2{200.0f, 200.0f}));
    }
}

TEST_F(ItemFlightTest, ALostObjectEndsTheFlightSilently) {
    auto watcher = Make<TItemFlightWatcher>("TItemFlightWatcher", "Watcher");
    auto flight = Fly({100.0f, 100.0f}, {{400.0f, 400.0f}});
    flight->ConnectTrigger(CItemFlight::kOnFinished, watcher, "Landed");
    flight->Start();
    m_hierarchy->DeleteObject(flying);
    // The fixture's own pointer has to go as well. Otherwise the test itself would keep the
    // deleted panel in memory, and a flight that refers to it weakly could still reach it.
    flying.reset();
    Frames(1, 0.1f);
    EXPECT_FALSE(Alive(flight));
    // The flight is removed without "OnFinished", so listeners must not rely on that trigger to
    // learn that a flight is gone.
    EXPECT_EQ(watcher->landings, 0);
}

// The flight watches the close-up that contains its target object. When this one begins to hide,
// the flight lets go of it and fades out, but goes on to its target.
TEST_F(ItemFlightTest, ClosingTheCloseUpOfTheTargetFadesTheFlightOut) {
    auto content = Make<CZoomContent>("CZoomContent", "CloseUp");
    auto target = Make<CHierarchyObject2D>("CHierarchyObject2D", "Target", content);
    target->SetPosition(vec2{700.0f, 500.0f});
    auto flight = Fly({100.0f, 100.0f}, {});
    flight->AddWaypointAtObject(target, 1.0f, 1.0f, 0.0f);
    // A leg of at least 2 s is still under way after the 0.3 s of frames below. That time is also
    // longer than the fade, so flying and invisible can both be checked at the same moment.
    flight->SetMinFlightTime(2.0f);
    flight->Start();
    EXPECT_EQ(flight->GetWatchedZoom(), content);
    content->FireTrigger("OnHiding");
    EXPECT_FALSE(flight->GetWatchedZoom()) << "forgotten";
    Frames(3, 0.1f);
    EXPECT_TRUE(flight->IsFlying()) << "it goes on flying";
    EXPECT_FALSE(flight->IsVisibleFlagSet()) << "faded out over 0.25 s";
}

// --- the inventory's flights -----------------------------------------------------------------------------

TEST_F(ItemFlightTest, ACollectedItemRestsAtThePausePointAndLandsAtIconScale) {
    auto hud = MakeHud();
    auto inventory = MakeInventory();
    auto pause = Make<CHierarchyObject2D>("CHierarchyObject2D", "Pause");
    pause->SetPosition(vec2{600.0f, 300.0f});
    inventory->m_pausePosition = pause;
    auto trail = Make<CParticleEffect2D>("CParticleEffect2D", "Trail");
    inventory->m_flightParticle = trail;
    auto item = MakeItem("Key");
    item->Collect(SItemRef{});
    auto flight = SceneCast<CItemFlight>(hud->FindChild("____ITEM__FLIGHT__0__"));
    ASSERT_TRUE(flight);
    auto watcher = Make<TItemFlightWatcher>("TItemFlightWatcher", "Watcher");
    watcher->flight = flight;
    // Connecting after Collect is early enough, since the flight can land only once frames are
    // run.
    flight->ConnectTrigger(CItemFlight::kOnFinished, watcher, "Landed");
    EXPECT_EQ(flight->GetControlPoint(1), (vec2{-10.0f, 764.0f})) << "(0, 768) minus the hot spot";
    EXPECT_EQ(flight->GetScale(), (vec2{0.4f, 0.4f})) << "\"Start Scale\"";
    EXPECT_EQ(flight->GetTextureName(), item->GetTextureName()) << "the item's own picture";
    EXPECT_EQ(item->GetFlightsInProgress(), 1);
    EXPECT_EQ(TJournalAction::Journal(), (Strings{"OnFlightStart_Key"}));
    auto particle = SceneCast<CParticleEffect2D>(flight->FindChild(CItemFlight::kTrailName));
    ASSERT_TRUE(particle) << "the trail is a copy of \"Particle\"";
    EXPECT_TRUE(particle->IsPlaying());

    bool rested = false;
    float restedFor = 0.0f;
    // Steps until the landing, at most 200 x 0.05 = 10 s, so a flight that never arrives fails the
    // landing check below and does not hang the test.
    for (int i = 0; i < 200 && watcher->landings == 0; ++i) {
        // The state is read before each update, so restedFor counts the frames that began in a
        // pause. The 0.25 s pause is about five of them, and the tolerance allows one frame more
        // or less.
        if (flight->IsPausing()) {
            if (!rested) {
                EXPECT_EQ(flight->GetWorldPosition(), (vec2{600.0f, 300.0f}));
            }
            rested = true;
            restedFor += 0.05f;
        }
        m_hierarchy->Update(0.05f);
    }
    EXPECT_TRUE(rested);
    EXPECT_NEAR(restedFor, 0.25f, 0.051f) << "\"Pause time\"";
    ASSERT_EQ(watcher->landings, 1);
    EXPECT_EQ(watcher->position, item->GetInventorySlot()->GetWorldPosition());
    // The picture is 128 x 64 and the icon 64 x 64. The width needs 64 / 128 = 0.5 and the height
    // 1; the smaller factor is used for both axes, so the picture keeps its proportions.
    EXPECT_EQ(watcher->scale, (vec2{0.5f, 0.5f})) << "the picture fits the icon";
    EXPECT_EQ(item->GetFlightsInProgress(), 0);
    EXPECT_EQ(item->GetInstancesCollected(), 1);
    EXPECT_EQ(TJournalAction::Journal(), (Strings{"OnFlightStart_Key", "OnFlightEnd_Key"}));
    // The trail plays out under the flight's parent.
    auto handed = SceneCast<CParticleEffect2D>(hud->FindChild("____ITEM__FLIGHT__0____particle"));
    ASSERT_TRUE(handed);
    // The very same object, not a second copy: it moves to the flight's parent under the flight's
    // name plus "__particle". With its emitters stopped it makes no new particles, and those
    // already out can fade after the flight has gone.
    EXPECT_EQ(handed, particle);
    EXPECT_TRUE(handed->IsPlaying());
    EXPECT_TRUE(handed->AreEmittersStopped());
    EXPECT_FALSE(hud->FindChild("____ITEM__FLIGHT__0__"));
}

TEST_F(ItemFlightTest, ReturnsEndWithTheDropSoundOrOnReturnedToMap) {
    auto inventory = MakeInventory();
    auto item = MakeItem("Key");
    ASSERT_TRUE(inventory->AddItem(item));
    item->OnFlightEnd();
    inventory->PickItem(item);
    // Picking the item may leave sounds and events behind, so both records are emptied to make the
    // checks below speak of the drop alone.
    sounds->played.clear();
    TJournalAction::Journal().clear();
    // With false the item goes back by a flight, so the sound and the end event come only after
    // the frames below. Other tests pass true and check the result at once.
    inventory->DropItem(false);
    auto flight = SceneCast<CItemFlight>(inventory->FindChild("____ITEM__FLIGHT__0__"));
    ASSERT_TRUE(flight) << "without a HUD the flight lives under the inventory";
    EXPECT_FALSE(flight->IsParticleEnabled());
    EXPECT_EQ(flight->GetTextureName(), item->GetInventoryImage());
    EXPECT_EQ(PutSounds(), 0);
    Frames(40, 0.1f);
    EXPECT_EQ(PutSounds(), 1);
    EXPECT_EQ(TJournalAction::Journal(), (Strings{"OnFlightStart_Key", "OnFlightEnd_Key"}));

    // A non-collectable item flies back to its scene object.
    auto home = Make<CHierarchyObject2D>("CHierarchyObject2D", "Home");
    home->SetPosition(vec2{500.0f, 400.0f});
    auto stone = MakeItem("Stone", false);
    stone->SetItemObject(home);
    ASSERT_TRUE(inventory->HoldItem(stone));
    TJournalAction::Journal().clear();
    inventory->DropItem(false);
    EXPECT_EQ(TJournalAction::Journal(), (Strings{"OnFlightStart_Stone"}));
    Frames(40, 0.1f);
    // "OnReturnedToMap" comes after "OnFlightEnd", and only for the item that goes back to a scene
    // object. The collectable item above ends with the put sound instead.
    EXPECT_EQ(TJournalAction::Journal(),
              (Strings{"OnFlightStart_Stone", "OnFlightEnd_Stone", "OnReturnedToMap_Stone"}));
}

TEST_F(ItemFlightTest, FlightNamesAndTheFlightOutOfThePanel) {
    auto layer = Make<CHierarchyObject2D>("CHierarchyObject2D", "Layer");
    auto hud = MakeHud(layer);
    auto inventory = MakeInventory(hud);
    auto first = inventory->CreateItemFlight();
    auto second = inventory->CreateItemFlight();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetName(), "____ITEM__FLIGHT__0__");
    EXPECT_EQ(second->GetName(), "____ITEM__FLIGHT__1__");
    EXPECT_EQ(first->GetParent(), hud);

    auto item = MakeItem("Key");
    ASSERT_TRUE(inventory->AddItem(item));
    auto start = Make<CHierarchyObject2D>("CHierarchyObject2D", "PanelStart");
    start->SetPosition(vec2{300.0f, 200.0f});
    inventory->m_panelStartPosition = start;
    inventory->FlyItemFromPanel(item, SItemRef{});
    // The number runs on from the two flights under the HUD although this one has a different
    // parent. The item's name is added to the usual name.
    auto panelFlight = SceneCast<CItemFlight>(layer->FindChild("____ITEM__FLIGHT__2__Key"));
    ASSERT_TRUE(panelFlight) << "named after the item, one level above the HUD";
    EXPECT_EQ(panelFlight->GetWaypoints().size(), 1u) << "no pause point";
    // The start point (300, 200) minus the hot spot (10, 4), the same rule as for a collected
    // item.
    EXPECT_EQ(panelFlight->GetControlPoint(1), (vec2{290.0f, 196.0f}));

    // A hundred flights alive: the last name is used again.
    for (int i = 0; i < 110; ++i)
        inventory->CreateItemFlight();
    EXPECT_TRUE(inventory->CreateItemFlight()->GetName().starts_with("____ITEM__FLIGHT__99__"))
        << "the hierarchy keeps sibling names apart";
}

TEST_F(ItemFlightTest, UnresolvedPointsAndFits) {
    auto inventory = MakeInventory();
    // Neither point is set here, so both fall back to the middle of the 1024 x 768 area.
    EXPECT_EQ(inventory->GetPausePosition(), (vec2{512.0f, 384.0f}));
    EXPECT_EQ(inventory->GetPanelStartPosition(), (vec2{512.0f, 384.0f}));
    EXPECT_EQ(inventory->IconFitScale(nullptr), (vec2{1.0f, 1.0f}));
    auto item = MakeItem("Key");
    EXPECT_EQ(inventory->IconFitScale(item), (vec2{0.5f, 0.5f}));
    // A width of zero would make the fit divide by zero; the result must be the neutral scale
    // instead.
    item->SetWidth(0.0f);
    EXPECT_EQ(inventory->IconFitScale(item), (vec2{1.0f, 1.0f})) << "a picture without size keeps its scale";
    // Outside a hierarchy no flight is made.
    auto loose = std::make_shared<CInventory>();
    // Without a hierarchy the result is null, so callers have to check what CreateItemFlight
    // returns.
    EXPECT_FALSE(loose->CreateItemFlight());
}

// --- the held item's presentation --------------------------------------------------------------------------

TEST_F(ItemFlightTest, AMouseGrabShowsTheItemOnCursorLayer12) {
    auto inventory = MakeInventory();
    auto item = MakeItem("Key");
    ASSERT_TRUE(inventory->AddItem(item));
    inventory->SetInteractionState(1);
    inventory->PickItem(item);
    SCursorState state = cursor->GetLayerState(CInventory::kHeldItemCursorLayer);
    EXPECT_EQ(state.layer, 12);
    EXPECT_EQ(state.name, item->GetInventoryImage());
    EXPECT_FALSE(inventory->GetDragPanel()) << "no drag panel for a grab";
    m_input->GetQueue()->OnMove(vec2{300.0f, 200.0f}, 0);
    // The move is only queued by the line above. The update delivers it, and until then the held
    // item's position would not follow.
    m_input->Update(m_hierarchy);
    EXPECT_EQ(inventory->GetHeldItemPosition(), (vec2{290.0f, 196.0f})) << "the pointer minus the hot spot";

    inventory->SetHeldItemVisible(false);
    // A layer of -1 stands for an empty cursor layer. Hiding must not end the hold, because
    // showing the item again brings the same layer back.
    EXPECT_EQ(cursor->GetLayerState(12).layer, -1) << "hidden while held";
    inventory->SetHeldItemVisible(true);
    EXPECT_EQ(cursor->GetLayerState(12).layer, 12);
    inventory->DropItem(true);
    EXPECT_EQ(cursor->GetLayerState(12).layer, -1) << "a drop clears the layer";
}

TEST_F(ItemFlightTest, ATouchDragShowsTheDragPanelAtTheHotSpot) {
    auto inventory = MakeInventory();
    auto item = MakeItem("Key");
    ASSERT_TRUE(inventory->AddItem(item));
    inventory->SetInteractionState(2);
    inventory->PickItem(item);
    std::shared_ptr<CPanel> panel = inventory->GetDragPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->GetName(), "drag_item_panel");
    EXPECT_EQ(panel->GetParent(), inventory->GetParent());
    EXPECT_TRUE(panel->IsVisibleFlagSet());
    EXPECT_TRUE(panel->IsNoInput());
    EXPECT_EQ(panel->GetBlendMode(), 1);
    const vec2 size = item->GetInventoryImageSize();
    EXPECT_EQ(size, (vec2{64.0f, 64.0f})) << "the icon picture";
    // The pivot is (42, 36): the hot spot (10, 4) plus half of the 64 x 64 icon.
    EXPECT_EQ(panel->GetPivot(), (vec2{10.0f + 32.0f, 4.0f + 32.0f})) << "hot spot plus half the size";
    panel->SetPosition(vec2{250.0f, 120.0f});
    // During a drag the held item's position is the panel's own. Here the panel is moved directly,
    // with no pointer involved.
    EXPECT_EQ(inventory->GetHeldItemPosition(), panel->GetWorldPosition());
    EXPECT_EQ(cursor->GetLayerState(12).layer, -1);
    inventory->DropItem(true);
    EXPECT_FALSE(panel->IsVisibleFlagSet());
    inventory->PickItem(item);
    // A drop only hides the panel. The next pick shows the same object again, so a pointer to it
    // stays valid between drags.
    EXPECT_EQ(inventory->GetDragPanel(), panel) << "reused";
    EXPECT_TRUE(panel->IsVisibleFlagSet());
}

TEST_F(ItemFlightTest, ATouchGrabShowsTheGrabbedItemIconOnTheSlot) {
    SetTouch(true);
    auto inventory = MakeInventory();
    // The icon is never handed to the inventory, which has to find it by itself. It starts hidden,
    // so that being visible later can only come from the pick.
    auto icon = Make<CGrabbedItemIcon>("CGrabbedItemIcon", "Grabbed");
    Make<CPanel>("CPanel", "Icon", icon);
    icon->SetVisible(false);
    auto item = MakeItem("Key");
    ASSERT_TRUE(inventory->AddItem(item));
    inventory->SetInteractionState(3);
    inventory->PickItem(item);
    EXPECT_TRUE(icon->IsVisibleFlagSet());
    EXPECT_EQ(icon->GetFollowedObject(), item->GetInventorySlot()) << "the icon stays on the slot";
    icon->SetPosition(vec2{333.0f, 222.0f});
    // The position comes from the icon and not from the pointer. The icon is moved by hand to tell
    // the two apart.
    EXPECT_EQ(inventory->GetHeldItemPosition(), icon->GetWorldPosition());
    EXPECT_FALSE(inventory->GetDragPanel());
    EXPECT_EQ(cursor->GetLayerState(12).layer, -1);
    inventory->DropItem(true);
    EXPECT_FALSE(icon->IsVisibleFlagSet()) << "hidden with the other presentations";
}

// The holder doubles the size of what lies in it. In a normal project the drag panel takes over
// that scale, 64 x 2 = 128; in a widescreen project a collectable item keeps 64.
TEST_F(ItemFlightTest, AWidescreenCollectableKeepsItsSize) {
    auto inventory = MakeInventory();
    auto scene = Make<CBaseScene2D>("CBaseScene2D", "Scene");
    auto holder = Make<CHierarchyObject2D>("CHierarchyObject2D", "Holder", scene);
    holder->SetScale(vec2{2.0f, 2.0f});
    auto item = MakeItem("Key", true, holder);
    ASSERT_TRUE(inventory->AddItem(item));
    inventory->SetInteractionState(0);
    for (bool widescreen : {false, true}) {
        SCOPED_TRACE(widescreen);
        project->widescreenProject = widescreen;
        // Picked anew in each pass, because the size is worked out when the item is picked. The
        // second pass would fail if the panel kept the 128 of the first.
        inventory->PickItem(item);
        std::shared_ptr<CPanel> panel = inventory->GetDragPanel();
        ASSERT_TRUE(panel);
        const float factor = widescreen ? 1.0f : 2.0f;
        EXPECT_FLOAT_EQ(panel->GetWidth(), 64.0f * factor);
        EXPECT_FLOAT_EQ(panel->GetHeight(), 64.0f * factor);
        inventory->DropItem(true);
    }
}

TEST_F(ItemFlightTest, HoldingAnItemNarrowsWidgetInput) {
    auto inventory = MakeInventory();
    auto item = MakeItem("Key");
    ASSERT_TRUE(inventory->AddItem(item));
    inventory->PickItem(item);
    std::shared_ptr<CActiveWidgetsFilter::SEntry> entry = ItemFilterEntry();
    ASSERT_TRUE(entry);
    // Blocking the general class and allowing a list of exceptions leaves only the listed kinds
    // active while an item is held. The comparison covers order as well, so a class added to the
    // list in the inventory needs the same place here.
    EXPECT_EQ(entry->blockedClasses, (Strings{"CWidget"}));
    EXPECT_EQ(entry->allowedClasses,
              (Strings{"CItem", "CActiveElement", "CInventorySlot", "CInventory", "CPassiveElement", "CItemBox",
                       "CMinigameObject", "CZoomSwitcher", "CFullscreenZoomSwitcher", "CHighLight", "CHighLightEx",
                       "CEvidence", "CZoomScene"}));
    inventory->DropItem(true);
    entry = ItemFilterEntry();
    // After a drop the entry may be missing or present with two empty lists. Both mean that
    // nothing is restricted, so both are accepted.
    EXPECT_TRUE(!entry || (entry->blockedClasses.empty() && entry->allowedClasses.empty()));
}

} // namespace
} // namespace InventoryTest
