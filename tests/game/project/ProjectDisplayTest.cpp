// The project's display: base resolution, window modes, aspect correction
// and the input mapping, through the engine root with a host, a renderer and
// an input source that record what they are asked.
#include "ProjectTestSupport.h"

#include "core/engine/IPortingManager.h"
#include "game/project/ProfileManager.h"
#include "game/project/Project.h"
#include "graphics/IGfxRenderer.h"
#include "graphics/StubGfxRenderer.h"
#include "input/ILowLevelInputSource.h"
#include "input/InputPositionsTransformer.h"
#include "input/NewInput.h"
#include "platform/windows/ICursor.h"
#include "platform/windows/IHost.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace Orvex {
namespace ProjectDisplayTest_ {

// Reports two areas, the whole screen and the part a window may use, because the project takes its
// window size from the first and decides from the second whether a window fits.
class MeasuredHost final : public IHost {
public:
    void* GetWindowHandle() override { return nullptr; }
    int32_t GetClientWidth() override { return 0; }
    int32_t GetClientHeight() override { return 0; }
    bool GetDisplayMetrics(int32_t& screenWidth, int32_t& screenHeight, int32_t& usableWidth,
                           int32_t& usableHeight) override {
        // Lets a test prove that the project measured once, or not at all.
        ++measurements;
        screenWidth = screen[0];
        screenHeight = screen[1];
        usableWidth = usable[0];
        usableHeight = usable[1];
        // Succeeds even when the sizes are zero, so a display that is not known is played by zero
        // sizes and not by a failed call.
        return true;
    }
    bool IsModeChangeInProgress() override { return switching; }

    // The defaults are a wide screen, 16:9, with room for a 1024 x 768 window. Tests change single
    // values before they ask the project.
    int32_t screen[2] = {1920, 1080};
    int32_t usable[2] = {1900, 1000};
    bool switching = false;
    int measurements = 0;
};

// Writes each request as a line of text in the order it arrives, so a test compares the whole
// conversation at once, and an extra or missing call fails.
class RecordingRenderer final : public TStubGfxRenderer {
public:
    bool SetResolution(int32_t fullScreenWidth, int32_t fullScreenHeight, int32_t windowWidth,
                       int32_t windowHeight) override {
        Log("resolution", fullScreenWidth, fullScreenHeight, windowWidth, windowHeight);
        return true;
    }
    bool FindDisplayMode(int32_t maxWidth, int32_t maxHeight, int32_t adapter, int32_t& width,
                         int32_t& height) override {
        // A width of 0 stands for a display without a fitting mode: the answer is false and the
        // caller's sizes stay untouched.
        if (mode[0] == 0)
            return false;
        width = mode[0];
        height = mode[1];
        return true;
    }
    bool SetFullScreen(bool on) override {
        // Logged before the decision, so a refused switch also appears in the calls. The own flag
        // follows just when the switch is accepted.
        Log("fullscreen", on);
        if (acceptSwitch)
            fullScreen = on;
        return acceptSwitch;
    }
    bool SetKeepAspect(bool keep) override {
        Log("aspect", keep);
        return acceptAspect;
    }
    bool GetBackBufferSize(int32_t& width, int32_t& height) override {
        // Answers for full screen alone. In a window, or with no size set, the project has to take
        // the size from elsewhere.
        if (!fullScreen || backBuffer[0] == 0)
            return false;
        width = backBuffer[0];
        height = backBuffer[1];
        return true;
    }
    void RequestWindowCopy() override { Log("repaint"); }
    void RequestScreenshot() override { Log("screenshot"); }

    // Joins the name and the values with single spaces. Flags are streamed without boolalpha, so
    // true appears as 1, as in "fullscreen 1".
    template <class... T>
    void Log(const char* what, T... values) {
        std::ostringstream line;
        line << what;
        ((line << ' ' << values), ...);
        calls.push_back(line.str());
    }

    std::vector<std::string> calls;
    int32_t mode[2] = {0, 0};
    int32_t backBuffer[2] = {0, 0};
    bool fullScreen = false;
    bool acceptSwitch = true;
    bool acceptAspect = true;
};

class ViewSource final : public ILowLevelInputSource {
public:
    void SetSink(const std::shared_ptr<ILowLevelInput>&) override {}
    uint32_t GetCapabilities() override { return INPUT_CAP_POINTER; }
    void UpdatePointerPresence() override {}
    void SetCursorPosition(const vec2&) override {}
    vec2 GetCursorPosition() override { return {}; }
    bool OpenAuxiliaryInput() override { return false; }
    void CloseAuxiliaryInput() override {}
    bool IsPointInClient(const vec2&) override { return true; }
    bool IsCursorOverWindow() override { return true; }
    vec2 GetClientSize() override { return view; }
    float GetDpi() override { return 96.0f; }

