// The match-three game's hidden-object pick items and their generator, on
// boards read back the way a level loads, beside a real hidden-object
// inventory playing a round: pick items walling themselves in with
// obstacles, a destroyed pick item finding one item of the round and aiming
// its pick-up flight at it, and the generator filling by time and by
// destroyed pieces and asking for new pick items while the board has room.
#include "MatchManyLevel.h"

#include "effects/ParticleEffect2D.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/hiddenobject/HOInventory.h"
#include "game/hiddenobject/HOItem.h"
#include "game/project/Project.h"
#include "scene/scenarios/Key.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"

namespace MinigameTest {

class MatchPickItemsTest : public MatchRulesTest {
public:
    // Where the round's items lie in their scene.
    static vec2 ItemPlace(int n) { return vec2{700.0f + 40.0f * static_cast<float>(n), 60.0f}; }

    // A hidden-object scene with its inventory and a started round of that
    // many items ("Item0", "Item1", ...), all required, in place of the
    // scene of an earlier call.
    void StartRound(int items) {
        // GetActive is static, so the scene of an earlier call is unloaded before a new inventory
        // comes up; the checks at the end confirm that the new one answers.
        if (m_scene)
            m_scene->Unload();
        m_items.clear();
        m_scene = NewHierarchy(false);
        m_scene->SetProject(m_project);
        m_project->contentType = 0;
        m_hoInventory = Make<CHOInventory>("CHOInventory", "HOInventory", nullptr, m_scene);
        m_round = Make<CHOInstance>("CHOInstance", "Round", nullptr, m_scene);
        Set(m_round, "HO Required Items count", std::to_string(items));
        for (int n = 0; n < items; ++n) {
            auto item = Make<CHOItem>("CHOItem", "Item" + std::to_string(n), m_round, m_scene);
            Set(item, "HO Item name", item->GetName());
            // The places lie 40 px apart (700, 740, 780 and so on), so a flight's target tells
            // which item it goes to.
            item->SetPosition(ItemPlace(n));
            item->OnLoaded();
            m_items.push_back(item);
        }
        m_round->LinkItems();
        m_scene->Enter();
        m_round->StartHoGame();
        ASSERT_EQ(CHOInventory::GetActive(), m_hoInventory);
        ASSERT_EQ(m_hoInventory->GetCurrentRound(), m_round);
        ASSERT_EQ(m_round->GetItemsLeft(), items);
    }
    int FoundCount() const {
        return static_cast<int>(std::count_if(
            m_items.begin(), m_items.end(), [](const std::shared_ptr<CHOItem>& item) { return item->IsItemFound(); }));
    }
    // The level's object at the path below "Holder.Game".
    static std::shared_ptr<IHierarchyObject> In(const std::shared_ptr<CHierarchy>& level, const std::string& path) {
        auto object = level->FindObject(path.empty() ? std::string("Holder.Game") : "Holder.Game." + path);
        EXPECT_TRUE(object) << path;
        return object;
    }
    // A scenario of one second moving a dummy's "Position" by two 2-D keys.
    std::shared_ptr<CScenario> MakeFlight(const std::string& name, const std::shared_ptr<IHierarchyObject>& parent,
                                          const std::shared_ptr<CHierarchy>& in) {
        auto scenario = Make<CScenario>("CScenario", name, parent, in);
        auto dummy = Make<CHierarchyObject2D>("CHierarchyObject2D", name + "Dummy", parent, in);
        auto track = Make<CTrack>("CTrack", "Track", scenario, in);
        track->m_object = dummy;
        track->m_property = "Position";
        // The keys get a time and no position. A position checked in them later was therefore
        // written by the game when it aimed the flight.
        for (float time : {0.0f, 1.0f})
            Make<CKey>("CKeyVec2", "Key" + std::to_string(static_cast<int>(time)), track, in)->SetTime(time);
        return scenario;
    }
    // The board pieces of exactly the class, as "rc" places.
    std::string PlacesOf(const std::string& cls) const {
        // Places come row by row, so the texts can be compared whole: "01 10" is row 0, column 1
        // and then row 1, column 0. The form suits boards of up to ten rows and columns.
        std::string text;
        for (size_t r = 0; r < m_game->GetGrid().size(); ++r)
            for (size_t c = 0; c < m_game->GetGrid()[r].size(); ++c)
                if (auto piece = At(r, c); piece && piece->GetClassName() == cls)
                    text += (text.empty() ? "" : " ") + std::to_string(r) + std::to_string(c);
        return text;
    }

