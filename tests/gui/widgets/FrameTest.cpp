#include "FrameTestSupport.h"

#include "gui/widgets/Frame.h"
#include "gui/widgets/FrameDecorator.h"

namespace WidgetTest {
namespace {

using FrameTest = FrameFixture;

constexpr int kPieces = CFrame::PIECE_COUNT;

// A frame of the size at (x, y) with every piece and the background textured
// and every piece sized (the sizes stored the way a loaded frame has them).
std::shared_ptr<CFrame> MakeFrame(FrameFixture& f, float w, float h, const vec2& pieceSize, const vec2& margin) {
    auto frame = f.Add<CFrame>("Frame", 10, 20, w, h, nullptr, "CFrame");
    if (!frame)
        return frame;
    for (int piece = 0; piece < kPieces; ++piece) {
        FrameFixture::SetProperty(frame, std::string(CFrame::GetPieceName(piece)) + " Texture", [&](IProperty& p) {
            return p.SetString(std::string("piece") + std::to_string(piece) + ".png");
        });
        FrameFixture::SetProperty(frame, std::string(CFrame::GetPieceName(piece)) + " Size",
                                  [&](IProperty& p) { return p.SetVec2(pieceSize); });
    }
    FrameFixture::SetProperty(frame, "Background Texture", [](IProperty& p) { return p.SetString("back.png"); });
    FrameFixture::SetProperty(frame, "Margin", [&](IProperty& p) { return p.SetVec2(margin); });
    return frame;
}

TEST_F(FrameTest, NewFrameHasNoImagesAndTakesNoInputByDefault) {
    auto frame = Add<CFrame>("Frame", 0, 0, 100, 60, nullptr, "CFrame");
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->GetGfxItems().empty());
    EXPECT_EQ(frame->GetBackgroundItem(), nullptr);
    for (int piece = 0; piece < kPieces; ++piece)
        EXPECT_EQ(frame->GetPieceItem(piece), nullptr) << piece;
    EXPECT_FALSE(frame->IsNoInput());
    frame->ApplyNewObjectDefaults();
    EXPECT_TRUE(frame->IsNoInput());

    // The sixteen piece properties and the decorator list.
    const std::shared_ptr<CClassTypeInfo>& cls = frame->GetTypeInfo();
    for (int piece = 0; piece < kPieces; ++piece) {
        const std::string name = CFrame::GetPieceName(piece);
        EXPECT_NE(frame->FindProperty(name + " Texture", ""), nullptr) << name;
        EXPECT_NE(frame->FindProperty(name + " Size", ""), nullptr) << name;
    }
    EXPECT_NE(cls->FindField("Frame Decorators", "Graphics"), nullptr);
    EXPECT_EQ(std::string(CFrame::GetPieceName(CFrame::PIECE_BOTTOM_RIGHT)), "Bottom Right Corner");
}

// Every piece of a 100 x 60 frame with corners and edges of (10, 10).
TEST_F(FrameTest, NinePieceLayout) {
    auto frame = MakeFrame(*this, 100, 60, vec2{10, 10}, vec2{4, 4});
    ASSERT_TRUE(frame);
    frame->Layout();
    struct SPlace {
        int piece;
        vec2 at;
        vec2 size;
    };
    const SPlace places[] = {
        {CFrame::PIECE_TOP_EDGE, {8, 0}, {84, 10}},     {CFrame::PIECE_BOTTOM_EDGE, {8, 50}, {84, 10}},
        {CFrame::PIECE_LEFT_EDGE, {0, 8}, {10, 44}},    {CFrame::PIECE_RIGHT_EDGE, {90, 8}, {10, 44}},
        {CFrame::PIECE_TOP_LEFT, {0, 0}, {10, 10}},     {CFrame::PIECE_TOP_RIGHT, {90, 0}, {10, 10}},
        {CFrame::PIECE_BOTTOM_LEFT, {0, 50}, {10, 10}}, {CFrame::PIECE_BOTTOM_RIGHT, {90, 50}, {10, 10}},
    };
    for (const SPlace& p : places) {
        EXPECT_EQ(PlaceOf(frame->GetPieceItem(p.piece)), p.at) << CFrame::GetPieceName(p.piece);
        EXPECT_EQ(SizeOf(frame->GetPieceItem(p.piece)), p.size) << CFrame::GetPieceName(p.piece);
    }
    EXPECT_EQ(PlaceOf(frame->GetBackgroundItem()), (vec2{4, 4}));
    EXPECT_EQ(SizeOf(frame->GetBackgroundItem()), (vec2{92, 52}));

    // Blending: the background replaces what lies below, the pieces blend.
    EXPECT_EQ(frame->GetBackgroundItem()->GetBlendMode(), 0);
    EXPECT_EQ(frame->GetPieceItem(CFrame::PIECE_TOP_LEFT)->GetBlendMode(), 1);

    // Resizing follows at once: corners keep their size, edges stretch.
    frame->SetWidth(200);
    EXPECT_EQ(SizeOf(frame->GetPieceItem(CFrame::PIECE_TOP_EDGE)), (vec2{184, 10}));
    EXPECT_EQ(PlaceOf(frame->GetPieceItem(CFrame::PIECE_TOP_RIGHT)), (vec2{190, 0}));
    EXPECT_EQ(SizeOf(frame->GetPieceItem(CFrame::PIECE_TOP_RIGHT)), (vec2{10, 10}));
    EXPECT_EQ(SizeOf(frame->GetBackgroundItem()), (vec2{192, 52}));
}

struct SMarginCase {
    vec2 margin;
    vec2 at;
    vec2 size;
};

TEST_F(FrameTest, BackgroundInsetByTheMarginNeverNegative) {
    const SMarginCase cases[] = {
        {{4, 4}, {4, 4}, {92, 52}},    {{0, 0}, {0, 0}, {100, 60}},
        {{60, 10}, {60, 10}, {0, 40}}, // wider than half the frame
        {{10, 31}, {10, 31}, {80, 0}}, // taller than half the frame
        {{-5, 0}, {-5, 0}, {110, 60}}, // a negative margin overhangs
    };
    auto frame = MakeFrame(*this, 100, 60, vec2{10, 10}, vec2{});
    ASSERT_TRUE(frame);
    for (const SMarginCase& c : cases) {
        SetProperty(frame, "Margin", [&](IProperty& p) { return p.SetVec2(c.margin); });
        EXPECT_EQ(PlaceOf(frame->GetBackgroundItem()), c.at) << c.margin.x << "," << c.margin.y;
        EXPECT_EQ(SizeOf(frame->GetBackgroundItem()), c.size) << c.margin.x << "," << c.margin.y;
    }
}

TEST_F(FrameTest, PieceTexturesBuildResizeAndRelease) {
    auto frame = MakeFrame(*this, 100, 60, vec2{10, 10}, vec2{4, 4});
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetGfxItems().size(), 9u);

