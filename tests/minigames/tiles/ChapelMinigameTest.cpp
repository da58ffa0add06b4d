// The chapel heads on the play fixture: four places in a row, the last one's
// head missing behind a ready game object, built, saved and loaded, set up
// from a seed and played through the real input: picks and puts by clicks,
// swaps by touch drags, the missing head and "HeadInserted", the hand-over,
// the correctness distance, the shuffle, Skip, Reset, a dialog, the former
// property name and a reloaded board.
#include "../MinigamePlay.h"

#include "effects/ParticleEffect2D.h"
#include "game/logic/actions/SignalActions.h"
#include "game/objects/GameObject.h"
#include "minigames/framework/MinigameObject.h"
#include "minigames/framework/SegmentGeometry.h"
#include "minigames/tiles/ChapelMinigame.h"

#include <functional>

namespace MinigameTest {
namespace {

constexpr float kSize = 80.0f;

class ChapelMinigameTest : public MinigamePlay {
public:
    // Places H1..H4 at x 100, 250, 400, 550 (y 100) showing head1..head4;
    // H4's first child is a ready game object (its head is missing). edit
    // may change the board before it is saved and loaded.
    void Board(const std::function<void()>& edit = nullptr) {
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        m_game = Make<CChapelMinigame>("CChapelMinigame", "Chapel");
        for (int i = 0; i < 4; ++i) {
            auto place =
                Piece<CMinigameObject>("H" + std::to_string(i + 1), 100.0f + 150.0f * i, 100, kSize, kSize, m_game);
            place->SetTexture("head" + std::to_string(i + 1) + ".png");
        }
        auto stand = Piece<CGameObject>("Niche", 0, 0, kSize, kSize, Place("H4"), "CGameObject");
        stand->SetNoInput(false);
        if (edit)
            edit();
        Play(SaveAndLoad(m_hierarchy));
        m_game = SceneCast<CChapelMinigame>(m_hierarchy->GetRoot()->FindChild("Chapel"));
        ASSERT_TRUE(m_game);
        for (const char* event : {"OnHeadPick", "OnHeadInsert", "OnFinished"})
            RecordList(m_game, event);
    }
    std::shared_ptr<CMinigameObject> Place(const std::string& name) const {
        return SceneCast<CMinigameObject>(m_game->FindChild(name));
    }
    std::shared_ptr<CHeadElement> Element(const std::string& name) const { return m_game->FindElement(Place(name)); }
    vec2 Middle(const std::string& name) const { return Place(name)->LocalToWorld(vec2{40, 40}, true); }
    // The place standing at the point (its position), empty when none.
    std::string PlaceAt(const vec2& position) const {
        for (const char* name : {"H1", "H2", "H3", "H4"})
            if (DistanceBetween(Element(name)->GetPosition(), position) < 1.0f)
                return name;
        return "";
    }
    // Brings the missing head in: its game object stops being ready.
    void InsertMissingHead() {
        SceneCast<CGameObject>(Place("H4")->FindChild("Niche"))->SetNoInput(true);
        m_game->HeadInserted();
    }
    // Every head put home by picks and puts, each put on the place standing
    // where the carried head belongs; answers the clicks made.
    int PlayHome() {
        int clicks = 0;
        for (int guard = 0; guard < 40 && !m_game->CheckSolved(); ++guard) {
            if (!m_game->GetCarried()) {
                for (const char* name : {"H1", "H2", "H3", "H4"})
                    if (!Element(name)->IsCorrect() && !Element(name)->IsEmpty()) {
                        Click(Middle(name));
                        ++clicks;
                        break;
                    }
            } else {
                const std::string target = PlaceAt(m_game->GetCarried()->GetOwner()->GetSavedPosition());
                Click(Middle(target.empty() ? "H1" : target));
                ++clicks;
            }
            Step(0.4f);
        }
        Step(0.2f);
        return clicks;
    }
    void SetTouch(bool on) { m_input->SetTouchEmulationMode(on ? 0x22u : 0u); }
    static Strings Events() { return PlayNotes(TakeJournal()); }