    std::shared_ptr<CHierarchy> m_scene;
    std::shared_ptr<CHOInventory> m_hoInventory;
    std::shared_ptr<CHOInstance> m_round;
    std::vector<std::shared_ptr<CHOItem>> m_items;
};

// --- barricades -----------------------------------------------------------------------------------------

TEST_F(MatchPickItemsTest, APickItemOnTheBoardTurnsItsPlayingNeighboursIntoObstacles) {
    // The round matters for the last board: that the cleared pick item found nothing means
    // something only while there are items to find.
    StartRound(3);
    struct SCase {
        const char* what;
        std::vector<std::string> rows;
        std::string obstacles; // the places holding obstacles after the first frame
        std::string pickItems; // the places still holding pick items
    };
    // 'O' in the board is an obstacle before; (0,0) of the last board is a
    // tile without a "Gem" template (no playing cell).
    const std::vector<SCase> cases = {
        {"a corner has three neighbours", {"PRG", "BYR", "GBY"}, "01 10 11", "00"},
        {"an edge has five", {"RPG", "BYR", "GBY"}, "00 02 10 11 12", "01"},
        {"no playing cell, an obstacle and a pick item around", {"ROG", "BPR", "GBP"}, "01 02 10 12 20 21 22", "11"},
    };
    // Diagonal neighbours count. For the pick item at (0,0) these are 01, 10 and 11, for the one
    // at (0,1) there are five. In the last board the middle piece has eight neighbours less the
    // tile without a gem, which gives seven; 01 held an obstacle before, and 22 was a pick item
    // that gives way to an obstacle like a plain gem.
    for (const SCase& c : cases) {
        const bool holed = c.rows[2] == "GBP";
        Start(c.rows, [&](const std::shared_ptr<CHierarchy>& level) {
            Set(In(level, ""), "Obstacles", IdOf(In(level, "Specials")));
            if (holed)
                Set(In(level, "Tiles.tile_0_0"), "Gem", "");
        });
        const std::string before = IdOf(holed ? At(0, 1) : At(0, 0));
        // Held from before the frame, because the frame replaces pieces and the old neighbour at
        // (2,2) can then no longer be reached through the board.
        auto pickItem = holed ? At(1, 1) : SceneCast<CMMObject>(At(0, c.pickItems == "00" ? 0 : 1));
        auto neighbour = holed ? At(2, 2) : nullptr;
        Step(0.1f);
        EXPECT_EQ(PlacesOf("CMMObstacle"), c.obstacles) << c.what;
        EXPECT_EQ(PlacesOf("CMMHOPickItem"), c.pickItems) << c.what;
        for (size_t r = 0; r < 3; ++r)
            for (size_t col = 0; col < 3; ++col)
                if (auto piece = At(r, col); piece && piece->GetClassName() == "CMMObstacle") {
                    EXPECT_EQ(piece->GetTemplate()->GetName(), "Obstacle") << c.what;
                    EXPECT_EQ(Tile(r, col)->GetChildCount(), 1) << c.what << ": the old piece went";
                }
        auto barricading = SceneCast<CMMHOPickItem>(pickItem);
        ASSERT_TRUE(barricading);
        // The timer is set anew right after the first barricade, to a value from the interval up
        // to a fifth more. The test with an interval of 1 s expects the same spread, 1 to 1.2 s.
        EXPECT_GE(barricading->GetBarricadeTimer(), 5.0f) << "every 5 to 6 seconds";
        EXPECT_LT(barricading->GetBarricadeTimer(), 6.0f);
        if (holed) {
            EXPECT_FALSE(Tile(0, 0)->GetCurrentGem()) << "no playing cell stays empty";
            EXPECT_EQ(Tile(0, 0)->GetChildCount(), 0);
            EXPECT_EQ(IdOf(At(0, 1)), before) << "an obstacle already there stays";
            EXPECT_EQ(FoundCount(), 0) << "the pick item cleared away found nothing";
            EXPECT_FALSE(neighbour->IsAttached());
        }
        // The template among the game's templates never walls itself in.
        auto source = SceneCast<CMMHOPickItem>(In(m_level, "Specials.PickItem"));
        EXPECT_EQ(source->GetBarricadeTimer(), 0.0f) << c.what;
    }
}

TEST_F(MatchPickItemsTest, WithBarricadesDisabledNoTileChangesButTheEffectPlaysEachInterval) {
    Start({"RGB", "YPR", "GBY"}, [&](const std::shared_ptr<CHierarchy>& level) {
        Set(In(level, ""), "Obstacles", IdOf(In(level, "Specials")));
        Set(In(level, ""), "Disable barricades", "1");
        auto sparks = Make<CParticleEffect2D>("CParticleEffect2D", "Sparks", In(level, "Specials"), level);
        Set(In(level, "Specials.PickItem"), "Barricade particle effect", IdOf(sparks));
        Set(In(level, "Specials.PickItem"), "Time between barricades", "1");
    });
    const std::string board = Letters(*m_game);
    auto sparks = SceneCast<CParticleEffect2D>(In(m_level, "Specials.Sparks"));
    ASSERT_TRUE(sparks);
    std::vector<int> playedAt; // frames
    // 36 frames are 3.6 s. With gaps of 10 frames the effect plays at frames 1, 11, 21 and 31,
    // with gaps of 13 at 1, 14 and 27, hence three or four plays.
    for (int frame = 1; frame <= 36; ++frame) {
        Step(0.1f);
        if (sparks->IsPlaying()) {
            playedAt.push_back(frame);
            EXPECT_EQ(sparks->GetWorldPosition(), At(1, 1)->GetWorldPosition());
            // Stopped by hand, so that IsPlaying in a later frame means a new start and not the
            // rest of this one.
            sparks->Stop();
        }
    }
    EXPECT_EQ(Letters(*m_game), board);
    EXPECT_EQ(PlacesOf("CMMObstacle"), "");
    // The first at once, then every 1 to 1.2 s.
    ASSERT_GE(playedAt.size(), 3u);
    ASSERT_LE(playedAt.size(), 4u);
    EXPECT_EQ(playedAt[0], 1);
    for (size_t i = 1; i < playedAt.size(); ++i) {
        EXPECT_GE(playedAt[i] - playedAt[i - 1], 10) << i;
        // 1.2 s is 12 frames; one more is allowed because a play can only begin on a frame.
        EXPECT_LE(playedAt[i] - playedAt[i - 1], 13) << i;
    }
}

// --- pick-ups -------------------------------------------------------------------------------------------

TEST_F(MatchPickItemsTest, ADestroyedPickItemFindsOneItemAndItsFlightIsAimedAtIt) {
    StartRound(3);
    Start({"RRRP", "GBYG"}, [&](const std::shared_ptr<CHierarchy>& level) {
        auto flight = MakeFlight("PickUp", In(level, "Specials"), level);
        Set(In(level, "Specials.PickItem"), "PickUp scenario", IdOf(flight));
    });
    auto pickItem = At(0, 3);
    auto tile = Tile(0, 3);
    const vec2 start = pickItem->GetWorldPosition();
    m_game->OnGemClicked(GemAt(0, 0));
    // The three R form the group; the P at (0,3) is no R but touches the one at (0,2).
    EXPECT_EQ(Doomed(), "00 01 02 03") << "the pick item touching the group goes with it";
    ASSERT_EQ(FoundCount(), 1);
    // The test does not assume which item is chosen; it looks for the one marked as found and
    // checks the rest against it.
    std::shared_ptr<CHOItem> found;
    for (const auto& item : m_items)
        if (item->IsItemFound())
            found = item;
    auto flight = SceneCast<CScenario>(In(m_level, "Specials.PickUp"));
    EXPECT_TRUE(flight->IsPlaying());
    vec2 key;
    // No Step has run since the click, so the keys were set in that call: key 0 to where the pick
    // item stood, key 1 to where the found item lies.
    ASSERT_TRUE(flight->GetTrack(0)->GetKeyVec2(0, key));
    EXPECT_EQ(key, start);
    ASSERT_TRUE(flight->GetTrack(0)->GetKeyVec2(1, key));
    EXPECT_EQ(key, found->GetAnchorPoint());
    EXPECT_EQ(m_game->GetLastFoundHOItem(), found);
    EXPECT_EQ(m_game->GetLastPickTile(), tile);

    // The destruction goes on; the next pick item finds another item.
    Step(1.0f);
    EXPECT_EQ(FoundCount(), 1);
}

TEST_F(MatchPickItemsTest, APickItemHitAgainWhileItsDestructionRunsFindsNoSecondItem) {
    StartRound(3);
    Start({"RRRP", "GBYG"});
    auto pickItem = At(0, 3);
    // One move: the group takes the pick item, and an explosion reaches it
    // in the same frame.
    m_game->OnGemClicked(GemAt(0, 0));
    // The explosion is centred on (1,3), directly below the pick item, and the Destroy after it is
    // a third hit. The first one has already found an item, so the later ones must leave the round
    // alone: 3 - 1 = 2 items left.
    m_game->ExplodeObjects(CMatchManyMinigame::Rectangle, At(1, 3), 1, false);
    pickItem->Destroy(0.0f);
    EXPECT_EQ(FoundCount(), 1);
    EXPECT_EQ(m_round->GetItemsLeft(), 2);
    Step(0.5f);
    EXPECT_EQ(FoundCount(), 1);
}

TEST_F(MatchPickItemsTest, WithoutARoundAPickItemFindsNothingAndGoesAllTheSame) {
    Start({"RRRP", "GBYG"});
    // This test never calls StartRound; the check makes sure that no inventory from elsewhere is
    // active, or the empty results below would prove nothing.
    ASSERT_FALSE(CHOInventory::GetActive());
    EXPECT_EQ(m_game->GetRemainingHOItemCount(), 0);
    auto pickItem = At(0, 3);
    m_game->OnGemClicked(GemAt(0, 0));
    EXPECT_EQ(pickItem->GetState(), CMMObject::Delayed);
    EXPECT_FALSE(m_game->GetLastFoundHOItem());
    EXPECT_FALSE(m_game->GetLastPickTile());
    Step(1.0f);
    EXPECT_FALSE(pickItem->IsAttached());
}

// --- the generator ------------------------------------------------------------------------------------

class MatchGeneratorTest : public MatchPickItemsTest {
public:
    // The board with a generator under the game ("Autofill scale" and
    // "Number to generate" as given) and its three scenarios; row 0 holds
    // the generation points, which get no new gems from above.
    void StartWithGenerator(const std::vector<std::string>& rows, const std::string& scale, const std::string& number,
                            const std::function<void(const std::shared_ptr<CHierarchy>&)>& edit = nullptr) {
        Start(rows, [&](const std::shared_ptr<CHierarchy>& level) {
            auto game = In(level, "");
            auto generator = Make<CMMHOItemGenerator>("CMMHOItemGenerator", "Generator", game, level);
            Set(generator, "Autofill scale", scale);
            Set(generator, "Number to generate", number);
            Set(generator, "OnFull scenario", IdOf(MakeScenario("Full", game, 1.0f, level)));
            Set(generator, "Progress scenario", IdOf(MakeScenario("Progress", game, 1.0f, level)));
            Set(generator, "Emptying scenario", IdOf(MakeScenario("Emptying", game, 1.0f, level)));
            Set(game, "HO item template", IdOf(In(level, "Specials.PickItem")));
            // With the drop target off, a '.' in row 0 stays a free point until the generator uses
            // it.
            for (size_t c = 0; c < rows[0].size(); ++c) {
                auto tile = In(level, "Tiles.tile_0_" + std::to_string(c));
                Set(tile, "Is HO generation point", "1");
                Set(tile, "Is Gem Drop Target", "0");
            }
            if (edit)
                edit(level);
        });
        m_generator = m_game->GetItemGenerator();
        ASSERT_TRUE(m_generator);
        // The pieces of '.' places counted as they went.
        m_generator->ResetFill();
    }
    std::shared_ptr<CScenario> Scenario(const std::string& name) const {
        return SceneCast<CScenario>(In(m_level, name));
    }