    // Choosing a texture resets the piece's size to the texture's (64 x 32)
    // and lays the frame out again.
    SetProperty(frame, "Top Left Corner Texture", [](IProperty& p) { return p.SetString("corner.png"); });
    EXPECT_EQ(frame->GetPieceSize(CFrame::PIECE_TOP_LEFT), (vec2{64, 32}));
    EXPECT_EQ(SizeOf(frame->GetPieceItem(CFrame::PIECE_TOP_LEFT)), (vec2{64, 32}));
    EXPECT_EQ(PlaceOf(frame->GetPieceItem(CFrame::PIECE_TOP_EDGE)), (vec2{62, 0}));
    EXPECT_EQ(SizeOf(frame->GetPieceItem(CFrame::PIECE_TOP_EDGE)), (vec2{30, 10}));

    // A size edited alone waits for the next layout.
    SetProperty(frame, "Top Left Corner Size", [](IProperty& p) { return p.SetVec2(vec2{20, 20}); });
    EXPECT_EQ(SizeOf(frame->GetPieceItem(CFrame::PIECE_TOP_LEFT)), (vec2{64, 32}));
    frame->SetHeight(61);
    EXPECT_EQ(SizeOf(frame->GetPieceItem(CFrame::PIECE_TOP_LEFT)), (vec2{20, 20}));

    // Emptying one texture removes that image only.
    auto right = frame->GetPieceItem(CFrame::PIECE_RIGHT_EDGE);
    SetProperty(frame, "Left Edge Texture", [](IProperty& p) { return p.SetString(""); });
    EXPECT_EQ(frame->GetPieceItem(CFrame::PIECE_LEFT_EDGE), nullptr);
    EXPECT_EQ(frame->GetPieceItem(CFrame::PIECE_RIGHT_EDGE), right);
    EXPECT_EQ(frame->GetGfxItems().size(), 8u);
    SetProperty(frame, "Background Texture", [](IProperty& p) { return p.SetString(""); });
    EXPECT_EQ(frame->GetBackgroundItem(), nullptr);
    EXPECT_EQ(frame->GetGfxItems().size(), 7u);
}

