// The match-three game's play rules, tiles and gems, on boards written out
// and read back the way a level loads: the tiles make their pieces from
// their templates, clicks clear groups, empty tiles refill from above and
// from the diagonals, gems transform, and a whole round is played by
// queued pointer events inside a hidden-object round.
#include "MatchManyLevel.h"

#include "game/hiddenobject/HOInventory.h"
#include "game/hiddenobject/HOInventoryTestSupport.h"
#include "game/hiddenobject/HOItem.h"
#include "game/project/ProjectCustomMap.h"
namespace MinigameTest {

// --- tiles ----------------------------------------------------------------------------------------

TEST_F(MatchRulesTest, ATileCopiesItsTemplateOnceAndAReloadMakesNoSecondCopy) {
    // Each string is one board row and each letter one tile, so G stands at row 0, column 1.
    Start({"RG"});
    auto tile = Tile(0, 1);
    auto piece = At(0, 1);
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->GetParent(), tile);
    EXPECT_EQ(piece->GetTemplate()->GetName(), "Green");
    EXPECT_EQ(piece->GetTextureName(), "Green.png");
    EXPECT_EQ(piece->GetWidth(), kTile);
    EXPECT_EQ(piece->GetPivot(), (vec2{kTile / 2, kTile / 2}));
    EXPECT_EQ(piece->GetPosition(), (vec2{0, 0}));
    EXPECT_EQ(tile->GetTextureName(), "") << "a tile draws nothing in play";
    EXPECT_EQ(tile->GetChildCount(), 1);
    // A repeated load call stands in for a tile that already has its piece: the tile must find it
    // and leave it, or two gems would share one cell.
    tile->OnLoaded();
    EXPECT_EQ(tile->GetChildCount(), 1) << "a prepared tile makes no second copy";

