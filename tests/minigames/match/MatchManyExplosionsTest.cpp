// The match-three game's special pieces on boards read back the way a
// level loads: explosion shapes and chains, obstacles taking hits, shields
// going with their gems, ghosts flying back to the pool, and the power-up
// charged by destroyed pieces, carried by queued pointer events and dropped
// on the board.
#include "MatchManyLevel.h"

#include "core/engine/IPortingManager.h"
#include "effects/ParticleEffect2D.h"
#include "scene/scenarios/Scenario.h"

namespace MinigameTest {

namespace {

// An 8 x 8 board of the four gem kinds (no two neighbours alike), with the
// letters given at their places.
std::vector<std::string> FullBoard(const std::vector<std::tuple<size_t, size_t, char>>& at = {}) {
    std::vector<std::string> rows;
    for (size_t r = 0; r < 8; ++r) {
        std::string row;
        for (size_t c = 0; c < 8; ++c)
            row += "RGBY"[(r + c * 3) % 4];
        rows.push_back(row);
    }
    for (const auto& [r, c, letter] : at)
        rows[r][c] = letter;
    return rows;
}

} // namespace

class MatchSpecialsTest : public MatchRulesTest {
public:
    // How many pieces of the board wait for their destruction.
    size_t DoomedCount() const {
        const std::string doomed = Doomed();
        return doomed.empty() ? 0 : (doomed.size() + 1) / 3;
    }
    // The copies of the effect "Boom" played beside it under "Specials".
    int EffectCopies() const {
        auto specials = m_game->FindChild("Specials");
        int effects = 0;
        for (int i = 0; i < specials->GetChildCount(); ++i)
            if (SceneCast<CParticleEffect2D>(specials->GetChild(i)))
                ++effects;
        return effects - 1;
    }
};

// --- explosions ---------------------------------------------------------------------------------------

TEST_F(MatchSpecialsTest, ExplosionShapesTakeTheirRowsColumnsAndSquares) {
    struct SCase {
        const char* what;
        int type;
        size_t row;
        size_t column;
        int size;
        size_t doomed;        // the centre included
        std::string includes; // a cell (row, column) that must be among them
        std::string excludes; // one that must not
    };
    const std::vector<SCase> cases = {
        {"CROSS", 1, 3, 3, 1, 15, "30", "44"},
        {"RECTANGLE 3 at a corner", 0, 0, 0, 3, 16, "33", "04"},
        {"RECTANGLE 1 inside", 0, 4, 4, 1, 9, "55", "66"},
        {"2 takes the column", 2, 3, 5, 1, 8, "05", "34"},
        {"3 takes the row", 3, 3, 5, 1, 8, "30", "25"},
        {"4 only the centre", 4, 3, 5, 1, 1, "35", "34"},
        {"a negative type only the centre", -1, 3, 5, 1, 1, "35", "45"},
        {"a size beyond any board stops at its edges", 0, 0, 0, 2000000000, 64, "77", ""},
    };
    for (const SCase& c : cases) {
        Start(FullBoard());
        m_game->ExplodeObjects(c.type, At(c.row, c.column), c.size, false);
        EXPECT_EQ(DoomedCount(), c.doomed) << c.what;
        const std::string doomed = Doomed();
        EXPECT_NE(doomed.find(c.includes), std::string::npos) << c.what << ": " << doomed;
        if (!c.excludes.empty()) {
            EXPECT_EQ(doomed.find(c.excludes), std::string::npos) << c.what << ": " << doomed;
        }
    }
    // One millisecond per pixel from the centre.
    Start(FullBoard());
    m_game->ExplodeObjects(3, At(3, 0), 1, false);
    EXPECT_FLOAT_EQ(At(3, 3)->m_delay, 0.15f);
}

TEST_F(MatchSpecialsTest, AnExplosiveExplodesAtItsFirstRequestAndChainsEachOnce) {
    const auto withEffect = [](const std::shared_ptr<CHierarchy>& level) {
        auto specials = level->FindObject("Holder.Game.Specials");
        auto boom = std::dynamic_pointer_cast<CParticleEffect2D>(
            level->CreateNamedObject("Boom", "CParticleEffect2D", specials));
        ASSERT_TRUE(boom);
        Set(level->FindObject("Holder.Game.Specials.Explosive"), "Explosion particle effect", IdOf(boom));
    };
    // A lone CROSS: its row and column, itself apart, 14 others.
    Start(FullBoard({{3, 3, 'X'}}), withEffect);
    auto centre = SceneCast<CMMExplosiveItem>(At(3, 3));
    ASSERT_TRUE(centre);
    centre->Destroy(2.0f);
    EXPECT_TRUE(centre->HasExploded());
    EXPECT_EQ(DoomedCount(), 15u) << Doomed();
    EXPECT_EQ(EffectCopies(), 1);
    EXPECT_FLOAT_EQ(centre->m_delay, 2.0f) << "its own delay is its request's";
    EXPECT_FLOAT_EQ(At(3, 4)->m_delay, 0.05f) << "the blast goes at once";

    // Explosives reached explode in turn, each once: (3, 0) on the row
    // takes column 0 too, (6, 3) on the column row 6, and both reach the
    // first again, which does not explode a second time.
    Start(FullBoard({{3, 3, 'X'}, {3, 0, 'X'}, {6, 3, 'X'}}), withEffect);
    SceneCast<CMMExplosiveItem>(At(3, 3))->Destroy(0.0f);
    for (const auto& [r, c] : std::vector<std::pair<size_t, size_t>>{{3, 3}, {3, 0}, {6, 3}})
        EXPECT_TRUE(SceneCast<CMMExplosiveItem>(At(r, c))->HasExploded()) << r << "," << c;
    EXPECT_EQ(EffectCopies(), 3) << "three explosions";
    // Row 3, column 3, column 0 and row 6.
    EXPECT_EQ(DoomedCount(), 8u + 7u + 7u + 6u) << Doomed();

    // An explosive of a plain gem's click goes with the group and explodes.
    Start({"RRRX", "GBGB"}, withEffect);
    m_game->OnGemClicked(GemAt(0, 0));
    EXPECT_TRUE(SceneCast<CMMExplosiveItem>(At(0, 3))->HasExploded());
    EXPECT_EQ(Doomed(), "00 01 02 03 13") << "CROSS from (0, 3): its row and column";
}

TEST_F(MatchSpecialsTest, ObstaclesTakeAHitPerStageAndShieldsGoWithTheirGems) {
    const auto fourStages = [](const std::shared_ptr<CHierarchy>& level) {
        auto obstacle = level->FindObject("Holder.Game.Specials.Obstacle");
        for (int i = 0; i < 4; ++i)
            Set(obstacle, "Texture stage " + std::to_string(i), "stone" + std::to_string(i) + ".png");
    };
    Start({"ORGBO", "GBrYG"}, fourStages);
    auto obstacle = At(0, 0);
    for (int hit = 1; hit <= 3; ++hit) {
        obstacle->Destroy(0.0f);
        EXPECT_EQ(obstacle->GetState(), CMMObject::Idle) << hit;
        EXPECT_EQ(obstacle->m_currentTexStage, hit);
        EXPECT_EQ(obstacle->GetTextureName(), "stone" + std::to_string(hit) + ".png");
    }
    obstacle->Destroy(0.0f);
    EXPECT_EQ(obstacle->GetState(), CMMObject::Delayed) << "the fourth hit";

    // One blast along row 1 takes the shielded gem with its shield and
    // hits the obstacle above nothing; a blast along row 0 hits it once.
    auto shield = Tile(1, 2)->GetCurrentShield();
    ASSERT_TRUE(shield);
    EXPECT_TRUE(shield->IsNoInput());
    m_game->ExplodeObjects(3, At(1, 0), 1, false);
    EXPECT_EQ(At(1, 2)->GetState(), CMMObject::Delayed);
    EXPECT_EQ(shield->GetState(), CMMObject::Delayed) << "the shield goes with its gem";
    m_game->ExplodeObjects(3, At(0, 1), 1, false);
    EXPECT_EQ(At(0, 4)->m_currentTexStage, 1);
    EXPECT_EQ(At(0, 4)->GetState(), CMMObject::Idle);
    Step(0.5f, 0.05f);
    EXPECT_FALSE(Tile(1, 2)->GetCurrentShield());
    EXPECT_FALSE(Tile(1, 2)->m_shieldTemplate.lock()) << "the tile gets no new shield";

    // While the win scenario plays, one hit destroys it.
    auto win = MakeScenario("Win", m_game, 5.0f, m_level);
    Set(m_game, "Win scenario", IdOf(win));
    win->Play();
    At(0, 4)->Destroy(0.0f);
    EXPECT_EQ(At(0, 4)->GetState(), CMMObject::Delayed);

    // Without stages the first hit destroys it.
    Start({"OR"});
    At(0, 0)->Destroy(0.0f);
    EXPECT_EQ(At(0, 0)->GetState(), CMMObject::Delayed);
}

// --- ghosts -------------------------------------------------------------------------------------------

TEST_F(MatchSpecialsTest, GhostsFlyToTheirTargetAndReturnToThePoolInTheOrderTheyArrive) {
    Start({"RRRG", "GBGB"}, [](const std::shared_ptr<CHierarchy>& level) {
        auto game = level->FindObject("Holder.Game");
        auto bin = std::dynamic_pointer_cast<CWidget>(level->CreateNamedObject("Bin", "CWidget", game));
        bin->SetPosition(vec2{600, 100});
        auto red = level->FindObject("Holder.Game.Templates.Red");
        Set(red, "Ghost target", IdOf(bin));
        Set(red, "Ghost texture", "ghost.png");
    });
    const size_t pool = m_game->GetGhostPool().size();
    ASSERT_EQ(pool, 8u);
    std::vector<std::shared_ptr<CMMGhost>> launched;
    for (size_t i = 0; i < 3; ++i)
        launched.push_back(m_game->GetGhostPool()[pool - 1 - i].lock());
    m_game->OnGemClicked(GemAt(0, 2));
    // The clicked gem leaves first, its neighbours 0.125 s and 0.25 s later.
    Step(0.1f, 0.05f);
    EXPECT_EQ(m_game->GetGhostPool().size(), pool - 1);
    auto first = launched[0];
    EXPECT_TRUE(first->IsFlying());
    EXPECT_EQ(first->GetParent()->GetName(), "Bin");
    EXPECT_EQ(first->GetTextureName(), "ghost.png");
    Step(0.15f, 0.05f);
    EXPECT_FLOAT_EQ(first->GetColor().a, 1.0f) << "opaque after 0.1 s";
    EXPECT_TRUE(launched[1]->IsFlying());
    EXPECT_FALSE(launched[2]->IsFlying());
    Step(1.2f, 0.05f);
    const auto& back = m_game->GetGhostPool();
    ASSERT_EQ(back.size(), pool);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(back[pool - 3 + i].lock(), launched[i]) << "listed in the order of arrival";
    for (const auto& ghost : launched) {
        EXPECT_FALSE(ghost->IsFlying());
        EXPECT_FALSE(ghost->IsVisibleFlagSet());
        EXPECT_EQ(ghost->GetParent(), m_game->GetGarbage());
    }

    // A ghost whose target lies outside the game stays hidden there.
    Start({"RRR"}, [](const std::shared_ptr<CHierarchy>& level) {
        auto away = level->CreateNamedObject("Away", "CWidget", nullptr);
        Set(level->FindObject("Holder.Game.Templates.Red"), "Ghost target", IdOf(away));
    });
    m_game->OnGemClicked(GemAt(0, 0));
    Step(2.0f, 0.05f);
    EXPECT_EQ(m_game->GetGhostPool().size(), 0u);
    auto away = m_level->FindObject("Away");
    ASSERT_EQ(away->GetChildCount(), 3);
    EXPECT_FALSE(SceneCast<CMMGhost>(away->GetChild(0))->IsVisibleFlagSet());
}

// --- the power-up ---------------------------------------------------------------------------------------

class MatchPowerUpTest : public MatchSpecialsTest {
public:
    // A full board with a power-up "Power" (60 x 30 at (600, 100)) charged
    // by Red, exploding 0.5 s after its use as a RECTANGLE of size 1, and
    // the board's physics object "Physics" behind a decoy of a derived
    // class; played on a desktop.
    void StartWithPowerUp(bool withTemplate = true) {
        auto porting = m_root.GetPortingManager();
        ASSERT_TRUE(porting);
        m_root.SetDeviceProfile(porting->GetDeviceByName("windows"));
        Start(FullBoard(), [&](const std::shared_ptr<CHierarchy>& level) {
            auto game = level->FindObject("Holder.Game");
            auto decoy = level->CreateNamedObject("Decoy", "CMMShield", game);
            auto physics = level->CreateNamedObject("Physics", "CPhysicsObject2D", game);
            level->CreateNamedObject("body", "CPhysicsBodyPoint2D", physics);
            auto power =
                std::dynamic_pointer_cast<CWidget>(level->CreateNamedObject("Power", "CMMPowerExplosion", game));
            power->SetPosition(vec2{600, 100});
            power->SetWidth(60);
            power->SetHeight(30);
            if (withTemplate)
                Set(power, "Object template", IdOf(level->FindObject("Holder.Game.Templates.Red")));
            Set(power, "Delay to explosion", "0.5");
            Set(power, "Explosion size", "1");
            Set(power, "OnFull scenario", IdOf(MakeScenario("Full", power, 0.5f, level)));
        });
        m_power = SceneCast<CMMPowerExplosion>(m_game->FindChild("Power"));
        ASSERT_TRUE(m_power);
        RecordList(m_power, "OnPowerUpFull");
        m_physics = SceneCast<CPhysicsObject2D>(m_game->FindChild("Physics"));
        ASSERT_TRUE(m_power && m_physics);
        ASSERT_EQ(m_game->GetPowerUps().size(), 1u);
        Step(0.1f);
    }
    void TearDown() override {
        m_root.SetDeviceProfile(nullptr);
        MatchSpecialsTest::TearDown();
    }
    // Destroyed pieces of the kind reported to the game.
    void Report(const std::shared_ptr<CMMObject>& piece, int times) {
        for (int i = 0; i < times; ++i)
            m_game->OnObjectDestroyed(piece);
    }
    static vec2 Centre(size_t row, size_t column) { return vec2{125 + column * kTile, 125 + row * kTile}; }
    // Grabs the power-up at its top-left corner (so its place is the
    // pointer) and carries it to the point; put down unless told not to.
    void Carry(const vec2& to, bool drop = true) { Grab(vec2{601, 101}, vec2{to.x + 1, to.y + 1}, drop); }