TEST_F(FrameTest, LoadedFrameUsesItsStoredSizes) {
    auto made = MakeFrame(*this, 100, 60, vec2{12, 6}, vec2{4, 4});
    ASSERT_TRUE(made);
    made.reset();
    Reload();
    auto frame = Find<CFrame>("Frame");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetGfxItems().size(), 9u);
    EXPECT_EQ(frame->GetPieceSize(CFrame::PIECE_TOP_LEFT), (vec2{12, 6}));
    EXPECT_EQ(SizeOf(frame->GetPieceItem(CFrame::PIECE_TOP_LEFT)), (vec2{12, 6}));
    EXPECT_EQ(PlaceOf(frame->GetPieceItem(CFrame::PIECE_TOP_EDGE)), (vec2{10, 0}));
    EXPECT_EQ(SizeOf(frame->GetPieceItem(CFrame::PIECE_TOP_EDGE)), (vec2{80, 6}));
    EXPECT_EQ(SizeOf(frame->GetBackgroundItem()), (vec2{92, 52}));
}

TEST_F(FrameTest, CornersDrawOverEdgesOverTheBackground) {
    auto frame = MakeFrame(*this, 100, 60, vec2{10, 10}, vec2{4, 4});
    ASSERT_TRUE(frame);
    frame->RefreshGraphics();
    uint32_t previous = frame->GetBackgroundItem()->GetOrder();
    for (int piece = 0; piece < kPieces; ++piece) {
        const uint32_t order = frame->GetPieceItem(piece)->GetOrder();
        EXPECT_GT(order, previous) << CFrame::GetPieceName(piece);
        previous = order;
    }
}

struct SFitCase {
    vec2 content;
    vec2 margin;
    vec2 size;
};

TEST_F(FrameTest, FitToSizeAddsTheMarginOnBothSidesAndKeepsThePosition) {
    const SFitCase cases[] = {
        {{100, 50}, {4, 6}, {108, 62}},
        {{100, 50}, {-60, 0}, {0, 50}}, // never negative
        {{0, 0}, {0, 0}, {0, 0}},
        {{10, 20}, {0, -11}, {10, 0}},
    };
    auto frame = MakeFrame(*this, 30, 30, vec2{10, 10}, vec2{});
    ASSERT_TRUE(frame);
    frame->SetPivot(vec2{5, 5});
    const vec2 position = frame->GetPosition();
    for (const SFitCase& c : cases) {
        SetProperty(frame, "Margin", [&](IProperty& p) { return p.SetVec2(c.margin); });
        EXPECT_TRUE(frame->FitToSize(c.content));
        EXPECT_EQ(frame->GetWidth(), c.size.x) << c.content.x << " margin " << c.margin.x;
        EXPECT_EQ(frame->GetHeight(), c.size.y) << c.content.y << " margin " << c.margin.y;
        EXPECT_EQ(frame->GetPosition(), position);
        // Laid out again through the size change.
        EXPECT_EQ(PlaceOf(frame->GetPieceItem(CFrame::PIECE_BOTTOM_RIGHT)), (vec2{c.size.x - 10, c.size.y - 10}));
    }

    SetProperty(frame, "Margin", [](IProperty& p) { return p.SetVec2(vec2{2, 3}); });
    auto content = Add("Content", 0, 0, 40, 30);
    EXPECT_TRUE(frame->FitToObject(content));
    EXPECT_EQ(frame->GetWidth(), 44.0f);
    EXPECT_EQ(frame->GetHeight(), 36.0f);
    EXPECT_FALSE(frame->FitToObject(nullptr));
    EXPECT_EQ(frame->GetWidth(), 44.0f);
    EXPECT_EQ(frame->GetHeight(), 36.0f);
}

struct SDecoratorCase {
    int32_t positioning;
    float offset;
    vec2 expected; // before the frame's pivot is taken off
};

