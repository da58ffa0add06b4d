// The objects that serve the 2D scenes: docked objects, tap indicators,
// zooming rectangles and the action that sets one, and the engine root's
// render windows; through the real engine root, hierarchies and renderer.
#include "Scene2DTestSupport.h"

#include "core/engine/Config.h"
#include "game/logic/actions/SetZoomingRectangleAction.h"
#include "graphics/GfxImage2D.h"
#include "graphics/GfxRenderTarget.h"
#include "graphics/IGfxRenderWindow.h"
#include "scene/scenarios/DockObject2D.h"
#include "scene/hierarchy/RenderWindow.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/ScenarioTestSupport.h"
#include "scene/scenarios/TapIndicator.h"
#include "scene/scenarios/Track.h"
#include "scene/scenarios/ZoomingRectangle.h"

#include <limits>

namespace Scene2DTest {

using SceneObjects2D = Fixture;

TEST_F(SceneObjects2D, DockedObjectsGoToTheScreenPointOfTheirDockingPoint) {
    project->base = vec2{1280.0f, 768.0f};
    project->widescreen = true;
    struct Case {
        int32_t horizontal, vertical;
        vec2 scenePoint;
    };
    // The scene's own visible rect is (0, 0, 1280, 768); the object 200 x 100.
    const Case cases[] = {
        {1, 3, {1080.0f, 668.0f}}, {0, 1, {0.0f, 0.0f}},    {2, 2, {540.0f, 334.0f}},
        {7, 0, {0.0f, 0.0f}},      {-1, 3, {0.0f, 668.0f}}, {1, 2, {1080.0f, 334.0f}},
    };
    for (const Case& c : cases) {
        auto scene = MakeScene<CWideScene2D>("CWideScene2D");
        scene->AnimateView(vec2{100.0f, 50.0f}, vec2{640.0f, 384.0f}, 0.0f);
        auto dock = Create<CDockObject2D>(*hierarchy, "Dock", "CDockObject2D", scene);
        ASSERT_TRUE(dock);
        dock->SetWidth(200.0f);
        dock->SetHeight(100.0f);
        EXPECT_TRUE(SetProperty(dock, "Horizontal Align", c.horizontal));
        EXPECT_TRUE(SetProperty(dock, "Vertical Align", c.vertical));
        const std::string label = std::to_string(c.horizontal) + "/" + std::to_string(c.vertical);
        EXPECT_TRUE(Near(dock->GetWorldPosition(), scene->SceneToScreen(c.scenePoint))) << label;
        // Moved by anything else, it docks again at its next transform update.
        dock->SetPosition(vec2{5.0f, 5.0f});
        hierarchy->Update(0.0f);
        EXPECT_TRUE(Near(dock->GetWorldPosition(), scene->SceneToScreen(c.scenePoint))) << label;
    }
    EXPECT_TRUE(CDockObject2D::GetClassInfo()->FindField("Horizontal Align", "")->GetFlags() & 0x40);

    // Outside any 2D scene it stays where it is.
    auto h = Make();
    auto loose = Create<CDockObject2D>(*h, "Dock", "CDockObject2D", h->GetRoot());
    loose->SetPosition(vec2{30.0f, 40.0f});
    EXPECT_TRUE(SetProperty(loose, "Horizontal Align", 1));
    loose->Dock();
    EXPECT_TRUE(Near(loose->GetWorldPosition(), vec2{30.0f, 40.0f}));
}

TEST_F(SceneObjects2D, TapIndicatorsGoAfterTheirEndSourceEnds) {
    auto scene = MakeScene();
    // Without a usable end source: gone at the first update, safely inside
    // the update walk, and its sibling after it is still updated.
    for (const char* source : {"", "plain"}) {
        auto indicator = Create<CTapIndicator>(*hierarchy, "Tap", "CTapIndicator", scene);
        auto after = Create<CHierarchyObject2D>(*hierarchy, "After", "CHierarchyObject2D", scene);
        after->StartFlight(vec2{}, vec2{10.0f, 0.0f}, 1.0f, false, 0);
        if (*source) {
            auto plain = Create<CHierarchyObject>(*hierarchy, "Plain", "CHierarchyObject", scene);
            indicator->m_endSource = plain;
        }
        indicator->OnLoaded();
        EXPECT_TRUE(indicator->IsEnded()) << source;
        std::weak_ptr<CTapIndicator> weak = indicator;
        indicator.reset();
        hierarchy->Update(0.5f);
        EXPECT_TRUE(weak.expired()) << source;
        EXPECT_EQ(scene->FindChild("Tap"), nullptr);
        EXPECT_TRUE(Near(after->GetPosition(), vec2{5.0f, 0.0f})) << "the walk went on";
        hierarchy->DeleteObject(after);
        if (auto plain = scene->FindChild("Plain"))
            hierarchy->DeleteObject(plain);
    }

    // A scenario's end removes its indicator one update later.
    auto target = Create<TScenarioTarget>(*hierarchy, "Target", "TScenarioTarget", scene);
    auto scenario = Create<CScenario>(*hierarchy, "Scenario", "CScenario", scene);
    auto track = Create<CTrack>(*hierarchy, "Track", "CTrack", scenario);
    track->m_object = target;
    track->m_property = "Value";
    for (float time : {0.0f, 1.0f}) {
        auto key = Create<CKey>(*hierarchy, "Key" + std::to_string(int(time)), "CKeyFloat", track);
        key->SetTime(time);
    }
    auto indicator = Create<CTapIndicator>(*hierarchy, "Tap", "CTapIndicator", scene);
    indicator->m_endSource = scenario;
    indicator->OnLoaded();
    EXPECT_FALSE(indicator->IsEnded());
    indicator->Play();
    scenario->Play();
    std::weak_ptr<CTapIndicator> weak = indicator;
    indicator.reset();
    hierarchy->Update(0.5f);
    EXPECT_FALSE(weak.expired()) << "the scenario still plays";
    hierarchy->Update(0.6f);
    ASSERT_FALSE(scenario->IsPlaying());
    hierarchy->Update(0.1f);
    EXPECT_TRUE(weak.expired()) << "gone in the update after the end";

    // In the editor nothing is connected and nothing ends.
    auto editor = Make(true);
    auto edited = Create<CTapIndicator>(*editor, "Tap", "CTapIndicator", editor->GetRoot());
    edited->OnLoaded();
    EXPECT_FALSE(edited->IsEnded());
}

// Turns the developers' helpers on for one test and off again (the flag is
// cached process-wide).
class HelpersOn {
public:
    explicit HelpersOn(CLorq& root) : m_root(root) {
        m_config = std::make_shared<CConfig>("absent-config.lorq");
        SetDefaultConfig(*m_config);
        m_root.Services().config = m_config;
        m_config->SetInt("Helpers.Enabled", 1);
        m_config->IsHelpersEnabled(true);
    }
    ~HelpersOn() {
        m_config->SetInt("Helpers.Enabled", 0);
        m_config->IsHelpersEnabled(true);
        m_root.Services().config.reset();
    }

private:
    CLorq& m_root;
    std::shared_ptr<CConfig> m_config;
};

TEST_F(SceneObjects2D, WithHelpersOnDockObjectsAndTapIndicatorsShowMarkers) {
    auto scene = MakeScene();
    // Off without a configuration, and with the start-up defaults.
    EXPECT_FALSE(Create<CDockObject2D>(*hierarchy, "Dock0", "CDockObject2D", scene)->GetMarker());
    {
        auto config = std::make_shared<CConfig>("absent-config.lorq");
        SetDefaultConfig(*config);
        root->Services().config = config;
        EXPECT_FALSE(config->IsHelpersEnabled(true));
        auto tap = Create<CTapIndicator>(*hierarchy, "Tap0", "CTapIndicator", scene);
        EXPECT_FALSE(tap->GetMarker());
        EXPECT_EQ(tap->GetGfxItems().size(), 0u);
        root->Services().config.reset();
    }

    HelpersOn helpers(*root);
    auto dock = Create<CDockObject2D>(*hierarchy, "Dock", "CDockObject2D", scene);
    auto tap = Create<CTapIndicator>(*hierarchy, "Tap", "CTapIndicator", scene);
    ASSERT_TRUE(dock && tap);
    struct Case {
        std::shared_ptr<CHierarchyObject2D> object;
        std::shared_ptr<IGfxObject2D> marker;
        color colour;
    };
    const Case cases[] = {
        {dock, dock->GetMarker(), color{0.2f, 0.53333336f, 0.93333334f, 1.0f}},
        {tap, tap->GetMarker(), color{0.0f, 1.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        const std::string name = c.object->GetName();
        ASSERT_TRUE(c.marker) << name;
        ASSERT_EQ(c.object->GetGfxItems().size(), 1u) << name;
        EXPECT_EQ(c.object->GetGfxItems()[0], c.marker) << name;
        auto image = std::dynamic_pointer_cast<CGfxImage2D>(c.marker);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->GetImageName(), "_whiteTex.png") << name;
        EXPECT_EQ(image->GetWidth(), CDeveloperMarker::kSize) << name;
        EXPECT_EQ(*c.marker->GetColor(), c.colour) << name;

        // The object's colour does not tint the marker.
        c.object->SetColor(color{0.5f, 0.25f, 0.5f, 0.5f});
        hierarchy->Draw();
        EXPECT_EQ(*c.marker->GetColor(), c.colour) << name;

        // Centred on the object's pivot, wherever that lies.
        c.object->SetPivot(vec2{30.0f, 20.0f});
        c.object->SetPosition(vec2{100.0f, 50.0f});
        hierarchy->Update(0.0f);
        const vec2 centre = c.marker->GetWorldTransform()->TransformPoint(
            vec2{CDeveloperMarker::kSize * 0.5f, CDeveloperMarker::kSize * 0.5f});
        EXPECT_TRUE(Near(centre, c.object->GetWorldPosition())) << name;

        // Hidden with the object.
        c.object->Hide();
        EXPECT_FALSE(c.marker->GetVisible()) << name;
        c.object->Show();
        EXPECT_TRUE(c.marker->GetVisible()) << name;
    }
    // The dock object still docks: its pivot sits on the scene's corner.
    EXPECT_TRUE(Near(dock->GetWorldPosition(), scene->SceneToScreen(vec2{0.0f, 0.0f})));
}

TEST_F(SceneObjects2D, ZoomingRectanglesFollowTheirPlaceAndSize) {
    project->base = vec2{1280.0f, 768.0f};
    project->widescreen = true;
    auto scene = MakeScene<CWideScene2D>("CWideScene2D");
    scene->AnimateView(vec2{100.0f, 0.0f}, vec2{640.0f, 384.0f}, 0.0f);
    auto rect = Create<CZoomingRectangle>(*hierarchy, "Rect", "CZoomingRectangle", scene);
    ASSERT_TRUE(rect);
    EXPECT_FALSE(rect->GetRect().allowDeformation);
    EXPECT_FALSE(rect->GetRect().allowUserDragging);
    rect->SetPosition(vec2{200.0f, 100.0f});
    rect->SetWidth(400.0f);
    rect->SetHeight(400.0f);
    hierarchy->Update(0.0f);
    // The world position is on the screen; its scene point is the position.
    EXPECT_TRUE(Near(rect->GetWorldPosition(), scene->SceneToScreen(vec2{200.0f, 100.0f})));
    EXPECT_TRUE(Near(rect->GetRect().topLeft, vec2{200.0f, 100.0f}));
    EXPECT_TRUE(Near(rect->GetRect().Size(), vec2{400.0f, 400.0f})) << "no cropping outside a wide-screen project";

    // In a wide-screen project the rect takes the scene's aspect, centred.
    project->widescreenProject = true;
    rect->UpdateRect();
    EXPECT_TRUE(Near(rect->GetRect().Size(), vec2{400.0f, 240.0f}));
    EXPECT_TRUE(Near(rect->GetRect().topLeft, vec2{200.0f, 180.0f}));

    // Rotating it has no lasting effect.
    rect->SetRotation(0.5f);
    hierarchy->Update(0.0f);
    EXPECT_NEAR(rect->GetWorldRotation(), 0.0f, 1e-5f);
    EXPECT_TRUE(Near(rect->GetRect().Size(), vec2{400.0f, 240.0f}));

    // Outside a scene the world position is the top-left.
    auto h = Make();
    auto loose = Create<CZoomingRectangle>(*h, "Rect", "CZoomingRectangle", h->GetRoot());
    loose->SetPosition(vec2{10.0f, 20.0f});
    loose->SetWidth(50.0f);
    loose->UpdateRect();
    EXPECT_TRUE(Near(loose->GetRect().topLeft, vec2{10.0f, 20.0f}));
    EXPECT_TRUE(Near(loose->GetRect().bottomRight, vec2{60.0f, 120.0f}));
}

// A rotation that is no number, written through the property interface,
// reads back as 0 and sends a bounded number of notices: NaN never equals
// itself, so turning the rectangle back by a difference would never end.
TEST_F(SceneObjects2D, AZoomingRectangleGivenARotationThatIsNoNumberTurnsBackToZero) {
    auto scene = MakeScene<CBaseScene2D>("CBaseScene2D");
    auto rect = Create<CZoomingRectangle>(*hierarchy, "Rect", "CZoomingRectangle", scene);
    ASSERT_TRUE(rect);
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 0.25f};
    for (float value : values) {
        SCOPED_TRACE(value);
        std::shared_ptr<IProperty> rotation = rect->FindProperty("Rotation", std::string());
        ASSERT_TRUE(rotation);
        rotation->SetFloat(value);
        EXPECT_EQ(rotation->GetFloatValue(), 0.0f);
        EXPECT_EQ(rect->GetWorldRotation(), 0.0f);
        // Written again: still no loop, still 0.
        rotation->SetFloat(value);
        EXPECT_EQ(rect->GetRotation(), 0.0f);
        hierarchy->Update(0.0f);
        EXPECT_EQ(rect->GetWorldRotation(), 0.0f);
    }
}

TEST_F(SceneObjects2D, TheSetZoomingRectangleActionMovesTheSceneToTheRectangle) {
    auto scene = MakeScene();
    auto rect = Create<CZoomingRectangle>(*hierarchy, "Rect", "CZoomingRectangle", scene);
    rect->SetPosition(vec2{256.0f, 192.0f});
    rect->SetWidth(512.0f);
    rect->SetHeight(384.0f);
    rect->UpdateRect();
    auto action = Create<CSetZoomingRectangleAction>(*hierarchy, "Set", "CSetZoomingRectangleAction", scene);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->m_time, 1.0f);
    action->m_rect = rect;
    EXPECT_TRUE(action->Fire());
    EXPECT_EQ(scene->GetExternalZoomingRectangle(), rect);
    EXPECT_TRUE(scene->IsViewAnimating());
    hierarchy->Update(1.0f);
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{256.0f, 192.0f}));
    EXPECT_TRUE(Near(scene->GetViewSize(), vec2{512.0f, 384.0f}));
    EXPECT_EQ(scene->GetVisibleRect().Width(), 512.0f);

    // Without a rectangle the scene returns to its own over the time.
    action->m_rect.Reset();
    action->m_time = 0.5f;
    EXPECT_TRUE(action->Fire());
    EXPECT_EQ(scene->GetExternalZoomingRectangle(), nullptr);
    hierarchy->Update(0.25f);
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{128.0f, 96.0f}));
    hierarchy->Update(0.25f);
    EXPECT_TRUE(Near(scene->GetViewSize(), vec2{1024.0f, 768.0f}));

    // "Target Scene" names a scene elsewhere.
    auto other = Create<CNonWideScene2D>(*hierarchy, "Other", "CNonWideScene2D", hierarchy->GetRoot());
    auto outside =
        Create<CSetZoomingRectangleAction>(*hierarchy, "Outside", "CSetZoomingRectangleAction", hierarchy->GetRoot());
    outside->m_targetScene = other;
    outside->m_rect = rect;
    EXPECT_TRUE(outside->Fire());
    EXPECT_EQ(other->GetExternalZoomingRectangle(), rect);

    // Outside any scene and without "Target Scene": false, nothing changes.
    auto lost =
        Create<CSetZoomingRectangleAction>(*hierarchy, "Lost", "CSetZoomingRectangleAction", hierarchy->GetRoot());
    lost->m_rect = rect;
    EXPECT_FALSE(lost->Fire());
    EXPECT_EQ(scene->GetExternalZoomingRectangle(), nullptr);
}

