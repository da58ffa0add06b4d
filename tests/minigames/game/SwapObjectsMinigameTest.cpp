// The swap-objects mini-game on the play fixture: four slots and three
// symbols built, saved and loaded back (so the objects enter their "Start
// slot" as a loaded game does), then moved by drags and grabs through the
// real input: drops on slots, objects and empty space, refusals, easy mode,
// mouse and touch grabs with the hand-over of the grab, skips, completion and
// a reloaded arrangement.
#include "../MinigamePlay.h"

#include "effects/ParticleEffect2D.h"
#include "minigames/framework/MinigameEffects.h"
#include "minigames/game/SwapObjectsMinigame.h"

#include <algorithm>
#include <functional>

namespace MinigameTest {
namespace {

// Slot i covers (100 + 150 i, 100) to (+80, +80); objects have its size.
constexpr float kSize = 80.0f;

class SwapObjectsMinigameTest : public MinigamePlay {
public:
    void SetUp() override {
        MinigamePlay::SetUp();
        Board();
    }
    // Slots S1..S4; A sits in S2 (proper S1), B in S1 (proper S2), C in S4
    // (proper S3); S3 is empty. edit may change the board before it is
    // saved and loaded back.
    void Board(const std::function<void()>& edit = nullptr) {
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Make<CZP3SwapObjectsMinigame>("CZP3SwapObjectsMinigame", "Swap");
        game->SetNoInput(true);
        m_game = game;
        for (int i = 0; i < 4; ++i)
            Piece<CZP3SwapObjectSlot>("S" + std::to_string(i + 1), 100.0f + 150.0f * static_cast<float>(i), 100, kSize,
                                      kSize, game, "CZP3SwapObjectSlot");
        const struct {
            const char* name;
            int start;
            int proper;
        } layout[] = {{"A", 2, 1}, {"B", 1, 2}, {"C", 4, 3}};
        for (const auto& entry : layout) {
            auto object = Piece<CZP3SwapObject>(entry.name, 0, 400, kSize, kSize, game, "CZP3SwapObject");
            object->m_startSlot = Slot(entry.start);
            object->m_properSlot = Slot(entry.proper);
        }
        if (edit)
            edit();
        Play(SaveAndLoad(m_hierarchy));
        m_game = SceneCast<CZP3SwapObjectsMinigame>(m_hierarchy->GetRoot()->FindChild("Swap"));
        ASSERT_TRUE(m_game);
        for (const char* name : {"A", "B", "C"})
            RecordList(Object(name), "OnObjectDroped");
        RecordTrigger(m_game, "Minigame finished");
    }
    std::shared_ptr<CZP3SwapObjectSlot> Slot(int n) const {
        return SceneCast<CZP3SwapObjectSlot>(m_game->FindChild("S" + std::to_string(n)));
    }
    std::shared_ptr<CZP3SwapObject> Object(const std::string& name) const {
        return SceneCast<CZP3SwapObject>(m_game->FindChild(name));
    }
    // A point inside the slot or object, 10 (or 20) units in from its corner.
    static vec2 In(const std::shared_ptr<CHierarchyObject2D>& object, float by = 10.0f) {
        const vec2 p = object->GetPosition();
        return vec2{p.x + by, p.y + by};
    }
    // Takes the object near its corner and lets go over the slot or object
    // (the drop point is the object's new corner, 10 units inside).
    void Drag(const std::string& name, const std::shared_ptr<CHierarchyObject2D>& onto) {
        DragAlong({In(Object(name)), vec2{In(Object(name)).x + 5, In(Object(name)).y + 5}, In(onto, 20.0f)});
    }
    // Which slot each object names and sits on ("A:S2 B:S1 C:S4"); a
    // position off its slot shows as "?".
    std::string Arrangement() const {
        std::string text;
        for (const char* name : {"A", "B", "C"}) {
            auto object = Object(name);
            auto slot = object->m_startSlot.lock();
            text += std::string(text.empty() ? "" : " ") + name + ":" + (slot ? slot->GetName() : "-");
            if (slot && object->GetPosition() != slot->GetPosition())
                text += "?";
        }
        return text;
    }
    // The occupants of S1..S4 ("B A - C").
    std::string Occupants() const {
        std::string text;
        for (int i = 1; i <= 4; ++i) {
            auto occupant = Slot(i)->GetInsertedObject();
            text += std::string(text.empty() ? "" : " ") + (occupant ? occupant->GetName() : "-");
        }
        return text;
    }
    // The landings and the finish noted since the last call.
    static Strings Events() {
        Strings events;
        for (const std::string& line : TakeJournal())
            if (line.find("OnObjectDroped") != std::string::npos || line.find("finished") != std::string::npos)
                events.push_back(line);
        return events;
    }
    // Ends a running mouse grab at the point: a piece that takes drags ends
    // its grab with the end of a drag.
    void PutDown(const vec2& at) { DragAlong({vec2{at.x, at.y - 30}, vec2{at.x, at.y - 15}, at}); }
    void SetTouch(bool on) {
        m_input->SetTouchEmulationMode(on ? 0x22u : 0u);
        ASSERT_EQ(m_input->IsTouchAvailable(), on);
    }