    std::shared_ptr<CChapelMinigame> m_game;
};

TEST_F(ChapelMinigameTest, TheFirstSetUpRecordsTheSolutionShufflesAndWaitsForTheStart) {
    Board();
    m_game->EnsureSetUp();
    ASSERT_EQ(m_game->GetPlaces().size(), 4u);
    EXPECT_EQ(Place("H2")->GetSavedPosition(), (vec2{250, 100}));
    EXPECT_FALSE(m_game->IsAnyCorrect()) << "the shuffle stops once no head is home";
    EXPECT_TRUE(Element("H4")->IsEmpty()) << "the missing head is hidden";
    EXPECT_TRUE(ChapelMinigameTest::Place("H4")->GetTextureCopy() == "head4.png");
    EXPECT_TRUE(Place("H1")->IsNoInput()) << "disabled until the start";
    m_game->Start();
    EXPECT_FALSE(Place("H1")->IsNoInput());
    EXPECT_EQ(Place("H1")->GetHover(), CMinigameObject::kCursorHand);
    EXPECT_FALSE(m_game->IsFinished());
}

TEST_F(ChapelMinigameTest, HeadsArePickedAndPutByClicksUntilTheChapelIsWhole) {
    Board();
    m_game->Start();
    TakeJournal();
    // Carry a head to the missing head's place: the two exchange at once.
    const std::string first = "H1";
    Click(Middle(first));
    EXPECT_EQ(m_game->GetCarried(), Element(first));
    EXPECT_EQ(m_playCursor->At(CBaseMinigame::kCursorKey), "head1.png") << "the head rides on the cursor";
    EXPECT_TRUE(Element(first)->IsEmpty());
    const vec2 from = Element(first)->GetPosition();
    const vec2 missing = Element("H4")->GetPosition();
    Click(Middle("H4"));
    EXPECT_EQ(m_game->GetCarried(), nullptr);
    EXPECT_EQ(Element(first)->GetPosition(), missing);
    EXPECT_EQ(Element("H4")->GetPosition(), from);
    EXPECT_FALSE(Element(first)->IsMoving()) << "at once";
    EXPECT_EQ(m_playCursor->At(CBaseMinigame::kCursorKey), "");
    EXPECT_EQ(Events(), (Strings{"Chapel OnHeadPick", "Chapel OnHeadInsert"}));
    // Without its head the chapel cannot be finished, not even by a skip.
    m_game->Skip();
    Step(1.5f);
    EXPECT_FALSE(m_game->IsFinished());
    InsertMissingHead();
    EXPECT_FALSE(Element("H4")->IsEmpty());
    for (const char* name : {"H1", "H2", "H3", "H4"})
        Place(name)->SetEnabled(true);
    PlayHome();
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    EXPECT_TRUE(Place("H1")->IsNoInput()) << "the places are disabled at the finish";
}

TEST_F(ChapelMinigameTest, APutOnAHeadHandsThatHeadToTheCursorWhileTheFirstFliesFor0_3Seconds) {
    Board();
    m_game->Start();
    Click(Middle("H1"));
    const vec2 target = Element("H2")->GetPosition();
    Click(Middle("H2"));
    EXPECT_EQ(m_game->GetCarried(), Element("H2")) << "the other head is on the cursor";
    EXPECT_EQ(m_playCursor->At(CBaseMinigame::kCursorKey), "head2.png");
    EXPECT_TRUE(Element("H1")->IsMoving());
    EXPECT_EQ(Element("H1")->GetPosition(), target) << "its place is the end of its flight";
    Step(0.2f);
    EXPECT_TRUE(Element("H1")->IsMoving());
    Step(0.2f);
    EXPECT_FALSE(Element("H1")->IsMoving());
    EXPECT_NEAR(Place("H1")->GetPosition().x, target.x, 0.01f);
    EXPECT_NEAR(Place("H1")->GetPosition().y, target.y, 0.01f);
    EXPECT_FALSE(Element("H1")->IsEmpty());
}

TEST_F(ChapelMinigameTest, IdiotModeLocksAHeadPutHomeAndTheInsertActionRunsAtEveryPut) {
    Board([&] {
        m_game->m_idiotMode = true;
        auto action = Make<CCustomAction>("CCustomAction", "Inserted", m_game);
        m_game->m_insertHeadAction = action;
    });
    RecordList(m_game->m_insertHeadAction.lock(), "OnTrigger");
    m_game->Start();
    InsertMissingHead();
    std::string name;
    for (const char* place : {"H1", "H2", "H3", "H4"})
        if (name.empty() && !Element(place)->IsCorrect())
            name = place;
    ASSERT_FALSE(name.empty());
    TakeJournal();
    Click(Middle(name));
    Click(Middle(PlaceAt(Place(name)->GetSavedPosition())));
    EXPECT_TRUE(Element(name)->IsCorrect());
    EXPECT_TRUE(Place(name)->IsNoInput()) << "a head put home is locked";
    const Strings notes = Events();
    EXPECT_NE(std::find(notes.begin(), notes.end(), "Inserted OnTrigger"), notes.end());
    for (const char* place : {"H1", "H2", "H3", "H4"})
        if (place != name && !Element(place)->IsCorrect()) {
            EXPECT_FALSE(Place(place)->IsNoInput()) << place;
        }
}

TEST_F(ChapelMinigameTest, AHeadIsHomeNearerThanFivePixels) {
    Board();
    m_game->EnsureSetUp();
    const struct {
        float dx;
        float dy;
        bool correct;
    } cases[] = {{0, 0, true}, {4.9f, 0, true}, {0, -4.9f, true}, {5.0f, 0, false}, {3, 4, false}, {3, 3.9f, true}};
    auto element = Element("H2");
    for (const auto& c : cases) {
        Place("H2")->SetPosition(vec2{250 + c.dx, 100 + c.dy});
        EXPECT_EQ(element->IsCorrect(), c.correct) << c.dx << " " << c.dy;
    }
    Place("H2")->SetTexture("");
    Place("H2")->SetPosition(vec2{250, 100});
    EXPECT_FALSE(element->IsCorrect()) << "an empty place is never home";
}

TEST_F(ChapelMinigameTest, WithoutShufflingKeyElementsFewerThanTwoQualifyingPlacesAreLeftAlone) {
    // H1 hidden and H4 missing: H2 and H3 qualify, and only they change.
    Board([&] {
        m_game->m_canShuffleKeyElement = false;
        Place("H1")->SetVisible(false);
    });
    m_game->EnsureSetUp();
    EXPECT_EQ(Element("H1")->GetPosition(), (vec2{100, 100}));
    EXPECT_EQ(Element("H4")->GetPosition(), (vec2{550, 100}));
    // Only H2 qualifies: no exchange at all.
    Board([&] {
        m_game->m_canShuffleKeyElement = false;
        Place("H1")->SetVisible(false);
        Place("H3")->SetTexture("");
    });
    m_game->EnsureSetUp();
    for (const char* name : {"H1", "H2", "H3", "H4"})
        EXPECT_EQ(Element(name)->GetPosition(), Place(name)->GetSavedPosition()) << name;
}

TEST_F(ChapelMinigameTest, TouchDragsSwapHeads) {
    SetTouch(true);
    Board();
    m_game->Start();
    ASSERT_TRUE(m_game->IsTouchMode());
    InsertMissingHead();
    TakeJournal();
    const vec2 a = Element("H1")->GetPosition();
    const vec2 b = Element("H2")->GetPosition();
    DragAlongInFrames({Middle("H1"), vec2{Middle("H1").x + 10, Middle("H1").y}, Middle("H2")});
    EXPECT_EQ(Events(), (Strings{"Chapel OnHeadPick", "Chapel OnHeadInsert"}));
    EXPECT_EQ(Place("H1")->GetPosition(), b) << "the dragged head lands at once";
    EXPECT_TRUE(Element("H2")->IsMoving());
    EXPECT_EQ(Element("H2")->GetPosition(), a);
    std::set<int32_t> kinds;
    Place("H3")->RegisterGestureKinds(kinds);
    EXPECT_EQ(kinds.count(GESTURE_DRAG), 0u) << "no drag while a head moves";
    Step(0.5f);
    kinds.clear();
    Place("H3")->RegisterGestureKinds(kinds);
    EXPECT_EQ(kinds.count(GESTURE_DRAG), 1u);
    // Dragged onto nothing, a head flies back.
    DragAlongInFrames({Middle("H3"), vec2{Middle("H3").x, Middle("H3").y + 10}, vec2{700, 600}});
    Step(0.5f);
    EXPECT_EQ(Element("H3")->GetPosition(), Place("H3")->GetPosition());
    // Solved by drags: each head onto the place standing where it belongs.
    for (int guard = 0; guard < 12 && !m_game->CheckSolved(); ++guard) {
        for (const char* name : {"H1", "H2", "H3", "H4"}) {
            if (Element(name)->IsCorrect() || PlaceAt(Place(name)->GetSavedPosition()).empty())
                continue;
            DragAlongInFrames({Middle(name), vec2{Middle(name).x + 10, Middle(name).y},
                               Middle(PlaceAt(Place(name)->GetSavedPosition()))});
            Step(0.5f);
            break;
        }
    }
    Step(0.2f);
    EXPECT_TRUE(m_game->IsFinished());
    SetTouch(false);
}

TEST_F(ChapelMinigameTest, SkipResetSaveAndADialog) {
    Board();
    m_game->Start();
    InsertMissingHead();
    // Reset keeps the framework's comment: nothing moves.
    std::vector<vec2> before;
    for (const auto& element : m_game->GetPlaces())
        before.push_back(element->GetPosition());
    m_game->Reset();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(m_game->GetPlaces()[i]->GetPosition(), before[i]);
    // A dialog opening while a head is carried puts it back.
    Click(Middle("H2"));
    ASSERT_TRUE(m_game->GetCarried());
    TakeJournal();
    m_game->OnOpenDialog();
    EXPECT_EQ(m_game->GetCarried(), nullptr);
    EXPECT_FALSE(Element("H2")->IsEmpty());
    EXPECT_EQ(m_playCursor->At(CBaseMinigame::kCursorKey), "");
    EXPECT_EQ(Events(), (Strings{"Chapel OnHeadInsert"}));
    // Saved and loaded mid-play: the places keep their positions.
    Click(Middle("H1"));
    Click(Middle("H3"));
    Step(0.4f);
    Click(Middle("H3"));
    Step(0.4f);
    ASSERT_EQ(m_game->GetCarried(), nullptr);
    std::map<std::string, vec2> at;
    for (const char* name : {"H1", "H2", "H3", "H4"})
        at[name] = Element(name)->GetPosition();
    Play(SaveAndLoad(m_hierarchy));
    m_game = SceneCast<CChapelMinigame>(m_hierarchy->GetRoot()->FindChild("Chapel"));
    RecordList(m_game, "OnFinished");
    m_game->EnsureSetUp();
    for (const char* name : {"H1", "H2", "H3", "H4"})
        EXPECT_EQ(Element(name)->GetPosition(), at[name]) << name;
    EXPECT_FALSE(Element("H4")->IsEmpty()) << "the inserted head stays";
    EXPECT_EQ(Place("H2")->GetSavedPosition(), (vec2{250, 100}));
    m_game->Start();
    ASSERT_TRUE(m_game->IsActive());
    PlayHome();
    EXPECT_TRUE(m_game->IsFinished());

    // A skip moves every head home in a second and the test finishes it.
    Board();
    m_game->Start();
    InsertMissingHead();
    m_game->Skip();
    EXPECT_FALSE(Place("H1")->IsEnabled());
    Step(1.2f);
    EXPECT_TRUE(m_game->IsFinished());
    for (const char* name : {"H1", "H2", "H3", "H4"})
        EXPECT_LT(DistanceBetween(Place(name)->GetPosition(), Place(name)->GetSavedPosition()), 0.01f) << name;
}

TEST_F(ChapelMinigameTest, TheFormerPropertyNameReadsIntoTheMissingHeadEffect) {
    Board([&] {
        auto effect = Make<CParticleEffect2D>("CParticleEffect2D", "Shine", m_game);
        m_game->m_missingHeadInsertedEffect = effect;
    });
    ASSERT_TRUE(m_game->m_missingHeadInsertedEffect.lock());
    Play(SaveAndLoad(m_hierarchy, [](std::string& text) {
        const std::string name = "Missing Head Inserted Particle Effect";
        const size_t at = text.find(name);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, name.size(), "head inserted Particle Effect");
    }));
    m_game = SceneCast<CChapelMinigame>(m_hierarchy->GetRoot()->FindChild("Chapel"));
    auto effect = m_game->m_missingHeadInsertedEffect.lock();
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->GetName(), "Shine");
    // Played where the missing head comes in.
    m_game->Start();
    const size_t before = m_game->GetChildCount();
    InsertMissingHead();
    EXPECT_EQ(m_game->GetChildCount(), static_cast<int>(before) + 1) << "a copy beside its template";
}

} // namespace
} // namespace MinigameTest
