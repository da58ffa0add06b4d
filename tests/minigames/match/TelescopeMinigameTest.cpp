// The telescope on the play fixture: the moving panel clicked and the
// pointer held off-centre through queued pointer events until control
// point 1 enters the control area, whose authored finish ends the game; the
// skip to a control point, the clamp to the close clip window and the
// border's push-back as tables; the views; a saved game mid-pan; skip and
// reset.
#include "../GridPlay.h"

#include "game/logic/actions/GameFlowActions.h"
#include "game/objects/Comment.h"
#include "gui/widgets/Label.h"
#include "minigames/match/TelescopeMinigame.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/ISceneProject.h"
#include "scene/scenarios/SceneProjectStub.h"

namespace MinigameTest {
namespace {

// The play fixture with the grid boards' sound manager, which notes the
// sounds played.
class TelescopeMinigameTest : public GridPlay {
public:
    // The telescope over the whole screen, its centre (512, 384); the close
    // clip window (312, 184) to (712, 584); a panorama of 2000 x 1200,
    // centred at the start at (-488, -216); control point 1 on it at
    // (1500, 600) (world (1012, 384) at the start) with its authored finish,
    // control point 3 at (200, 300); the control area (462, 334) to (562,
    // 434); the moving panel over the clip window and the two markers.
    // The close view shown unless another is asked for.
    std::shared_ptr<CTelescopeMinigame> Telescope(bool stopPanel, uint32_t view = 0) {
        auto game = Make<CTelescopeMinigame>("CTelescopeMinigame", "Telescope");
        game->m_currentFocus = view;
        game->SetNoInput(true);
        game->SetWidth(1024.0f);
        game->SetHeight(768.0f);
        auto centre = Make<CHierarchyObject2D>("CHierarchyObject2D", "Centre", game);
        centre->SetPosition(vec2{512.0f, 384.0f});
        game->m_centre = centre;
        auto views = Make<CWidget>("CWidget", "Close", game);
        views->SetNoInput(true);
        game->m_viewGroups[0] = views;
        for (int i = 1; i < 3; ++i) {
            auto other = Make<CWidget>("CWidget", i == 1 ? "Middle" : "Far", game);
            other->SetNoInput(true);
            game->m_viewGroups[i] = other;
        }
        m_panorama = Piece<CWidget>("Panorama", 0.0f, 0.0f, 2000.0f, 1200.0f, views, "CWidget");
        m_panorama->SetNoInput(true);
        game->m_panoramaGroup = m_panorama;
        game->m_panoramaSize = vec2{2000.0f, 1200.0f};
        m_points[0] = Piece<CWidget>("Point1", 1500.0f, 600.0f, 40.0f, 40.0f, m_panorama, "CWidget");
        m_points[1] = Piece<CWidget>("Point3", 200.0f, 300.0f, 40.0f, 40.0f, m_panorama, "CWidget");
        game->m_controlPoints[0] = m_points[0];
        game->m_controlPoints[2] = m_points[1];
        auto finish = Make<CFinishMinigameAction>("CFinishMinigameAction", "OnFoundCtrlPoint_1_Finish", game);
        finish->m_target = game;
        m_clip = Piece<CWidget>("Clip", 312.0f, 184.0f, 400.0f, 400.0f, game, "CWidget");
        m_clip->SetNoInput(true);
        game->m_clipWindows[0] = m_clip;
        m_area = Piece<CWidget>("Area", 462.0f, 334.0f, 100.0f, 100.0f, game, "CWidget");
        m_area->SetNoInput(true);
        game->m_controlArea = m_area;
        m_panel = Piece("Eye", 312.0f, 184.0f, 400.0f, 400.0f, game);
        game->m_movingPanel = m_panel;
        if (stopPanel) {
            m_stop = Piece<CWidget>("Stop", 312.0f, 184.0f, 400.0f, 400.0f, game, "CWidget");
            game->m_stopPanel = m_stop;
        }
        m_direction = Piece<CWidget>("Direction", 500.0f, 700.0f, 20.0f, 20.0f, game, "CWidget");
        m_inclination = Piece<CWidget>("Inclination", 980.0f, 380.0f, 20.0f, 20.0f, game, "CWidget");
        game->m_directionScale = m_direction;
        game->m_inclinationScale = m_inclination;
        game->m_moveSound = "pan.snd";
        for (const char* list : {"OnFoundCtrlPoint_1", "OnFoundCtrlPoint_3", "Move out of border", "OnFinished"})
            RecordList(game, list);
        Play(m_hierarchy);
        return game;
    }
    std::shared_ptr<CWidget> m_panorama, m_clip, m_area, m_stop, m_direction, m_inclination;
    std::shared_ptr<CWidget> m_points[2];
    std::shared_ptr<CMinigameObject> m_panel;
};

TEST_F(TelescopeMinigameTest, ThePointerHeldRightPansUntilPointOneFinishesTheGame) {
    auto game = Telescope(true);
    game->Start();
    EXPECT_EQ(m_panorama->GetWorldPosition(), (vec2{-488.0f, -216.0f})) << "centred on the telescope";
    EXPECT_FALSE(game->IsMoving());
    TakeJournal();

    Click(vec2{700.0f, 384.0f});
    EXPECT_TRUE(game->IsMoving());
    EXPECT_EQ(m_playCursor->At(CBaseMinigame::kCursorKey), "telescope_cursor.png");
    // The pointer 188 to the right of the centre: 0.79 of the full speed,
    // the panorama drifts left until the point is inside the area.
    int frames = 0;
    for (; frames < 40 && !game->IsFinished(); ++frames)
        Step(0.1f);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_GT(frames, 5);
    const vec2 point = m_points[0]->GetWorldPosition();
    EXPECT_TRUE(point.x >= 462.0f && point.x <= 562.0f) << point.x;
    const Strings journal = TakeJournal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Telescope OnFoundCtrlPoint_1"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Telescope OnFinished"), 1);
    EXPECT_GT(std::count(journal.begin(), journal.end(), "sound pan.snd"), 0);
    EXPECT_FALSE(game->IsMoving()) << "the finish stops the panning";
    EXPECT_EQ(m_playCursor->At(CBaseMinigame::kCursorKey), "");
}

