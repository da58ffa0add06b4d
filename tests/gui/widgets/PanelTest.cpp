/*
 * Creates panels in a widget hierarchy, drives them by texture name, property, playback call or
 * time step, and checks the outcome on the drawable behind the panel and in the fixture's event
 * log. ImageOf and the casts to TWideImage reach the test doubles; two tests install CGfxRenderer
 * first and read the real drawable through its interfaces. Tests of loading call Reload and then
 * look the panel up again by name, because the old pointer belongs to the tree before the load.
 * Cases that share a panel name delete their panel before the next one starts.
 */
#include "PanelTestSupport.h"

#include "core/engine/Config.h"
#include "core/files/IFileSystem.h"
#include "core/rtti/ClassRegistration.h"
#include "graphics/GfxRenderer.h"
#include "shim/ShimTestSupport.h"
#include "gui/widgets/UVPanel.h"
#include "gui/widgets/WidePanel.h"

#include <filesystem>
#include <functional>

namespace WidgetTest {
namespace {

using PanelTest = PanelFixture;

// Checks what a panel holds right after creation, then what ApplyNewObjectDefaults adds: a plain
// panel stops taking input, while a UV panel still takes it.
TEST_F(PanelTest, NewPanelDefaultsAndCreationHook) {
    auto panel = Add<CPanel>("p", 0, 0, 10, 10, nullptr, "CPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsAutostartOnce());
    EXPECT_FALSE(panel->IsLooped());
    EXPECT_FALSE(panel->IsAutostart());
    EXPECT_EQ(panel->GetBlendMode(), 0);
    EXPECT_EQ(panel->GetImage(), nullptr);
    EXPECT_EQ(panel->GetFrameCount(), 0);
    // Without an image there is no frame to show, so even time zero is refused.
    EXPECT_FALSE(panel->SetTime(0.0f));

    panel->ApplyNewObjectDefaults();
    EXPECT_TRUE(panel->IsNoInput());
    auto uv = Add<CUVPanel>("uv", 0, 0, 10, 10, nullptr, "CUVPanel");
    uv->ApplyNewObjectDefaults();
    EXPECT_FALSE(uv->IsNoInput());
}

// Follows one drawable through its life: the first texture name creates it, another name is handed
// to the same object, and an empty name releases it. Code that holds the image therefore keeps a
// valid one across a change between non-empty names.
TEST_F(PanelTest, TextureNameBuildsKeepsAndReleasesTheImage) {
    auto panel = AddPanel("p", "rock.png");
    auto image = ImageOf(panel);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->imageName, "rock.png");
    EXPECT_EQ(image->size, (vec2{100.0f, 50.0f}));
    EXPECT_EQ(panel->GetGfxItems().size(), 1u);

    // The same name again: no rebuild, the drawable stays.
    panel->SetTexture("rock.png");
    EXPECT_EQ(ImageOf(panel), image);
    panel->SetTexture("stone.png");
    EXPECT_EQ(ImageOf(panel), image);
    EXPECT_EQ(image->imageName, "stone.png");

    // The size travels from the image to the panel and back to the drawable: stone.png is 64 by
    // 32, so both end at that size.
    panel->SizeToImage();
    EXPECT_EQ(panel->GetWidth(), 64.0f);
    EXPECT_EQ(panel->GetHeight(), 32.0f);
    EXPECT_EQ(image->size, (vec2{64.0f, 32.0f}));

    // A still texture answers no animation.
    panel->Play();
    EXPECT_FALSE(panel->IsPlaying());
    EXPECT_TRUE(Log().empty());

    panel->SetTexture("");
    EXPECT_EQ(panel->GetImage(), nullptr);
    EXPECT_TRUE(panel->GetGfxItems().empty());
}

// One playback scenario. The loop has already called Play when run is called, and expected covers
// the log from before the panel was created, so it includes the events of that first Play.
struct SAnimationCase {
    const char* name;
    bool looped;
    std::function<void(PanelFixture&, CPanel&)> run;
    Lines expected;
    bool playingAfter;
    int32_t frameAfter;
};


// The animation has ten frames of 0.1 s. A looped run of 2.5 s thus wraps at 1.0 and 2.0 and rests
// on frame 5, while a non-looped run of 3.0 s stops on the last frame, 9.
TEST_F(PanelTest, AnimationEvents) {
    const Lines start = {"p OnStart", "p OnPlay action"};
    // Appends to a copy of the start events, so each case states just what follows them.
    auto with = [&](Lines more) {
        Lines all = start;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const SAnimationCase cases[] = {
        {"a second Play starts nothing", false,
         [](PanelFixture& f, CPanel& p) {
             // This is already the second Play, on frame 0; the one after 0.3 s comes in mid-run.
             // Neither may log again or rewind, so the frame is 3.
             p.Play();
             f.Run(0.3f);
             p.Play();
         },
         start, true, 3},
        {"looped: OnLoop at each wrap, never OnEnd", true, [](PanelFixture& f, CPanel&) { f.Run(2.5f); },
         with({"p OnLoop", "p OnLoop action", "p OnLoop", "p OnLoop action"}), true, 5},
        {"the end fires once, in order", false, [](PanelFixture& f, CPanel&) { f.Run(3.0f); },
         with({"p OnEnd", "p OnStop", "p OnEnd action"}), false, 9},
        {"FinishAnimations ends a non-looped animation", false,
         [](PanelFixture& f, CPanel& p) {
             f.Run(0.2f);
             // Jumps from frame 2 to frame 9 and fires the same three end events as a natural end.
             // The 0.5 s that follow must not fire them again.
             p.FinishAnimations();
             f.Run(0.5f);
         },
         with({"p OnEnd", "p OnStop", "p OnEnd action"}), false, 9},
        {"FinishAnimations leaves a looped one running", true,
         [](PanelFixture& f, CPanel& p) {
             f.Run(0.2f);
             // A looped animation has no end to jump to, so it stays on frame 2 and keeps playing.
             p.FinishAnimations();
         },
         start, true, 2},
        {"Stop fires nothing", false,
         [](PanelFixture& f, CPanel& p) {
             f.Run(0.2f);
             // The frame stays at 2. The 2.0 s that follow would carry a running animation past
             // its end, so they show that neither the frame nor the log moves on.
             p.Stop();
             f.Run(2.0f);
         },
         start, false, 2},
    };
    for (const SAnimationCase& c : cases) {
        SCOPED_TRACE(c.name);
        Log().clear();
        auto panel = AddPanel("p", "walk.lorqimage");
        ASSERT_NE(panel, nullptr);
        panel->SetLooped(c.looped);
        // The flag must reach the image before Play, as the image does the wrapping.
        EXPECT_EQ(ImageOf(panel)->looped, c.looped);
        panel->Play();
        float remaining = 0.0f;
        // Only a non-looped animation keeps the panel busy.
        EXPECT_EQ(panel->IsAnimating(remaining), !c.looped);
        c.run(*this, *panel);
        EXPECT_EQ(Log(), c.expected);
        EXPECT_EQ(panel->IsPlaying(), c.playingAfter);
        EXPECT_EQ(ImageOf(panel)->frame, c.frameAfter);
        hierarchy->DeleteObject(panel);
    }
}

// With one frame the last frame is also the first, so finishing lands on frame 0. The start and
// end events still come in full, unlike for a still texture, which logs none.
TEST_F(PanelTest, FinishAnimationsOnASingleFrameShowsFrameZero) {
    auto panel = AddPanel("p", "still_1.lorqimage");
    panel->Play();
    panel->FinishAnimations();
    EXPECT_EQ(ImageOf(panel)->frame, 0);
    EXPECT_EQ(Log(), (Lines{"p OnStart", "p OnPlay action", "p OnEnd", "p OnStop", "p OnEnd action"}));
}

// Autostart fires when the hierarchy is entered. With "Autostart Once", which is on by default,
// the first entry also clears the panel's Autostart flag, so the second entry leaves it at rest.
TEST_F(PanelTest, AutostartOnceAndEveryEntry) {
    auto once = AddPanel("once", "walk.lorqimage");
    auto every = AddPanel("every", "walk.lorqimage");
    for (const auto& panel : {once, every})
        panel->FindProperty("Autostart", "")->SetBool(true);
    every->FindProperty("Autostart Once", "")->SetBool(false);

    hierarchy->Enter();
    EXPECT_TRUE(once->IsPlaying());
    EXPECT_TRUE(every->IsPlaying());
    EXPECT_FALSE(once->IsAutostart());
    EXPECT_TRUE(every->IsAutostart());

    // Both are stopped before leaving, so a panel that plays after the second entry was started by
    // that entry.
    once->Stop();
    every->Stop();
    hierarchy->Leave();
    hierarchy->Enter();
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_TRUE(every->IsPlaying());
}

// Time is turned into a frame by rounding down: 0.45 s at 0.1 s a frame gives 4. For 1.5 s the
// frame would be 15, beyond the last one, 9, so the call fails and frame 4 stays.
TEST_F(PanelTest, SetTimeShowsOnlyExistingFrames) {
    auto panel = AddPanel("p", "walk.lorqimage");
    EXPECT_TRUE(panel->SetTime(0.45f));
    EXPECT_EQ(ImageOf(panel)->frame, 4);
    EXPECT_FALSE(panel->SetTime(1.5f));
    EXPECT_EQ(ImageOf(panel)->frame, 4);
    EXPECT_EQ(panel->GetFrameCount(), 10);
}

TEST_F(PanelTest, PreviewFrameFollowsTheImage) {
    auto panel = AddPanel("p", "walk.lorqimage");
    // Frames run from 0 to 9, so 6 is shown at once, while 40 further down is refused and leaves
    // the image on 6.
    panel->FindProperty("Preview Frame", "")->SetInt(6);
    EXPECT_EQ(ImageOf(panel)->frame, 6);
    EXPECT_EQ(panel->GetPreviewFrame(), 6u);
    // A frame the image does not have: the property takes the shown one.
    panel->FindProperty("Preview Frame", "")->SetInt(40);
    EXPECT_EQ(panel->GetPreviewFrame(), 6u);
}

// A panel at rest on frame 0 adds nothing to the saved data. A changed frame alone is enough to
// make it write, even though nothing plays.
TEST_F(PanelTest, ARestingPanelWritesNoCustomData) {
    auto panel = AddPanel("p", "walk.lorqimage");
    std::vector<uint8_t> bytes;
    {
        CMemoryStreamWriter writer(bytes);
        ASSERT_TRUE(panel->WriteCustomData(writer));
    }
    EXPECT_TRUE(bytes.empty());
    panel->SetFrame(3);
    {
        // The vector is still empty here, so the size checked below is that of this record alone.
        CMemoryStreamWriter writer(bytes);
        ASSERT_TRUE(panel->WriteCustomData(writer));
    }
    EXPECT_EQ(bytes.size(), 12u);
}

// A paused animation survives a saved game: playing, paused, on its frame,
// with "Preview Frame" equal to it. Frames from 256 on come back whole, and
// a frame beyond the word's frame field is kept as its largest value.
TEST_F(PanelTest, SavedGameRestoresAPausedAnimation) {
    // The frame set before saving and the one expected after loading. They differ only past 8191,
    // the largest value of 13 bits: 8500 is clamped to it, where dropping the high bits would give
    // 308. Frame 300 likewise shows that more than one byte is kept, since a single byte would
    // bring back 44.
    struct SCase {
        const char* texture;
        int32_t frame;
        bool looped;
        int32_t restored;
    };
    const SCase cases[] = {
        {"walk_40.lorqimage", 12, false, 12},
        {"walk_400.lorqimage", 300, true, 300},
        {"walk_9000.lorqimage", 8500, false, 8191},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.texture);
        auto panel = AddPanel("p", c.texture);
        ASSERT_NE(panel, nullptr);
        panel->SetLooped(c.looped);
        panel->Play();
        // Paused on the image itself rather than through the panel; the frame is then set on an
        // animation that no longer runs.
        ImageOf(panel)->PauseAnimation();
        panel->SetFrame(c.frame);
        Reload();
        // Reload replaces the objects, so the checks must use the panel found by name and its new
        // image, not the ones from before.
        auto loaded = Find("p");
        ASSERT_NE(loaded, nullptr);
        auto image = ImageOf(loaded);
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->playing);
        EXPECT_TRUE(image->paused);
        EXPECT_EQ(image->looped, c.looped);
        EXPECT_EQ(image->frame, c.restored);
        EXPECT_EQ(loaded->GetPreviewFrame(), static_cast<uint32_t>(c.restored));
        hierarchy->DeleteObject(loaded);
    }
}

// Saves frame 350 under a texture that has 100 frames. Loading must show the last frame, 99, and
// keep the animation playing instead of dropping the saved state.
TEST_F(PanelTest, SavedFrameBeyondTheImageShowsItsLastFrame) {
    auto panel = AddPanel("p", "walk_400.lorqimage");
    panel->Play();
    panel->SetFrame(350);
    // The saved game's image is shorter now.
    panel->SetTexture("walk_100.lorqimage");
    ImageOf(panel)->PlayAnimation(false);
    // The count is raised to 400 just so that frame 350 is accepted, then set back. The saved data
    // then holds a frame that the image made on loading does not have.
    ImageOf(panel)->frameCount = 400;
    ImageOf(panel)->SetAnimationFrame(350);
    ImageOf(panel)->frameCount = 100;
    Reload();
    auto loaded = Find("p");
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(ImageOf(loaded)->playing);
    EXPECT_EQ(ImageOf(loaded)->frame, 99);
}

// The panel keeps its rectangle and clamp setting itself and hands them to the image. A plain
// panel shows the whole texture, 0 to 1, untiled.
TEST_F(PanelTest, UVPanelPassesItsRectangleAndClamp) {
    auto plain = AddPanel("plain", "rock.png");
    EXPECT_EQ(ImageOf(plain)->rect.right, 1.0f);
    EXPECT_FALSE(ImageOf(plain)->tiled);

    auto uv = Add<CUVPanel>("uv", 0, 0, 10, 10, nullptr, "CUVPanel");
    // No image yet: the rectangle waits for the texture.
    uv->FindProperty("Coords (Right)", "")->SetFloat(2.0f);
    uv->FindProperty("No Texture Clamp", "")->SetBool(true);
    EXPECT_EQ(uv->GetImage(), nullptr);
    // Creating the image is the moment the stored values are passed on: the right edge arrives as
    // 2.0, and the edges that were not set keep their defaults of 0, 0 and 1.
    uv->SetTexture("tile.png");
    auto image = ImageOf(uv);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->rect.left, 0.0f);
    EXPECT_EQ(image->rect.top, 0.0f);
    EXPECT_EQ(image->rect.right, 2.0f);
    EXPECT_EQ(image->rect.bottom, 1.0f);
    EXPECT_TRUE(image->tiled);
    // With an image present, a property change reaches it at once; the same image pointer is read
    // before and after.
    uv->FindProperty("Coords (Top)", "")->SetFloat(0.5f);
    EXPECT_EQ(image->rect.top, 0.5f);
    uv->FindProperty("No Texture Clamp", "")->SetBool(false);
    EXPECT_FALSE(image->tiled);
}

