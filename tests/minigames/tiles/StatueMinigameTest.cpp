// The statue on the play fixture: three home slots (H1..H3) holding the
// pieces A, B and C at the start and three plinth slots (P1..P3) that each
// require one of them, built, saved and loaded back, then played by drags
// and grabs through the real input: insertion and pull-out events, the
// masks, displacements, the finishing move, Reset, Solve and Skip, a
// reloaded board, the editor, and a game not yet started.
#include "../MinigamePlay.h"

#include "core/engine/PortingManager.h"
#include "effects/ParticleEffect2D.h"
#include "input/WidgetsInputManager.h"
#include "minigames/tiles/StatueMinigame.h"

#include <functional>

namespace MinigameTest {
namespace {

// Both sides of a slot. The pieces are made 40 by 50, so a piece measuring 80 has taken on its
// slot's size.
constexpr float kStatueSize = 80.0f;

// Tests act on a board that has been through a save and a load, then compare Layout() for the
// places and Events() for the order of notes. A load makes new objects, so m_game has to be found
// again and Record() called again after each one.
class StatueMinigameTest : public MinigamePlay {
public:
    // Each test begins with the default board loaded and its start pieces placed, but the game not
    // started. A test that needs another board calls Board() again, which replaces m_hierarchy and
    // m_game.
    void SetUp() override {
        MinigamePlay::SetUp();
        Board();
    }
    // Plinth slots P1..P3 at y 100 and home slots H1..H3 at y 400, then
    // the pieces A, B, C (drawn above the slots), each the start object of
    // its home slot and required by its plinth slot. edit may change the
    // board before it is saved and loaded; the first update places the
    // start pieces unless told not to.
    void Board(const std::function<void()>& edit = nullptr, bool editor = false, bool place = true) {
        m_hierarchy = NewHierarchy(editor);
        m_hierarchy->SetProject(m_project);
        auto game = Make<CStatueMinigame>("CStatueMinigame", "Statue");
        // Set before the save because Slot() and edit reach the board through m_game. It is
        // replaced once the loaded copy is in play.
        m_game = game;
        // x runs 140, 290, 440, and P1 shares its x with H1. Slots 80 wide and 150 apart leave a
        // gap of 70, so a drop on one cannot touch its neighbour.
        for (int i = 0; i < 3; ++i) {
            for (const char* row : {"P", "H"}) {
                auto slot = Piece<CStatueObjectSlot>(row + std::to_string(i + 1), 140.0f + 150.0f * i,
                                                     row[0] == 'P' ? 140.0f : 440.0f, kStatueSize, kStatueSize, game,
                                                     "CStatueObjectSlot");
                slot->SetNoInput(false);
            }
        }
        // A second loop, since the slots must already be children of the game when Slot() looks
        // them up.
        for (int i = 0; i < 3; ++i) {
            const std::string name(1, static_cast<char>('A' + i));
            // All three pieces are made at one spot away from the slots, so a piece found on its
            // home slot was put there by the first update.
            auto piece = Piece<CStatueObject>(name, 0, 700, 40, 50, game, "CStatueObject");
            piece->SetTexture(name + ".png");
            Slot("H" + std::to_string(i + 1))->m_startObject = piece;
            // Only plinth slots get a required piece. Home slots have none, which is why moves
            // into and out of them are noted as bad ones.
            Slot("P" + std::to_string(i + 1))->m_requiredObject = piece;
        }
        // Runs on the board before it is saved, so what it adds is loaded back too. Pointers kept
        // from inside edit belong to the old board; afterwards look the objects up by name.
        if (edit)
            edit();
        if (editor) {
            // Read back as the editor reads it.
            std::vector<uint8_t> bytes;
            m_hierarchy->SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
            auto loaded = NewHierarchy(true);
            loaded->LoadDocumentNode(ParseXML(std::string(bytes.begin(), bytes.end())), true);
            loaded->SetProject(m_project);
            Play(loaded);
        } else {
            Play(SaveAndLoad(m_hierarchy));
        }
        m_game = SceneCast<CStatueMinigame>(m_hierarchy->GetRoot()->FindChild("Statue"));
        ASSERT_TRUE(m_game);
        // Recording has to come before the first step, or the insertion events of the start pieces
        // would be missed.
        Record();
        if (place)
            Step(0.1f);
    }
    // Notes read as the object's name and the event, such as "H1 OnInserted". The recording is
    // made on the objects of the present board, so a board loaded later needs its own call.
    void Record() {
        for (const char* name : {"P1", "P2", "P3", "H1", "H2", "H3"})
            for (const char* event :
                 {"OnInserted", "OnGoodInserted", "OnBadInserted", "OnPulledOut", "OnGoodPulledOut", "OnBadPulledOut"})
                RecordList(Slot(name), event);
        RecordList(m_game, "OnFinished");
    }
    // Looked up by name on each call, so the result follows m_game to a newly loaded board.
    std::shared_ptr<CStatueObjectSlot> Slot(const std::string& name) const {
        return SceneCast<CStatueObjectSlot>(m_game->FindChild(name));
    }
    std::shared_ptr<CStatueObject> Object(const std::string& name) const {
        return SceneCast<CStatueObject>(m_game->FindChild(name));
    }
    vec2 At(const std::string& name) const {
        auto object = SceneCast<CHierarchyObject2D>(m_game->FindChild(name));
        return object->GetWorldPosition();
    }
    // Takes the piece and lets go over the named object (or a point).
    void Drag(const std::string& piece, const vec2& to) {
        const vec2 from = At(piece);
        // A short step of 6 each way comes first, then the halfway point, then the target. From
        // (100,100) to (300,200) the pointer passes (106,106) and (200,150).
        DragAlong({from, vec2{from.x + 6, from.y + 6}, vec2{(from.x + to.x) / 2, (from.y + to.y) / 2}, to});
    }
    void Drag(const std::string& piece, const std::string& onto) { Drag(piece, At(onto)); }
    // A mouse grab of the piece, carried and put down over the object.
    void Grab(const std::string& piece, const std::string& onto) {
        MoveTo(At(piece));
        // A failed ASSERT returns from this helper only; the calling test runs on, and its
        // Layout() check then fails as well.
        ASSERT_TRUE(m_input->GetWidgetsInputManager()->GrabWithMouse(Object(piece)));
        Frame();
        const vec2 to = At(onto);
        MoveTo(to);
        // The grab carries the piece without a held button, so the putting down is a gesture of
        // its own: a short stroke that starts 30 above the target and ends on it.
        DragAlong({vec2{to.x, to.y - 30}, vec2{to.x, to.y - 15}, to});
    }
    // Which piece each slot holds ("P1:- P2:- P3:- H1:A H2:B H3:C"), with
    // "?" where the piece's own link or place disagrees.
    std::string Layout() const {
        // Goes from slot to piece, then checks the way back. If P1 names A while A still names H1
        // as its slot, the entry reads "P1:A?". A piece lying in no slot does not appear at all.
        std::string text;
        for (const char* name : {"P1", "P2", "P3", "H1", "H2", "H3"}) {
            auto slot = Slot(name);
            auto piece = slot->GetCurObject();
            text += std::string(text.empty() ? "" : " ") + name + ":" + (piece ? piece->GetName() : "-");
            if (piece && (piece->GetCurrentSlot() != slot || piece->GetWorldPosition() != slot->GetWorldPosition()))
                text += "?";
        }
        return text;
    }
    // Taking the journal empties it, so each call gives the notes since the last one. Keep the
    // result in a variable if it is needed twice.
    static Strings Events() { return PlayNotes(TakeJournal()); }