TEST_F(TelescopeMinigameTest, WithoutAStopPanelOneClickStartsThePanning) {
    auto game = Telescope(false);
    game->Start();
    Click(vec2{400.0f, 300.0f});
    EXPECT_TRUE(game->IsMoving()) << "the moving panel's click is connected once";
    // Beyond the active radius nothing pans, yet the panning stays on.
    MoveTo(vec2{1000.0f, 384.0f});
    const vec2 before = m_panorama->GetWorldPosition();
    Step(0.3f);
    EXPECT_EQ(m_panorama->GetWorldPosition(), before);
    EXPECT_TRUE(game->IsMoving());
    // Within 30 units of the centre nothing moves either.
    MoveTo(vec2{530.0f, 384.0f});
    Step(0.3f);
    EXPECT_EQ(m_panorama->GetWorldPosition(), before);
    // From 230 units on the speed is the full 500 per second.
    MoveTo(vec2{512.0f, 134.0f});
    Step(0.1f);
    EXPECT_NEAR(m_panorama->GetWorldPosition().y, before.y + 50.0f, 0.01f);
}

TEST_F(TelescopeMinigameTest, SkipToAControlPointAndTheClampTable) {
    auto game = Telescope(true);
    game->Start();
    Function<void()> skip;
    ASSERT_TRUE(game->BindFunction("SkipToCtrlPoint3", skip));
    skip(SEventCallInfo{});
    // Point 3 at (200, 300) of the panorama: the area's centre (512, 384)
    // takes the panorama to (312, 84), which still covers the clip window.
    EXPECT_EQ(m_panorama->GetWorldPosition(), (vec2{312.0f, 84.0f}));
    EXPECT_EQ(m_points[1]->GetWorldPosition(), (vec2{512.0f, 384.0f}));

    struct Row {
        vec2 from;
        vec2 to;
    } rows[] = {
        {{400.0f, -200.0f}, {312.0f, -200.0f}},     // left edge right of the clip's: moved left
        {{-1400.0f, -200.0f}, {-1288.0f, -200.0f}}, // right edge left of the clip's: moved right
        {{-500.0f, -700.0f}, {-500.0f, -616.0f}},   // bottom edge above the clip's bottom
        {{-500.0f, 250.0f}, {-500.0f, 184.0f}},     // top edge below the clip's top
        {{-500.0f, -200.0f}, {-500.0f, -200.0f}},   // covered: unchanged
    };
    for (const Row& row : rows) {
        m_panorama->SetWorldPosition(row.from);
        game->ClampPanorama();
        EXPECT_EQ(m_panorama->GetWorldPosition(), row.to) << row.from.x << "," << row.from.y;
    }
    // The markers: the panorama's middle right of the clip's moves the
    // direction marker right by its share of 0.485 of its width.
    m_panorama->SetWorldPosition(vec2{-288.0f, -216.0f});
    game->UpdateScales();
    EXPECT_NEAR(m_direction->GetWorldPosition().x, 500.0f + 20.0f * 0.485f * (200.0f / 800.0f), 0.001f);
    EXPECT_EQ(m_inclination->GetWorldPosition(), (vec2{980.0f, 380.0f}));
}