    // The size of the window's client area as the project sees it. A test changes it to play a
    // window resized by the user.
    vec2 view{1024.0f, 768.0f};
};

class RecordingCursor final : public ICursor {
public:
    // Keeps the layer with the name, so a change on an unexpected layer fails the comparison as
    // well.
    void SetNamedCursor(int32_t layer, const std::string& name) override { named.emplace_back(layer, name); }
    void Refresh() override { ++refreshes; }
    std::vector<std::pair<int32_t, std::string>> named;
    int refreshes = 0;
};

class ProjectDisplayTest : public ProjectTestSupport::ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        // The host is passed as a plain pointer to a member of the fixture, so TearDown has to
        // take it out of the services before the fixture goes.
        m_root.Services().host = &m_host;
        m_root.Services().cursor = m_cursor;
    }
    void TearDown() override {
        // The project goes first, while the renderer, input, cursor and host it works with are
        // still registered.
        m_project.reset();
        m_root.Services().gfxRenderer.reset();
        m_root.Services().input.reset();
        m_root.Services().cursor.reset();
        m_root.Services().host = nullptr;
        ProjectFixture::TearDown();
    }

    // A project attached to a hierarchy, so that it is the current one.
    std::shared_ptr<CProject> MakeProject(bool widescreen = false, uint32_t nativeResolution = 1) {
        std::shared_ptr<CHierarchy> h = Make();
        m_project = std::dynamic_pointer_cast<CProject>(h->CreateNamedObject("game", "CProject", nullptr));
        // The settings are written straight into the fields after creation, so they count for
        // whatever is asked next. Neither the set-up nor Start has run yet; the test calls the one
        // it needs.
        m_project->m_widescreen = widescreen;
        m_project->m_nativeResolution = nativeResolution;
        return m_project;
    }
    std::shared_ptr<RecordingRenderer> WithRenderer() {
        auto renderer = std::make_shared<RecordingRenderer>();
        // Replaces the renderer of an earlier case, so the call list starts empty for each new
        // one.
        m_root.Services().gfxRenderer = renderer;
        return renderer;
    }
    std::shared_ptr<CNewInput> WithInput(bool source = true) {
        // With the source attached, the view size comes from m_source, 1024 x 768 unless a test
        // changes it.
        std::shared_ptr<CNewInput> input = CNewInput::Create();
        if (source)
            input->SetSource(m_source);
        m_root.Services().input = input;
        return input;
    }

    MeasuredHost m_host;
    std::shared_ptr<RecordingCursor> m_cursor = std::make_shared<RecordingCursor>();
    std::shared_ptr<ViewSource> m_source = std::make_shared<ViewSource>();
    std::shared_ptr<CProject> m_project;
};

// Offsets are in window pixels and the scale is scene units per window pixel. A point maps as
// (window - pad) * scale and is then held between clampMin and clampMax.
struct SMappingCase {
    const char* name;
    bool fullScreen;
    bool aspect;
    int32_t window[2];
    vec2 pad;
    vec2 scale;
    vec2 clampMin;
    vec2 clampMax;
};

// The scale gets a finer tolerance because it is multiplied by window positions up to about 2000,
// where a small error grows. The valid area is fixed at 1024 x 768, so this helper suits 4:3
// projects.
void ExpectMapping(CInputPositionsTransformer& t, const SMappingCase& c) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(t.GetOffset().x, c.pad.x, 0.01f);
    EXPECT_NEAR(t.GetOffset().y, c.pad.y, 0.01f);
    EXPECT_NEAR(t.GetScale().x, c.scale.x, 0.00001f);
    EXPECT_NEAR(t.GetScale().y, c.scale.y, 0.00001f);
    EXPECT_NEAR(t.GetClampMin().x, c.clampMin.x, 0.01f);
    EXPECT_NEAR(t.GetClampMin().y, c.clampMin.y, 0.01f);
    EXPECT_NEAR(t.GetClampMax().x, c.clampMax.x, 0.01f);
    EXPECT_NEAR(t.GetClampMax().y, c.clampMax.y, 0.01f);
    EXPECT_EQ(t.GetValidAreaMin().x, 0.0f);
    EXPECT_EQ(t.GetValidAreaMin().y, 0.0f);
    EXPECT_EQ(t.GetValidAreaMax().x, 1024.0f);
    EXPECT_EQ(t.GetValidAreaMax().y, 768.0f);
}

