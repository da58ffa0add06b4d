// The memory gate on the play fixture: gems shown on their homes, kicked out
// by "release", carried home by drags and grabs through the input service
// (one first seated on a wrong slot), the queued finish; the skip, the
// reset, a save and reload with gems out, the same seed giving the same
// end; the gem's physics by fixed steps and the command queue's rules.
#include "../MinigamePlay.h"

#include "core/engine/IPortingManager.h"
#include "effects/ParticleEffect2D.h"
#include "minigames/framework/PickAndMove.h"
#include "minigames/locks/MemoGateMinigame.h"

#include <cmath>

namespace MinigameTest {
namespace {

constexpr float kGemRadius = 25.0f;

class MemoGateMinigameTest : public MinigamePlay {
public:
    // Four slots (pivots in their centres) under "Slots", a boundary from
    // (100, 100) to (900, 600), four textures, a bad-effect template under
    // "Effects".
    void Board(int gems = 4, int slots = 4, size_t textures = 4) {
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        m_game = Make<CMemoGateMinigame>("CMemoGateMinigame", "Gate");
        m_game->SetNoInput(true);
        auto root = Make<CHierarchyObject2D>("CHierarchyObject2D", "Slots");
        for (int i = 0; i < slots; ++i) {
            auto slot = Piece<CWidget>("Slot" + std::to_string(i), 0, 0, 60, 60, root, "CWidget");
            slot->SetPivotInCenter(true);
            slot->SetPosition(vec2{250.0f + 150.0f * static_cast<float>(i), 250.0f});
        }
        auto bounds = Piece<CWidget>("Bounds", 100, 100, 800, 500, nullptr, "CWidget");
        bounds->SetNoInput(true);
        auto effects = Make<CHierarchyObject2D>("CHierarchyObject2D", "Effects");
        m_bad = Make<CParticleEffect2D>("CParticleEffect2D", "Bad", effects);
        m_game->m_objectsRoot = root;
        m_game->m_boundary = bounds;
        m_game->m_badEffect = m_bad;
        m_game->m_gemRadius = kGemRadius;
        m_game->m_numOfGems = gems;
        for (size_t t = 0; t < textures; ++t)
            m_game->m_textures.push_back("gem" + std::to_string(t) + ".png");
        Record();
    }
    void Record() {
        for (const char* event : {"OnFinished", "GemsReady", "InCodeReset"})
            RecordList(m_game, event);
    }
    // Started, the intro run and the fade-in over.
    void StartAndShow() {
        m_game->Start();
        Step(2.2f);
    }
    std::shared_ptr<CHierarchyObject> Slots() const { return m_game->m_objectsRoot.lock(); }
    std::shared_ptr<CWidget> Slot(int i) const {
        return SceneCast<CWidget>(Slots()->FindChild("Slot" + std::to_string(i)));
    }
    size_t Effects() const { return static_cast<size_t>(m_bad->GetParent()->GetChildCount()); }
    vec2 DragOffset() {
        std::shared_ptr<IPortingManager> porting = m_root.GetPortingManager();
        return porting ? porting->GetDragOffset() : vec2{};
    }
    // Takes the gem at its centre and lets go with its centre over the
    // target point, through the input service's drag.
    void DragGem(const std::shared_ptr<CMemoGem>& gem, const vec2& to) {
        const vec2 from = gem->GetWorldPosition();
        const vec2 offset = DragOffset();
        const vec2 end{to.x - offset.x, to.y - offset.y};
        DragAlong({from, vec2{from.x + 6, from.y - 6}, vec2{(from.x + end.x) / 2, (from.y + end.y) / 2}, end});
    }
    // A mouse grab: taken at its centre, carried, put down over the point.
    void GrabGem(const std::shared_ptr<CMemoGem>& gem, const vec2& to) {
        MoveTo(gem->GetWorldPosition());
        ASSERT_TRUE(m_input->GetWidgetsInputManager()->GrabWithMouse(gem));
        Frame();
        MoveTo(to);
        DragAlong({vec2{to.x, to.y - 30}, vec2{to.x, to.y - 15}, to});
    }
    // "<gem>@<slot it sits on or '?'><'*' when home>" for every gem.
    std::string Seats() const {
        std::string text;
        for (const auto& gem : m_game->GetGems()) {
            std::string seat = "?";
            for (const auto& slot : m_game->GetSlots())
                if (slot->GetWorldPosition() == gem->GetWorldPosition())
                    seat = slot->GetName();
            text += (text.empty() ? "" : " ") + gem->GetName() + "@" + seat + (gem->IsOnHome() ? "*" : "");
        }
        return text;
    }
    // The gate's own notes since the last call.
    static Strings GateNotes() {
        Strings notes;
        for (const std::string& line : TakeJournal())
            if (line.rfind("Gate ", 0) == 0)
                notes.push_back(line);
        return notes;
    }
    // Frames of 0.02 s (at most ten seconds) until every gem rests.
    void SettleGems() {
        for (int frame = 0; frame < 500; ++frame) {
            bool resting = true;
            for (const auto& gem : m_game->GetGems())
                resting = resting && gem->GetVelocity() == vec2{};
            if (resting && frame > 0)
                return;
            Step(0.02f, 0.02f);
        }
    }
    // Every gem not home dragged home; the gate finishes once.
    void CarryTheRestHome() {
        for (const auto& gem : m_game->GetGems())
            if (!gem->IsOnHome())
                DragGem(gem, gem->GetHomeSlot()->GetWorldPosition());
        Step(2.5f);
        EXPECT_TRUE(m_game->IsFinished());
        EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    }
    void Send(const std::string& text) { ASSERT_TRUE(CallWithText(m_game, "ReceiveCustomValue", text)); }

