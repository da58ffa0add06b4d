// The demo played through as a player plays it, with no window: the real
// project, hierarchies, input service and a real renderer over the drawing
// device at 1280 x 768. Each step is checked by the game's state; the
// starred ones also by the presented frame, pixel for pixel, against golden
// pictures (written only on purpose, with ORVEX_UPDATE_GOLDEN set). The walk
// runs twice from a fresh install and gives the same frames both times.
#include "DemoWalkSupport.h"

#include "graphics/GoldenImage.h"
#include "input/QuietCursorImpl.h"

#include "core/engine/ILocaleSystem.h"
#include "core/rtti/Random.h"
#include "game/objects/ActiveElement.h"
#include "game/project/ProfileManager.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxRenderer.h"
#include "gui/widgets/BaseLabel.h"
#include "input/Cursor.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {
namespace DemoPlayThroughTest_ {

using namespace DemoWalk;

constexpr int kWidth = 1280;
constexpr int kHeight = 768;

// The game's window on a desktop of its own size.
class TGameSizeHost final : public OrvexTest::FixedSizeHost {
public:
    TGameSizeHost() : FixedSizeHost(kWidth, kHeight) {}
    bool GetDisplayMetrics(int32_t& screenWidth, int32_t& screenHeight, int32_t& usableWidth,
                           int32_t& usableHeight) override {
        screenWidth = usableWidth = kWidth;
        screenHeight = usableHeight = kHeight;
        return true;
    }
};

struct SFrame {
    std::string golden;
    std::vector<uint32_t> pixels;
};

class DemoPlayThroughTest : public DemoSwitchingTest {
protected:
    void SetUp() override {
        DemoSwitchingTest::SetUp();
        // The frames the walk compares do not depend on the desktop: the
        // game's own size, in a window.
        m_config->SetBool("DISABLE_FULLSCREEN", true);
        m_root.Services().host = &m_window;
        m_pointer->clientSize = vec2{float(kWidth), float(kHeight)};
        m_root.Services().cursor =
            std::make_shared<CCursor>([](bool) { return std::make_shared<CursorTestSupport::QuietCursorImpl>(); });
        m_texts = m_root.MakeLocaleSystem();
        ASSERT_NE(m_texts, nullptr);
    }
    void TearDown() override {
        StopRun();
        m_root.Services().cursor.reset();
        m_root.Services().localeSystem.reset();
        DemoSwitchingTest::TearDown();
    }

    // A fresh world for one run: the demo installed anew, no players yet,
    // the renderer and the generator started over.
    void StartRun(int run) {
        // The first run plays the install the fixture made; later runs get
        // one of their own.
        const std::filesystem::path install =
            m_folder / (run == 0 ? std::string("install") : "install" + std::to_string(run));
        std::filesystem::remove_all(m_folder / "data");
        if (run > 0) {
            ASSERT_TRUE(OrvexTest::GenerateDemo(install));
        }
        m_config->SetString("FileSystem.RootPaths", (install / "Game").string());
        Remount();
        m_root.Services().profileManager = std::make_shared<CProfileManager>();
        std::shared_ptr<CNewInput> input = CNewInput::Create();
        input->SetSource(m_pointer);
        m_root.Services().input = input;
        m_root.LoadFonts();
        m_texts->LoadDictionaries("text.xml");
        m_root.Services().localeSystem = m_texts;

        m_capture = std::make_unique<OrvexTest::DeviceFrameCapture>(kWidth, kHeight);
        m_renderer = std::make_shared<CGfxRenderer>();
        m_renderer->SetResolution(kWidth, kHeight, kWidth, kHeight);
        ASSERT_TRUE(m_renderer->Init(m_renderer, &m_window, &m_root, 0));
        m_root.Services().gfxRenderer = m_renderer;
        OrvexSrand(20261215u);
    }
    void StopRun() {
        if (m_project)
            m_project->Shutdown(true);
        m_project.reset();
        if (m_renderer) {
            m_root.Services().gfxRenderer.reset();
            m_renderer->Shutdown();
            GfxContext::SetShuttingDown(false);
            m_renderer.reset();
        }
        m_capture.reset();
    }