// The wide panel has its own image type, reached through GetWideImage, but follows the same life:
// none until a texture is named, and none again after an empty name.
TEST_F(PanelTest, WidePanel) {
    auto wide = Add<CWidePanel>("w", 0, 0, 300, 200, nullptr, "CWidePanel");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->GetWideImage(), nullptr);
    // Without an image there is no size to take, so the panel keeps its width of 300.
    wide->SizeToImage();
    EXPECT_EQ(wide->GetWidth(), 300.0f);

    wide->SetTexture("intro.ogv");
    auto image = std::dynamic_pointer_cast<TWideImage>(wide->GetWideImage());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->texture, "intro.ogv");
    EXPECT_EQ(image->size, (vec2{300.0f, 200.0f}));
    wide->FindProperty("Alpha Blend Mode", "")->SetInt(2);
    EXPECT_EQ(image->GetBlendMode(), 2);
    // Until here the image was stretched to the panel's 300 by 200. Now the panel takes the
    // image's own 2048 by 512, and the drawable follows.
    wide->SizeToImage();
    EXPECT_EQ(wide->GetWidth(), 2048.0f);
    EXPECT_EQ(wide->GetHeight(), 512.0f);
    EXPECT_EQ(image->size, (vec2{2048.0f, 512.0f}));

    wide->ApplyNewObjectDefaults();
    EXPECT_TRUE(wide->IsNoInput());
    wide->SetTexture("");
    EXPECT_EQ(wide->GetWideImage(), nullptr);
    EXPECT_TRUE(wide->GetGfxItems().empty());
}

} // namespace
} // namespace WidgetTest