TEST_F(SceneObjects2D, RenderWindowsBindThroughTheGraphicsRenderer) {
    std::shared_ptr<CRenderWindow> main = root->CreateRenderWindow(0);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->GetWindow(), nullptr);
    EXPECT_EQ(main->GetWindow()->GetWindow(), 0);
    EXPECT_EQ(root->GetRenderWindowCount(), 1u);

    CRenderWindow window;
    ASSERT_TRUE(window.Init(77));
    EXPECT_EQ(window.GetWindow()->GetWindow(), 77);
    EXPECT_TRUE(window.GetWindow()->SetWindow(77)) << "an unchanged handle is kept";

    // Without a graphics renderer nothing is made.
    SLorqServices services;
    CLorq bare(std::move(services));
    EXPECT_EQ(bare.CreateRenderWindow(0), nullptr);
    EXPECT_EQ(bare.GetRenderWindowCount(), 0u);
    CLorq* current = SetEngineRoot(&bare);
    CRenderWindow orphan;
    EXPECT_FALSE(orphan.Init(0));
    EXPECT_EQ(orphan.GetWindow(), nullptr);
    SetEngineRoot(current);
}

// The windows listed with a hierarchy are drawn with its next frame, once
// each and in their order; a window that is gone, or one that never bound a
// target, is passed over.
TEST_F(SceneObjects2D, HierarchyRenderQueuesItsLiveRenderWindows) {
    std::shared_ptr<CHierarchy> h = Make();
    std::shared_ptr<CRenderWindow> first = root->CreateRenderWindow(11);
    auto gone = std::make_shared<CRenderWindow>();
    ASSERT_TRUE(gone->Init(12));
    auto unbound = std::make_shared<CRenderWindow>();
    std::shared_ptr<CRenderWindow> last = root->CreateRenderWindow(13);
    ASSERT_TRUE(first && last);
    for (const auto& window : {first, gone, unbound, last})
        h->AddRenderWindow(window);
    h->AddRenderWindow(first); // moves it behind the others
    gone.reset();

    auto queuedHandles = [] {
        std::vector<int32_t> handles;
        std::shared_ptr<SGfxRenderTargetList> list = GfxContext::GetRenderTargetList();
        for (const auto& entry : list ? list->targets : std::vector<std::weak_ptr<CGfxRenderTarget>>{}) {
            auto window = std::dynamic_pointer_cast<IGfxRenderWindow>(entry.lock());
            handles.push_back(window ? window->GetWindow() : -1);
        }
        return handles;
    };
    h->Draw();
    EXPECT_EQ(queuedHandles(), (std::vector<int32_t>{13, 11}));
    renderer->RenderFrame();
    EXPECT_TRUE(queuedHandles().empty()) << "the list holds one frame's targets";

    // The timed render step queues them the same way and draws the frame.
    int64_t refresh = -1, frame = -1, present = -1;
    h->Render(refresh, frame, present);
    EXPECT_TRUE(queuedHandles().empty());
    EXPECT_GE(frame, 0);
}

} // namespace Scene2DTest