// A wide project of 1366 x 768 running a scene of 1024 x 768: the scene's
// scale factor is 1.334 across and 1 down. Positions and sizes are both in
// the scene's own units, so the panorama and the windows meet at the scale
// 1: the panorama is centred and kept over the clip window as without the
// factor (a factor on the sizes alone would leave the clip window empty).
TEST_F(TelescopeMinigameTest, InAWideProjectsNarrowSceneThePanoramaStillCoversTheClipWindow) {
    auto wide = std::make_shared<OrvexTest::TestSceneProject>();
    wide->base = wide->screen = vec2{1366.0f, 768.0f};
    wide->widescreen = wide->widescreenProject = true;
    SetSceneProject(wide);
    auto scene = Make<CBaseScene2D>("CNonWideScene2D", "Scene");
    ASSERT_TRUE(scene);
    ASSERT_NEAR(scene->GetResolutionRatio().x, 1366.0f / 1024.0f, 1e-4f);
    auto game = Telescope(true);
    game->Start();
    EXPECT_EQ(m_panorama->GetWorldPosition(), (vec2{-488.0f, -216.0f})) << "centred on the telescope";
    for (const vec2 from : {vec2{-5000.0f, -216.0f}, vec2{400.0f, -216.0f}}) {
        m_panorama->SetWorldPosition(from);
        game->ClampPanorama();
        const vec2 at = m_panorama->GetWorldPosition();
        EXPECT_LE(at.x, 312.0f) << from.x;
        EXPECT_GE(at.x + 2000.0f, 712.0f) << from.x;
    }
    EXPECT_EQ(m_panorama->GetWorldPosition().x, 312.0f);
    m_panorama->SetWorldPosition(vec2{-5000.0f, -216.0f});
    game->ClampPanorama();
    EXPECT_EQ(m_panorama->GetWorldPosition().x, -1288.0f) << "its right edge on the clip window's";
    SetSceneProject(nullptr);
}