// A 200 x 100 frame with a pivot of (5, 3): the decorator's target lands at
// the corner (moved by the offset) minus the pivot.
TEST_F(FrameTest, DecoratorPinsItsTargetToACorner) {
    const SDecoratorCase cases[] = {
        {0x31, 10, {0, 0}},      // default: top left, no offset
        {0x122, 10, {181, 0}},   // top right, 10 % of 200 along x, rounded half up then cut
        {0x22, 10, {191, 0}},    // top right, 10 pixels along x
        {0x21, 7, {7, 0}},       // top left, x
        {0x13, 7, {0, 94}},      // bottom left, y
        {0x14, 7, {200, 94}},    // bottom right, y
        {0x24, 7, {194, 100}},   // bottom right, x
        {0x111, 10, {0, 10}},    // top left, 10 % of 100 along y
        {0x134, 50, {200, 100}}, // axis 0x30: no offset, percent or not
        {0x105, 10, {0, 0}},     // unknown corner: top left; no axis
        {0x20, 2.4f, {2, 0}},    // corner 0 is top left; 2.9 cut to 2
    };
    auto frame = Add<CFrame>("Frame", 10, 20, 200, 100, nullptr, "CFrame");
    ASSERT_TRUE(frame);
    frame->SetPivot(vec2{5, 3});
    auto ornament = Add("Ornament", 50, 50, 16, 16, frame);
    auto list = hierarchy->CreateNamedObject("Frame Decorators", "CHierarchyObject", frame);
    ASSERT_TRUE(list);
    auto decorator =
        std::dynamic_pointer_cast<CFrameDecorator>(hierarchy->CreateNamedObject("Pin", "CFrameDecorator", list));
    ASSERT_TRUE(decorator);
    EXPECT_EQ(decorator->GetPositioning(), 0x31);
    SetReference(decorator, "Target object", ornament);
    for (const SDecoratorCase& c : cases) {
        SetProperty(decorator, "Positioning", [&](IProperty& p) { return p.SetInt(c.positioning); });
        SetProperty(decorator, "Offset", [&](IProperty& p) { return p.SetFloat(c.offset); });
        EXPECT_EQ(ornament->GetPosition(), (vec2{c.expected.x - 5, c.expected.y - 3}))
            << std::hex << c.positioning << std::dec << " offset " << c.offset;
    }

    // The frame's layout places it again: a resize follows the corner.
    SetProperty(decorator, "Positioning", [](IProperty& p) { return p.SetInt(0x14); });
    SetProperty(decorator, "Offset", [](IProperty& p) { return p.SetFloat(7); });
    ornament->SetPosition(vec2{});
    frame->SetHeight(150);
    EXPECT_EQ(ornament->GetPosition(), (vec2{195, 141}));
}

TEST_F(FrameTest, DecoratorsFollowTheFrameAndIgnoreOtherObjects) {
    auto frame = Add<CFrame>("Frame", 0, 0, 100, 100, nullptr, "CFrame");
    ASSERT_TRUE(frame);
    auto a = Add("A", 30, 30, 8, 8, frame);
    auto b = Add("B", 30, 30, 8, 8, frame);
    // Listed by the "Frame Decorators_" prefix, next to a plain object.
    auto first = std::dynamic_pointer_cast<CFrameDecorator>(
        hierarchy->CreateNamedObject("Frame Decorators_a", "CFrameDecorator", frame));
    hierarchy->CreateNamedObject("Frame Decorators_plain", "CHierarchyObject", frame);
    auto second = std::dynamic_pointer_cast<CFrameDecorator>(
        hierarchy->CreateNamedObject("Frame Decorators_b", "CFrameDecorator", frame));
    ASSERT_TRUE(first && second);
    SetReference(first, "Target object", a);
    SetReference(second, "Target object", b);
    SetProperty(second, "Positioning", [](IProperty& p) { return p.SetInt(0x34); });
    EXPECT_EQ(a->GetPosition(), (vec2{0, 0}));
    EXPECT_EQ(b->GetPosition(), (vec2{100, 100}));

    // Both are placed again when the frame changes.
    a->SetPosition(vec2{40, 40});
    frame->SetWidth(120);
    EXPECT_EQ(a->GetPosition(), (vec2{0, 0}));
    EXPECT_EQ(b->GetPosition(), (vec2{120, 100}));

    // A decorator outside any frame, or without a target, does nothing.
    auto loose = std::dynamic_pointer_cast<CFrameDecorator>(
        hierarchy->CreateNamedObject("Loose", "CFrameDecorator", hierarchy->GetRoot()));
    ASSERT_TRUE(loose);
    SetReference(loose, "Target object", a);
    SetProperty(loose, "Positioning", [](IProperty& p) { return p.SetInt(0x34); });
    EXPECT_EQ(a->GetPosition(), (vec2{0, 0}));
    SetReference(first, "Target object", nullptr);
    a->SetPosition(vec2{40, 40});
    frame->SetWidth(100);
    EXPECT_EQ(a->GetPosition(), (vec2{40, 40}));
}

TEST_F(FrameTest, TransformChangePlacesTheDecoratorsAgain) {
    auto frame = Add<CFrame>("Frame", 0, 0, 100, 100, nullptr, "CFrame");
    ASSERT_TRUE(frame);
    auto a = Add("A", 30, 30, 8, 8, frame);
    auto pin = std::dynamic_pointer_cast<CFrameDecorator>(
        hierarchy->CreateNamedObject("Frame Decorators_a", "CFrameDecorator", frame));
    ASSERT_TRUE(pin);
    SetReference(pin, "Target object", a);
    a->SetPosition(vec2{40, 40});
    // Moving the frame recomputes its transform in the next update.
    frame->SetPosition(vec2{5, 5});
    hierarchy->Update(0.0f);
    EXPECT_EQ(a->GetPosition(), (vec2{0, 0}));
}

} // namespace
} // namespace WidgetTest