namespace WidgetTest {
namespace {

// The engine's own graphics renderer and image drawable under a panel.
TEST_F(PanelTest, RealImageDrawableFollowsThePanel) {
    // Installed before the panel gets its texture, because the drawable comes from the renderer in
    // place at that time.
    Root().Services().gfxRenderer = std::make_shared<CGfxRenderer>();
    auto panel = AddPanel("p", "rock.png");
    ASSERT_NE(panel->GetImage(), nullptr);
    auto item = std::dynamic_pointer_cast<IGfxObject2D>(panel->GetImage());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(panel->GetImage()->GetImageName(), "rock.png");
    EXPECT_EQ(panel->GetImage()->GetWidth(), 100.0f);
    EXPECT_EQ(panel->GetImage()->GetHeight(), 50.0f);
    EXPECT_EQ(item->GetBlendMode(), 0);
    panel->SetWidth(80.0f);
    EXPECT_EQ(panel->GetImage()->GetWidth(), 80.0f);
    // Fading needs transparency, so blend mode 0 becomes 1 while the fade runs and returns to 0
    // afterwards.
    panel->FadeOut(1.0f);
    EXPECT_EQ(item->GetBlendMode(), 1);
    // Stopping completes the fade out instead of undoing it: the item ends hidden, and the log
    // gets OnHide and OnFadeOutFinished.
    panel->StopFade();
    EXPECT_EQ(item->GetBlendMode(), 0);
    EXPECT_FALSE(item->IsVisible());
    // A still texture: no animation, no events.
    panel->Play();
    EXPECT_FALSE(panel->IsPlaying());
    EXPECT_EQ(Log(), (Lines{"p OnHide", "p OnFadeOutFinished"}));
    hierarchy->DeleteObject(panel);
}

// A page moved between a shown and a hidden holder shows and hides with
// everything on it.
TEST_F(PanelTest, AMovedSubtreeShowsAndHidesWithItsNewParent) {
    Root().Services().gfxRenderer = std::make_shared<CGfxRenderer>();
    auto shown = Add<CPanel>("Shown", 0.0f, 0.0f, 10.0f, 10.0f, nullptr, "CPanel");
    auto hidden = Add<CPanel>("Hidden", 0.0f, 0.0f, 10.0f, 10.0f, nullptr, "CPanel");
    // Hidden before the page arrives, so no visibility call follows the move: the move itself must
    // bring the page in line with its new parent.
    hidden->SetVisible(false);
    auto page = AddPanel("Page", "page.png");
    auto text = Add<CPanel>("Text", 0.0f, 0.0f, 10.0f, 10.0f, page, "CPanel");
    text->SetTexture("text.png");
    ASSERT_TRUE(hierarchy->MoveObject(page, shown, false));
    auto textImage = std::dynamic_pointer_cast<IGfxObject2D>(text->GetImage());
    ASSERT_NE(textImage, nullptr);
    // The page starts under the shown holder, so each pass really changes its parent. The third
    // pass checks that hiding still works after the page has been shown again.
    for (const bool underHidden : {true, false, true}) {
        ASSERT_TRUE(hierarchy->MoveObject(page, underHidden ? hidden : shown, false));
        EXPECT_EQ(std::dynamic_pointer_cast<IGfxObject2D>(page->GetImage())->GetVisible(), !underHidden);
        EXPECT_EQ(textImage->GetVisible(), !underHidden) << "the page's own children follow";
    }
}

} // namespace
} // namespace WidgetTest

