// Mini-game pieces and elements on the play fixture: the gestures a piece
// takes and where a drag or grab leaves it, its over cursor, its glow, its
// texture copy, the base's piece helpers, and elements whose owner is gone.
#include "../MinigamePlay.h"

#include "core/engine/IPortingManager.h"
#include "game/objects/ObjectHighlightSettings.h"
#include "graphics/GfxObject2D.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/StubGfxRenderer.h"
#include "minigames/framework/MinigameElement.h"
#include "platform/windows/GestureEventInfo.h"

#include <set>

namespace MinigameTest {

// The play fixture's note action, registered once for this test program.
ORVEX_REGISTER_ACTION(TPlayNoteAction) {}

namespace {

// An image of the test renderer: it keeps its name and size.
class TPieceImage final : public CGfxObject2D, public IGfxImage2D {
public:
    // Nothing is loaded: any name is accepted and kept, so the tests can use textures that do not
    // exist and the glow test can read back which one was asked for.
    bool SetImage(const std::string& name) override {
        imageName = name;
        return true;
    }
    float GetImageWidth() override { return 64.0f; }
    float GetImageHeight() override { return 32.0f; }
    const std::string& GetImageName() override { return imageName; }
    // Keeps the last size asked for, so a test can see whether an image was resized along with its
    // piece.
    bool SetSize(float w, float h) override {
        size = vec2{w, h};
        return true;
    }
    bool HasContent() override { return !imageName.empty(); }
    std::string imageName;
    vec2 size;
};

// A renderer that makes images and counts draw orders.
class TPieceRenderer final : public TStubGfxRenderer {
public:
    std::shared_ptr<IGfxImage2D> CreateImage2D() override { return std::make_shared<TPieceImage>(); }
    // Each call hands out a higher number, starting at 101, so an item that asked later has the
    // higher order. The tests on drawing order compare these numbers.
    uint32_t NextDrawOrder() override { return ++order; }
    uint32_t order = 100;
};

// Two 50 by 50 pieces stand on an 800 by 600 board at the scene's origin, so own and world
// positions agree until a test moves or scales the board. Tests either drive the pointer through
// the play helpers or call a piece's handlers directly, then read the piece's position, the cursor
// layers and the journal that the recorded triggers write to.
class MinigameObjectTest : public MinigamePlay {
public:
    // The renderer goes into the services before the pieces are made and textured, so the images
    // they ask for are TPieceImage objects that the tests can inspect.
    void SetUp() override {
        MinigamePlay::SetUp();
        m_root.Services().gfxRenderer = m_renderer;
        m_board = Piece<CHierarchyObject2D>("Board", 0, 0, 800, 600, nullptr, "CHierarchyObject2D");
        m_piece = Piece("PieceA", 100, 100, 50, 50, m_board);
        m_piece->SetTexture("tile.png");
        m_other = Piece("PieceB", 300, 100, 50, 50, m_board);
        m_other->SetTexture("tile.png");
    }
    // The renderer leaves the services last, so that whatever the base tears down can still reach
    // it.
    void TearDown() override {
        MinigamePlay::TearDown();
        m_root.Services().gfxRenderer.reset();
    }
    // Returning a set makes the comparison independent of the order in which the piece names its
    // gestures. Asking also fires the piece's OnGetExpectedGestures trigger, so each call can
    // leave a note in the journal.
    static std::set<int32_t> Kinds(const CMinigameObject& piece) {
        std::set<int32_t> kinds;
        piece.GetExpectedGestures(kinds);
        return kinds;
    }
    std::shared_ptr<TPieceRenderer> m_renderer = std::make_shared<TPieceRenderer>();
    std::shared_ptr<CHierarchyObject2D> m_board;
    std::shared_ptr<CMinigameObject> m_piece;
    std::shared_ptr<CMinigameObject> m_other;
};

TEST_F(MinigameObjectTest, GesturesFollowTheSwitchesAndTheTriggerFiresFirst) {
    RecordTrigger(m_piece, "OnGetExpectedGestures");
    struct Case {
        const char* property;
        std::set<int32_t> kinds;
    };
    EXPECT_EQ(Kinds(*m_piece), (std::set<int32_t>{GESTURE_TAP})) << "the defaults take taps only";
    EXPECT_EQ(TakeJournal(), Strings{"PieceA OnGetExpectedGestures"});
    // The switches add up on the same piece. Allow Grab expects a drag too because the round
    // before turned that on, and the last round, the one that switches something off, removes only
    // the tap.
    for (const Case& c : {Case{"Allow Drag", {GESTURE_TAP, GESTURE_DRAG}},
                          Case{"Allow Grab", {GESTURE_TAP, GESTURE_DRAG, GESTURE_GRAB}},
                          Case{"Allow Tap", {GESTURE_DRAG, GESTURE_GRAB}}}) {
        Set(m_piece, c.property, std::string(c.property) == "Allow Tap" ? "0" : "1");
        EXPECT_EQ(Kinds(*m_piece), c.kinds) << c.property;
    }
    m_piece->SetAllowRotate(true);
    EXPECT_EQ(Kinds(*m_piece), (std::set<int32_t>{GESTURE_DRAG, GESTURE_GRAB, GESTURE_ROTATION}));
}

TEST_F(MinigameObjectTest, ADragMovesThePieceWithThePointerAsItsSwitchesSay) {
    struct Case {
        const char* name;
        bool allowDrag;
        bool withOffset;
        bool moveWithDrag;
        vec2 expected;
    };
    // Dragged from (110, 110) to (210, 160): the piece keeps its grip offset
    // (-10, -10), or takes the device's from the porting settings.
    std::shared_ptr<IPortingManager> porting = m_root.GetPortingManager();
    m_root.SetDeviceProfile(porting->GetDeviceByName("ipad"));
    const vec2 deviceOffset = porting->GetDragOffset();
    ASSERT_NE(deviceOffset, vec2{}) << "the device has an offset of its own";
    // With the grip kept, the end point gives (210 - 10, 160 - 10) = (200, 150). With the device's
    // offset the grip no longer counts, and the offset is added to the pointer's (210, 160)
    // directly.
    const Case cases[] = {
        {"defaults: taps only", false, false, true, vec2{100, 100}},
        {"Allow Drag", true, false, true, vec2{200, 150}},
        {"Drag with offset", true, true, true, vec2{210 + deviceOffset.x, 160 + deviceOffset.y}},
        {"Move with drag clear", true, false, false, vec2{100, 100}},
    };
    for (const Case& c : cases) {
        // One piece serves all the cases and a drag leaves it elsewhere, so each round sets the
        // position and all three switches again and resets the input.
        m_piece->SetPosition(vec2{100, 100});
        m_piece->SetAllowDrag(c.allowDrag);
        m_piece->SetDragWithOffset(c.withOffset);
        m_piece->SetMoveWithDrag(c.moveWithDrag);
        m_input->Reset();
        DragAlong({vec2{110, 110}, vec2{130, 120}, vec2{170, 140}, vec2{210, 160}});
        EXPECT_EQ(m_piece->GetPosition(), c.expected) << c.name;
    }
    m_root.SetDeviceProfile(nullptr);
}

// "Drag default rendergroup" hands the drag the default input mode (render
// group 7); without it the input layer's mode stands.
TEST_F(MinigameObjectTest, DragDefaultRendergroupGivesTheDragRenderGroupSeven) {
    // The record starts with the dragged mode, so the round without the switch shows that the
    // handler leaves the mode alone, and the other that it overwrites it.
    for (bool on : {false, true}) {
        m_piece->SetDragDefaultRendergroup(on);
        SDragGestureEventInfo record;
        record.inputMode = INPUT_MODE_DRAGGED;
        m_piece->DoDragStart(record);
        EXPECT_EQ(record.inputMode, on ? INPUT_MODE_DEFAULT : INPUT_MODE_DRAGGED) << on;
    }
}

// "Render after children" draws the piece's own image after its
// children's; without it the piece is drawn first, as every 2-D object.
TEST_F(MinigameObjectTest, RenderAfterChildrenDrawsThePieceOverItsChildren) {
    auto child = Piece("Marker", 110, 110, 20, 20, m_piece);
    child->SetTexture("tile.png");
    const auto orders = [](const CHierarchyObject2D& object) {
        std::vector<uint32_t> orders;
        for (const auto& item : object.GetGfxItems())
            orders.push_back(item->GetOrder());
        return orders;
    };
    for (bool after : {false, true}) {
        Set(m_piece, "Render after children", after ? "1" : "0");
        // Orders are read after a refresh because the changed switch shows in newly assigned
        // numbers. The counter runs on between the rounds, so only numbers of the same round may
        // be compared.
        m_board->RefreshGraphics();
        const std::vector<uint32_t> own = orders(*m_piece);
        const std::vector<uint32_t> childs = orders(*child);
        ASSERT_FALSE(own.empty());
        ASSERT_FALSE(childs.empty());
        // Each pair is compared, so one image of the piece on the wrong side of one image of the
        // child is enough to fail.
        for (uint32_t mine : own)
            for (uint32_t theirs : childs)
                EXPECT_EQ(mine > theirs, after) << "render after children " << after;
    }
}

TEST_F(MinigameObjectTest, TheExtraOffsetMovesTheDraggedPieceUntilItIsDroppedAndTheDropTargetIsKept) {
    m_piece->SetAllowDrag(true);
    // The extra offset comes on top of the grip. With the grip at (-10, -10), the pointer at (310,
    // 110) puts the piece at x 310 - 10 = 300 and y 110 - 10 - 30 = 70.
    m_piece->SetDragOffset(vec2{0, -30});
    MoveTo(vec2{110, 110});
    // Press and release go through the queue one by one, since the lifted position can only be
    // read while the button is still down.
    m_input->GetQueue()->OnButtonDown(vec2{110, 110}, 0, 0);
    Frame();
    MoveTo(vec2{200, 110});
    MoveTo(vec2{310, 110});
    EXPECT_EQ(m_piece->GetPosition(), (vec2{300, 70})) << "lifted by the extra offset while dragged";
    MoveTo(vec2{320, 120});
    m_input->GetQueue()->OnButtonUp(vec2{320, 120}, 0, 0);
    Frame();
    // The drop at (320, 120) leaves just the grip: (310, 110). The last drag point, by contrast,
    // is the pointer's own position.
    EXPECT_EQ(m_piece->GetPosition(), (vec2{310, 110})) << "dropped without it";
    EXPECT_EQ(m_piece->GetLastDragPoint(), (vec2{320, 120}));
    // PieceB covers 300 to 350 across and 100 to 150 down, so the release point lies on it.
    EXPECT_EQ(m_piece->GetDropTarget(), m_other) << "the piece under the drop point";
}

// On a board away from the scene's corner the piece still follows the
// pointer by the grip it was taken with, and the drop target is what lies
// under the piece where it is let go, for drags and for grabs alike.
TEST_F(MinigameObjectTest, APieceOnAMovedBoardFollowsThePointerAndDropsOnWhatLiesUnderIt) {
    // The piece now stands at (300, 150) in the scene, so a press at (310, 160) again has the grip
    // (-10, -10). Let go at (520, 170) it is at (510, 160) in the scene, which is (310, 110) on
    // the board. PieceB's corner is then at (500, 150), so the drop point lies on it.
    m_board->SetPosition(vec2{200, 50});
    for (const char* gesture : {"Allow Drag", "Allow Grab"}) {
        m_piece->SetPosition(vec2{100, 100});
        Set(m_piece, "Allow Drag", "1");
        // Allow Drag stays on in the second round, so that round covers a piece that permits both.
        // Allow Grab is cleared explicitly in the first.
        Set(m_piece, "Allow Grab", std::string(gesture) == "Allow Grab" ? "1" : "0");
        m_input->Reset();
        DragAlong({vec2{310, 160}, vec2{330, 160}, vec2{420, 170}, vec2{520, 170}});
        EXPECT_EQ(m_piece->GetPosition(), (vec2{310, 110})) << gesture;
        if (std::string(gesture) == "Allow Drag") {
            EXPECT_EQ(m_piece->GetDropTarget(), m_other) << "the piece under the drop point";
        }
    }
}

// A piece handed the mouse grab on a board at (100, 100), plain or scaled,
// comes under the pointer and stays there; dragged on the same boards it
// drops on the piece under the pointer.
TEST_F(MinigameObjectTest, APieceHandedOverOrDraggedOnAMovedOrScaledBoardStaysUnderThePointer) {
    std::shared_ptr<CWidgetsInputManager> manager = m_input->GetWidgetsInputManager();
    ASSERT_NE(manager, nullptr);
    Set(m_piece, "Allow Drag", "1");
    Set(m_piece, "Allow Grab", "1");
    // At scale 2 the piece's own (100, 100) becomes 100 + 2 * 100 = 300 on both axes in the scene.
    // A mix-up of own and world units that scale 1 would hide shows there.
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        m_board->SetPosition(vec2{100, 100});
        m_board->SetScale(vec2{scale, scale});
        m_piece->SetPosition(vec2{100, 100});
        m_input->Reset();
        Frame();
        const vec2 at = m_piece->GetWorldPosition();
        // The grab is handed over without a press on the piece, so there is no grip to keep: once
        // the pointer moves, the piece's position equals the pointer's.
        ASSERT_TRUE(manager->TransferGrab(m_piece));
        Frame();
        EXPECT_EQ(m_piece->GetWorldPosition(), at) << "nothing moves before the pointer does";
        for (const vec2& pointer : {vec2{700, 500}, vec2{650, 520}}) {
            MoveTo(pointer);
            EXPECT_EQ(m_piece->GetWorldPosition(), pointer) << "carried under the pointer";
        }
        Click(vec2{690, 510});
        EXPECT_EQ(m_piece->GetWorldPosition(), (vec2{690, 510})) << "put down under the pointer";

        // A drag by the piece's corner onto the other piece.
        m_piece->SetPosition(vec2{100, 100});
        m_input->Reset();
        Frame();
        // Both points are taken in scene units, 2 inside the piece's corner and 10 inside the
        // other's, so the expected result is the end point less 2 at either scale. At scale 1 the
        // drag runs from (202, 202) to (410, 210) and leaves the piece at (408, 208).
        const vec2 from{m_piece->GetWorldPosition().x + 2, m_piece->GetWorldPosition().y + 2};
        const vec2 onto{m_other->GetWorldPosition().x + 10, m_other->GetWorldPosition().y + 10};
        DragAlong({from, vec2{from.x + 40, from.y + 10}, onto});
        EXPECT_EQ(m_piece->GetWorldPosition(), (vec2{onto.x - 2, onto.y - 2}));
        EXPECT_EQ(m_piece->GetDropTarget(), m_other) << "the piece under the drop point";
    }
}

TEST_F(MinigameObjectTest, AutoMoveOnTopMakesADroppedPieceItsParentsLastChild) {
    // A third child makes the last place, index 2, different from the one beside PieceA, so moving
    // up by a single place would not pass.
    auto third = Piece("PieceC", 500, 100, 50, 50, m_board);
    // The round without the switch has to come first: it expects PieceA still at index 0, and the
    // second round moves it to the end for good.
    for (bool onTop : {false, true}) {
        Set(m_piece, "Auto MOve On Top", onTop ? "1" : "0");
        m_piece->SetAllowDrag(true);
        m_piece->SetPosition(vec2{100, 100});
        DragAlong({vec2{110, 110}, vec2{150, 110}, vec2{160, 400}});
        EXPECT_EQ(m_board->GetChild(onTop ? 2 : 0), m_piece) << onTop;
        // The count shows that the piece was moved within its parent and not added a second time.
        EXPECT_EQ(m_board->GetChildCount(), 3);
    }
}

TEST_F(MinigameObjectTest, TheOverCursorShowsOnLayerSixOnlyOverAPieceWithAnImage) {
    const int32_t layer = CMinigameObject::kOverCursorLayer;
    m_piece->SetHandHover();
    EXPECT_EQ(m_playCursor->At(layer), "") << "not over it yet";
    MoveTo(vec2{110, 110});
    EXPECT_TRUE(m_piece->IsPointerOver());
    EXPECT_EQ(m_playCursor->At(layer), "type 2");
    // Changing the type while the pointer is over the piece shows at once; no new enter is needed.
    m_piece->SetUseHover();
    EXPECT_EQ(m_playCursor->At(layer), "type 9");
    MoveTo(vec2{700, 500});
    EXPECT_EQ(m_playCursor->At(layer), "") << "cleared when the pointer leaves";

    // A piece without an image shows none (by default) but takes input.
    auto bare = Piece("Bare", 100, 300, 50, 50, m_board);
    bare->SetHandHover();
    RecordTrigger(bare, "OnMouseEnter");
    MoveTo(vec2{110, 310});
    EXPECT_EQ(TakeJournal(), Strings{"Bare OnMouseEnter"});
    EXPECT_EQ(m_playCursor->At(layer), "");
    // With the switch cleared the empty texture no longer matters, and setting the type shows the
    // cursor although the pointer has not moved.
    Set(bare, "Hide over cursor with empty texture", "0");
    bare->SetHover(CMinigameObject::kCursorUse);
    EXPECT_EQ(m_playCursor->At(layer), "type 9");
    bare->SetDefaultHover();
    EXPECT_EQ(m_playCursor->At(layer), "") << "a change of type clears the layer first";
}

TEST_F(MinigameObjectTest, HideCursorOnGrabHidesTheCursorUntilTheGrabEndsOrIsCancelled) {
    const int32_t key = CMinigameObject::kGrabCursorKey;
    m_piece->SetAllowGrab(true);
    m_piece->SetAllowTap(false);
    // The grab is left open here, and the Click that follows puts the piece down. Gripped 10
    // inside its corner, the piece lies at (390, 290) when the pointer is at (400, 300), so the
    // next grab from that point meets it again.
    Grab(vec2{110, 110}, vec2{400, 300}, false);
    EXPECT_TRUE(m_playCursor->IsLayerEnabled(key)) << "without the switch";
    EXPECT_EQ(m_piece->GetWorldPosition(), (vec2{390, 290})) << "the grab carries the piece";
    Click(vec2{400, 300});
    m_piece->SetHideCursorOnGrab(true);
    Grab(vec2{400, 300}, vec2{200, 300}, false);
    EXPECT_FALSE(m_playCursor->IsLayerEnabled(key));
    Click(vec2{200, 300});
    EXPECT_TRUE(m_playCursor->IsLayerEnabled(key)) << "the end removes the hidden entry";
    Grab(vec2{200, 300}, vec2{250, 300}, false);
    EXPECT_FALSE(m_playCursor->IsLayerEnabled(key));
    // A cancel takes another way out of the grab than a click, and it too has to show the cursor
    // again, or it would stay hidden with nothing held.
    CancelInput();
    EXPECT_TRUE(m_playCursor->IsLayerEnabled(key)) << "so does a cancel";

    // Without grab moves the piece stays put.
    m_piece->SetGrabMoves(false);
    // The position is read afresh after the cancel, and the grab starts 10 inside it, so the press
    // meets the piece wherever the cancel left it.
    const vec2 before = m_piece->GetWorldPosition();
    Grab(vec2{before.x + 10, before.y + 10}, vec2{600, 500});
    EXPECT_EQ(m_piece->GetWorldPosition(), before);
}

TEST_F(MinigameObjectTest, RotationFollowsTheGestureAndEndsWithItsTriggerOnlyWhenEnabled) {
    RecordTrigger(m_piece, "OnRotationEnd");
    SRotateGestureEventInfo record;
    record.startRotation = 0.5f;
    record.rotation = 0.25f;
    // Rotation is not allowed yet: the handlers can still be called, but they neither turn the
    // piece nor fire the trigger.
    m_piece->RotateUpdate(record);
    m_piece->RotateEnd(record);
    EXPECT_EQ(m_piece->GetRotation(), 0.0f);
    EXPECT_EQ(TakeJournal(), Strings{});
    m_piece->SetAllowRotate(true);
    // The same record passes through three handlers and the angle is still 0.5 + 0.25 = 0.75. It
    // is set from the record's start and not added up per call. The three calls leave two trigger
    // notes, so a handler that fired on each update would show as a third.
    m_piece->RotateUpdate(record);
    m_piece->RotateEnd(record);
    m_piece->RotateCancel(record);
    EXPECT_FLOAT_EQ(m_piece->GetRotation(), 0.75f);
    EXPECT_EQ(TakeJournal(), (Strings{"PieceA OnRotationEnd", "PieceA OnRotationEnd"}));
}

TEST_F(MinigameObjectTest, TheGlowIsMadeOnceHiddenWhenOffSizedWithThePieceAndDrawnAfterIt) {
    m_piece->SetHighlight(true);
    // The pointer is kept to the end of the test, so the later checks can tell the same glow from
    // one made anew.
    std::shared_ptr<IGfxObject2D> glow = m_piece->GetGlimmer().GetOverlay();
    ASSERT_TRUE(glow);
    auto* image = dynamic_cast<TPieceImage*>(glow.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->imageName, "tile.png");
    EXPECT_EQ(image->size, (vec2{50, 50}));
    EXPECT_EQ(glow->GetBlendMode(), 2);
    m_piece->SetHighlight(true);
    EXPECT_EQ(m_piece->GetGlimmer().GetOverlay(), glow) << "a second switch-on makes no second glow";
    // The glow may be among the piece's own items, so it is left out before the orders are
    // compared.
    for (const auto& item : m_piece->GetGfxItems())
        if (item != glow) {
            EXPECT_LT(item->GetOrder(), glow->GetOrder()) << "drawn after the piece's image";
        }
    m_piece->SetWidth(80);
    m_piece->SetHeight(40);
    EXPECT_EQ(image->size, (vec2{80, 40})) << "the size follows the piece";

    // A pulse a second between half and full strength.
    m_piece->Update(0.5f);
    EXPECT_NEAR(glow->GetColor()->a, 1.0f, 1e-4f);
    m_piece->Update(0.5f);
    EXPECT_NEAR(glow->GetColor()->a, 0.5f, 1e-4f);

    // Switching off hides the overlay but does not drop it, so the pointer still compares equal
    // afterwards.
    m_piece->SetHighlight(false);
    EXPECT_FALSE(m_piece->GetGlimmer().IsOn());
    EXPECT_EQ(m_piece->GetGlimmer().GetOverlay(), glow) << "off hides and keeps it";
    EXPECT_FALSE(static_cast<CGfxObject2D*>(image)->IsVisible());
}

TEST_F(MinigameObjectTest, WithTheMinigameObjectGlowDisabledSwitchingOnChangesNothing) {
    auto settings = Make<CObjectHighlightSettings>("CObjectHighlightSettings", "Highlight");
    // The setting is looked at when a glow is switched on. The refused attempt leaves the piece
    // not marked as on, so the same call after enabling takes effect and is not passed over as a
    // repeat.
    Set(settings, "MinigameObject.Enabled", "0");
    m_piece->SetHighlight(true);
    EXPECT_FALSE(m_piece->GetGlimmer().IsOn());
    EXPECT_FALSE(m_piece->GetGlimmer().GetOverlay());
    Set(settings, "MinigameObject.Enabled", "1");
    m_piece->SetHighlight(true);
    EXPECT_TRUE(m_piece->GetGlimmer().GetOverlay());
}

TEST_F(MinigameObjectTest, TheTextureCopyBringsTheImageBackAndTheReadinessNeedsIt) {
    EXPECT_TRUE(m_piece->IsReady());
    // An empty texture stops the piece being ready, though its name getter still answers with the
    // copy. Code that needs to know whether an image is really shown must ask HasEmptyTexture and
    // not the name.
    m_piece->SetTexture("");
    EXPECT_TRUE(m_piece->HasEmptyTexture());
    EXPECT_FALSE(m_piece->IsReady());
    EXPECT_EQ(m_piece->GetTextureName(), "tile.png") << "the copy answers for the empty texture";
    m_piece->RestoreTexture();
    // The qualified call goes past the piece's own getter, which would answer with the copy even
    // if nothing had been restored.
    EXPECT_EQ(m_piece->CPanel::GetTextureName(), "tile.png");
    m_piece->DisableInput();
    EXPECT_FALSE(m_piece->IsReady());
    m_piece->EnableInput();
    m_piece->SetVisible(false);
    EXPECT_FALSE(m_piece->HasVisibleTexture());

    // A saved piece comes back with its copy; state bits 0 and 1 only.
    m_piece->SetState(1, true);
    m_piece->SetState(2, true);
    // The value starts as the opposite of what is expected, so a call that wrote nothing would be
    // noticed.
    bool value = true;
    m_piece->GetState(0, value);
    EXPECT_FALSE(value);
    value = false;
    m_piece->GetState(7, value);
    EXPECT_FALSE(value) << "other indices leave the value";
    m_piece->SetSavedIndex(3, 4);
    std::shared_ptr<CHierarchy> loaded = SaveAndLoad(m_hierarchy);
    std::shared_ptr<IHierarchyObject> board = loaded->GetRoot()->FindChild("Board");
    ASSERT_TRUE(board);
    auto copy = RttiCast<CMinigameObject>(board->FindChild("PieceA"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetTextureCopy(), "tile.png");
    // The value is false at this point, so the true can only come from the loaded piece's bit 1.
    copy->GetState(1, value);
    EXPECT_TRUE(value);
    int32_t x = 0, y = 0;
    copy->GetSavedIndex(x, y);
    // One number checks both indices: 3 * 10 + 4 = 34, while swapped ones would give 43.
    EXPECT_EQ(x * 10 + y, 34);
}

TEST_F(MinigameObjectTest, TheBaseCollectsPiecesSwitchesTheirHoverAndInputAndGivesAHeldImageBack) {
    auto game = MakeGame();
    auto board = Make<CHierarchyObject2D>("CHierarchyObject2D", "GameBoard", game);
    auto first = Piece("First", 0, 0, 10, 10, board);
    // A plain widget between the two pieces shows that collecting skips other classes and keeps
    // the pieces in child order.
    Make<CWidget>("CWidget", "NotAPiece", board);
    auto second = Piece("Second", 20, 0, 10, 10, board);
    auto listener = Make<TListener>("TListener", "pressed");
    std::vector<std::shared_ptr<CMinigameObject>> pieces;
    // Collecting also connects the listener's Note action to the pieces: firing the button trigger
    // on the second one below writes the listener's name to the journal.
    CBaseMinigame::CollectObjects(board, pieces, listener, "Note");
    EXPECT_EQ(pieces, (std::vector<std::shared_ptr<CMinigameObject>>{first, second}));
    second->FireTrigger("OnMouseLeftButtonDown");
    EXPECT_EQ(TakeJournal(), Strings{"pressed"});
    EXPECT_EQ(first->GetOwningMinigame(), game);
    EXPECT_EQ(CastToMinigameObject(board), nullptr);

    CBaseMinigame::SetObjectsHover(pieces, true);
    EXPECT_EQ(first->GetHover(), CMinigameObject::kCursorHand);
    CBaseMinigame::SetObjectsUseHover(pieces, true);
    EXPECT_EQ(second->GetHover(), CMinigameObject::kCursorUse);
    // Switching the hand hover off gives the default type even though the use hover was set last,
    // so one call clears either kind.
    CBaseMinigame::SetObjectsHover(pieces, false);
    EXPECT_EQ(second->GetHover(), CMinigameObject::kCursorDefault);
    CBaseMinigame::SetObjectsInputEnabled(pieces, false);
    EXPECT_TRUE(first->IsNoInput() && second->IsNoInput());
    CBaseMinigame::SetObjectsInputEnabled(pieces, true);
    EXPECT_FALSE(first->IsNoInput() || second->IsNoInput());

    // The piece gave its image to the mini-game's cursor while held.
    first->SetTexture("gem.png");
    game->Start();
    // The piece's own texture is emptied while the cursor shows the image, as in a pick-up.
    // Dropping the held object has to do both halves: put the name back on the piece and clear the
    // mini-game's cursor entry.
    first->SetTexture("");
    game->SetCursorTexture("gem.png");
    game->SetHeldObject(first, false);
    game->DropHoldObject();
    EXPECT_EQ(first->CPanel::GetTextureName(), "gem.png");
    EXPECT_EQ(m_playCursor->At(CBaseMinigame::kCursorKey), "");
}

TEST_F(MinigameObjectTest, AFinishedMinigamesPiecesStartNoDragGrabOrTapThoughThePointerRestsOnThem) {
    // A touch tap is a gesture too: the finished piece lists none.
    for (const char* way : {"drag", "grab"}) {
        SCOPED_TRACE(way);
        // Each round has a game of its own, deleted at the end of the round, so the second gem
        // does not share its place with the first.
        auto game = MakeGame();
        auto gem = Piece("Gem", 500, 300, 50, 50, game);
        gem->SetTexture("gem.png");
        const std::string kind = way;
        gem->SetAllowDrag(kind == "drag");
        gem->SetAllowGrab(kind == "grab");
        for (const char* trigger : {"OnDragStart", "OnGrabStart"})
            RecordTrigger(gem, trigger);
        game->Start();
        // Played once while the game runs; the pointer stays on the piece.
        const vec2 at{525, 325};
        // A drag needs a press, moves and a release, while a single click is enough to start a
        // grab. That click leaves the piece held, which is why the grab round clicks once more
        // before the game is finished.
        const auto play = [&] {
            if (kind == "drag")
                DragAlong({at, vec2{at.x + 10, at.y}, vec2{at.x + 20, at.y}});
            else
                Click(at);
        };
        play();
        const std::string started = kind == "drag" ? "Gem OnDragStart" : "Gem OnGrabStart";
        // The listeners of later rounds carry a number after their name.
        const auto startedIn = [&](const Strings& notes) {
            // Finding the text at position 0 is a prefix test, so a note with a number after the
            // trigger's name still counts.
            return std::any_of(notes.begin(), notes.end(),
                               [&](const std::string& note) { return note.rfind(started, 0) == 0; });
        };
        EXPECT_TRUE(startedIn(PlayNotes(TakeJournal())));
        if (kind == "grab")
            Click(at);
        EXPECT_EQ(Kinds(*gem).count(GESTURE_TAP), 1u);
        game->Finish();
        // Notes from the first play and from finishing are thrown away here; a start left over
        // from them would look like one made after the finish.
        TakeJournal();
        // Read after the first play, because the drag moved the piece 20 to the right, to (520,
        // 300). The point (525, 325) still lies on it, so the second play does press the piece.
        const vec2 before = gem->GetPosition();
        play();
        EXPECT_FALSE(startedIn(PlayNotes(TakeJournal()))) << "finished: nothing starts";
        EXPECT_EQ(gem->GetPosition(), before);
        EXPECT_TRUE(Kinds(*gem).empty());
        m_hierarchy->DeleteObject(game);
    }
}

TEST_F(MinigameObjectTest, AnElementActsOnItsOwnerAndNothingOnceTheOwnerIsGone) {
    auto owner = Piece("Owned", 100, 300, 40, 20, m_board);
    owner->SetTexture("tile.png");
    // The owner starts with a hand hover and without input, so that Activate has both to change.
    owner->SetHandHover();
    owner->DisableInput();
    CBaseMinigameElement element(owner);
    EXPECT_FALSE(element.IsOwnerGone());
    EXPECT_EQ(element.GetPosition(), (vec2{100, 300}));
    // The element works in scene positions. The board stands at the origin, so the numbers match
    // the owner's own position as well.
    element.SetPosition(vec2{120, 310});
    EXPECT_EQ(owner->GetWorldPosition(), (vec2{120, 310}));
    EXPECT_EQ(element.GetWidth() * element.GetHeight(), 800.0f);
    element.Activate();
    EXPECT_EQ(owner->GetHover(), 0) << "hover type 0 leaves no over cursor";
    EXPECT_FALSE(owner->IsNoInput()) << "but takes input";
    RecordTrigger(owner, "OnClick");
    // The owner now covers 120 to 160 across and 310 to 330 down, so the click lands on it and
    // shows that Activate really lets input through.
    Click(vec2{130, 320});
    EXPECT_EQ(TakeJournal(), Strings{"Owned OnClick"});
    EXPECT_EQ(m_playCursor->At(CMinigameObject::kOverCursorLayer), "");
    element.Deactivate();
    EXPECT_TRUE(owner->IsNoInput());

    m_hierarchy->DeleteObject(owner);
    // The test's own pointer has to go as well. The element keeps no owner alive, so after this it
    // finds none, its calls do nothing and its position and width read as zero.
    owner.reset();
    EXPECT_TRUE(element.IsOwnerGone());
    EXPECT_FALSE(element.GetOwner());
    element.Activate();
    EXPECT_EQ(element.GetPosition(), (vec2{}));
    EXPECT_EQ(element.GetWidth(), 0.0f);
}

} // namespace
} // namespace MinigameTest
