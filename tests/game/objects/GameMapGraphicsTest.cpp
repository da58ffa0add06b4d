// The map locations' extra pictures over a recording renderer: the three
// items made at creation, their images, sizes and placement at load, the
// icons' visibility rules, the over image's zoom, the draw order, and the
// editor's icon sizes.
#include "GameMapTestSupport.h"

#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxRenderer.h"
#include "graphics/StubGfxRenderer.h"

#include <string>

namespace Orvex {
namespace MapTest {
namespace {

// An image drawable that keeps what it is given; images named "*.png"
// are 64 x 32 pixels, others cannot be read.
class TMapDrawable : public IGfxObject2D, public IGfxImage2D {
public:
    // Points at the member itself, so a later SetColor is visible through a pointer taken earlier,
    // and the pointer lasts only as long as the drawable.
    const color* GetColor() override { return &tint; }
    void SetColor(const color& value) override { tint = value; }
    int32_t GetBlendMode() override { return blendMode; }
    bool SetBlendMode(int32_t mode) override {
        blendMode = mode;
        return true;
    }
    void Update(float) override {}
    // The name is kept although the call returns false, so a test can read which image was asked
    // for whatever the caller makes of the result.
    bool SetImage(const std::string& name) override {
        image = name;
        return false;
    }
    // An unreadable image reports 0 by 0. "here.png" gives 64 by 32 and "unreadable" gives 0 by 0,
    // which the editor test uses to reach the fallback icon size.
    float GetImageWidth() override { return Readable() ? 64.0f : 0.0f; }
    float GetImageHeight() override { return Readable() ? 32.0f : 0.0f; }
    const std::string& GetImageName() override { return image; }
    bool SetSize(float w, float h) override {
        size = vec2{w, h};
        return true;
    }
    float GetWidth() override { return size.x; }
    float GetHeight() override { return size.y; }

    // The length is tested first because size() - 4 would wrap around for a shorter name. A bare
    // ".png" has exactly four characters and counts as unreadable.
    bool Readable() const { return image.size() > 4 && image.compare(image.size() - 4, 4, ".png") == 0; }

    // Starts at a colour that no test expects, so finding white proves that SetColor was called
    // and not that a default happened to match.
    color tint{-1.0f, -1.0f, -1.0f, -1.0f};
    int32_t blendMode = 0;
    std::string image;
    vec2 size;
};

// Stands in for the renderer: it hands out recording drawables, numbers draw orders from one
// counter and keeps debug lines in the order they were added. The counter is shared by everything
// drawn, so tests compare orders with each other and not with fixed numbers.
class TMapRenderer final : public TStubGfxRenderer {
public:
    std::shared_ptr<IGfxImage2D> CreateImage2D() override { return std::make_shared<TMapDrawable>(); }
    uint32_t NextDrawOrder() override { return counter++; }
    void AddDebugLine(const vec2& from, const vec2& to, const color& colour) override { lines.push_back({from, to}); }

    uint32_t counter = 100;
    std::vector<std::pair<vec2, vec2>> lines;
};

// The cast is to a reference, so an item of another class throws std::bad_cast and fails the test.
// A null item must be ruled out before the call, because it is dereferenced first.
TMapDrawable& Fake(const std::shared_ptr<IGfxObject2D>& item) { return dynamic_cast<TMapDrawable&>(*item); }

class GameMapGraphicsTest : public Fixture {
protected:
    // The renderer goes into the services before the base set-up runs, so that whatever is built
    // from then on gets its drawables from it. TearDown goes the other way round: the base takes
    // its objects down first, and only then is the renderer withdrawn.
    void SetUp() override {
        m_root.Services().gfxRenderer = m_renderer;
        Fixture::SetUp();
    }
    void TearDown() override {
        Fixture::TearDown();
        m_root.Services().gfxRenderer.reset();
    }