    // The frame as the player sees it now.
    void Shoot(const char* golden, std::vector<SFrame>& frames) {
        m_capture->presented.clear();
        m_project->Render();
        ASSERT_EQ(m_capture->presented.size(), size_t(kWidth * kHeight)) << golden;
        frames.push_back(SFrame{golden, m_capture->presented});
    }

    void Frames(int count) { RoadFrames(*m_project, count); }

    std::string Property(const std::shared_ptr<IHierarchyObject>& object, const char* name) {
        std::string text;
        if (std::shared_ptr<IProperty> property = object ? object->FindProperty(name, "") : nullptr)
            property->GetString(text);
        return text;
    }

    // The whole walk; the starred frames in the order taken.
    void PlayThrough(std::vector<SFrame>& frames) {
        // The logo, the menu with its first-start question, "Play", the
        // loading screen and the Harbour.
        ASSERT_TRUE(StartDemoAtTheLogo());
        for (int frame = 0; frame < 600 && CurrentName(*m_project) != "MainMenu"; ++frame)
            Frames(1);
        ASSERT_EQ(CurrentName(*m_project), "MainMenu");
        ASSERT_TRUE(AnswerStartUpDialogs());
        TakeStep({"Play", "Loading", "Harbour", true});
        if (HasFatalFailure())
            return;

        SItemRoad road;
        ASSERT_TRUE(road.Find(*m_project));
        auto& [hud, keyObject, crate, bar, comment, key, input] = road;
        CProject& project = *m_project;
        std::shared_ptr<IHierarchyObject> harbour = project.GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
        auto door = std::dynamic_pointer_cast<CActiveElement>(harbour->FindChild("Door"));
        auto way = SceneCast<CWidget>(harbour->FindChild("ToHOSceneButton"));
        ASSERT_TRUE(door && way);
        EXPECT_FALSE(way->IsVisibleFlagSet());

        // The key flies* into the first slot of the bar.
        RoadClick(project, *input, MiddleOf(*keyObject));
        EXPECT_TRUE(key->IsFlying());
        Frames(12);
        Shoot("demo_walk_key_flight.png", frames);
        for (int frame = 0; frame < 60 * 10 && key->IsFlying(); ++frame)
            Frames(1);
        std::shared_ptr<CInventorySlot> slot = key->GetInventorySlot();
        ASSERT_NE(slot, nullptr);
        ASSERT_FALSE(bar->GetSlots().empty());
        EXPECT_EQ(std::dynamic_pointer_cast<CInventorySlot>(bar->GetSlots().front()), slot) << "the first slot";

        // From its slot onto the crate: the remark, and back into its slot.
        const auto pickFromSlot = [&]() { TakeTheKeyFromTheBar(project, road); };
        pickFromSlot();
        if (HasFatalFailure())
            return;
        RoadClick(project, *input, MiddleOf(*crate));
        EXPECT_TRUE(comment->IsVisibleFlagSet());
        Frames(60 * 3);
        EXPECT_EQ(key->GetObjectState(), ITEMSTATE_IN_SLOT);
        EXPECT_EQ(key->GetInventorySlot(), slot);

        // Onto the door: the key is used up, its slot empty, the door open*
        // and the way into the shed shown.
        pickFromSlot();
        if (HasFatalFailure())
            return;
        RoadClick(project, *input, MiddleOf(*door));
        EXPECT_EQ(door->GetCurrentState(), "Open");
        EXPECT_EQ(key->GetObjectState(), ITEMSTATE_USED_UP);
        EXPECT_FALSE(key->GetInventorySlot());
        EXPECT_FALSE(bar->GetHeldItem());
        EXPECT_TRUE(way->IsVisibleFlagSet());
        // The pointer leaves the bar, which closes again.
        input->GetQueue()->OnMove(vec2{640.0f, 300.0f}, 0);
        Frames(90);
        Shoot("demo_walk_door_open.png", frames);

        // The way into the hidden-object scene: three names listed*.
        TakeStep({"ToHOScene", nullptr, "HOScene", true});
        if (HasFatalFailure())
            return;
        std::shared_ptr<IHierarchyObject> scene = project.GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
        std::shared_ptr<IHierarchyObject> round = scene->FindChild("Background")->FindChild("Round");
        std::shared_ptr<IHierarchyObject> labels = scene->FindChild("Inventory")->FindChild("Labels");
        auto sheet = SceneCast<CWidget>(scene->FindChild("PunishSheet"));
        ASSERT_TRUE(round && labels && sheet);
        std::vector<std::string> names;
        for (int i = 0; i < labels->GetChildCount(); ++i)
            if (auto label = SceneCast<CBaseLabel>(labels->GetChild(i)))
                names.push_back(label->BuildShownText());
        EXPECT_EQ(names, (std::vector<std::string>{"Note", "Photo", "Drawer"}));
        Shoot("demo_walk_ho_names.png", frames);

        // Three clicks on the picture within a second: the punishment's
        // cursor and red sheet; a click on an item finds nothing meanwhile.
        for (int i = 0; i < 3; ++i) {
            RoadClick(project, *input, vec2{60.0f, 200.0f});
            Frames(10);
        }
        EXPECT_TRUE(sheet->IsVisibleFlagSet());
        EXPECT_EQ(m_root.Services().cursor->GetCurrentState().name, "HO Punish");
        ClickWidgetThroughInput(project, round->FindChild("Note"));
        Frames(30);
        EXPECT_EQ(Property(round, "FoundItems"), "0");

        // Two seconds on, the three items are found, their names struck* as
        // they go; the round ends and the Harbour comes back with its way in
        // closed.
        Frames(150);
        EXPECT_FALSE(sheet->IsVisibleFlagSet());
        const char* items[] = {"Note", "Photo", "Drawer"};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(items[i]);
            ClickWidgetThroughInput(project, round->FindChild(items[i]));
            for (int frame = 0; frame < 120 && Property(round, "FoundItems") == std::to_string(i); ++frame)
                Frames(1);
            EXPECT_EQ(Property(round, "FoundItems"), std::to_string(i + 1));
            if (i < 2)
                Frames(30);
            // Two names struck, one left.
            if (i == 1)
                Shoot("demo_walk_ho_struck.png", frames);
        }
        for (int frame = 0; frame < 240 && CurrentName(project) != "Harbour"; ++frame)
            Frames(1);
        EXPECT_EQ(CurrentName(project), "Harbour");
        EXPECT_FALSE(way->IsVisibleFlagSet());
    }