namespace WidgetTest {
namespace {

// A movie named through its ".orvexmovie" descriptor: the image gets the
// file the descriptor chooses; the wide panel passes the name unchanged.
TEST_F(PanelTest, MovieNamesResolveThroughTheirDescriptor) {
    // The folder is local and goes away at the end of the test, before the fixture's TearDown.
    // That is why the panels are deleted and both services reset in the last lines.
    OrvexTest::TempFolder folder;
    std::filesystem::create_directories(folder / "Data");
    // Found by the movie's base name, so "intro.ogv" leads to "intro_hd.ogv". "outro.ogv" has no
    // descriptor and keeps its name.
    OrvexTest::WriteWholeFile(folder / "Data/intro.orvexmovie", "<movie source=\"intro_hd.ogv\"></movie>");
    auto config = std::make_shared<CConfig>(folder / "absent-config.lorq");
    SetDefaultConfig(*config);
    config->SetString("FileSystem.RootPaths", folder / "Data");
    config->SetString("FileSystem.NoPacks", "1");
    Root().Services().config = config;
    std::shared_ptr<IFileSystem> files = Root().MakeFileSystem();
    ASSERT_TRUE(files->Mount(false, false));
    Root().Services().fileSystem = files;

    auto panel = AddPanel("p", "intro.ogv");
    EXPECT_EQ(ImageOf(panel)->imageName, "intro_hd.ogv");
    panel->SetTexture("outro.ogv");
    EXPECT_EQ(ImageOf(panel)->imageName, "outro.ogv");
    auto wide = Add<CWidePanel>("w", 0, 0, 300, 200, nullptr, "CWidePanel");
    wide->SetTexture("intro.ogv");
    EXPECT_EQ(std::dynamic_pointer_cast<TWideImage>(wide->GetWideImage())->texture, "intro.ogv");

    hierarchy->DeleteObject(panel);
    hierarchy->DeleteObject(wide);
    Root().Services().fileSystem.reset();
    Root().Services().config.reset();
}

} // namespace
} // namespace WidgetTest