    std::shared_ptr<TMapRenderer> m_renderer = std::make_shared<TMapRenderer>();
};

// The fake starts with blend mode 0, a colour of -1 and its own size, so the three checks in the
// loop hold only if creation set each value on each item.
TEST_F(GameMapGraphicsTest, ThreePicturesAreMadeAtCreation) {
    Build(1);
    CGameMapLocation& location = Loc(0);
    for (const auto& item : {location.GetYouAreHereIcon(), location.GetActionIcon(), location.GetOverImage()}) {
        ASSERT_TRUE(item);
        EXPECT_EQ(Fake(item).blendMode, 1);
        EXPECT_EQ(Fake(item).tint, (color{1, 1, 1, 1}));
        EXPECT_EQ(Fake(item).size, (vec2{100.0f, 100.0f}));
    }
    // Neither current nor with actions left; the over image follows the
    // location's own visibility.
    EXPECT_FALSE(location.GetYouAreHereIcon()->GetVisible());
    EXPECT_FALSE(location.GetActionIcon()->GetVisible());
}

TEST_F(GameMapGraphicsTest, LoadGivesTheIconsTheMapsPicturesAndPlacesThemAtTheirOwnSize) {
    Build(2);
    m_map->m_youAreHereTexture = "here.png";
    m_map->m_youAreHereSize = vec2{30.0f, 20.0f};
    // The map's offset and the location's own are added: (1, 2) here and (5, 5) below give the (6,
    // 7) used in the placement checks.
    m_map->m_youAreHereOffset = vec2{1.0f, 2.0f};
    m_map->m_actionAvailableTexture = "action.png";
    m_map->m_actionAvailableSize = vec2{10.0f, 10.0f};
    CGameMapLocation& location = Loc(0);
    location.m_youAreHereOffset = vec2{5.0f, 5.0f};
    location.m_overTexture = "over.png";
    location.m_additiveOver = true;
    location.SetScale(vec2{2.0f, 2.0f});
    LoadAndEnter();
    TMapDrawable& here = Fake(location.GetYouAreHereIcon());
    EXPECT_EQ(here.image, "here.png");
    EXPECT_EQ(here.size, (vec2{30.0f, 20.0f}));
    EXPECT_EQ(Fake(location.GetActionIcon()).image, "action.png");
    TMapDrawable& over = Fake(location.GetOverImage());
    EXPECT_EQ(over.image, "over.png");
    EXPECT_EQ(over.blendMode, 2);
    // The over image starts fully transparent. Zooming raises its alpha later, so it can be
    // visible by flag and still not be seen.
    EXPECT_EQ(over.tint, (color{1, 1, 1, 0}));
    EXPECT_EQ(over.size, (vec2{location.GetWidth(), location.GetHeight()}));
    // Centred on (6, 7) from the pivot, the location's scale undone.
    const vec2 pivot = location.GetPivot();
    const vec2 corner = location.GetYouAreHereIcon()->GetTransform()->TransformPoint(vec2{0.0f, 0.0f});
    // With a 30 by 20 icon and a location scale of 2, the corner lies (6 - 15) * 0.5 = -4.5 and (7
    // - 10) * 0.5 = -1.5 from the pivot. The size is halved too, so the location's scale brings
    // the icon back to 30 by 20.
    EXPECT_FLOAT_EQ(corner.x, (6.0f - 15.0f) * 0.5f + pivot.x);
    EXPECT_FLOAT_EQ(corner.y, (7.0f - 10.0f) * 0.5f + pivot.y);
    const vec2 far = location.GetYouAreHereIcon()->GetTransform()->TransformPoint(vec2{30.0f, 20.0f});
    EXPECT_FLOAT_EQ(far.x - corner.x, 15.0f);
    EXPECT_FLOAT_EQ(far.y - corner.y, 10.0f);
}

TEST_F(GameMapGraphicsTest, IconVisibilityFollowsTheFlags) {
    Build(2);
    LoadAndEnter();
    CGameMapLocation& location = Loc(0);
    location.Reveal();
    m_map->SetCurrentLocation(m_locations[0]);
    EXPECT_TRUE(location.GetYouAreHereIcon()->GetVisible());
    EXPECT_TRUE(location.GetOverImage()->GetVisible());
    // Having actions left is not enough for the action icon; the location must be visited as well.
    // The flag is set first so that the later Visit is the one thing that changes the outcome.
    location.SetActionsLeft(true);
    location.RefreshIconVisibility();
    // Not visited yet.
    EXPECT_FALSE(location.GetActionIcon()->GetVisible());
    location.Visit();
    location.RefreshIconVisibility();
    EXPECT_TRUE(location.GetActionIcon()->GetVisible());
    // A hidden location shows none of them.
    location.Conceal();
    EXPECT_FALSE(location.GetYouAreHereIcon()->GetVisible());
    EXPECT_FALSE(location.GetActionIcon()->GetVisible());
    EXPECT_FALSE(location.GetOverImage()->GetVisible());
    // The mark moves to the new current location.
    Loc(1).Reveal();
    m_map->SetCurrentLocation(m_locations[1]);
    EXPECT_FALSE(location.IsCurrent());
    EXPECT_TRUE(Loc(1).GetYouAreHereIcon()->GetVisible());
}

TEST_F(GameMapGraphicsTest, ZoomFadesTheOverImageInAndScalesAboutTheCentre) {
    Build(1);
    m_map->m_mouseOverFadeTime = 1.0f;
    m_map->m_mouseOverEndScale = vec2{1.5f, 2.0f};
    LoadAndEnter();
    CGameMapLocation& location = Loc(0);
    location.Visit();
    location.OnMouseEnter(nullptr, vec2{});
    // With a fade time of 1 second, half a second gives zoom level 0.5. The scale is interpolated
    // from 1 to the end scale: 1 + 0.5 * (1.5 - 1) = 1.25 across and 1 + 0.5 * (2 - 1) = 1.5 down.
    m_mapScene->Update(0.5f);
    TMapDrawable& over = Fake(location.GetOverImage());
    EXPECT_FLOAT_EQ(over.tint.a, 0.5f);
    const Matrix4* transform = location.GetOverImage()->GetTransform();
    const vec2 centre{location.GetWidth() * 0.5f, location.GetHeight() * 0.5f};
    // The centre must map to itself, as the scaling is about it. The corner then moves outwards
    // from the centre by the two factors.
    const vec2 still = transform->TransformPoint(centre);
    EXPECT_FLOAT_EQ(still.x, centre.x);
    EXPECT_FLOAT_EQ(still.y, centre.y);
    const vec2 corner = transform->TransformPoint(vec2{0.0f, 0.0f});
    EXPECT_FLOAT_EQ(corner.x, centre.x - centre.x * 1.25f);
    EXPECT_FLOAT_EQ(corner.y, centre.y - centre.y * 1.5f);
    location.OnMouseLeave(nullptr, vec2{});
    // Zooming out from 0.5 needs only half a second, so this long step shows that the level stops
    // at 0 and does not go negative.
    m_mapScene->Update(2.0f);
    EXPECT_FLOAT_EQ(over.tint.a, 0.0f);
    EXPECT_FLOAT_EQ(location.GetZoomLevel(), 0.0f);
}

TEST_F(GameMapGraphicsTest, ExtraPicturesDrawAboveWhatCameBefore) {
    Build(1);
    CGameMapLocation& location = Loc(0);
    location.m_hasBackground = true;
    location.SetTexture("place.png");
    LoadAndEnter();
    location.RefreshGraphics();
    // The panel's own order is the base for the comparison, since earlier drawing may have used up
    // numbers. The over image, the "you are here" mark and the action icon must follow it without
    // a gap.
    const uint32_t panel = std::dynamic_pointer_cast<IGfxObject2D>(location.GetImage())->GetOrder();
    EXPECT_EQ(location.GetOverImage()->GetOrder(), panel + 1);
    EXPECT_EQ(location.GetYouAreHereIcon()->GetOrder(), panel + 2);
    EXPECT_EQ(location.GetActionIcon()->GetOrder(), panel + 3);
}

TEST_F(GameMapGraphicsTest, EditorSizesTheIconsAndDrawsConnectorLines) {
    Build(2, {{0, 1}}, true);
    m_map->m_youAreHereTexture = "here.png";
    // This name has no ".png" ending, so the fake reports no size and the editor falls back to 20
    // by 20. The other icon takes its image's 64 by 32.
    m_map->m_actionAvailableTexture = "unreadable";
    m_map->OnLoaded();
    EXPECT_EQ(m_map->m_youAreHereSize, (vec2{64.0f, 32.0f}));
    EXPECT_EQ(m_map->m_actionAvailableSize, (vec2{20.0f, 20.0f}));
    Loc(0).SetPosition(vec2{10.0f, 20.0f});
    Loc(1).SetPosition(vec2{110.0f, 20.0f});
    // Drops lines recorded while building and loading, so that the count covers the one refresh
    // that follows.
    m_renderer->lines.clear();
    m_connectors[0]->RefreshGraphics();
    ASSERT_EQ(m_renderer->lines.size(), 1u);
    EXPECT_EQ(m_renderer->lines[0].first, Loc(0).GetWorldPosition());
    EXPECT_EQ(m_renderer->lines[0].second, Loc(1).GetWorldPosition());
}

TEST_F(GameMapGraphicsTest, TheGameDrawsNoConnectorLines) {
    Build(2, {{0, 1}});
    LoadAndEnter();
    // Cleared for the same reason as in the editor test, so that an empty list speaks for this
    // refresh alone.
    m_renderer->lines.clear();
    m_connectors[0]->RefreshGraphics();
    EXPECT_TRUE(m_renderer->lines.empty());
}

} // namespace
} // namespace MapTest
} // namespace Orvex