    TGameSizeHost m_window;
    std::unique_ptr<OrvexTest::DeviceFrameCapture> m_capture;
    std::shared_ptr<CGfxRenderer> m_renderer;
    std::shared_ptr<ILocaleSystem> m_texts;
};

TEST_F(DemoPlayThroughTest, TheDemoPlayedThroughShowsItsGoldenFramesTheSameOnEveryRun) {
    std::vector<std::vector<SFrame>> runs(2);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        StartRun(run);
        if (HasFatalFailure())
            return;
        PlayThrough(runs[size_t(run)]);
        StopRun();
        if (HasFatalFailure())
            return;
    }
    ASSERT_EQ(runs[0].size(), 4u);
    ASSERT_EQ(runs[1].size(), runs[0].size());
    bool written = false;
    for (size_t i = 0; i < runs[0].size(); ++i) {
        const SFrame& frame = runs[0][i];
        SCOPED_TRACE(frame.golden);
        EXPECT_TRUE(runs[1][i].pixels == frame.pixels) << "the second run drew another frame";
        const OrvexTest::SGoldenResult golden =
            OrvexTest::CompareWithGolden(frame.golden, frame.pixels, kWidth, kHeight);
        written = written || golden.written;
        if (!golden.written) {
            EXPECT_TRUE(golden.decoded) << "no golden picture at " << OrvexTest::GoldenPath(frame.golden);
            EXPECT_EQ(golden.differing, 0) << "pixels differing from the golden picture";
        }
    }
    if (written)
        GTEST_SKIP() << "golden pictures written under " << OrvexTest::GoldenPath("");
}

} // namespace DemoPlayThroughTest_
} // namespace Orvex