    std::shared_ptr<CMemoGateMinigame> m_game;
    std::shared_ptr<CParticleEffect2D> m_bad;
};

TEST_F(MemoGateMinigameTest, ReleasedGemsAreCarriedHomeByDragsAndGrabsAndTheGateFinishes) {
    Board();
    StartAndShow();
    const auto& gems = m_game->GetGems();
    ASSERT_EQ(gems.size(), 4u);
    EXPECT_EQ(GateNotes(), (Strings{"Gate GemsReady"}));
    std::set<std::string> homes;
    for (const auto& gem : gems) {
        ASSERT_TRUE(gem->GetHomeSlot());
        homes.insert(gem->GetHomeSlot()->GetName());
        EXPECT_EQ(gem->GetWorldPosition(), gem->GetHomeSlot()->GetWorldPosition()) << gem->GetName();
        EXPECT_TRUE(gem->IsNoInput());
        EXPECT_FLOAT_EQ(gem->GetColor().a, 1.0f) << "faded in";
        EXPECT_TRUE(gem->IsMarked()) << "a made gem is written as hidden";
    }
    EXPECT_EQ(homes.size(), 4u) << "one gem per slot";

    Send("release");
    for (const auto& gem : gems) {
        const vec2 kick = gem->GetVelocity();
        EXPECT_FALSE(gem->IsNoInput());
        EXPECT_TRUE(gem->UsesSimplePhysics());
        for (float v : {kick.x, kick.y}) {
            EXPECT_EQ(v, std::floor(v));
            EXPECT_TRUE(v >= -100.0f && v <= 99.0f) << v;
        }
    }
    SettleGems();
    for (const auto& gem : gems) {
        EXPECT_EQ(gem->GetVelocity(), vec2{}) << gem->GetName() << " rests";
        EXPECT_NEAR(gem->GetWorldPosition().y, 600.0f, 5.0f) << "on the boundary's bottom edge";
    }

    // The first gem onto another's slot: seated, but wrong.
    const auto first = gems[0];
    const auto other = gems[1]->GetHomeSlot();
    DragGem(first, other->GetWorldPosition());
    EXPECT_EQ(first->GetWorldPosition(), other->GetWorldPosition());
    EXPECT_FALSE(first->IsOnHome());
    EXPECT_FALSE(first->IsFree());
    Send("check");
    Step(0.2f);
    EXPECT_FALSE(m_game->IsFinished()) << "a check with wrong gems finishes nothing";
    // Home by drags, the last by a grab.
    for (size_t i = 0; i < gems.size(); ++i) {
        SCOPED_TRACE(i);
        if (i + 1 < gems.size())
            DragGem(gems[i], gems[i]->GetHomeSlot()->GetWorldPosition());
        else
            GrabGem(gems[i], gems[i]->GetHomeSlot()->GetWorldPosition());
        EXPECT_TRUE(gems[i]->IsOnHome());
        Step(0.1f);
    }
    EXPECT_FALSE(m_game->IsFinished()) << "the hide waits for the fade";
    Step(2.5f);
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    for (const auto& gem : gems)
        EXPECT_FALSE(gem->IsVisibleFlagSet()) << "hidden";
}

TEST_F(MemoGateMinigameTest, ASkipSeatsEveryGemAndAResetDealsAnew) {
    Board();
    StartAndShow();
    TakeJournal();
    Send("release");
    Step(1.0f);
    // Reset: the bad effect on every gem, the hide, a new deal, the intro.
    Send("reset");
    EXPECT_EQ(m_game->GetCommands().size(), 8u);
    Send("reset");
    EXPECT_EQ(m_game->GetCommands().size(), 8u) << "dropped while the queue waits";
    Step(0.1f);
    EXPECT_EQ(Effects(), 1u + 4u) << "the bad effect's copies";
    Step(2.5f);
    EXPECT_EQ(GateNotes(), (Strings{"Gate GemsReady"}));
    EXPECT_EQ(Seats().find('?'), std::string::npos) << Seats();
    for (const auto& gem : m_game->GetGems()) {
        EXPECT_TRUE(gem->IsNoInput());
        EXPECT_EQ(gem->GetWorldPosition(), gem->GetHomeSlot()->GetWorldPosition());
    }
    // The skip: every gem home, the completion queued, then finished.
    Send("release");
    Step(1.0f);
    m_game->Skip();
    for (const auto& gem : m_game->GetGems())
        EXPECT_EQ(gem->GetWorldPosition(), gem->GetHomeSlot()->GetWorldPosition());
    Step(2.5f);
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

TEST_F(MemoGateMinigameTest, ASavedGateWithGemsOutKeepsTheirHomesAndIsSolvedAfterTheLoad) {
    Board();
    StartAndShow();
    Send("release");
    SettleGems();
    DragGem(m_game->GetGems()[2], m_game->GetGems()[2]->GetHomeSlot()->GetWorldPosition());
    std::map<std::string, std::string> homes;
    for (const auto& gem : m_game->GetGems())
        homes[gem->GetName()] = gem->GetHomeSlot()->GetName();
    const std::string seats = Seats();

    Play(SaveLeaveAndLoad(m_hierarchy));
    m_game = SceneCast<CMemoGateMinigame>(m_hierarchy->GetRoot()->FindChild("Gate"));
    ASSERT_TRUE(m_game);
    Record();
    m_game->OnEnter();
    ASSERT_EQ(m_game->GetGems().size(), 4u) << "the saved gems, none made again";
    EXPECT_EQ(m_game->GetSlots().size(), 4u) << "gems are no slots";
    EXPECT_EQ(Slots()->GetChildCount(), 8);
    for (const auto& gem : m_game->GetGems())
        EXPECT_EQ(gem->GetHomeSlot()->GetName(), homes[gem->GetName()]);
    EXPECT_EQ(Seats(), seats);
    EXPECT_TRUE(m_game->GetCommands().empty()) << "no new deal";
    CarryTheRestHome();
}

// The gate left mid-play (its hierarchy finishing every motion, as a leave
// and a save do) keeps its gems where they lay; a saved game of it plays on
// from there, in both saved forms.
TEST_F(MemoGateMinigameTest, AGateLeftMidPlayKeepsItsGemsForTheSaveInBothSavedForms) {
    for (SavedForms::EForm form : {SavedForms::EForm::Document, SavedForms::EForm::Binary}) {
        SCOPED_TRACE(SavedForms::NameOf(form));
        Board();
        m_game->Start();
        ASSERT_FALSE(m_game->GetCommands().empty());
        float remaining = 0.0f;
        EXPECT_TRUE(m_game->IsAnimating(remaining)) << "busy while the intro waits";
        TakeJournal();
        m_hierarchy->FinishAllMotions(3);
        EXPECT_TRUE(m_game->GetCommands().empty()) << "the intro ran";
        EXPECT_EQ(m_game->GetGems().size(), 4u);
        EXPECT_EQ(GateNotes(), (Strings{"Gate GemsReady"})) << "no InCodeReset";
        Step(2.2f);
        Send("release");
        SettleGems();
        DragGem(m_game->GetGems()[1], m_game->GetGems()[1]->GetHomeSlot()->GetWorldPosition());
        const std::string seats = Seats();
        EXPECT_FALSE(m_game->IsAnimating(remaining)) << "gems at rest, nothing queued";
        m_hierarchy->FinishAllMotions(3);
        ASSERT_EQ(m_game->GetGems().size(), 4u);
        EXPECT_EQ(Seats(), seats);

        // Written, left and read back, as a saved game comes back.
        Play(LeaveAndLoadAs(m_hierarchy, form));
        m_game = SceneCast<CMemoGateMinigame>(m_hierarchy->GetRoot()->FindChild("Gate"));
        ASSERT_TRUE(m_game);
        Record();
        m_game->OnEnter();
        ASSERT_EQ(m_game->GetGems().size(), 4u);
        EXPECT_EQ(Seats(), seats);
        CarryTheRestHome();
    }
}

TEST_F(MemoGateMinigameTest, TheSameSeedAndInputGiveTheSameEnd) {
    auto play = [&] {
        OrvexSrand(kSeed);
        Board();
        StartAndShow();
        Send("release");
        Step(0.7f);
        DragGem(m_game->GetGems()[1], m_game->GetGems()[3]->GetHomeSlot()->GetWorldPosition());
        Step(0.5f);
        std::string state = Seats();
        for (const auto& gem : m_game->GetGems())
            state += " " + std::to_string(gem->GetWorldPosition().x) + ":" + std::to_string(gem->GetWorldPosition().y) +
                     ":" + gem->GetTextureName();
        return state;
    };
    const std::string first = play();
    EXPECT_EQ(play(), first);
}

// --- the gem's physics ------------------------------------------------------------------------------------

class MemoGemPhysicsTest : public MinigamePlay {
public:
    std::shared_ptr<CMemoGem> Gem(const vec2& at) {
        auto gem = Make<CMemoGem>("CMemoGem", "Gem");
        gem->SetWidth(20);
        gem->SetHeight(20);
        gem->SetPivotInCenter(true);
        gem->SetPosition(at);
        gem->SetUseSimplePhysics(true);
        return gem;
    }
    static constexpr float kDt = 0.01f;
};

TEST_F(MemoGemPhysicsTest, AGemFallsBouncesWithItsShareOfSpeedAndRests) {
    auto gem = Gem(vec2{500, 300});
    float t = 0.0f;
    float before = 0.0f;
    while (gem->GetVelocity().y >= 0.0f && t < 2.0f) {
        before = gem->GetVelocity().y;
        gem->Update(kDt);
        t += kDt;
    }
    EXPECT_NEAR(t, std::sqrt(2.0f * 340.0f / 2000.0f), 0.02f) << "the bottom edge reached";
    EXPECT_NEAR(-gem->GetVelocity().y, 0.75f * (before + 2000.0f * kDt), 1.0f) << "0.75 of the speed kept";
    for (int i = 0; i < 2000; ++i)
        gem->Update(kDt);
    EXPECT_EQ(gem->GetVelocity(), vec2{});
    EXPECT_NEAR(gem->GetPosition().y, 640.0f, 0.5f);
    EXPECT_NEAR(gem->GetPosition().x, 500.0f, 0.01f);
}

// At the game's frame rate a gem let go just above the bottom edge comes to
// rest, from every small height: the step gives back what a low bounce
// loses, which would keep it hopping a pixel or two for ever.
TEST_F(MemoGemPhysicsTest, AGemLetGoJustAboveTheEdgeRestsFromEveryHeight) {
    for (int tenths = 1; tenths <= 400; ++tenths) {
        const float height = 0.1f * static_cast<float>(tenths);
        auto gem = Gem(vec2{500, 640.0f - height});
        // Ten seconds, and two frames more at rest (a hop's top can have no
        // speed either).
        for (int frame = 0; frame < 600; ++frame)
            gem->Update(1.0f / 60.0f);
        const vec2 rest = gem->GetPosition();
        gem->Update(1.0f / 60.0f);
        gem->Update(1.0f / 60.0f);
        EXPECT_EQ(gem->GetPosition(), rest) << "let go " << height << " px above the edge";
        EXPECT_EQ(gem->GetVelocity(), vec2{}) << "let go " << height << " px above the edge";
        EXPECT_NEAR(gem->GetPosition().y, 640.0f, 2.5f) << "let go " << height << " px above the edge";
        m_hierarchy->DeleteObject(gem);
    }
}

TEST_F(MemoGemPhysicsTest, TheShareOfSpeedIsClampedAndACarriedGemStaysInside) {
    struct Row {
        float multiplier;
        float kept; // the share of the speed after the first bounce
    } rows[] = {{1.5f, 1.0f}, {-1.0f, 0.0f}, {0.5f, 0.5f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.multiplier);
        auto gem = Gem(vec2{500, 630});
        gem->m_speedHitMultiplier = row.multiplier;
        gem->m_gravity = vec2{};
        gem->AddSpeed(0, 500);
        gem->Update(0.05f);
        EXPECT_NEAR(gem->GetVelocity().y, -500.0f * row.kept, 0.01f);
        m_hierarchy->DeleteObject(gem);
    }
    auto gem = Gem(vec2{500, 300});
    EXPECT_EQ(gem->ClampToBoundary(vec2{1000, 300}), (vec2{896, 300}));
    EXPECT_EQ(gem->ClampToBoundary(vec2{50, 700}), (vec2{128, 640}));
    EXPECT_EQ(gem->ClampToBoundary(vec2{400, 300}), (vec2{400, 300}));
    // Carried through the input: the pointer leaves, the gem does not.
    gem->SetNoInput(false);
    DragAlong({vec2{500, 300}, vec2{520, 300}, vec2{990, 300}});
    EXPECT_LE(gem->GetPosition().x, 896.0f);
    EXPECT_TRUE(gem->IsFree()) << "a drop on no slot leaves it flying";
}

// --- the command queue and the deal --------------------------------------------------------------------------

TEST_F(MemoGateMinigameTest, TheQueueRunsWhatFitsCarriesOvershootAndDropsValuesWhileWaiting) {
    Board();
    StartAndShow();
    TakeJournal();
    // Zero-delay entries behind a delayed entry run in its frame; the
    // overshoot of 0.3 counts against the next delayed entry.
    m_game->AddCommand(1.0f, "show");
    m_game->AddCommand(0.0f, "OnGemsReady");
    m_game->AddCommand(0.5f, "OnGemsReady");
    m_game->AddCommand(0.0f, "no such command");
    m_game->AdvanceCommands(0.9f);
    EXPECT_EQ(m_game->GetCommands().size(), 4u);
    Send("reset");
    EXPECT_EQ(m_game->GetCommands().size(), 4u) << "dropped";
    m_game->AdvanceCommands(0.4f);
    EXPECT_EQ(GateNotes(), (Strings{"Gate GemsReady"}));
    ASSERT_EQ(m_game->GetCommands().size(), 2u);
    EXPECT_NEAR(m_game->GetCommands().front().delay, 0.2f, 1e-5f);
    m_game->AdvanceCommands(0.25f);
    EXPECT_EQ(GateNotes(), (Strings{"Gate GemsReady"}));
    EXPECT_TRUE(m_game->GetCommands().empty());
    // A check with one wrong gem: the bad effect on it and nothing more.
    Send("release");
    SettleGems();
    for (size_t i = 1; i < 4; ++i)
        DragGem(m_game->GetGems()[i], m_game->GetGems()[i]->GetHomeSlot()->GetWorldPosition());
    const size_t effects = Effects();
    Send("check");
    EXPECT_EQ(Effects(), effects + 1);
    EXPECT_TRUE(m_game->GetCommands().empty());
    EXPECT_TRUE(m_game->IsActive());
}

TEST_F(MemoGateMinigameTest, DealsFollowTheCountsAndARestartListsEachSlotOnce) {
    {
        SCOPED_TRACE("no gems: a check finishes");
        Board(0);
        StartAndShow();
        EXPECT_TRUE(m_game->GetGems().empty());
        Send("check");
        Step(2.1f);
        EXPECT_TRUE(m_game->IsFinished());
    }
    {
        SCOPED_TRACE("8 gems over 5 slots, 3 textures");
        OrvexSrand(kSeed);
        Board(8, 5, 3);
        m_game->Start();
        ASSERT_EQ(m_game->GetGems().size(), 5u);
        // The deal's textures: a pick-and-move shuffle of the three, then
        // gem i takes entry i mod 3.
        OrvexSrand(kSeed);
        std::vector<int> slots{0, 1, 2, 3, 4};
        PickAndMoveShuffle(slots);
        std::vector<std::string> textures = m_game->m_textures;
        PickAndMoveShuffle(textures);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(m_game->GetGems()[i]->GetTextureName(), textures[i % 3]) << i;
        EXPECT_EQ(m_game->GetGems()[3]->GetTextureName(), m_game->GetGems()[0]->GetTextureName());
        EXPECT_EQ(m_game->GetGems()[4]->GetTextureName(), m_game->GetGems()[1]->GetTextureName());
    }
    {
        SCOPED_TRACE("a start after InCodeReset");
        Step(2.2f);
        TakeJournal();
        m_game->FinishAnimations();
        EXPECT_EQ(GateNotes(), (Strings{"Gate InCodeReset"}));
        EXPECT_TRUE(m_game->GetGems().empty());
        EXPECT_EQ(Slots()->GetChildCount(), 5);
        m_game->StartGame();
        EXPECT_EQ(m_game->GetSlots().size(), 5u);
        EXPECT_EQ(m_game->GetGems().size(), 5u);
    }
}

TEST_F(MemoGateMinigameTest, AFreshGateAndGemHaveTheirDefaults) {
    auto game = Make<CMemoGateMinigame>("CMemoGateMinigame", "Fresh");
    EXPECT_EQ(game->m_numOfGems, 1);
    EXPECT_FLOAT_EQ(game->m_gemRadius, 0.0f);
    EXPECT_FLOAT_EQ(game->m_appearEffectTime, 2.0f);
    EXPECT_TRUE(game->m_useSimplePhysics);
    EXPECT_FALSE(game->m_clearGemsOnEnd);
    float remaining = 0.0f;
    EXPECT_FALSE(game->IsAnimating(remaining)) << "no gems, never busy";
    auto gem = Make<CMemoGem>("CMemoGem", "FreshGem");
    EXPECT_FALSE(gem->m_useSimplePhysics);
    EXPECT_TRUE(gem->m_addMouseSpeed);
    EXPECT_EQ(gem->m_gravity, (vec2{0, 2000}));
    EXPECT_FLOAT_EQ(gem->m_speedHitMultiplier, 0.75f);
    std::set<int32_t> kinds;
    gem->RegisterGestureKinds(kinds);
    EXPECT_EQ(kinds, (std::set<int32_t>{GESTURE_DRAG, GESTURE_GRAB}));
}

} // namespace
} // namespace MinigameTest