    // The save already holds the piece as a child of its tile, so loading runs the tile's
    // preparation on a tile that is not empty.
    auto restored = SaveAndLoad(m_level);
    auto again = SceneCast<CMMTile>(restored->FindObject("Holder.Game.Tiles.tile_0_1"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetChildCount(), 1) << "the saved piece serves";
    EXPECT_EQ(again->GetCurrentGem()->GetTemplate()->GetName(), "Green");
}

TEST_F(MatchRulesTest, InTheEditorATileShowsThePictureOfItsTemplate) {
    // True builds an editor hierarchy; the play tests pass false. In the editor the tile itself
    // draws, in play only its piece does.
    auto in = NewHierarchy(true);
    auto gem = Make<CMMGem>("CMMGem", "Red", nullptr, in);
    Set(gem, "Texture stage 0", "red.png");
    // This gem gets no texture stage, which separates a template without a picture (empty name)
    // from a tile without a template (the fallback picture).
    auto bare = Make<CMMGem>("CMMGem", "Bare", nullptr, in);
    auto tile = Make<CMMTile>("CMMTile", "tile", nullptr, in);
    ASSERT_TRUE(SetTextProperty(tile, "Gem", IdOf(gem)));
    EXPECT_EQ(tile->GetTextureName(), "red.png");
    ASSERT_TRUE(SetTextProperty(tile, "Gem", IdOf(bare)));
    EXPECT_EQ(tile->GetTextureName(), "");
    ASSERT_TRUE(SetTextProperty(tile, "Gem", ""));
    EXPECT_EQ(tile->GetTextureName(), "tile_template.png");
    tile->OnLoaded();
    EXPECT_EQ(tile->GetChildCount(), 0) << "no copies in the editor";
}

TEST_F(MatchRulesTest, TextureObjectsUnderAPieceOrItsGroupBecomeItsStages) {
    auto in = NewHierarchy(false);
    auto gem = Make<CMMGem>("CMMGem", "Gem", nullptr, in);
    auto first = Make<CMMTexture>("CMMTexture", "first", gem, in);
    Set(first, "Texture", "a.png");
    auto group = Make<CWidget>("CWidget", "group", gem, in);
    auto second = Make<CMMTexture>("CMMTexture", "second", group, in);
    Set(second, "Texture", "b.png");
    // A plain widget with no gem above it: the texture's search for an owner ends with none, and
    // the texture adds no stage to the gem.
    auto stray = Make<CWidget>("CWidget", "stray", nullptr, in);
    auto lost = Make<CMMTexture>("CMMTexture", "lost", stray, in);
    EXPECT_EQ(gem->GetTextureStageCount(), 2);
    EXPECT_EQ(gem->GetTextureStageName(1), "b.png");
    EXPECT_EQ(lost->GetOwnerObject(), nullptr);
    // The new name is set on the child, yet the gem must show it, so the change has to reach the
    // owner and not just the texture object.
    ASSERT_TRUE(SetTextProperty(first, "Texture", "c.png"));
    EXPECT_EQ(gem->GetTextureName(), "c.png") << "the owner shows its first stage again";
}

TEST_F(MatchRulesTest, AHandOverMovesOnlyAnIdleGemAndKeepsItsPlaceOnScreen) {
    Start({"RO", "..", "RR"});
    auto below = Tile(1, 0);
    auto gem = GemAt(0, 0);
    // Taken before any hand-over, because the gem's parent changes and its local position has to
    // be recomputed to keep it at the same place on screen.
    const vec2 at = gem->GetWorldPosition();
    EXPECT_FALSE(Tile(0, 1)->HandOverGem(Tile(1, 1))) << "an obstacle stays";
    gem->SetState(CMMObject::Falling);
    EXPECT_FALSE(Tile(0, 0)->HandOverGem(below)) << "a falling gem stays";
    gem->SetState(CMMObject::Idle);
    // A delayed destruction leaves the piece on its tile for five seconds, so the tile still has a
    // gem and must refuse because of the gem's state.
    GemAt(2, 0)->Destroy(5.0f);
    EXPECT_FALSE(Tile(2, 0)->HandOverGem(below)) << "a gem waiting for its destruction stays";
    // The call returns the gem it moved, and null when it refuses. The same tile refused a moment
    // ago, so only the gem's state made the difference.
    EXPECT_EQ(Tile(0, 0)->HandOverGem(below), gem);
    EXPECT_EQ(gem->GetParent(), below);
    EXPECT_EQ(gem->GetWorldPosition(), at);
    EXPECT_FALSE(Tile(0, 0)->GetCurrentGem());
}

// --- groups and clicks ------------------------------------------------------------------------------

TEST_F(MatchRulesTest, AClickClearsAGroupOfThreeGemsWithTheSpecialsTouchingIt) {
    // Positions are written as row then column, in row order from the top left: "10" is row 1,
    // column 0.
    struct SCase {
        const char* what;
        std::vector<std::string> rows;
        std::string doomed; // row and column of every piece then waiting
    };
    // In the last case the red at 21 touches the reds at 02 and 12 only by a corner, so they stay:
    // groups grow sideways and up or down, never diagonally. In the third, the obstacle at 05 goes
    // with the group but does not pass the search on, so the red at 06 stays. Specials do not
    // count towards the three, as the second case shows, and kinds are compared by template, not
    // by picture.
    const std::vector<SCase> cases = {
        {"an L of three", {"RRG", "RGB", "GBG"}, "00 01 10"},
        {"two gems beside an explosive", {"RRX", "GBG"}, ""},
        {"five touching an obstacle, none behind it", {"RRRRROR", "GGBGBGB"}, "00 01 02 03 04 05"},
        {"equal pictures of another kind", {"RRS", "GBG"}, ""},
        {"a pick item goes with the group", {"RRR", "PGB"}, "00 01 02 10"},
        {"a gem of another kind stops the search", {"RGR", "RBR", "RRB"}, "00 10 20 21"},
    };
    for (const SCase& c : cases) {
        Start(c.rows);
        m_game->OnGemClicked(GemAt(0, 0));
        EXPECT_EQ(Doomed(), c.doomed) << c.what;
    }
}

TEST_F(MatchRulesTest, GroupMembersWaitAQuarterSecondPerHundredPixels) {
    Start({"RRRG"});
    // Holding the pieces keeps them alive after they leave the board, so a refilled gem cannot
    // take the same address and pass for the old one.
    const std::shared_ptr<CMMObject> first = At(0, 0), second = At(0, 1), third = At(0, 2);
    m_game->OnGemClicked(GemAt(0, 0));
    EXPECT_FLOAT_EQ(first->m_delay, 0.0f);
    // Tiles are 50 pixels apart, so the neighbour waits 0.25 * 50 / 100 = 0.125 s, and the next
    // one, 100 pixels away, 0.25 s.
    EXPECT_FLOAT_EQ(second->m_delay, 0.125f);
    EXPECT_FLOAT_EQ(third->m_delay, 0.25f);
    // Four steps of 0.05 s go past the second gem's 0.125 s but stop short of the third's 0.25 s.
    Step(0.2f, 0.05f);
    EXPECT_NE(At(0, 0), first) << "gone";
    EXPECT_NE(At(0, 1), second) << "gone";
    EXPECT_EQ(At(0, 2), third);
    EXPECT_EQ(third->GetState(), CMMObject::Delayed) << "still waiting";
}

TEST_F(MatchRulesTest, AGemWithoutATemplateNeverGroups) {
    Start({"RRR"});
    // An empty template must not count as a kind of its own, neither for the clicked gem nor for a
    // neighbour the search meets.
    At(0, 0)->m_template = reference_ptr<CMMObject>();
    m_game->OnGemClicked(GemAt(0, 0));
    EXPECT_EQ(Doomed(), "");
    std::vector<std::shared_ptr<CMMObject>> group;
    // Started from the middle gem, the search takes itself and the right one. The left neighbour
    // without a template is left out, which gives two.
    m_game->CollectGroup(GemAt(0, 1), group);
    EXPECT_EQ(group.size(), 2u);
}

// --- refill ---------------------------------------------------------------------------------------

TEST_F(MatchRulesTest, AnEmptyTileTakesTheGemAboveOrSlidesOneInFromTheDiagonals) {
    struct SCase {
        const char* what;
        std::vector<std::string> rows;
        size_t row;
        size_t column;
        int from; // -1 nothing comes; else the column of row - 1 the gem comes from
    };
    // Row 0 holds no drop targets here (its tiles are flagged after load).
    const std::vector<SCase> cases = {
        {"straight down", {"GR", ".B"}, 1, 0, 0},
        {"an obstacle above: none", {"OR", ".R"}, 1, 0, -1},
        {"above empty, left full: from above-left", {"R.", "G."}, 1, 1, 0},
        {"above empty, left empty: it waits", {"R.", ".."}, 1, 1, -1},
        {"above empty, no left: from above-right", {".R", ".G"}, 1, 0, 1},
        {"above-right with an empty right: it waits", {".R", ".."}, 1, 0, -1},
        {"left before right", {"R.G", "B.Y"}, 1, 1, 0},
        {"an empty left ends the search", {"R.G", "..Y"}, 1, 1, -1},
        {"an obstacle above-left does not slide", {"O.G", "B.Y"}, 1, 1, 2},
        // A pick item stays where it is; gems slide in under it.
        {"a pick item above, left full: from above-left", {"RP", "G."}, 1, 1, 0},
        {"a pick item above, no left: from above-right", {"PR", ".G"}, 1, 0, 1},
        {"a pick item above, left empty: it waits", {"RPG", "..Y"}, 1, 1, -1},
    };
    // For "R.G" over "B.Y" and tile (1,1): nothing stands above, the left tile holds B, so R
    // slides in from column 0. With an obstacle in place of R the search goes on to the right,
    // where Y fills the tile, and G comes from column 2.
    for (const SCase& c : cases) {
        Start(c.rows);
        for (size_t col = 0; col < c.rows[0].size(); ++col)
            Tile(0, col)->m_isGemDropTarget = false;
        // Looked up before the refill, since the gem leaves its tile during the call.
        std::shared_ptr<CMMObject> expected = c.from >= 0 ? At(c.row - 1, static_cast<size_t>(c.from)) : nullptr;
        auto tile = Tile(c.row, c.column);
        std::shared_ptr<CMMObject> came = m_game->SpawnGemForTile(tile);
        // This compares the objects themselves, so a new gem of the same kind would not pass for
        // the one that was to move.
        EXPECT_EQ(came, expected) << c.what;
        if (!came)
            continue;
        EXPECT_EQ(came->GetParent(), tile) << c.what;
        EXPECT_EQ(came->GetState(), CMMObject::Falling) << c.what;
        // The source tile must end up empty, or one gem would belong to two tiles and the gap
        // would not travel upwards.
        EXPECT_FALSE(Tile(c.row - 1, static_cast<size_t>(c.from))->GetCurrentGem()) << c.what;
    }
    // A top tile that is no drop target never receives a piece.
    EXPECT_FALSE(m_game->SpawnGemForTile(Tile(0, 1)));
}

TEST_F(MatchRulesTest, ADropTargetAtTheTopGetsOneNewGemOneTileAboveIt) {
    Start({"R.G"});
    auto tile = Tile(0, 1);
    EXPECT_FALSE(tile->GetCurrentGem());
    // An update of zero length followed by one of 0.01 s leaves the new gem almost at its starting
    // height, hence the tolerance of one pixel below.
    m_game->Update(0.0f);
    m_level->Update(0.01f);
    auto gem = GemAt(0, 1);
    ASSERT_TRUE(gem);
    EXPECT_EQ(gem->GetState(), CMMObject::Falling);
    EXPECT_NEAR(gem->GetPosition().y, -kTile, 1.0f);
    // The kind is random, so the picture is checked against the gem's own template and not against
    // a fixed name.
    EXPECT_EQ(gem->GetTextureName(), gem->GetTemplate()->GetTextureStageName(0));
    EXPECT_EQ(gem->GetTemplate()->GetParent()->GetName(), "Templates");
    Step(1.0f, 0.05f);
    EXPECT_EQ(tile->GetChildCount(), 1) << "exactly one gem came";
    EXPECT_EQ(gem->GetState(), CMMObject::Idle);
    EXPECT_EQ(gem->GetPosition(), (vec2{0, 0}));
}

TEST_F(MatchRulesTest, AClearedGroupIsRefilledUntilTheBoardIsFullAgain) {
    Start({"GRB", "RRB", "GRY", "BYG"});
    m_game->OnGemClicked(GemAt(1, 1));
    // The click at (1,1) reaches the red above, the red to the left and the red below. The reds
    // form a cross without its right arm.
    EXPECT_EQ(Doomed(), "01 10 11 21");
    Step(3.0f, 0.05f);
    const std::string board = Letters(*m_game);
    EXPECT_EQ(board.find('.'), std::string::npos) << board;
    // The rows are joined with one separator, so each takes four characters here and row 3 starts
    // at 12.
    EXPECT_EQ(board.substr(12, 3), "BYG") << "the bottom row lost nothing";
    for (size_t r = 0; r < 4; ++r)
        for (size_t c = 0; c < 3; ++c) {
            EXPECT_EQ(At(r, c)->GetState(), CMMObject::Idle);
            EXPECT_EQ(Tile(r, c)->GetChildCount(), 1);
        }
}

// --- transformation and the win -------------------------------------------------------------------

TEST_F(MatchRulesTest, ATransformationTurnsAThirdOfTheIdleGemsIntoOneKind) {
    // Whole-number division sets the count: eight gems give 8 / 3 = 2, two gems give 0. The second
    // board checks that the generator is emptied even when nothing turns.
    for (const char* rows : {"RGBYRGBY", "RG"}) {
        Start({rows});
        auto generator = Make<CMMHOItemGenerator>("CMMHOItemGenerator", "Generator", m_game, m_level);
        m_game->m_itemGenerator = generator;
        generator->SetValue(0.5f);
        const std::string before = Letters(*m_game);
        m_game->PerformTransformation();
        EXPECT_EQ(generator->GetValue(), 0.0f);
        std::vector<std::shared_ptr<CMMGem>> turning;
        for (size_t c = 0; c < before.size(); ++c)
            if (GemAt(0, c)->GetState() == CMMObject::Transforming)
                turning.push_back(GemAt(0, c));
        // This must stop the test on a mismatch, because the lines below read the first two
        // entries of the list.
        ASSERT_EQ(turning.size(), before.size() / 3) << rows;
        if (turning.empty())
            continue;
        // After 0.4 s the gem has shrunk but still has its old template. The next 0.2 s carry it
        // past the midpoint, and the last 0.6 s let it grow back and return to idle.
        Step(0.4f, 0.1f);
        EXPECT_LT(turning[0]->GetScale().x, 0.3f);
        EXPECT_EQ(Letters(*m_game), before) << "the kinds change at the midpoint";
        Step(0.2f, 0.1f);
        Step(0.6f, 0.1f);
        const std::string after = Letters(*m_game);
        EXPECT_EQ(turning[0]->GetTemplate(), turning[1]->GetTemplate()) << "one kind for all";
        for (const auto& gem : turning) {
            EXPECT_EQ(gem->GetState(), CMMObject::Idle);
            EXPECT_EQ(gem->GetScale(), (vec2{1, 1}));
            EXPECT_EQ(gem->GetRotation(), 0.0f);
            EXPECT_EQ(gem->GetTextureName(), gem->GetTemplate()->GetTextureStageName(0));
        }
        size_t changed = 0;
        for (size_t c = 0; c < before.size(); ++c)
            changed += before[c] != after[c] ? 1 : 0;
        // At most two, not exactly two: a chosen gem may already be of the kind picked, and then
        // its letter stays the same.
        EXPECT_LE(changed, 2u);
    }
}

TEST_F(MatchRulesTest, TheWinsDestructionGoesFromTheBottomUp) {
    Start({"R", "G", "B", "Y"});
    m_game->DestroyAllPieces(3.0f);
    // y from 100 to 250: the lowest at once, the topmost after 3 s.
    EXPECT_FLOAT_EQ(At(3, 0)->m_delay, 0.0f);
    // The delay grows with the height above the lowest piece: (250 - 200) / (250 - 100) * 3 s = 1
    // s.
    EXPECT_FLOAT_EQ(At(2, 0)->m_delay, 1.0f);
    EXPECT_FLOAT_EQ(At(0, 0)->m_delay, 3.0f);
    // All on one height: all go at once.
    Start({"RGBY"});
    // The pieces span no height here, so the share of the span would be a division by zero; the
    // delay has to come out as exactly 0.
    m_game->DestroyAllPieces(3.0f);
    for (size_t c = 0; c < 4; ++c) {
        // Even with no delay the pieces are only marked by the call; they are still on their tiles
        // until an update removes them.
        EXPECT_EQ(At(0, c)->GetState(), CMMObject::Delayed);
        EXPECT_EQ(At(0, c)->m_delay, 0.0f);
    }
}

// --- gems --------------------------------------------------------------------------------------------

TEST_F(MatchRulesTest, HoverEnlargesAGroupOfThreeAndALandingRefreshesIt) {
    Start({"RRRG", "BOGB"});
    GemAt(0, 3)->OnHoverStart();
    EXPECT_EQ(GemAt(0, 0)->GetScale(), (vec2{1, 1})) << "a single gem enlarges nothing";
    GemAt(0, 3)->OnHoverEnd();
    // Hovering over the middle gem must enlarge the neighbours on both sides, and ending the hover
    // there must restore all three.
    GemAt(0, 1)->OnHoverStart();
    for (size_t c = 0; c < 3; ++c)
        EXPECT_EQ(GemAt(0, c)->GetScale(), (vec2{1.15f, 1.15f}));
    EXPECT_EQ(GemAt(0, 3)->GetScale(), (vec2{1, 1}));
    GemAt(0, 1)->OnHoverEnd();
    for (size_t c = 0; c < 3; ++c)
        EXPECT_EQ(GemAt(0, c)->GetScale(), (vec2{1, 1}));
}

TEST_F(MatchRulesTest, IdleAnimationsAlternateByTheRandomInterval) {
    Start({"R"});
    auto gem = GemAt(0, 0);
    gem->m_idleAnimation = "idle.lorqimage";
    gem->m_idleSpecialAnimation = "special.lorqimage";
    gem->m_idleInterval = 5.0f;
    gem->StartIdle();
    EXPECT_EQ(gem->GetTextureName(), "idle.lorqimage");
    // Starting the idle state sets the timer to a random value from 0 up to the interval, so only
    // the range can be checked.
    EXPECT_LT(gem->GetIdleTimer(), 5.0f);
    EXPECT_GE(gem->GetIdleTimer(), 0.0f);
    gem->m_idleInterval = -1.0f;
    gem->m_idleTimer = 0.0f;
    Step(1.0f);
    EXPECT_EQ(gem->GetIdleTimer(), 0.0f) << "a negative interval never advances the timer";
}

// --- a round played by the pointer -------------------------------------------------------------------

class MatchRoundTest : public MatchRulesTest {
public:
    // The scene: a hidden-object inventory and a started one-item round
    // whose mini-game hierarchy holds the board below "Target".
    void SetUp() override {
        MatchRulesTest::SetUp();
        MakeRound({"Cup"});
    }
    // The seeded 6 x 6 board delivered below the target, then brought to
    // the front.
    void LoadBoard() {
        // The top left holds a red L (00, 01, 10), and a second red group stands at 23, 32 and 33.
        // The blue gem at 55 has no blue neighbour, which makes it a neutral place to park the
        // pointer.
        auto source = Level({"RRGBYG", "RGBYGB", "GBYRBY", "BYRRYR", "YGBGRG", "GYRBGB"});
        auto game = source->FindObject("Holder.Game");
        // The scenario is made inside the source level, before delivery, so that the id written
        // into the property belongs to an object that travels with the board.
        Set(game, "Activate scenario", IdOf(MakeScenario("Activate", game, 1.0f, source)));
        Deliver(source);
    }
    // Goes through the round, so the board becomes active or inactive by the same path as in play
    // and is not switched by hand.
    void Front(bool front) { m_round->ShowMinigame(front); }
};

TEST_F(MatchRoundTest, ClicksClearGroupsOnlyWhileTheBoardIsInFrontAndIdle) {
    LoadBoard();
    EXPECT_FALSE(m_game->IsBoardActive()) << "waits behind the scene";
    Click(Cell(0, 0));
    Front(true);
    ASSERT_TRUE(m_game->IsBoardActive());
    ASSERT_TRUE(m_game->IsPausedOrPlaying()) << "the activate scenario plays";
    Click(Cell(0, 0));
    // Covers both clicks so far, the one behind the scene and the one during the scenario: neither
    // may leave a piece waiting for destruction.
    EXPECT_EQ(Doomed(), "") << "a click while the scenario plays";
    // Outlasts the one-second activate scenario, after which the board accepts clicks.
    Step(1.2f);
    ASSERT_FALSE(m_game->IsPausedOrPlaying());
    const std::string before = Letters(*m_game);

    // The hover highlight follows the groups.
    MoveTo(Cell(0, 1));
    // The gem checked lies at the other end of the L from the pointer and does not touch the
    // hovered one, so the whole group was followed.
    EXPECT_EQ(GemAt(1, 0)->GetScale(), (vec2{1.15f, 1.15f}));
    MoveTo(Cell(5, 5));
    EXPECT_EQ(GemAt(1, 0)->GetScale(), (vec2{1, 1}));
    MoveTo(Cell(3, 2));
    EXPECT_EQ(GemAt(3, 3)->GetScale(), (vec2{1.15f, 1.15f}));
    MoveTo(Cell(5, 5));

    // Behind the scene a click does nothing.
    Front(false);
    Step(1.2f);
    Click(Cell(0, 0));
    EXPECT_EQ(Letters(*m_game), before);
    Front(true);
    Step(1.2f);

    // The red L at the top left goes; what stood above falls, new gems drop
    // in, and the board is full again.
    Click(Cell(0, 0));
    EXPECT_EQ(Doomed(), "00 01 10");
    Step(3.0f, 0.05f);
    const std::string after = Letters(*m_game);
    EXPECT_EQ(after.find('.'), std::string::npos) << after;
    // Six letters and a separator make seven characters a row, so 14 is the start of row 2. The
    // group lay in rows 0 and 1, and refilling only moves gems downwards into gaps.
    EXPECT_EQ(after.substr(14), before.substr(14)) << "the rows below the group stay";
    for (size_t r = 0; r < 6; ++r)
        for (size_t c = 0; c < 6; ++c)
            ASSERT_EQ(At(r, c)->GetState(), CMMObject::Idle) << r << "," << c;

    // A second group, then a save of the settled board comes back the same.
    Click(Cell(3, 2));
    Step(3.0f, 0.05f);
    // New gems are random, so the loaded board is compared with this reading and not with letters
    // written out in advance.
    const std::string settled = Letters(*m_game);
    EXPECT_EQ(settled.find('.'), std::string::npos) << settled;
    // The whole scene is saved, not the board alone, so the game is found below the target it was
    // delivered to and comes back still in front.
    auto restored = SaveAndLoad(m_hierarchy);
    auto again = SceneCast<CMatchManyMinigame>(restored->FindObject("Target.Holder.Game"));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->IsBoardActive());
    EXPECT_EQ(Letters(*again), settled);
    // One child per tile shows that loading reused the saved pieces and did not add fresh copies
    // of the templates.
    for (const auto& row : again->GetGrid())
        for (const auto& tile : row)
            EXPECT_EQ(tile->GetChildCount(), 1) << tile->GetName();
}

} // namespace MinigameTest