namespace WidgetTest {

// When loaded, hides its parent panel ("hide") or tints it ("tint": a colour
// the panel forces on its children).
class TParentChanger : public CHierarchyObject {
    ORVEX_CLASS(TParentChanger, CHierarchyObject)
public:
    void OnLoaded() override {
        CHierarchyObject::OnLoaded();
        auto parent = std::dynamic_pointer_cast<CPanel>(GetParent());
        ASSERT_NE(parent, nullptr);
        if (GetName() == "hide")
            parent->Hide();
        else
            parent->SetColor(color{0.5f, 0.25f, 1.0f, 1.0f});
        // The colour alone would stay the panel's own; forcing it is what carries it to the
        // children.
        if (GetName() == "tint")
            parent->SetForceColor(true);
    }
};
// Registration lets CreateNamedObject and the load in Reload make the object by this name, which
// must match the string used in the test below.
ORVEX_REGISTER_CLASS_AS(TParentChanger, "TParentChangerForPanelTest", 0) {}

namespace {

// A load finishes a parent's children in order, and what one of them does
// to the parent reaches the images the later ones make: their own and their
// children's are made hidden or tinted as the parent is by then.
TEST_F(PanelTest, ALoadedChildThatChangesItsParentReachesTheLaterSiblingsImages) {
    struct SCase {
        const char* changer;
        bool visible;
        color tint;
    };
    // Hiding leaves the colour white, and tinting leaves the panel visible, so each case shows
    // that one change does not bring the other.
    const SCase cases[] = {
        {"hide", false, color{1.0f, 1.0f, 1.0f, 1.0f}},
        {"tint", true, color{0.5f, 0.25f, 1.0f, 1.0f}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.changer);
        auto room = AddPanel("room", "room.png");
        auto before = Add<CPanel>("before", 0.0f, 0.0f, 10.0f, 10.0f, room, "CPanel");
        before->SetTexture("before.png");
        // The order of creation matters: the changer stands between the two siblings, so "before"
        // is loaded ahead of the change and "after" following it.
        ASSERT_NE(hierarchy->CreateNamedObject(c.changer, "TParentChangerForPanelTest", room), nullptr);
        auto after = Add<CPanel>("after", 0.0f, 0.0f, 10.0f, 10.0f, room, "CPanel");
        after->SetTexture("after.png");
        auto below = Add<CPanel>("below", 0.0f, 0.0f, 10.0f, 10.0f, after, "CPanel");
        below->SetTexture("below.png");
        Reload();
        auto loaded = Find("room");
        ASSERT_NE(loaded, nullptr);
        for (const char* name : {"before", "after"}) {
            SCOPED_TRACE(name);
            auto panel = std::dynamic_pointer_cast<CPanel>(loaded->FindChild(name));
            ASSERT_NE(panel, nullptr);
            auto image = std::dynamic_pointer_cast<IGfxObject2D>(panel->GetImage());
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->GetVisible(), c.visible);
            // Visibility is checked on both siblings, the colour just on the later one. "below"
            // sits a level deeper and shows that the state passes through "after" to its own
            // child.
            if (std::string(name) == "after") {
                EXPECT_EQ(*image->GetColor(), c.tint);
                auto inner = std::dynamic_pointer_cast<CPanel>(panel->FindChild("below"));
                ASSERT_NE(inner, nullptr);
                auto innerImage = std::dynamic_pointer_cast<IGfxObject2D>(inner->GetImage());
                ASSERT_NE(innerImage, nullptr);
                EXPECT_EQ(innerImage->GetVisible(), c.visible);
                EXPECT_EQ(*innerImage->GetColor(), c.tint);
            }
        }
        hierarchy->DeleteObject(loaded);
    }
}

} // namespace
} // namespace WidgetTest