// --- base resolution ------------------------------------------------------------------------

TEST_F(ProjectDisplayTest, TheBaseResolutionFollowsTheProjectSettingsAndTheDisplay) {
    // Keeps the two widths apart: table is the row picked by the project's setting, setUp is what
    // the display allows. They differ for a wide project on a 4:3 screen, 1280 against 1024, and
    // for row 0 on a wide one, 1024 against 1280.
    struct SCase {
        bool widescreen;
        uint32_t native;
        int32_t screen[2];
        int32_t setUp;   // the width SetUpDisplay fixes
        int32_t table;   // GetBaseResolution's width
        bool wide;       // IsWidescreen
        int32_t logical; // GetLogicalSceneWidth
        float aspect;    // GetPreferredAspect
    };
    // Compared with EXPECT_EQ and not with a tolerance, so it has to be the very float that 1024 /
    // 768 gives.
    const float fourThirds = 1.3333334f;
    const SCase cases[] = {
        {true, 1, {1024, 768}, 1024, 1280, false, 1024, fourThirds},
        {true, 1, {1600, 1200}, 1024, 1280, false, 1024, fourThirds},
        {true, 1, {1920, 1080}, 1280, 1280, true, 1280, 1280.0f / 768.0f},
        {true, 2, {1920, 1080}, 1366, 1366, true, 1366, 1366.0f / 768.0f},
        {true, 0, {1920, 1080}, 1280, 1024, true, 1280, fourThirds},
        // Exactly 4:3 is not wide.
        {true, 1, {1280, 960}, 1024, 1280, false, 1024, fourThirds},
        // A project that is not wide keeps 4:3 whatever its row.
        {false, 2, {1920, 1080}, 1024, 1366, false, 1024, fourThirds},
        {false, 0, {1920, 1080}, 1024, 1024, false, 1024, fourThirds},
        // A row outside the table reads row 1.
        {true, 7, {1920, 1080}, 1280, 1280, true, 1280, 1280.0f / 768.0f},
        {false, 0xFFFFFFFFu, {1920, 1080}, 1024, 1280, false, 1024, fourThirds},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.widescreen << " row " << c.native << " on " << c.screen[0] << "x" << c.screen[1]);
        // The screen size is set before the project is made, so no answer can come from the screen
        // of the case before.
        m_host.screen[0] = c.screen[0];
        m_host.screen[1] = c.screen[1];
        std::shared_ptr<CProject> project = MakeProject(c.widescreen, c.native);
        // The host asks before the set-up (to size its window): the display
        // is measured; afterwards the set-up's answer serves.
        EXPECT_EQ(project->GetPreferredAspect(), c.aspect);
        // Asked here and once more after SetUpDisplay with the same expected value: measuring the
        // display directly and reading the stored set-up must agree.
        EXPECT_EQ(project->IsWidescreen(), c.wide);
        project->SetUpDisplay();
        EXPECT_EQ(project->GetSetUpResolution().x, static_cast<float>(c.setUp));
        EXPECT_EQ(project->GetSetUpResolution().y, 768.0f);
        // Scenes are painted at the table row and shown in the set-up size.
        EXPECT_EQ(project->GetBaseResolution().x, static_cast<float>(c.table));
        // The screen size follows the set-up and not the table. For row 0 on 1920 x 1080 it is
        // 1280, while GetBaseResolution just above gives 1024.
        EXPECT_EQ(std::as_const(*project).GetScreenSize().x, static_cast<float>(c.setUp));
        int32_t width = 0, height = 0;
        // The static function finds the current project by itself, which is why MakeProject
        // attaches the project to a hierarchy.
        CProject::GetBaseResolution(width, height);
        EXPECT_EQ(width, c.table);
        EXPECT_EQ(height, 768);
        EXPECT_EQ(project->IsWidescreen(), c.wide);
        // The logical width equals the set-up width in each row of the table, also where the
        // painted width differs.
        EXPECT_EQ(project->GetLogicalSceneWidth(), c.logical);
        EXPECT_EQ(project->GetPreferredAspect(), c.aspect);
    }
}