    std::shared_ptr<CStatueMinigame> m_game;
};

// The layout after the first update, and also the one expected whenever a refused or cancelled
// move puts a piece back.
const char* const kStart = "P1:- P2:- P3:- H1:A H2:B H3:C";

TEST_F(StatueMinigameTest, TheFirstUpdatePlacesTheStartPiecesOnceAndCapturesTheirLook) {
    EXPECT_EQ(Layout(), kStart);
    EXPECT_EQ(Events(), (Strings{"H1 OnInserted", "H1 OnBadInserted", "H2 OnInserted", "H2 OnBadInserted",
                                 "H3 OnInserted", "H3 OnBadInserted"}));
    auto a = Object("A");
    EXPECT_EQ(a->GetStartSlot(), Slot("H1"));
    EXPECT_EQ(a->m_defaultTexture, "A.png");
    EXPECT_EQ(a->m_insertedTexture, "A.png") << "filled from the default";
    // The width is already 80 by now, so the default size must have been captured before the slot
    // resized the piece.
    EXPECT_EQ(a->m_defaultSize, (vec2{40, 50}));
    EXPECT_EQ(a->GetWidth(), kStatueSize) << "a piece in a slot takes the slot's size";
    EXPECT_TRUE(a->m_postLoadInit);
    EXPECT_FALSE(Slot("H1")->m_firstLoad);
    // Restored from a save, nothing is placed or captured again.
    a->m_defaultSize = vec2{1, 1};
    Play(SaveAndLoad(m_hierarchy));
    m_game = SceneCast<CStatueMinigame>(m_hierarchy->GetRoot()->FindChild("Statue"));
    Record();
    Step(0.2f);
    EXPECT_EQ(Events(), Strings{});
    EXPECT_EQ(Object("A")->m_defaultSize, (vec2{1, 1}));
    EXPECT_EQ(Layout(), kStart);
}

TEST_F(StatueMinigameTest, InTheEditorNothingIsPlacedOrCapturedAndANewGameTakesNoGesture) {
    // Board() steps this board too, so the empty slots show that an update in the editor places
    // nothing, not that no update came.
    Board(nullptr, true);
    EXPECT_EQ(Layout(), "P1:- P2:- P3:- H1:- H2:- H3:-");
    EXPECT_TRUE(Slot("H1")->m_firstLoad);
    EXPECT_FALSE(Object("A")->m_postLoadInit);
    EXPECT_TRUE(Object("A")->m_defaultTexture.empty());

    Board();
    std::set<int32_t> kinds;
    Object("A")->RegisterGestureKinds(kinds);
    EXPECT_TRUE(kinds.empty()) << "not started: no gesture at all";
    MoveTo(At("A"));
    EXPECT_EQ(m_playCursor->At(CBaseMinigame::kCursorKey), "") << "no hand before the start";
    m_game->Start();
    // The set is still empty from the call before the start, so the comparison below sees just the
    // kinds added now.
    Object("A")->RegisterGestureKinds(kinds);
    EXPECT_EQ(kinds, (std::set<int32_t>{GESTURE_DRAG, GESTURE_GRAB}));
    // The pointer already rests on A, so moving to B makes it enter a piece anew after the start.
    MoveTo(At("B"));
    EXPECT_EQ(m_playCursor->At(CBaseMinigame::kCursorKey), "type 2") << "the hand over a piece";
    MoveTo(vec2{900, 700});
    EXPECT_EQ(m_playCursor->At(CBaseMinigame::kCursorKey), "");
}

TEST_F(StatueMinigameTest, MasksDecideWhichSlotTakesWhichPiece) {
    const struct {
        int32_t objectMask;
        int32_t allowedMask;
        bool fits;
    } cases[] = {{1, 1, true}, {1, 2, false}, {3, 2, true}, {4, 6, true}, {8, 7, false}, {0, -1, false}};
    // A piece fits when the two masks share a bit: 3 and 2 share 2, 4 and 6 share 4, 8 and 7 share
    // none. An object mask of 0 fits nowhere, even against -1 with every bit set.
    auto slot = Slot("P1");
    auto piece = Object("A");
    for (const auto& c : cases) {
        piece->m_objectMask = c.objectMask;
        slot->m_allowedMask = c.allowedMask;
        EXPECT_EQ(slot->CanAccept(piece), c.fits) << c.objectMask << " " << c.allowedMask;
    }
    EXPECT_FALSE(Slot("H1")->CanAccept(Object("B"))) << "an occupied slot takes nothing";
    EXPECT_FALSE(slot->CanAccept(nullptr));
}

TEST_F(StatueMinigameTest, DragsAndGrabsCarryThePiecesHomeAndTheLastMoveFinishesFirst) {
    m_game->Start();
    TakeJournal();
    Drag("A", "P1");
    EXPECT_EQ(Layout(), "P1:A P2:- P3:- H1:- H2:B H3:C");
    // Leaving H1 counts as bad because H1 requires no piece; entering P1 is good because P1
    // requires A. The general event comes before the good or bad one.
    EXPECT_EQ(Events(), (Strings{"H1 OnPulledOut", "H1 OnBadPulledOut", "P1 OnInserted", "P1 OnGoodInserted"}));
    EXPECT_TRUE(Object("A")->m_correctPos);
    EXPECT_EQ(Object("A")->GetWidth(), kStatueSize);
    Grab("B", "P2");
    EXPECT_EQ(Layout(), "P1:A P2:B P3:- H1:- H2:- H3:C");
    TakeJournal();
    EXPECT_FALSE(m_game->IsFinished());
    Drag("C", "P3");
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(Events(), (Strings{"H3 OnPulledOut", "H3 OnBadPulledOut", "Statue OnFinished", "P3 OnInserted",
                                 "P3 OnGoodInserted"}))
        << "the finishing move finishes before its slot's insertion events";
    EXPECT_TRUE(m_game->GetPieces().empty());
    std::set<int32_t> kinds;
    Object("A")->RegisterGestureKinds(kinds);
    EXPECT_TRUE(kinds.empty()) << "finished: no gestures";
}

TEST_F(StatueMinigameTest, AFinishedStatueTakesNoDragGrabOrTapOnThePieceUnderThePointer) {
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        // A new board for each way, since a finished game cannot be played on.
        Board();
        m_game->Start();
        Drag("A", "P1");
        Drag("B", "P2");
        Drag("C", "P3");
        ASSERT_TRUE(m_game->IsFinished());
        TakeJournal();
        // The pointer still rests on the last piece.
        if (way == 0)
            Drag("C", "H3");
        else if (way == 1)
            MinigamePlay::Grab(At("C"), At("H3"));
        else
            Click(At("C"));
        EXPECT_EQ(Layout(), "P1:A P2:B P3:C H1:- H2:- H3:-");
        EXPECT_TRUE(Events().empty());
    }
}

TEST_F(StatueMinigameTest, DropsDisplaceReturnOrRefuse) {
    // before prepares the board and may be null; its notes are thrown away, so events lists just
    // what drop caused.
    struct Case {
        const char* what;
        std::function<void(StatueMinigameTest&)> before; // after the start
        std::function<void(StatueMinigameTest&)> drop;
        std::string board;
        Strings events;
    };
    using T = StatueMinigameTest;
    // Each list opens with the dragged piece leaving its slot, even when the drop is refused,
    // because the piece is taken out first and then inserted again. In the first case B leaves H2,
    // A leaves P2 and goes home to H1, and only then does B enter P2.
    const Case cases[] = {
        {"an occupant not at home is sent home",
         [](T& t) { t.Drag("A", "P2"); },
         [](T& t) { t.Drag("B", "P2"); },
         "P1:- P2:B P3:- H1:A H2:- H3:C",
         {"H2 OnPulledOut", "H2 OnBadPulledOut", "P2 OnPulledOut", "P2 OnBadPulledOut", "H1 OnInserted",
          "H1 OnBadInserted", "P2 OnInserted", "P2 OnGoodInserted"}},
        {"a drop on a piece away from home takes its slot",
         [](T& t) { t.Drag("A", "P2"); },
         [](T& t) { t.Drag("B", t.At("A")); },
         "P1:- P2:B P3:- H1:A H2:- H3:C",
         {"H2 OnPulledOut", "H2 OnBadPulledOut", "P2 OnPulledOut", "P2 OnBadPulledOut", "H1 OnInserted",
          "H1 OnBadInserted", "P2 OnInserted", "P2 OnGoodInserted"}},
        {"a piece in its own start slot stays",
         nullptr,
         [](T& t) { t.Drag("B", "H1"); },
         kStart,
         {"H2 OnPulledOut", "H2 OnBadPulledOut", "H2 OnInserted", "H2 OnBadInserted"}},
        {"a slot whose mask refuses sends the piece back",
         [](T& t) { t.Slot("P1")->m_allowedMask = 2; },
         [](T& t) { t.Drag("A", "P1"); },
         kStart,
         {"H1 OnPulledOut", "H1 OnBadPulledOut", "H1 OnInserted", "H1 OnBadInserted"}},
        {"empty space sends the piece back",
         nullptr,
         [](T& t) {
             t.Drag("C", vec2{900, 650});
         },
         kStart,
         {"H3 OnPulledOut", "H3 OnBadPulledOut", "H3 OnInserted", "H3 OnBadInserted"}},
        {"an occupant whose home is taken keeps its slot",
         [](T& t) {
             // B now fills H1, the start slot of A. A therefore cannot be sent home from P1, C is
             // turned back to H3, and P1 notes nothing.
             t.Drag("A", "P1");
             t.Drag("B", "H1");
         },
         [](T& t) { t.Drag("C", "P1"); },
         "P1:A P2:- P3:- H1:B H2:- H3:C",
         {"H3 OnPulledOut", "H3 OnBadPulledOut", "H3 OnInserted", "H3 OnBadInserted"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board();
        m_game->Start();
        if (c.before)
            c.before(*this);
        TakeJournal();
        c.drop(*this);
        EXPECT_EQ(Layout(), c.board);
        EXPECT_EQ(Events(), c.events);
        EXPECT_FALSE(m_game->IsFinished());
    }
}

TEST_F(StatueMinigameTest, ADialogOpeningMidDragLeavesThePieceToTheGestureWhichDropsIt) {
    m_game->Start();
    const vec2 from = At("A");
    const vec2 to = At("P1");
    MoveTo(from);
    // The press and moves are sent by hand because Drag() would also release the button, and the
    // piece must still be carried when the dialog opens.
    m_input->GetQueue()->OnButtonDown(from, 0, 0);
    Frame();
    MoveTo(vec2{from.x + 10, from.y + 10});
    MoveTo(vec2{(from.x + to.x) / 2, (from.y + to.y) / 2});
    ASSERT_TRUE(Object("A")->IsCarried());
    m_game->OnOpenDialog();
    EXPECT_TRUE(Object("A")->IsCarried()) << "the framework holds nothing to drop";
    CancelInput();
    EXPECT_FALSE(Object("A")->IsCarried());
    EXPECT_EQ(Layout(), kStart) << "a cancelled drag puts the piece back where it was taken";
    EXPECT_EQ(m_playCursor->At(CBaseMinigame::kCursorKey), "");
}

TEST_F(StatueMinigameTest, ResetSendsPiecesHomeWhereTheirSlotIsFree) {
    m_game->Start();
    Drag("A", "P1");
    Drag("B", "P2");
    m_game->Reset();
    EXPECT_EQ(Layout(), kStart);
    // Two pieces in each other's start slots stay.
    Drag("A", "P3");
    // A was parked in P3 first: while it sits in its own start slot H1, B could not be dropped
    // there.
    Drag("B", "H1");
    Drag("A", "H2");
    ASSERT_EQ(Layout(), "P1:- P2:- P3:- H1:B H2:A H3:C");
    // A needs H1, which B holds, and B needs H2, which A holds. Neither home is free, so Reset
    // moves neither and does not swap them.
    m_game->Reset();
    EXPECT_EQ(Layout(), "P1:- P2:- P3:- H1:B H2:A H3:C");
    EXPECT_FALSE(m_game->IsFinished());
}

TEST_F(StatueMinigameTest, SolveTakesEachRequiredPieceOutOfItsSlotBeforePlacingIt) {
    m_game->Start();
    // A and B in each other's start slots: Reset cannot untangle them.
    Drag("A", "P3");
    Drag("B", "H1");
    Drag("A", "H2");
    TakeJournal();
    m_game->Skip();
    EXPECT_TRUE(m_game->IsFinished());
    // A goes from H2 to P1, B from H1 to P2 and C from H3 to P3. Had A been placed without leaving
    // H2, that slot would still name it and show as "H2:A?".
    EXPECT_EQ(Layout(), "P1:A P2:B P3:C H1:- H2:- H3:-") << "no slot names a piece it lost";
    const Strings events = Events();
    // Only the presence of these notes is checked, not their order.
    for (const char* note : {"H2 OnPulledOut", "H1 OnPulledOut", "H3 OnPulledOut", "P1 OnGoodInserted"})
        EXPECT_NE(std::find(events.begin(), events.end(), note), events.end()) << note;
}

TEST_F(StatueMinigameTest, SolveLeavesASlotHoldingAWrongPieceAndStillFinishes) {
    // X has no start slot: once in P1 no reset moves it.
    Board([&] {
        // No slot names X as its start or required piece, so it begins loose on the board and has
        // no home to be sent to.
        auto x = Piece<CStatueObject>("X", 900, 600, 40, 50, m_game, "CStatueObject");
        x->SetTexture("X.png");
    });
    m_game->Start();
    Drag("X", "P1");
    ASSERT_EQ(Slot("P1")->GetCurObject(), Object("X"));
    m_game->Solve();
    EXPECT_TRUE(m_game->IsFinished());
    // P1 stays occupied by X, so A remains at home in H1 while B and C are placed. A finished game
    // therefore does not prove that every slot is satisfied.
    EXPECT_EQ(Layout(), "P1:X P2:B P3:C H1:A H2:- H3:-");
    EXPECT_FALSE(Slot("P1")->IsSatisfied());
}

TEST_F(StatueMinigameTest, ASavedBoardComesBackMidPlayAndCanBeFinished) {
    m_game->Start();
    Drag("A", "P1");
    Drag("C", "P2");
    ASSERT_EQ(Layout(), "P1:A P2:C P3:- H1:- H2:B H3:-");
    Play(SaveAndLoad(m_hierarchy));
    m_game = SceneCast<CStatueMinigame>(m_hierarchy->GetRoot()->FindChild("Statue"));
    Record();
    // H1 and H3 stay empty over this update, so a loaded board does not place its start pieces a
    // second time.
    Step(0.2f);
    EXPECT_EQ(Layout(), "P1:A P2:C P3:- H1:- H2:B H3:-");
    EXPECT_EQ(Object("C")->GetStartSlot(), Slot("H3"));
    m_game->Start();
    ASSERT_TRUE(m_game->IsActive());
    // C leaves P2 first, so B finds the slot empty. The other way round, the drop of B would send
    // C home to H3.
    Drag("C", "P3");
    Drag("B", "P2");
    EXPECT_TRUE(m_game->IsFinished());
}

TEST_F(StatueMinigameTest, TheGrabEffectPlaysOnMobileDevicesOnly) {
    std::shared_ptr<CParticleEffect2D> effect;
    Board([&] {
        effect = Make<CParticleEffect2D>("CParticleEffect2D", "Glow", m_game);
        Object("A")->m_particleEffect = effect;
    });
    m_game->Start();
    MoveTo(At("A"));
    // Grabbed directly and not through Grab(), which would also put the piece down; the effect has
    // to be looked at while A is carried.
    ASSERT_TRUE(m_input->GetWidgetsInputManager()->GrabWithMouse(Object("A")));
    Frame();
    EXPECT_EQ(Object("A")->GetGrabEffect(), nullptr) << "a desktop plays none";
    CancelInput();
    EXPECT_EQ(Layout(), kStart) << "a cancelled grab puts the piece back";

    auto porting = std::make_shared<CPortingManager>();
    m_root.SetDeviceProfile(porting->GetDeviceByName("ipad"));
    MoveTo(At("A"));
    ASSERT_TRUE(m_input->GetWidgetsInputManager()->GrabWithMouse(Object("A")));
    Frame();
    auto copy = Object("A")->GetGrabEffect();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetParent(), m_game) << "made beside its template";
    const vec2 to = At("P1");
    MoveTo(to);
    // The same closing stroke as in Grab(), ending the carry on P1 so that the effect can be seen
    // to stop.
    DragAlong({vec2{to.x, to.y - 30}, vec2{to.x, to.y - 15}, to});
    EXPECT_EQ(Object("A")->GetGrabEffect(), nullptr) << "stopped at the drop";
    EXPECT_EQ(Layout(), "P1:A P2:- P3:- H1:- H2:B H3:C");
    m_root.SetDeviceProfile(nullptr);
}

} // namespace
} // namespace MinigameTest
