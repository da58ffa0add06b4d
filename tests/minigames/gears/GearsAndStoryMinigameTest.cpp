// Gears and story on the play fixture: two gears connected to each other,
// each rolling its own picture strip, and a button that switches the second
// gear off. Clicks through the input queue roll the strips until both show
// their correct pictures; the turns, the chain that stops at a gear already
// visited, the button's toggling, the hover cursor on layer 8, the strips'
// rolling images, a reload mid-play, the skip and Reset's comment.
#include "StepTurnsPlay.h"

#include "core/rtti/Log.h"
#include "graphics/IGfxImage2D.h"
#include "minigames/framework/Angles.h"
#include "minigames/gears/GearsAndStoryMinigame.h"

#include <cmath>
#include <string>
#include <utility>

namespace MinigameTest {
namespace {

class GearsAndStoryTest : public StepTurnsPlay {
public:
    std::shared_ptr<CGearsAndStoryMinigame> Board() {
        UseDrawables();
        auto game = Make<CGearsAndStoryMinigame>("CGearsAndStoryMinigame", "Game");
        game->SetWidth(800.0f);
        game->SetHeight(600.0f);
        // Strip 1 needs two rolls (1 to 3), strip 2 one (0 to 1).
        auto s1 = Strip(*game, "Story1", 100.0f, 1, 3);
        auto s2 = Strip(*game, "Story2", 400.0f, 0, 1);
        auto g1 = Gear(*game, "Gear1", 150.0f, s1);
        auto g2 = Gear(*game, "Gear2", 450.0f, s2);
        g1->m_connectedGears.emplace_back(g2);
        g2->m_connectedGears.emplace_back(g1);
        g1->m_cursor = 2;
        auto button = Piece<CGearButtonGAS>("Button2", 450.0f, 500.0f, 100.0f, 40.0f, game, "CGearButtonGAS");
        button->m_gear = g2;
        return Enter(SaveAndLoad(m_hierarchy));
    }
    std::shared_ptr<CStoryPartGAS> Strip(CGearsAndStoryMinigame& game, const char* name, float x, int32_t start,
                                         int32_t correct) {
        auto strip = Piece<CStoryPartGAS>(name, x, 50.0f, 200.0f, 100.0f, game.GetSelfObject(), "CStoryPartGAS");
        for (int i = 0; i < CStoryPartGAS::kPictures; ++i)
            strip->m_textures[static_cast<size_t>(i)] = std::string(name) + "_" + std::to_string(i) + ".png";
        strip->m_startTexture = start;
        strip->m_correctTexture = correct;
        return strip;
    }
    std::shared_ptr<CGearGAS> Gear(CGearsAndStoryMinigame& game, const char* name, float x,
                                   const std::shared_ptr<CStoryPartGAS>& strip) {
        auto gear = Piece<CGearGAS>(name, x, 300.0f, 100.0f, 100.0f, game.GetSelfObject(), "CGearGAS");
        gear->SetPivotInCenter(true);
        gear->m_activeTexture = "gear.png";
        gear->m_activeOverTexture = "gear_over.png";
        gear->m_inactiveTexture = "gear_off.png";
        gear->m_storyPart = strip;
        return gear;
    }
    std::shared_ptr<CGearsAndStoryMinigame> Enter(const std::shared_ptr<CHierarchy>& hierarchy) {
        auto game = EnterGame<CGearsAndStoryMinigame>(hierarchy);
        if (!game)
            return nullptr;
        for (const char* name : {"Gear1", "Gear2"})
            RecordTrigger(GearOf(*game, name), "OnMouseLeftClick");
        game->Start();
        return game;
    }
    static std::shared_ptr<CGearGAS> GearOf(const CGearsAndStoryMinigame& game, const char* name) {
        return SceneCast<CGearGAS>(game.FindChild(name));
    }
    static std::shared_ptr<CStoryPartGAS> StripOf(const CGearsAndStoryMinigame& game, const char* name) {
        return SceneCast<CStoryPartGAS>(game.FindChild(name));
    }
    static IGfxImage2D* Image(const CStoryPartGAS& strip, CStoryPartGAS::ESlot slot) {
        return DrawableViewOf(strip.GetSlot(slot).get(), &IGfxObject2D::AsImage2D);
    }
    void ClickAt(CWidget& widget) { Click(widget.GetWorldPosition()); }
    void ClickButton(CWidget& button) {
        Click(vec2{button.GetWorldPosition().x + 50.0f, button.GetWorldPosition().y + 20.0f});
    }
};

TEST_F(GearsAndStoryTest, ClicksRollTheStripsUntilBothAreRightThroughAReload) {
    auto game = Board();
    ASSERT_TRUE(game);
    ASSERT_EQ(game->GetStoryParts().size(), 2u);
    auto g1 = GearOf(*game, "Gear1");
    auto g2 = GearOf(*game, "Gear2");
    auto s1 = StripOf(*game, "Story1");
    EXPECT_EQ(g1->GetTextureName(), "gear.png");
    ASSERT_NE(Image(*s1, CStoryPartGAS::kFront), nullptr);
    EXPECT_EQ(Image(*s1, CStoryPartGAS::kFront)->GetImageName(), "Story1_1.png");

    // A click turns the gear and its partner once each (the chain stops at
    // the gear it started from) and starts both strips' rolls.
    TakeJournal();
    ClickAt(*g1);
    EXPECT_TRUE(g1->IsTurning());
    EXPECT_TRUE(g2->IsTurning());
    EXPECT_FLOAT_EQ(s1->GetTransition(), 1.0f);
    const float start1 = g1->GetRotation();
    const float start2 = g2->GetRotation();
    Step(0.5f);
    // Half way: the current picture's lower half in the upper half, the
    // next picture's upper half below it.
    EXPECT_NEAR(s1->GetTransition(), 0.5f, 0.06f);
    EXPECT_NEAR(Image(*s1, CStoryPartGAS::kFront)->GetImageHeight(), 100.0f * s1->GetTransition(), 1e-3f);
    EXPECT_EQ(Image(*s1, CStoryPartGAS::kBack)->GetImageName(), "Story1_2.png");
    EXPECT_NEAR(Image(*s1, CStoryPartGAS::kBack)->GetImageHeight(), 100.0f * (1.0f - s1->GetTransition()), 1e-3f);
    ClickAt(*g1);
    EXPECT_EQ(PlayNotes(TakeJournal()), (Strings{"Gear1 OnMouseLeftClick", "Gear1 OnMouseLeftClick"}))
        << "the second click fires its events too";
    Step(0.8f);
    EXPECT_NEAR(g1->GetRotation() - start1, Angles::kTurn / 3.0f, 1e-4f) << "a second click starts no second turn";
    EXPECT_NEAR(g2->GetRotation() - start2, Angles::kTurn / 3.0f, 1e-4f);
    EXPECT_EQ(s1->m_startTexture, 2);
    EXPECT_EQ(StripOf(*game, "Story2")->m_startTexture, 1);

    // The button switches gear 2 off: a click on it fires nothing, and the
    // chain from gear 1 passes it by.
    auto button = SceneCast<CGearButtonGAS>(game->FindChild("Button2"));
    ClickButton(*button);
    EXPECT_FALSE(g2->m_activeState);
    EXPECT_EQ(g2->GetTextureName(), "gear_off.png");
    TakeJournal();
    ClickAt(*g2);
    EXPECT_FALSE(g2->IsTurning());
    EXPECT_TRUE(TakeJournal().empty()) << "an inactive gear fires no click events";

    // Reloaded: the pictures and the gear states are kept.
    auto again = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(again);
    EXPECT_EQ(StripOf(*again, "Story1")->m_startTexture, 2);
    EXPECT_EQ(StripOf(*again, "Story2")->m_startTexture, 1);
    EXPECT_FALSE(GearOf(*again, "Gear2")->m_activeState);
    EXPECT_EQ(GearOf(*again, "Gear2")->GetTextureName(), "gear_off.png");
    TakeJournal();
    ClickAt(*GearOf(*again, "Gear1"));
    EXPECT_FALSE(GearOf(*again, "Gear2")->IsTurning());
    Step(1.2f);
    EXPECT_EQ(StripOf(*again, "Story2")->m_startTexture, 1);
    EXPECT_EQ(StripOf(*again, "Story1")->m_startTexture, 3);
    EXPECT_TRUE(again->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

// A game saved while the gears turn comes back with the strips on the
// pictures they had before the turn (a strip's roll is not kept), and so
// with each gear where its turn began, at rest; a click then turns and
// rolls them whole. A damaged remaining turn is logged and dropped.
TEST_F(GearsAndStoryTest, AGameSavedMidTurnComesBackWithTheGearsWhereTheTurnBegan) {
    auto game = Board();
    ASSERT_TRUE(game);
    const float start1 = GearOf(*game, "Gear1")->GetRotation();
    const float start2 = GearOf(*game, "Gear2")->GetRotation();
    ClickAt(*GearOf(*game, "Gear1"));
    Step(0.5f);
    ASSERT_TRUE(GearOf(*game, "Gear1")->IsTurning());
    ASSERT_GT(std::fabs(GearOf(*game, "Gear2")->GetRotation() - start2), 0.5f);

    auto again = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(again);
    for (const auto& [name, start] : {std::pair{"Gear1", start1}, std::pair{"Gear2", start2}}) {
        EXPECT_FALSE(GearOf(*again, name)->IsTurning()) << name;
        EXPECT_NEAR(GearOf(*again, name)->GetRotation(), start, 1e-4f) << name;
    }
    EXPECT_EQ(StripOf(*again, "Story1")->m_startTexture, 1);
    EXPECT_EQ(StripOf(*again, "Story2")->m_startTexture, 0);
    Step(1.0f);
    EXPECT_NEAR(GearOf(*again, "Gear1")->GetRotation(), start1, 1e-4f) << "and stays there";
    ClickAt(*GearOf(*again, "Gear1"));
    Step(1.2f);
    EXPECT_NEAR(GearOf(*again, "Gear1")->GetRotation() - start1, Angles::kTurn / 3.0f, 1e-4f);
    EXPECT_NEAR(GearOf(*again, "Gear2")->GetRotation() - start2, Angles::kTurn / 3.0f, 1e-4f);
    EXPECT_EQ(StripOf(*again, "Story1")->m_startTexture, 2);
    EXPECT_EQ(StripOf(*again, "Story2")->m_startTexture, 1);

    // Larger than the turn, of the other sign, not a number: dropped.
    for (const char* value : {"7", "-1", "nan"}) {
        SCOPED_TRACE(value);
        auto gear = GearOf(*again, "Gear1");
        const float before = gear->GetRotation();
        ClickAt(*gear);
        Step(0.5f);
        ASSERT_TRUE(GearOf(*again, "Gear1")->IsTurning());
        const float saved = GearOf(*again, "Gear1")->GetRotation();
        ScopedLogCapture log;
        again = Enter(
            SaveAndLoad(m_hierarchy, [&](std::string& document) { ReplaceValue(document, "Remaining turn", value); }));
        ASSERT_TRUE(again);
        EXPECT_EQ(log.Count(), 1) << log.Text();
        EXPECT_FALSE(GearOf(*again, "Gear1")->IsTurning());
        EXPECT_NEAR(GearOf(*again, "Gear1")->GetRotation(), saved, 1e-4f);
        EXPECT_GT(std::fabs(saved - before), 0.5f);
        Step(1.2f);
    }
}

TEST_F(GearsAndStoryTest, ButtonsToggleCursorsShowAndCyclesOfStillGearsEnd) {
    auto game = Board();
    ASSERT_TRUE(game);
    auto g1 = GearOf(*game, "Gear1");
    auto g2 = GearOf(*game, "Gear2");
    auto button = SceneCast<CGearButtonGAS>(game->FindChild("Button2"));
    ClickButton(*button);
    EXPECT_TRUE(g1->m_activeState);
    EXPECT_FALSE(g2->m_activeState);
    ClickButton(*button);
    EXPECT_TRUE(g1->m_activeState);
    EXPECT_TRUE(g2->m_activeState) << "the second click switches it back on";

    // "Cursor" 2 over the active gear: the named cursor on layer 8 and the
    // hover texture; leaving takes both back. Gear 2 ("Cursor" 0) changes
    // neither.
    MoveTo(g1->GetWorldPosition());
    EXPECT_EQ(m_playCursor->At(8), "Hand");
    EXPECT_EQ(g1->GetTextureName(), "gear_over.png");
    MoveTo(g2->GetWorldPosition());
    EXPECT_EQ(m_playCursor->At(8), "");
    EXPECT_EQ(g1->GetTextureName(), "gear.png");
    EXPECT_EQ(g2->GetTextureName(), "gear.png");

    // Gears of angle 0 connected to each other: the chain ends, no gear
    // turns, and both strips roll.
    g1->m_rotationAngle = 0.0f;
    g2->m_rotationAngle = 0.0f;
    g1->StartTurn();
    EXPECT_FALSE(g1->IsTurning());
    EXPECT_FALSE(g2->IsTurning());
    EXPECT_FLOAT_EQ(StripOf(*game, "Story1")->GetTransition(), 1.0f);
    EXPECT_FLOAT_EQ(StripOf(*game, "Story2")->GetTransition(), 1.0f);

    // A strip on its last picture rolls on to the first; a strip whose next
    // picture is empty never rolls.
    auto s2 = StripOf(*game, "Story2");
    Step(1.2f);
    s2->m_startTexture = 3;
    s2->StartRoll();
    Step(1.2f);
    EXPECT_EQ(s2->m_startTexture, 0);
    s2->m_textures[1].clear();
    s2->StartRoll();
    Step(1.2f);
    EXPECT_EQ(s2->m_startTexture, 0);
    EXPECT_FLOAT_EQ(s2->GetTransition(), 1.0f);
}

TEST_F(GearsAndStoryTest, SkipShowsTheCorrectPicturesAndResetComments) {
    auto text = CommentText();
    auto game = Board();
    ASSERT_TRUE(game);
    ExpectTheFrameworksReset(*game, *text);
    ClickAt(*GearOf(*game, "Gear1"));
    Step(0.4f);
    TakeJournal();
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    auto s1 = StripOf(*game, "Story1");
    EXPECT_EQ(s1->m_startTexture, 3);
    EXPECT_FLOAT_EQ(s1->GetTransition(), 0.0f);
    EXPECT_EQ(Image(*s1, CStoryPartGAS::kFront)->GetImageName(), "Story1_3.png");
    EXPECT_FLOAT_EQ(Image(*s1, CStoryPartGAS::kFront)->GetImageHeight(), 100.0f) << "shown whole";
}

} // namespace
} // namespace MinigameTest