    std::shared_ptr<CMMPowerExplosion> m_power;
    std::shared_ptr<CPhysicsObject2D> m_physics;
};

TEST_F(MatchPowerUpTest, FiftyPiecesOfItsKindChargeItAndNoMore) {
    StartWithPowerUp();
    auto red = At(0, 0);
    ASSERT_EQ(red->GetTemplate()->GetName(), "Red");
    Report(At(0, 1), 10);
    EXPECT_EQ(m_power->m_charge, 0) << "other kinds do not count";
    Report(red, 49);
    EXPECT_EQ(m_power->m_charge, 49);
    EXPECT_FLOAT_EQ(m_power->GetValue(), 0.98f);
    EXPECT_EQ(PlayNotes(TakeJournal()), Strings{});
    Carry(Centre(3, 3), false);
    EXPECT_FALSE(m_power->IsDragging()) << "not full: no grab";
    Report(red, 1);
    EXPECT_TRUE(m_power->IsFull());
    EXPECT_TRUE(SceneCast<CScenario>(m_power->FindChild("Full"))->IsPlaying());
    EXPECT_EQ(PlayNotes(TakeJournal()), Strings{"Power OnPowerUpFull"});
    Report(red, 10);
    EXPECT_EQ(m_power->m_charge, 50);
    EXPECT_EQ(PlayNotes(TakeJournal()), Strings{}) << "full once";

    // A half-charged power-up and an obstacle part-way through its stages
    // come back from a save.
    m_power->Reset();
    Report(red, 25);
    auto restored = SaveAndLoad(m_level);
    auto power = SceneCast<CMMPowerExplosion>(restored->FindObject("Holder.Game.Power"));
    ASSERT_TRUE(power);
    EXPECT_EQ(power->m_charge, 25);
}

TEST_F(MatchPowerUpTest, WithoutKindsNothingCountsOrIsClaimed) {
    StartWithPowerUp(false);
    Report(At(0, 0), 60);
    EXPECT_EQ(m_power->m_charge, 0);
    EXPECT_FALSE(m_power->AcceptsObject(At(0, 0)));
    StartWithPowerUp();
    At(0, 0)->m_template = reference_ptr<CMMObject>();
    Report(At(0, 0), 3);
    EXPECT_EQ(m_power->m_charge, 0);
    EXPECT_FALSE(m_power->AcceptsObject(At(0, 0)));
}

TEST_F(MatchPowerUpTest, ADropNearAPieceExplodesAfterItsDelayAndShakesTheBoard) {
    StartWithPowerUp();
    Report(At(0, 0), 50);

    // Carried to the right of the board: the cursor hidden, the power-up
    // under the pointer.
    const vec2 target = Centre(4, 7);
    Carry(vec2{target.x + 50.0f, target.y}, false);
    ASSERT_TRUE(m_power->IsDragging());
    EXPECT_FALSE(m_playCursor->IsLayerEnabled(CMinigameObject::kGrabCursorKey));
    EXPECT_NEAR(m_power->GetWorldPosition().x, target.x + 50.0f, 0.01f);

    // 50 px from the nearest piece: refused, home again and still full.
    Click(vec2{target.x + 51.0f, target.y + 1});
    EXPECT_FALSE(m_power->IsDragging());
    EXPECT_EQ(m_power->GetPosition(), (vec2{600, 100}));
    EXPECT_TRUE(m_power->IsFull());
    EXPECT_TRUE(m_playCursor->IsLayerEnabled(CMinigameObject::kGrabCursorKey));
    EXPECT_EQ(DoomedCount(), 0u);

    // 49.9 px: used, home again, empty; the blast follows the delay.
    Carry(vec2{target.x + 49.9f, target.y});
    EXPECT_FALSE(m_power->IsDragging());
    EXPECT_EQ(m_power->GetPosition(), (vec2{600, 100}));
    EXPECT_EQ(m_power->m_charge, 0);
    EXPECT_TRUE(m_playCursor->IsLayerEnabled(CMinigameObject::kGrabCursorKey));
    EXPECT_TRUE(m_power->IsWaitingToExplode());
    EXPECT_EQ(DoomedCount(), 0u);
    for (int i = 0; i < 4; ++i)
        m_level->Update(0.125f);
    EXPECT_TRUE(m_power->IsWaitingToExplode()) << "0.5 s have not passed";
    m_level->Update(0.125f);
    EXPECT_FALSE(m_power->IsWaitingToExplode());
    // The 3 x 3 square round (4, 7), clipped to the board.
    EXPECT_EQ(Doomed(), "36 37 46 47 56 57");
    m_level->Update(0.05f);
    // The shake: one step's force of 15000 on the point body of mass 1.
    auto body = std::dynamic_pointer_cast<CPhysicsBodyPoint2D>(m_physics->GetBody());
    ASSERT_TRUE(body);
    EXPECT_NEAR(std::hypot(body->m_velocity.x, body->m_velocity.y), 15000.0f / 60.0f, 0.5f) << "the board shook";
    auto decoy =
        std::dynamic_pointer_cast<CPhysicsBodyPoint2D>(SceneCast<CMMShield>(m_game->FindChild("Decoy"))->GetBody());
    ASSERT_TRUE(decoy);
    EXPECT_EQ(decoy->m_velocity, (vec2{0, 0})) << "only an object of exactly the physics class";
}

TEST_F(MatchPowerUpTest, ADialogOrABusyGameSendsACarriedPowerUpHome) {
    StartWithPowerUp();
    Report(At(0, 0), 50);
    Carry(vec2{800, 400}, false);
    ASSERT_TRUE(m_power->IsDragging());
    m_project->FireTrigger("OnOpenDialog");
    EXPECT_FALSE(m_power->IsDragging());
    EXPECT_EQ(m_power->GetPosition(), (vec2{600, 100}));
    EXPECT_TRUE(m_power->IsFull());
    EXPECT_TRUE(m_playCursor->IsLayerEnabled(CMinigameObject::kGrabCursorKey));
    CancelInput();

    // A game gone behind the scene: home at the next frame.
    Carry(vec2{800, 400}, false);
    ASSERT_TRUE(m_power->IsDragging());
    m_game->SetHoMode(true);
    m_level->Update(0.1f);
    EXPECT_FALSE(m_power->IsDragging());
    EXPECT_EQ(m_power->GetPosition(), (vec2{600, 100}));

    // A board without any piece refuses the drop.
    m_game->SetHoMode(false);
    for (const auto& row : m_game->GetGrid())
        for (const auto& tile : row)
            tile->Clear();
    EXPECT_FALSE(m_power->TryUseAt(Centre(0, 0)));
    EXPECT_TRUE(m_power->IsFull());
}

TEST_F(MatchSpecialsTest, AnObstacleComesBackFromASaveAtItsStage) {
    Start({"OR"}, [](const std::shared_ptr<CHierarchy>& level) {
        auto obstacle = level->FindObject("Holder.Game.Specials.Obstacle");
        for (int i = 0; i < 4; ++i)
            Set(obstacle, "Texture stage " + std::to_string(i), "stone" + std::to_string(i) + ".png");
    });
    At(0, 0)->Destroy(0.0f);
    At(0, 0)->Destroy(0.0f);
    ASSERT_EQ(At(0, 0)->m_currentTexStage, 2);
    auto restored = SaveAndLoad(m_level);
    auto tile = SceneCast<CMMTile>(restored->FindObject("Holder.Game.Tiles.tile_0_0"));
    ASSERT_TRUE(tile);
    auto obstacle = tile->GetCurrentGem();
    ASSERT_TRUE(obstacle);
    EXPECT_EQ(obstacle->m_currentTexStage, 2);
    EXPECT_EQ(obstacle->GetTextureName(), "stone2.png");
    obstacle->Destroy(0.0f);
    EXPECT_EQ(obstacle->m_currentTexStage, 3);
}

} // namespace MinigameTest