TEST_F(ProjectDisplayTest, OnIosDevicesEveryModelButTheIpadIsWide) {
    std::shared_ptr<IPortingManager> porting = m_root.GetPortingManager();
    ASSERT_NE(porting, nullptr);
    // The screen says 4:3; the device model decides.
    m_host.screen[0] = 1024;
    m_host.screen[1] = 768;
    // The screen is 1024 x 768 for all three, which gave 1024 in the table test above, so a width
    // of 1280 here can come from the device model alone.
    for (const auto& [model, wide] :
         {std::pair<const char*, bool>{"ipad", false}, {"ipad3", true}, {"iphone4", true}}) {
        std::shared_ptr<IDeviceTypeInfo> device = porting->GetDeviceByName(model);
        ASSERT_NE(device, nullptr) << model;
        ASSERT_EQ(device->GetDeviceClass(), DEVICE_CLASS_IOS) << model;
        // The profile has to be set before the project is set up, because the answer is fixed by
        // SetUpDisplay.
        m_root.SetDeviceProfile(device);
        std::shared_ptr<CProject> project = MakeProject(true, 1);
        project->SetUpDisplay();
        EXPECT_EQ(project->IsWidescreen(), wide) << model;
        EXPECT_EQ(project->GetSetUpResolution().x, wide ? 1280.0f : 1024.0f) << model;
    }
    // Takes the last model off the engine root again, so the profile does not outlast the test.
    m_root.SetDeviceProfile(nullptr);
}