    std::shared_ptr<CMMHOItemGenerator> m_generator;
};

TEST_F(MatchGeneratorTest, TheBarFillsByActiveTimeAndByEveryUnclaimedDestroyedPiece) {
    // No round: no pick item can come, so a full bar stays full.
    StartWithGenerator({"RGB", "YRG"}, "2", "500");
    // 100 s at 2 per second give 200, and 200 / 500 is 0.4. The progress scenario is one second
    // long, so it stands at 0.4 s.
    Step(100.0f, 0.5f);
    EXPECT_FLOAT_EQ(m_generator->GetFill(), 200.0f);
    EXPECT_FLOAT_EQ(m_generator->GetValue(), 0.4f);
    EXPECT_FLOAT_EQ(Scenario("Progress")->GetTime(), 0.4f);
    m_game->SetHoMode(true);
    Step(50.0f, 0.5f);
    EXPECT_FLOAT_EQ(m_generator->GetFill(), 200.0f) << "paused time does not count";
    m_game->SetHoMode(false);
    // 149.5 * 2 = 299 on top of 200 leaves the bar one short. The next half second brings the last
    // 1, after 100 + 149.5 + 0.5 = 250 s without the pause.
    Step(149.5f, 0.5f);
    EXPECT_FLOAT_EQ(m_generator->GetFill(), 499.0f);
    EXPECT_LT(m_generator->GetValue(), 1.0f);
    Step(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(m_generator->GetFill(), 500.0f) << "full after 250 s of active time";
    EXPECT_FLOAT_EQ(m_generator->GetValue(), 1.0f);
    Step(10.0f, 0.5f);
    EXPECT_FLOAT_EQ(m_generator->GetFill(), 500.0f) << "it stays full";
    // The "OnFull" scenario goes with the making of a pick item, not with the full bar alone, so
    // it stays silent here.
    EXPECT_FALSE(Scenario("Full")->IsPlaying());

    // Without autofill, each destroyed piece adds one.
    StartWithGenerator({"GBY", "RRR", "GBY"}, "0", "500");
    m_game->OnGemClicked(GemAt(1, 0));
    Step(1.0f);
    // The click destroys the three R of row 1. What moves on the board afterwards adds nothing, so
    // the value is 3 / 500 = 0.006.
    EXPECT_FLOAT_EQ(m_generator->GetFill(), 3.0f);
    EXPECT_FLOAT_EQ(m_generator->GetValue(), 3.0f / 500.0f);
    m_game->PerformTransformation();
    EXPECT_FLOAT_EQ(m_generator->GetFill(), 0.0f) << "a transformation empties it";
}

TEST_F(MatchGeneratorTest, ASavedGameComesBackWithItsPickItemsAnEmptyBarAndBarricadesAtOnce) {
    StartWithGenerator({"RPG", "BYR", "GBY"}, "2", "500", [&](const std::shared_ptr<CHierarchy>& level) {
        Set(In(level, ""), "Obstacles", IdOf(In(level, "Specials")));
    });
    Step(10.0f, 0.5f);
    // The pick item at (0,1) has walled in its five neighbours by now. The fill is still exactly
    // 10 * 2 = 20, so the five pieces replaced by obstacles were not counted as destroyed.
    EXPECT_FLOAT_EQ(m_generator->GetFill(), 20.0f);
    const std::string board = Letters(*m_game);
    EXPECT_EQ(board, "OPO/OOO/GBY");

    auto restored = SaveAndLoad(m_level);
    Play(restored);
    auto game = SceneCast<CMatchManyMinigame>(restored->FindObject("Holder.Game"));
    ASSERT_TRUE(game);
    ASSERT_TRUE(game->IsBoardActive());
    EXPECT_EQ(Letters(*game), board);
    auto generator = game->GetItemGenerator();
    ASSERT_TRUE(generator);
    EXPECT_EQ(generator->GetFill(), 0.0f) << "the fill is not saved";
    auto pickItem = SceneCast<CMMHOPickItem>(game->GetGrid()[0][1]->GetCurrentGem());
    ASSERT_TRUE(pickItem);
    // 0 means due, so the first frame barricades again and draws a new interval, although the
    // obstacles from before the save are still standing.
    EXPECT_EQ(pickItem->GetBarricadeTimer(), 0.0f) << "nor the barricade timer";
    Step(0.5f, 0.5f);
    EXPECT_GE(pickItem->GetBarricadeTimer(), 5.0f) << "it walls itself in at the first frame";
    EXPECT_FLOAT_EQ(generator->GetFill(), 1.0f);
}

TEST_F(MatchGeneratorTest, AFullBarMakesAPickItemOnlyWhileFewerPointsAreFreeOrHoldOneThanItemsRemain) {
    struct SCase {
        const char* what;
        int items;
        // 0 sets no limit: the second case starts with two pick items and still gets a third.
        const char* maxPickItems;
        bool generated;
    };
    // A full bar makes a pick item if the points that are free or hold one are fewer than the
    // remaining items and the limit is not reached. The board has 2 + 1 = 3 such points: 3 < 3
    // fails, 3 < 4 passes, and in the third case two pick items already fill the limit of 2.
    const std::vector<SCase> cases = {
        {"three left, two pick items and one free point: 3 is not below 3", 3, "0", false},
        {"four left", 4, "0", true},
        {"four left, at most two pick items", 4, "2", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartRound(c.items);
        StartWithGenerator({"P.P", "RGB", "YRG"}, "0", "5", [&](const std::shared_ptr<CHierarchy>& level) {
            Set(In(level, ""), "Max HO pick items", c.maxPickItems);
        });
        ASSERT_EQ(m_game->CountFreeOrPickItemTiles(), 3);
        ASSERT_EQ(m_game->GetRemainingHOItemCount(), c.items);
        // The bar holds five, so the fifth call is the one that decides. A null piece counts like
        // a destroyed one.
        for (int i = 0; i < 5; ++i)
            m_generator->AddOne(nullptr);
        EXPECT_EQ(PlacesOf("CMMHOPickItem"), c.generated ? "00 01 02" : "00 02");
        EXPECT_FLOAT_EQ(m_generator->GetFill(), c.generated ? 0.0f : 5.0f);
        EXPECT_EQ(Scenario("Full")->IsPlaying(), c.generated);
        EXPECT_EQ(Scenario("Emptying")->IsPlaying(), c.generated);
        if (!c.generated)
            continue;

        // While the bar empties, the progress scenario stays where it was;
        // afterwards it shows the fill again.
        const float shown = Scenario("Progress")->GetTime();
        // The fill goes on at once, 2 / 5 = 0.4, while the scenario that shows it is held back.
        m_generator->AddOne(nullptr);
        m_generator->AddOne(nullptr);
        EXPECT_FLOAT_EQ(m_generator->GetValue(), 0.4f);
        EXPECT_FLOAT_EQ(Scenario("Progress")->GetTime(), shown);
        // Longer than the one second of the emptying scenario. The next piece makes 3 / 5 = 0.6,
        // and the progress scenario jumps straight to it, with the two held-back pieces included.
        Step(1.2f);
        ASSERT_FALSE(Scenario("Emptying")->IsPlaying());
        m_generator->AddOne(nullptr);
        EXPECT_FLOAT_EQ(Scenario("Progress")->GetTime(), 0.6f);
        // Now every point holds a pick item: the game finds no point for
        // another.
        m_generator->AddOne(nullptr);
        m_generator->AddOne(nullptr);
        // The bar is full again and 3 < 4 still holds, so here it is the lack of a point without a
        // pick item that stops a fourth.
        EXPECT_EQ(PlacesOf("CMMHOPickItem"), "00 01 02");
    }
}

TEST_F(MatchGeneratorTest, WithACreateScenarioThePickItemComesWhenTheScenarioHasStopped) {
    StartRound(3);
    StartWithGenerator({"PRP", "RGB", "YRG"}, "0", "5", [&](const std::shared_ptr<CHierarchy>& level) {
        Set(In(level, ""), "HOitem create scenario", IdOf(MakeScenario("Create", In(level, ""), 1.0f, level)));
    });
    // The one point without a pick item is (0,1), and it holds a gem. Two points with pick items
    // are fewer than the three remaining items, so a pick item may come, and a gem does not
    // protect its place.
    auto gem = At(0, 1);
    ASSERT_EQ(gem->GetClassName(), "CMMGem");
    for (int i = 0; i < 5; ++i)
        m_generator->AddOne(nullptr);
    auto create = Scenario("Create");
    ASSERT_TRUE(create->IsPlaying());
    EXPECT_TRUE(m_game->IsPickItemDue());
    EXPECT_EQ(SceneCast<CHierarchyObject2D>(In(m_level, "CreateDummy"))->GetWorldPosition(),
              Tile(0, 1)->GetWorldPosition())
        << "the scenario's animated object is moved onto the chosen point";
    EXPECT_EQ(PlacesOf("CMMHOPickItem"), "00 02") << "nothing is placed while the scenario plays";
    // Half way through the second the old gem is still in its tile; 0.5 + 0.7 = 1.2 s is past the
    // end.
    Step(0.5f);
    EXPECT_EQ(At(0, 1), gem);
    Step(0.7f);
    ASSERT_FALSE(create->IsPlaying());
    EXPECT_FALSE(m_game->IsPickItemDue());
    EXPECT_EQ(PlacesOf("CMMHOPickItem"), "00 01 02") << "the gem on the chosen point gave way to a pick item";
    EXPECT_NE(At(0, 1), gem);

    // A scenario that no longer resolves counts as stopped.
    StartRound(3);
    StartWithGenerator({"PRP", "RGB", "YRG"}, "0", "5", [&](const std::shared_ptr<CHierarchy>& level) {
        Set(In(level, ""), "HOitem create scenario", IdOf(MakeScenario("Create", In(level, ""), 1.0f, level)));
    });
    for (int i = 0; i < 5; ++i)
        m_generator->AddOne(nullptr);
    ASSERT_TRUE(m_game->IsPickItemDue());
    // Deleted before its second has run: the game must not wait for it for ever, and one frame is
    // enough to place the pick item.
    m_level->DeleteObject(Scenario("Create"));
    Step(0.1f);
    EXPECT_FALSE(m_game->IsPickItemDue());
    EXPECT_EQ(PlacesOf("CMMHOPickItem"), "00 01 02");
}

} // namespace MinigameTest