TEST_F(TelescopeMinigameTest, TheBorderPushesTheViewBackAndLocksDownwardMoves) {
    auto game = Telescope(true);
    // The border on the panorama, its bottom edge at the clip window's top
    // at the start (panorama y 400 = world 184).
    auto border = Piece<CHierarchyObject2D>("Border", 0.0f, 300.0f, 2000.0f, 100.0f, m_panorama, "CHierarchyObject2D");
    game->m_borderWidget = border;
    game->Start();
    TakeJournal();
    game->MovePanorama(vec2{0.0f, 25.0f}, 0.1f);
    EXPECT_EQ(game->GetBorderLock(), 5.0f);
    EXPECT_EQ(TakeJournal(), (Strings{"Telescope Move out of border"}));
    Step(0.3f);
    EXPECT_NEAR(m_panorama->GetWorldPosition().y, -216.0f + 1.0f, 0.01f) << "back to a 1-unit overlap";
    // Locked: the vertical part of further downward steps is taken back.
    game->MovePanorama(vec2{5.0f, 10.0f}, 0.5f);
    EXPECT_NEAR(m_panorama->GetWorldPosition().y, -215.0f, 0.01f);
    EXPECT_NEAR(game->GetBorderLock(), 4.5f, 0.001f);
    EXPECT_EQ(TakeJournal(), Strings{});

    Function<void()> remove;
    ASSERT_TRUE(game->BindFunction("RemoveTelescopeBorder", remove));
    remove(SEventCallInfo{});
    game->MovePanorama(vec2{0.0f, 30.0f}, 0.1f);
    EXPECT_NEAR(m_panorama->GetWorldPosition().y, -185.0f, 0.01f) << "no border, no push-back";
}

TEST_F(TelescopeMinigameTest, ViewsSwitchWithFades) {
    auto game = Telescope(true, 1);
    game->Start();
    auto close = game->m_viewGroups[0].lock();
    auto middle = game->m_viewGroups[1].lock();
    auto far = game->m_viewGroups[2].lock();
    EXPECT_EQ(middle->GetColor().a, 1.0f) << "the middle view is the first";
    EXPECT_FALSE(close->IsVisibleFlagSet());
    game->SwitchToCloseView();
    EXPECT_TRUE(close->IsVisibleFlagSet());
    Step(0.6f);
    EXPECT_EQ(close->GetColor().a, 1.0f);
    game->SwitchToCloseView();
    EXPECT_EQ(game->m_currentFocus, 0u) << "the shown view: nothing";
    game->SwitchToFarView();
    EXPECT_EQ(close->GetColor().a, 1.0f) << "the close view fades out after 0.3 s";
    Step(0.9f);
    EXPECT_EQ(close->GetColor().a, 0.0f);
    EXPECT_FALSE(middle->IsVisibleFlagSet()) << "the other view hides at once";
    EXPECT_TRUE(far->IsVisibleFlagSet());
}

TEST_F(TelescopeMinigameTest, ASavedGameMidPanKeepsTheViewAndASkipOrResetChangesNothing) {
    auto game = Telescope(true);
    auto comment = Make<CComment>("CComment", "Comment");
    auto text = Make<CLabel>("CLabel", "Text", comment);
    comment->m_textLabel = text;
    comment->SetVisible(false);
    comment->OnLoaded();
    game->Start();
    game->SwitchToFarView();
    Click(vec2{700.0f, 500.0f});
    Step(0.5f);
    ASSERT_TRUE(game->IsMoving());
    const vec2 panned = m_panorama->GetWorldPosition();
    ASSERT_NE(panned, (vec2{-488.0f, -216.0f}));

    auto loaded = SaveAndLoad(m_hierarchy);
    auto again = SceneCast<CTelescopeMinigame>(loaded->FindObject("Telescope"));
    ASSERT_TRUE(again);
    Play(loaded);
    again->OnEnter();
    auto panorama = SceneCast<CWidget>(loaded->FindObject("Telescope.Close.Panorama"));
    EXPECT_NEAR(panorama->GetWorldPosition().x, panned.x, 0.01f) << "the view is kept, not centred again";
    EXPECT_NEAR(panorama->GetWorldPosition().y, panned.y, 0.01f);
    EXPECT_EQ(again->m_currentFocus, 2u);
    EXPECT_FALSE(again->IsMoving()) << "a loaded telescope is never moving";
    TakeJournal();

    again->Skip();
    EXPECT_FALSE(again->IsFinished()) << "the solve does nothing";
    EXPECT_NEAR(panorama->GetWorldPosition().x, panned.x, 0.01f);
    again->Reset();
    EXPECT_EQ(text->GetCaption(), "Reset function not implemented in this minigame");
}

} // namespace
} // namespace MinigameTest