TEST_F(ProjectDisplayTest, WithoutAProjectTheBaseResolutionIsTheFirstRow) {
    // Makes sure no project is left over from elsewhere, since a current one would supply its own
    // row and hide the fallback.
    ASSERT_EQ(CProject::GetCurrent(), nullptr);
    int32_t width = 0, height = 0;
    CProject::GetBaseResolution(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
}

TEST_F(ProjectDisplayTest, TheDisplayQueryMeasuresOnceAndTakesTheNearestDisplayMode) {
    std::shared_ptr<RecordingRenderer> renderer = WithRenderer();
    std::shared_ptr<CProject> project = MakeProject();
    // No display mode: the screen size is the window size.
    m_host.measurements = 0;
    project->QueryDisplay();
    // One query measures the host once, although the window size, the display size and the window
    // permission all come out of it.
    EXPECT_EQ(m_host.measurements, 1);
    EXPECT_EQ(project->GetWindowWidth(), 1920);
    EXPECT_EQ(project->GetWindowHeight(), 1080);
    EXPECT_EQ(project->GetDisplayWidth(), 1920);
    EXPECT_TRUE(project->IsWindowedModeAvailable());
    // The renderer's nearest mode wins; a work area one pixel short of the
    // base forbids the window.
    renderer->mode[0] = 1680;
    renderer->mode[1] = 1050;
    // The base is 1024 wide, so a usable width of 1023 is the largest that still forbids a window.
    m_host.usable[0] = 1023;
    project->QueryDisplay();
    EXPECT_EQ(project->GetWindowWidth(), 1680);
    EXPECT_EQ(project->GetWindowHeight(), 1050);
    // The display width stays the measured 1920 although the window size now follows the mode,
    // 1680 x 1050. The two must not be mixed up.
    EXPECT_EQ(project->GetDisplayWidth(), 1920);
    EXPECT_FALSE(project->IsWindowedModeAvailable());
    // Set-up hands the renderer the window size and the base size.
    m_host.usable[0] = 1900;
    renderer->calls.clear();
    project->SetUpDisplay();
    // The full-screen size comes first and the window's base size second. SetUpDisplay finds them
    // by itself, so no separate query is needed before it.
    EXPECT_EQ(renderer->calls, std::vector<std::string>{"resolution 1680 1050 1024 768"});
    // A host that knows no display leaves the picture at the base size.
    m_host.screen[0] = m_host.screen[1] = 0;
    renderer->mode[0] = 0;
    project->QueryDisplay();
    // Without a screen size and without a display mode the base resolution is left as the one
    // usable size.
    EXPECT_EQ(project->GetWindowWidth(), 1024);
    EXPECT_EQ(project->GetWindowHeight(), 768);
}

// --- input mapping --------------------------------------------------------------------------

TEST_F(ProjectDisplayTest, TheInputMappingLetterboxesOrStretchesTheFullScreenPicture) {
    std::shared_ptr<RecordingRenderer> renderer = WithRenderer();
    std::shared_ptr<CNewInput> input = WithInput();
    std::shared_ptr<CProject> project = MakeProject();
    project->SetUpDisplay();
    // A reference into the input object, so each mapping update shows through it without asking
    // again.
    CInputPositionsTransformer& t = input->GetPositionsTransformer();

    // clang-format off
    const SMappingCase cases[] = {
        {"windowed", false, true, {1920, 1080}, {0, 0}, {1, 1}, {0, 0}, {1024, 768}},
        {"corrected, wider", true, true, {1920, 1080}, {240, 0}, {0.711111f, 0.711111f}, {-240, 0}, {1188.67f, 762}},
        {"corrected, taller", true, true, {1280, 1024}, {0, 32}, {0.8f, 0.8f}, {0, -32}, {1018, 787.6f}},
        {"corrected, same aspect", true, true, {2048, 1536}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {1018, 762}},
        // One spare pixel: the picture starts on the whole pixel before the
        // middle, as it is drawn, and is not scaled.
        {"corrected, an odd bar", true, true, {1025, 768}, {0, 0}, {1, 1}, {0, 0}, {1019, 762}},
        {"corrected, wider, an odd bar", true, true, {1921, 1080}, {240, 0}, {0.711111f, 0.711111f}, {-240, 0},
         {1189.38f, 762}},
        {"stretched", true, false, {1280, 1024}, {0, 0}, {0.8f, 0.75f}, {0, 0}, {1018, 762}},
    };
    // clang-format on
    for (const SMappingCase& c : cases) {
        // This size counts in full screen. The windowed case does not see it, because the renderer
        // gives no answer there, and maps the 1024 x 768 view one to one.
        renderer->backBuffer[0] = c.window[0];
        renderer->backBuffer[1] = c.window[1];
        ASSERT_TRUE(project->ApplyAspectCorrection(c.aspect));
        project->ApplyFullscreen(c.fullScreen);
        ASSERT_EQ(project->IsFullscreen(), c.fullScreen) << c.name;
        project->UpdateInputMapping();
        // For 1920 x 1080 the scale is 768 / 1080 = 0.7111, the picture is 1024 / 0.7111 = 1440
        // wide and the left bar (1920 - 1440) / 2 = 240. The upper clamp is (1920 - 240) * 0.7111
        // - 6 = 1188.67. Stretched at 1280 x 1024, the axes differ: 1024 / 1280 = 0.8 and 768 /
        // 1024 = 0.75.
        ExpectMapping(t, c);
    }

    // Without the renderer's answer the stored window size serves.
    renderer->backBuffer[0] = 0;
    // The project is still in full screen, but the renderer now has no answer. The expected values
    // are those of 1920 x 1080 from the set-up, not of the 1280 x 1024 used by the last case.
    ASSERT_TRUE(project->ApplyAspectCorrection(true));
    project->UpdateInputMapping();
    ExpectMapping(
        t, {"stored size", true, true, {1920, 1080}, {240, 0}, {0.711111f, 0.711111f}, {-240, 0}, {1188.67f, 762}});
}

TEST_F(ProjectDisplayTest, APointerInTheLetterboxIsOutsideAndTheFrameShowsTheDefaultCursor) {
    std::shared_ptr<RecordingRenderer> renderer = WithRenderer();
    std::shared_ptr<CNewInput> input = WithInput();
    std::shared_ptr<CProject> project = MakeProject();
    project->SetUpDisplay();
    // Full screen with the aspect kept gives a bar of 240 pixels on each side, which the points
    // below are chosen around.
    renderer->backBuffer[0] = 1920;
    renderer->backBuffer[1] = 1080;
    ASSERT_TRUE(project->ApplyAspectCorrection(true));
    project->ApplyFullscreen(true);
    ASSERT_TRUE(project->IsFullscreen());
    CInputPositionsTransformer& t = input->GetPositionsTransformer();

    // The cases depend on their order. The cursor is set when the pointer crosses the picture's
    // edge, so the second point on the same side expects an empty list.
    struct SCase {
        vec2 window;
        vec2 scene;
        bool inside;
        std::vector<std::pair<int32_t, std::string>> named;
    };
    const SCase cases[] = {
        // The left bar: outside, clamped to the range's left end.
        {{100.0f, 540.0f}, {-99.56f, 384.0f}, false, {{18, "Default"}}},
        {{0.0f, 540.0f}, {-170.67f, 384.0f}, false, {}},
        // The picture's centre and corners.
        {{960.0f, 540.0f}, {512.0f, 384.0f}, true, {{18, ""}}},
        {{240.0f, 0.0f}, {0.0f, 0.0f}, true, {}},
        // The right bar: the right edge of the picture is outside.
        {{1700.0f, 1079.0f}, {1038.22f, 762.0f}, false, {{18, "Default"}}},
        {{1919.0f, 1079.0f}, {1188.67f, 762.0f}, false, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.window.x << "," << c.window.y);
        // Transform also remembers whether the point was inside, and the Update below acts on that
        // memory. At x = 100 the result is (100 - 240) * 0.7111 = -99.56, outside; at x = 960 it
        // is 720 * 0.7111 = 512, the middle.
        const vec2 scene = t.Transform(c.window);
        EXPECT_NEAR(scene.x, c.scene.x, 0.01f);
        EXPECT_NEAR(scene.y, c.scene.y, 0.01f);
        EXPECT_EQ(t.WasLastInside(), c.inside);
        // Emptied right before the frame, so the list holds what this one Update did.
        m_cursor->named.clear();
        project->Update(0.02);
        EXPECT_EQ(m_cursor->named, c.named);
    }
}

TEST_F(ProjectDisplayTest, AResizedWindowShowsThePictureScaledAndTheRenderStepFollowsSizes) {
    std::shared_ptr<RecordingRenderer> renderer = WithRenderer();
    std::shared_ptr<CNewInput> input = WithInput();
    std::shared_ptr<CProject> project = MakeProject();
    project->SetUpDisplay();
    project->UpdateInputMapping();
    CInputPositionsTransformer& t = input->GetPositionsTransformer();
    // The window is exactly as large as the base, so positions pass through unscaled and the clamp
    // reaches the full 1024 x 768.
    ExpectMapping(t, {"base-size window", false, true, {1024, 768}, {0, 0}, {1, 1}, {0, 0}, {1024, 768}});
    EXPECT_EQ(project->GetViewSize().x, 1024.0f);

    // The window grows: the next render step maps into the scaled picture.
    m_source->view = vec2{1600.0f, 900.0f};
    // No one tells the project about the new size; Render has to compare the view with the size it
    // knows and rebuild the mapping.
    project->Render();
    ExpectMapping(
        t, {"grown window", false, true, {1600, 900}, {200, 0}, {0.853333f, 0.853333f}, {-200, 0}, {1188.67f, 762}});
    EXPECT_EQ(project->GetViewSize().x, 1600.0f);
    EXPECT_EQ(project->GetViewSize().y, 900.0f);
    // Checks the numbers as a player would feel them: the window's centre gives (800 - 200) *
    // 0.8533 = 512 and 450 * 0.8533 = 384, the centre of the scene.
    const vec2 centre = t.Transform({800.0f, 450.0f});
    EXPECT_NEAR(centre.x, 512.0f, 0.01f);
    EXPECT_NEAR(centre.y, 384.0f, 0.01f);

    // In full screen the renderer's window size is followed instead.
    renderer->backBuffer[0] = 1920;
    renderer->backBuffer[1] = 1080;
    project->ApplyFullscreen(true);
    ASSERT_TRUE(project->IsFullscreen());
    // The view size is back at the base width after the switch, so the 1600 of the grown window
    // does not linger in full screen.
    EXPECT_EQ(project->GetViewSize().x, 1024.0f);
    // A 4:3 size, so the bars vanish: the offset becomes 0 and the scale 1024 / 2048 = 0.5.
    renderer->backBuffer[0] = 2048;
    renderer->backBuffer[1] = 1536;
    project->Render();
    EXPECT_EQ(project->GetWindowWidth(), 2048);
    EXPECT_EQ(project->GetWindowHeight(), 1536);
    EXPECT_NEAR(t.GetScale().x, 0.5f, 0.00001f);
    EXPECT_NEAR(t.GetOffset().x, 0.0f, 0.00001f);
}

// --- window modes -------------------------------------------------------------------------------

TEST_F(ProjectDisplayTest, ApplyFullscreenSwitchesOnlyWhereAllowedAndNeeded) {
    std::shared_ptr<RecordingRenderer> renderer = WithRenderer();
    WithInput();
    std::shared_ptr<CProject> project = MakeProject();
    project->SetUpDisplay();
    // The set-up has already logged its resolution call, which must not count here.
    renderer->calls.clear();

    // The current mode makes no renderer call.
    project->ApplyFullscreen(false);
    EXPECT_TRUE(renderer->calls.empty());
    EXPECT_FALSE(project->IsFullscreen());

    // A refused switch leaves the flags and the cursor as they were.
    const int refreshes = m_cursor->refreshes;
    renderer->acceptSwitch = false;
    project->ApplyFullscreen(true);
    // The renderer was asked and said no. The project's flag must follow the answer, not the wish.
    EXPECT_EQ(renderer->calls, std::vector<std::string>{"fullscreen 1"});
    EXPECT_FALSE(project->IsFullscreen());
    EXPECT_EQ(m_cursor->refreshes, refreshes);

    // While the host switches the mode itself, nothing is asked.
    renderer->acceptSwitch = true;
    // The renderer would accept now, so the empty list is due to the host's own switch alone.
    m_host.switching = true;
    renderer->calls.clear();
    project->ApplyFullscreen(true);
    EXPECT_TRUE(renderer->calls.empty());
    m_host.switching = false;

    // An accepted switch flips the flag and refreshes the cursor.
    project->ApplyFullscreen(true);
    EXPECT_EQ(renderer->calls, std::vector<std::string>{"fullscreen 1"});
    EXPECT_TRUE(project->IsFullscreen());
    EXPECT_EQ(m_cursor->refreshes, refreshes + 1);
    project->ApplyFullscreen(false);
    EXPECT_FALSE(project->IsFullscreen());

    // A desktop too small for a base-size window keeps full screen.
    m_host.usable[0] = 1000;
    // Smaller than 1024 x 768 in both directions. No new query is made by the test, so
    // ApplyFullscreen has to measure the desktop again itself.
    m_host.usable[1] = 700;
    renderer->calls.clear();
    project->ApplyFullscreen(false);
    // A window was asked for and full screen was requested instead, because the window would not
    // fit.
    EXPECT_EQ(renderer->calls, std::vector<std::string>{"fullscreen 1"});
    EXPECT_TRUE(project->IsFullscreen());
    EXPECT_FALSE(project->IsWindowedModeAvailable());
    renderer->calls.clear();
    // The same wish once more: full screen is still the outcome and is already the current mode,
    // so no call follows.
    project->ApplyFullscreen(false);
    EXPECT_TRUE(renderer->calls.empty());
    EXPECT_TRUE(project->IsFullscreen());
}

TEST_F(ProjectDisplayTest, DisableFullscreenMakesApplyFullscreenDoNothing) {
    std::shared_ptr<RecordingRenderer> renderer = WithRenderer();
    std::shared_ptr<CProject> project = MakeProject();
    // Absent, full screen is allowed.
    project->SetUpDisplay();
    EXPECT_FALSE(project->IsFullscreenDisabled());
    // The setting is read during the set-up, so SetUpDisplay has to run again before it takes
    // effect.
    m_config->SetBool("DISABLE_FULLSCREEN", true);
    project->SetUpDisplay();
    EXPECT_TRUE(project->IsFullscreenDisabled());
    // So narrow a desktop would otherwise force full screen, as the test above shows; with the
    // setting on, even that must not happen.
    m_host.usable[0] = 100;
    renderer->calls.clear();
    m_host.measurements = 0;
    for (bool wanted : {true, false})
        project->ApplyFullscreen(wanted);
    EXPECT_TRUE(renderer->calls.empty());
    // Not one measurement for either wish, so the function returns before it looks at the display.
    EXPECT_EQ(m_host.measurements, 0);
    EXPECT_FALSE(project->IsFullscreen());
}

TEST_F(ProjectDisplayTest, LetterboxAspectCorrectionAndTheRendererRequests) {
    std::shared_ptr<CProject> project = MakeProject();
    // Without a renderer nothing switches and nothing is asked.
    project->SetUpDisplay();
    // The flag must not claim a correction no renderer performs: the call fails and
    // IsAspectCorrectionOn stays false.
    EXPECT_FALSE(project->SwitchDisplayMode());
    EXPECT_FALSE(project->ApplyAspectCorrection(true));
    EXPECT_FALSE(project->IsAspectCorrectionOn());
    // The answer is true with and without a renderer; whether a picture was really requested shows
    // in the renderer's calls alone.
    EXPECT_TRUE(project->TakeScreenshot());

    std::shared_ptr<RecordingRenderer> renderer = WithRenderer();
    project->SetUpDisplay();
    // A window never needs the letterbox, whatever the sizes.
    EXPECT_FALSE(project->NeedsLetterbox());
    // The project stores the setting just when the renderer accepts it, so a refusal leaves the
    // earlier value in place.
    renderer->acceptAspect = false;
    EXPECT_FALSE(project->ApplyAspectCorrection(true));
    EXPECT_FALSE(project->IsAspectCorrectionOn());
    renderer->acceptAspect = true;
    EXPECT_TRUE(project->ApplyAspectCorrection(true));
    EXPECT_TRUE(project->IsAspectCorrectionOn());
    renderer->calls.clear();
    // In a window the repaint request must not reach the renderer; further down the same call in
    // full screen does.
    project->RepaintFullscreen();
    EXPECT_TRUE(renderer->calls.empty());

    project->ApplyFullscreen(true);
    ASSERT_TRUE(project->IsFullscreen());
    EXPECT_TRUE(project->NeedsLetterbox()); // 1920 x 1080 against 4:3
    // 2048 / 1536 is exactly 4:3, the shape of the picture, so no bars are needed although the
    // project is still in full screen.
    project->SetWindowSize(2048.0f, 1536.0f);
    EXPECT_FALSE(project->NeedsLetterbox());
    renderer->calls.clear();
    project->RepaintFullscreen();
    EXPECT_TRUE(project->TakeScreenshot());
    EXPECT_EQ(renderer->calls, (std::vector<std::string>{"repaint", "screenshot"}));
}

TEST_F(ProjectDisplayTest, StartSetsUpTheDisplayTheMappingAndTheGlobalProfilesChoices) {
    OrvexTest::EnvGuard env;
    // Moves the user's data folder into the test's own folder, so the profile files read and
    // written here are not those of the real user.
    env.Set("XDG_DATA_HOME", m_folder / "data");
    struct SCase {
        const char* stored; // the global profile file; empty: none yet
        // The complete list in order: first the resolution, then the aspect, then the mode. A
        // stored window choice adds no call, since a new project is in a window already.
        std::vector<std::string> calls;
        bool fullScreen;
        bool aspect;
    };
    const SCase cases[] = {
        {"<root><Fullscreen>0</Fullscreen><Aspect_correction>1</Aspect_correction></root>",
         {"resolution 1920 1080 1366 768", "aspect 1"},
         false,
         true},
        // The first run: full screen, the picture's shape kept.
        {"", {"resolution 1920 1080 1366 768", "aspect 1", "fullscreen 1"}, true, true},
        // A player who chose to fill the screen.
        {"<root><Fullscreen>1</Fullscreen><Aspect_correction>0</Aspect_correction></root>",
         {"resolution 1920 1080 1366 768", "aspect 0", "fullscreen 1"},
         true,
         false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.stored);
        // The company and game names set further down appear in this path, so a change to one has
        // to be made in both places.
        const std::filesystem::path folder = std::filesystem::path(m_folder / "data") / "Co/Disp/CE/profile";
        // Wiped for every case, so the first-run case does not find the file written for the case
        // before it.
        std::filesystem::remove_all(folder);
        // An empty text creates neither the file nor its folder, which is what a first run looks
        // like.
        if (*c.stored) {
            std::filesystem::create_directories(folder);
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // well before Start reads the file.
            std::ofstream(folder / "GlobalProfile.prf", std::ios::binary) << c.stored;
        }
        std::shared_ptr<RecordingRenderer> renderer = WithRenderer();
        std::shared_ptr<CNewInput> input = WithInput();
        // A new manager for each case, so no profile loaded earlier can answer in place of the
        // file on disk.
        m_root.Services().profileManager = std::make_shared<CProfileManager>();
        // Wide with row 2 on the 1920 x 1080 screen gives 1366 x 768, the second pair in the
        // expected resolution call.
        std::shared_ptr<CProject> project = MakeProject(true, 2);
        // Both names have to be set before Start, which looks for the global profile under them.
        project->m_gameName = "Disp";
        project->m_companyName = "Co";
        project->Start();
        EXPECT_EQ(project->GetSetUpResolution().x, 1366.0f);
        EXPECT_EQ(renderer->calls, c.calls);
        EXPECT_EQ(project->IsAspectCorrectionOn(), c.aspect);
        EXPECT_EQ(project->IsFullscreen(), c.fullScreen);
        // The mapping's valid area matches the base width of 1366, so Start has updated the input
        // as well as the renderer.
        EXPECT_EQ(input->GetPositionsTransformer().GetValidAreaMax().x, 1366.0f);
        // The project is shut down while the profile manager is still registered, and the manager
        // is dropped afterwards.
        project->Shutdown(true);
        m_root.Services().profileManager.reset();
    }
}

} // namespace ProjectDisplayTest_
} // namespace Orvex