    std::shared_ptr<CZP3SwapObjectsMinigame> m_game;
};

TEST_F(SwapObjectsMinigameTest, ALoadedBoardSeatsEveryObjectInItsStartSlot) {
    EXPECT_EQ(Arrangement(), "A:S2 B:S1 C:S4");
    EXPECT_EQ(Occupants(), "B A - C");
}

TEST_F(SwapObjectsMinigameTest, DropsMoveSwapOrFlyBack) {
    struct Case {
        const char* what;
        std::function<void(SwapObjectsMinigameTest&)> edit; // before the load
        std::function<void(SwapObjectsMinigameTest&)> act;
        Strings atDrop;        // journal right after the drop
        std::string arranged;  // right after the drop
        bool flying;           // an object still flies after the drop
        std::string occupants; // once everything landed
        Strings landed;        // journal of the landings
    };
    using T = SwapObjectsMinigameTest;
    // clang-format off
    const Case cases[] = {
        {"on its own slot", nullptr, [](T& t) { t.Drag("A", t.Slot(2)); }, {}, "A:S2? B:S1 C:S4", true, "B A - C", {"A OnObjectDroped"}},
        {"on empty space", nullptr,
         [](T& t) { t.DragAlong({t.In(t.Object("A")), vec2{700, 400}, vec2{800, 500}}); }, {}, "A:S2? B:S1 C:S4", true,
         "B A - C", {"A OnObjectDroped"}},
        {"on an empty slot", nullptr, [](T& t) { t.Drag("C", t.Slot(3)); }, {"C OnObjectDroped"}, "A:S2 B:S1 C:S3",
         false, "B A C -", {}},
        {"on an occupied slot", nullptr, [](T& t) { t.Drag("A", t.Slot(1)); }, {"A OnObjectDroped"},
         "A:S1 B:S2? C:S4", true, "A B - C", {"B OnObjectDroped"}},
        {"on another object", nullptr, [](T& t) { t.Drag("A", t.Object("B")); }, {"A OnObjectDroped"},
         "A:S1 B:S2? C:S4", true, "A B - C", {"B OnObjectDroped"}},
        {"on a flying object", nullptr,
         [](T& t) {
             auto b = t.Object("B");
             b->StartFlight(b->GetPosition(), b->GetPosition(), 5.0f, false, 0);
             t.Drag("A", b);
         },
         {}, "A:S2? B:S1 C:S4", true, "B A - C", {"A OnObjectDroped", "B OnObjectDroped"}},
        {"on a slot that refuses it", [](T& t) { t.Slot(3)->m_validObjects.push_back(t.Object("B")); },
         [](T& t) { t.Drag("C", t.Slot(3)); }, {}, "A:S2 B:S1 C:S4?", true, "B A - C", {"C OnObjectDroped"}},
        {"where the own slot refuses the occupant", [](T& t) { t.Slot(2)->m_validObjects.push_back(t.Object("A")); },
         [](T& t) { t.Drag("A", t.Slot(1)); }, {}, "A:S2? B:S1 C:S4", true, "B A - C", {"A OnObjectDroped"}},
        {"on an object whose slot refuses it", [](T& t) { t.Slot(1)->m_validObjects.push_back(t.Object("B")); },
         [](T& t) { t.Drag("A", t.Object("B")); }, {}, "A:S2? B:S1 C:S4", true, "B A - C", {"A OnObjectDroped"}},
        {"on an object its own slot refuses",
         [](T& t) { t.Slot(2)->m_validObjects.push_back(t.Object("A")); },
         [](T& t) { t.Drag("A", t.Object("B")); }, {}, "A:S2? B:S1 C:S4", true, "B A - C", {"A OnObjectDroped"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board([&] {
            if (c.edit)
                c.edit(*this);
        });
        m_game->Start();
        TakeJournal();
        c.act(*this);
        EXPECT_EQ(Events(), c.atDrop);
        EXPECT_EQ(Arrangement(), c.arranged);
        EXPECT_EQ(Object("A")->IsFlying() || Object("B")->IsFlying() || Object("C")->IsFlying(), c.flying);
        Step(6.0f);
        EXPECT_EQ(Events(), c.landed) << "every landing fires";
        std::string settled = c.arranged;
        settled.erase(std::remove(settled.begin(), settled.end(), '?'), settled.end());
        EXPECT_EQ(Arrangement(), settled);
        EXPECT_EQ(Occupants(), c.occupants);
        EXPECT_FALSE(m_game->IsFinished());
    }
}


TEST_F(SwapObjectsMinigameTest, EasyModeLocksAPlacedObjectAgainstPicksAndSwaps) {
    Board([&] { m_game->m_easyMode = true; });
    m_game->Start();
    Drag("C", Slot(3));
    ASSERT_EQ(Arrangement(), "A:S2 B:S1 C:S3");
    EXPECT_TRUE(Object("C")->IsNoInput()) << "locked in its proper slot";
    TakeJournal();
    const vec2 before = Object("C")->GetPosition();
    DragAlong({In(Object("C")), vec2{700, 400}, vec2{800, 500}});
    EXPECT_EQ(Object("C")->GetPosition(), before) << "a locked object cannot be picked";
    EXPECT_FALSE(Object("C")->IsFlying());
    Drag("A", Slot(3));
    Step(1.0f);
    EXPECT_EQ(Arrangement(), "A:S2 B:S1 C:S3") << "no drop displaces it";
    EXPECT_EQ(Events(), (Strings{"A OnObjectDroped"}));
    EXPECT_FALSE(Slot(3)->CanInsert(Object("A")));
}

TEST_F(SwapObjectsMinigameTest, ADragBegunOnAFlyingObjectIsIgnoredToItsEnd) {
    m_game->Start();
    auto a = Object("A");
    a->StartFlight(a->GetPosition(), a->GetPosition(), 5.0f, false, 0);
    TakeJournal();
    DragAlong({In(a), vec2{300, 300}, In(Slot(3), 20.0f)});
    EXPECT_FALSE(a->IsPickAccepted());
    EXPECT_EQ(Arrangement(), "A:S2 B:S1 C:S4");
    EXPECT_EQ(Occupants(), "B A - C");
    EXPECT_EQ(Events(), Strings{});
    // A cancelled grab of a flying object does not fly it back either.
    Click(In(a));
    CancelInput();
    EXPECT_EQ(a->GetPosition(), Slot(2)->GetPosition());
}

TEST_F(SwapObjectsMinigameTest, ObjectsTakeNoGestureBeforeTheStartOrAfterTheFinish) {
    auto a = Object("A");
    std::set<int32_t> kinds;
    a->RegisterGestureKinds(kinds);
    EXPECT_TRUE(kinds.empty());
    Drag("A", Slot(3));
    EXPECT_EQ(Arrangement(), "A:S2 B:S1 C:S4") << "before the start";
    m_game->Start();
    a->RegisterGestureKinds(kinds);
    EXPECT_EQ(kinds, (std::set<int32_t>{GESTURE_DRAG, GESTURE_GRAB}));
    m_game->Skip();
    ASSERT_TRUE(m_game->IsFinished());
    kinds.clear();
    a->RegisterGestureKinds(kinds);
    EXPECT_TRUE(kinds.empty());
    Drag("A", Slot(4));
    EXPECT_EQ(Arrangement(), "A:S1 B:S2 C:S3") << "after the finish";
}

TEST_F(SwapObjectsMinigameTest, ATouchGrabOntoAnOccupiedSlotSeatsBothAtOnce) {
    Board([&] {
        // C already home, so the swap of A and B solves it.
        Object("C")->m_startSlot = Slot(3);
        auto highlight = Make<CParticleEffect2D>("CParticleEffect2D", "Highlight", m_game);
        m_game->m_grabEffect = highlight;
    });
    SetTouch(true);
    m_game->Start();
    auto highlight = SceneCast<CParticleEffect2D>(m_game->FindChild("Highlight"));
    ASSERT_TRUE(highlight);
    TakeJournal();
    SGrabGestureEventInfo start;
    Object("A")->DoGrabStart(start);
    EXPECT_TRUE(highlight->IsPlaying()) << "the highlight marks the picked object";
    EXPECT_EQ(highlight->GetPosition(), Slot(2)->GetPosition());
    SGrabGestureEventInfo end;
    end.dropTarget = Slot(1);
    Object("A")->DoGrabEnd(end);
    EXPECT_EQ(Arrangement(), "A:S1 B:S2 C:S3");
    EXPECT_FALSE(Object("B")->IsFlying());
    EXPECT_EQ(Occupants(), "A B C -");
    EXPECT_FALSE(highlight->IsVisibleFlagSet());
    EXPECT_EQ(Events(), (Strings{"A OnObjectDroped", "B OnObjectDroped", "Swap Minigame finished"}));
}

TEST_F(SwapObjectsMinigameTest, AMouseGrabHandsTheDisplacedObjectToThePointer) {
    m_game->Start();
    auto a = Object("A");
    auto b = Object("B");
    TakeJournal();
    // A piece that also takes drags is grabbed by the mouse only when the
    // manager is asked to; the pointer then carries it.
    MoveTo(In(a));
    ASSERT_TRUE(m_input->GetWidgetsInputManager()->GrabWithMouse(a));
    Frame();
    MoveTo(In(Slot(1), 20.0f));
    PutDown(In(Slot(1), 20.0f));
    EXPECT_EQ(a->GetPosition(), Slot(1)->GetPosition()) << "the dropped object snaps in";
    EXPECT_EQ(Events(), (Strings{"A OnObjectDroped"})) << "no landing of B yet";
    EXPECT_TRUE(b->IsPickAccepted()) << "B, never picked, takes the grab";
    EXPECT_EQ(Occupants(), "A B - C") << "the former slot keeps the object it hands over";
    MoveTo(vec2{600, 500});
    EXPECT_NE(b->GetPosition(), Slot(1)->GetPosition()) << "B follows the pointer";
    EXPECT_NE(b->GetPosition(), Slot(2)->GetPosition());
    EXPECT_FALSE(m_game->IsFinished());
    // Dropped back on its slot, B flies home; C dropped there later swaps.
    MoveTo(In(Slot(2), 20.0f));
    PutDown(In(Slot(2), 20.0f));
    Step(1.0f);
    EXPECT_EQ(Events(), (Strings{"B OnObjectDroped"}));
    EXPECT_EQ(Arrangement(), "A:S1 B:S2 C:S4");
    Drag("C", b);
    Step(1.0f);
    EXPECT_EQ(Arrangement(), "A:S1 B:S4 C:S2");
    EXPECT_EQ(Occupants(), "A C - B") << "one object per slot, so a reload seats them all";
    Play(SaveAndLoad(m_hierarchy));
    m_game = SceneCast<CZP3SwapObjectsMinigame>(m_hierarchy->GetRoot()->FindChild("Swap"));
    EXPECT_EQ(Arrangement(), "A:S1 B:S4 C:S2");
    EXPECT_EQ(Occupants(), "A C - B");
}

TEST_F(SwapObjectsMinigameTest, CompletionWaitsForFlightsAndASkipPlacesEveryObject) {
    Board([&] { Object("C")->m_startSlot = Slot(3); });
    m_game->Start();
    TakeJournal();
    Drag("A", Object("B"));
    EXPECT_FALSE(m_game->IsFinished()) << "B still flies";
    Step(1.0f);
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(Events(), (Strings{"A OnObjectDroped", "B OnObjectDroped", "Swap Minigame finished"}));

    Board();
    m_game->Start();
    const vec2 c = Object("C")->GetPosition();
    Drag("C", Slot(3));
    TakeJournal();
    m_game->Skip();
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(Arrangement(), "A:S1 B:S2 C:S3") << "placed at once";
    EXPECT_FALSE(Object("A")->IsFlying() || Object("B")->IsFlying());
    EXPECT_NE(Object("C")->GetPosition(), c);
    EXPECT_EQ(Events(), (Strings{"Swap Minigame finished"})) << "no landing while solving";
}

TEST_F(SwapObjectsMinigameTest, WithoutObjectsOnlyASkipEndsIt) {
    Board([&] {
        for (const char* name : {"A", "B", "C"})
            m_hierarchy->DeleteObject(Object(name));
    });
    m_game->Start();
    Step(1.0f);
    EXPECT_FALSE(m_game->IsFinished());
    m_game->Skip();
    EXPECT_TRUE(m_game->IsFinished());
}

TEST_F(SwapObjectsMinigameTest, ValidObjectsChooseWhatASlotTakes) {
    auto a = Object("A");
    auto b = Object("B");
    EXPECT_TRUE(Slot(3)->CanInsert(a) && Slot(3)->CanInsert(b)) << "empty: any object";
    Slot(3)->m_validObjects.push_back(b);
    EXPECT_FALSE(Slot(3)->CanInsert(a));
    EXPECT_TRUE(Slot(3)->CanInsert(b));
    EXPECT_FALSE(Slot(3)->CanInsert(nullptr));
    Slot(3)->InsertObject(b, true);
    EXPECT_EQ(Occupants(), "B A B C") << "B's old slot keeps its record until it is emptied";
    Slot(3)->InsertObject(a, true);
    EXPECT_EQ(Slot(3)->GetInsertedObject(), b) << "an occupied slot takes nothing";
    EXPECT_TRUE(Slot(4)->CanInsert(a));
    a->SetNoInput(true);
    EXPECT_FALSE(Slot(4)->CanInsert(a)) << "a locked object goes nowhere";
}

TEST_F(SwapObjectsMinigameTest, DetachingEmptiesTheListAndTheEffectsCopyAtTheObject) {
    Board([&] {
        auto picked = Make<CParticleEffect2D>("CParticleEffect2D", "Picked", m_game);
        m_game->m_objectPickedEffect = picked;
        m_game->m_objectInsertedEffect = picked;
    });
    m_game->Start();
    EXPECT_EQ(m_game->GetObjects().size(), 3u);
    Drag("C", Slot(3));
    std::vector<std::shared_ptr<CParticleEffect2D>> effects;
    CollectParticleEffects(m_game, effects);
    ASSERT_EQ(effects.size(), 3u) << "the template, the picked copy and the inserted copy";
    EXPECT_TRUE(effects[1]->IsAutoDelete() && effects[1]->IsPlaying());
    EXPECT_EQ(effects[2]->GetWorldPosition(), Object("C")->GetWorldPosition());
    m_game->DetachFromHierarchy();
    EXPECT_TRUE(m_game->GetObjects().empty());
}

} // namespace
} // namespace MinigameTest
