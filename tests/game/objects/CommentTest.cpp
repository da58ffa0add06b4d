// Character comments, their presets and voices, subtitles and the eye
// object in a real hierarchy, with a recording sound manager on the engine
// root and the real input service for the pointer.
#include "audio/RecordingAudio.h"
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/RttiSystem.h"
#include "game/objects/Comment.h"
#include "game/objects/CommentPreset.h"
#include "game/objects/EyeObject.h"
#include "game/objects/Subtitle.h"
#include "gui/widgets/BaseLabel.h"
#include "gui/widgets/Label.h"
#include "PointerSourceStub.h"
#include "input/ILowLevelInputSource.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

// Writes "<owner> <event>" for the comment triggers it is connected to.
class TCommentWatcher : public CHierarchyObject {
    ORVEX_CLASS(TCommentWatcher, CHierarchyObject)
public:
    void Shown() { log.push_back("show"); }
    void Hidden() { log.push_back("hide"); }
    std::vector<std::string> log;
};
ORVEX_REGISTER_CLASS(TCommentWatcher, 0) {
    b.Method("Shown", &TCommentWatcher::Shown);
    b.Method("Hidden", &TCommentWatcher::Hidden);
}

namespace CommentTestFile {
namespace {

class CommentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        m_previous = SetEngineRoot(&m_root);
        m_root.Services().soundManager = m_sound;
        IComment::SetVoicesAllowed(true);
        IComment::SetVoicesEnabled(true);
        m_hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        m_presets = Make<CProject_CommentPresets>("CProject_CommentPresets", "Presets", nullptr);
    }
    void TearDown() override {
        m_hierarchy->Unload();
        m_root.Services().soundManager.reset();
        m_root.Services().input.reset();
        SetEngineRoot(m_previous);
    }
    template <class T>
    std::shared_ptr<T> Make(const std::string& className, const std::string& name,
                            const std::shared_ptr<IHierarchyObject>& parent) {
        auto object = std::dynamic_pointer_cast<T>(m_hierarchy->CreateNamedObject(name, className, parent));
        EXPECT_TRUE(object) << className;
        return object;
    }
    // A loaded panel of the type with a text label (font "Own", white) and
    // a background 30 pixels taller than the label.
    std::shared_ptr<CComment> MakePanel(const std::string& name, const std::string& type) {
        auto panel = Make<CComment>("CComment", name, nullptr);
        panel->m_commentType = type;
        auto label = Make<CLabel>("CLabel", "Text", panel);
        label->SetVerticalAlign(AlignTop);
        label->SetFontName("Own");
        label->SetColor(color{1.0f, 1.0f, 1.0f, 1.0f});
        label->SetHeight(40.0f);
        panel->m_textLabel = label;
        auto background = Make<CWidget>("CWidget", "Background", panel);
        background->SetHeight(70.0f);
        panel->m_background = background;
        panel->SetVisible(false);
        panel->OnLoaded();
        return panel;
    }
    std::shared_ptr<CCommentPreset> AddPreset(const std::string& name, const std::string& font, const color& colour) {
        std::shared_ptr<IHierarchyObject> list = m_presets->FindChild(CProject_CommentPresets::kPresetsList);
        if (!list)
            list = m_hierarchy->CreateNamedObject(CProject_CommentPresets::kPresetsList, "CGroup", m_presets);
        auto preset = Make<CCommentPreset>("CCommentPreset", name, list);
        preset->m_presetName = name;
        preset->m_fontName = font;
        preset->m_fontColor = colour;
        return preset;
    }
    static std::shared_ptr<CLabel> LabelOf(const std::shared_ptr<CComment>& panel) { return panel->m_textLabel.lock(); }
    std::vector<std::string> TakeJournal() {
        std::vector<std::string> lines = *m_sound->GetJournal();
        m_sound->GetJournal()->clear();
        return lines;
    }

    CLorq m_root;
    CLorq* m_previous = nullptr;
    std::shared_ptr<CRecordingSoundManager> m_sound = std::make_shared<CRecordingSoundManager>();
    std::shared_ptr<CHierarchy> m_hierarchy;
    std::shared_ptr<CProject_CommentPresets> m_presets;
};

TEST_F(CommentTest, ShowPicksTheFirstPanelOfTheTypeAndStylesItByThePreset) {
    auto major = MakePanel("Major", "Major");
    auto first = MakePanel("First", "Minor");
    auto second = MakePanel("Second", "Minor");
    AddPreset("Default", "Big", color{0.0f, 0.0f, 0.0f, 0.0f});
    AddPreset("Red", "", color{1.0f, 0.0f, 0.0f, 1.0f});

    CComment::ShowMinorComment("", 2.0f);
    EXPECT_FALSE(first->IsShown());
    CComment::ShowMinorComment("HELLO", 2.0f);
    EXPECT_TRUE(first->IsShown());
    EXPECT_FALSE(second->IsShown());
    EXPECT_FALSE(major->IsShown());
    EXPECT_TRUE(first->IsVisibleFlagSet());
    EXPECT_EQ(LabelOf(first)->GetCaption(), "HELLO");
    // An empty preset colour keeps the captured colour; the font is the
    // preset's.
    EXPECT_EQ(LabelOf(first)->GetFontName(), "Big");
    EXPECT_EQ(LabelOf(first)->GetColor(), (color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_FALSE(first->m_firstLoad);
    EXPECT_EQ(first->m_defaultFont, "Own");
    EXPECT_EQ(first->m_backgroundSizeAdd, 30.0f);
    // An empty preset font keeps the captured font.
    EXPECT_TRUE(CComment::Show("Minor", "Red", "AGAIN", 2.0f));
    EXPECT_EQ(LabelOf(first)->GetFontName(), "Own");
    EXPECT_EQ(LabelOf(first)->GetColor(), (color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(CComment::Show("Nobody", "Default", "X", 1.0f));

    std::string font;
    EXPECT_TRUE(CollectCommentPresetFonts(font));
    EXPECT_EQ(font, "Big");
    EXPECT_TRUE(CollectCommentPresetFont("Major", "Red", font));
    EXPECT_EQ(font, "Own");
    EXPECT_FALSE(CollectCommentPresetFont("minor", "Default", font));
}

TEST_F(CommentTest, DisplayTimeHideAndASecondShowOnABusyPanel) {
    auto panel = MakePanel("Panel", "Minor");
    auto watcher = Make<TCommentWatcher>("TCommentWatcher", "Watcher", nullptr);
    ASSERT_TRUE(panel->ConnectTrigger("OnShowComment", watcher, "Shown"));
    ASSERT_TRUE(panel->ConnectTrigger("OnHideComment", watcher, "Hidden"));

    // 0 seconds: hidden, with a fade, in the next frame.
    panel->ShowComment(0.0f);
    EXPECT_TRUE(panel->IsShown());
    panel->Update(0.01f);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_TRUE(panel->IsVisibleFlagSet()); // still fading out
    EXPECT_EQ(watcher->log, (std::vector<std::string>{"show", "hide"}));
    watcher->log.clear();

    panel->ShowComment(3.0f);
    float remaining = 0.0f;
    EXPECT_TRUE(panel->IsAnimating(remaining));
    EXPECT_EQ(remaining, 3.0f);
    // A second show closes the first at once, without fade.
    panel->ShowComment(2.0f);
    EXPECT_EQ(watcher->log, (std::vector<std::string>{"show", "hide", "show"}));
    EXPECT_TRUE(panel->IsVisibleFlagSet());
    panel->Update(1.5f);
    EXPECT_TRUE(panel->IsShown());
    panel->Update(0.6f);
    EXPECT_FALSE(panel->IsShown());

    // Leaving: not shown, transparent and hidden whole (a label that does
    // not take the panel's colour would read on), no longer busy, no event.
    watcher->log.clear();
    panel->ShowComment(5.0f);
    panel->OnLeave();
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(panel->GetColor().a, 0.0f);
    EXPECT_FALSE(panel->IsVisibleFlagSet());
    EXPECT_FALSE(LabelOf(panel)->IsVisibleInHierarchy());
    EXPECT_FALSE(panel->IsAnimating(remaining));
    EXPECT_EQ(watcher->log, (std::vector<std::string>{"show"}));
    // The next show brings it back.
    panel->ShowComment(1.0f);
    EXPECT_TRUE(panel->IsVisibleFlagSet());
    EXPECT_EQ(panel->GetColor().a, 1.0f);

    // A panel loaded as it was saved while shown (its display time is not
    // saved) comes back hidden, not shown for ever.
    panel->OnLoaded();
    EXPECT_FALSE(panel->IsShown());
    EXPECT_FALSE(panel->IsVisibleFlagSet());
}

TEST_F(CommentTest, InTheEditorACommentNeverTimesOut) {
    m_hierarchy->Unload();
    m_hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(true));
    auto panel = MakePanel("Panel", "Minor");
    panel->ShowComment(0.5f);
    panel->Update(10.0f);
    EXPECT_TRUE(panel->IsShown());
}

TEST_F(CommentTest, OneVoicePlaysAtATime) {
    MakePanel("Panel", "Minor");
    CComment::ShowMinorComment("HELLO", 2.0f);
    CComment::ShowMinorComment("HELLO", 2.0f);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"sound HELLO.snd"}));
    CComment::ShowMinorComment("BYE", 2.0f);
    // The new voice starts, then the old one stops.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"sound BYE.snd", "stop HELLO.snd"}));
    // A voice that ended may be played again.
    m_sound->GetInstances().back()->End();
    CComment::ShowMinorComment("BYE", 2.0f);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"sound BYE.snd"}));

    // Switching voice-overs off stops the voice at once; none plays then.
    IComment::SetVoicesEnabled(false);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"stop BYE.snd"}));
    CComment::ShowMinorComment("HELLO", 2.0f);
    EXPECT_TRUE(TakeJournal().empty());
    IComment::SetVoicesEnabled(true);

    // A cut-scene stops it; leaving a hierarchy force-ends it.
    IComment::PlayVoice("ONE");
    IComment::EndCurrentVoice(false);
    IComment::PlayVoice("TWO");
    IComment::EndCurrentVoice(true);
    EXPECT_EQ(TakeJournal(),
              (std::vector<std::string>{"sound ONE.snd", "stop ONE.snd", "sound TWO.snd", "end TWO.snd"}));
    IComment::SetVoicesAllowed(false);
    IComment::PlayVoice("THREE");
    IComment::SetVoicesAllowed(true);
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(CommentTest, ASubtitlePlaysItsVoiceOnEveryShow) {
    auto subtitle = Make<CSubtitle>("CSubtitle", "Subtitle", nullptr);
    subtitle->Show();
    EXPECT_TRUE(TakeJournal().empty());
    subtitle->SetCaption("LINE");
    subtitle->Show();
    subtitle->Show();
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"sound LINE.snd", "sound LINE.snd"}));
    EXPECT_TRUE(subtitle->IsVisibleFlagSet());
}

TEST_F(CommentTest, ThePupilFollowsThePointerWithinTheRadius) {
    auto source = std::make_shared<ObjectsTest::TPointerSource>();
    std::shared_ptr<CNewInput> input = CNewInput::Create();
    input->SetSource(source);
    m_root.Services().input = input;
    auto eye = Make<CEyeObject>("CEyeObject", "Eye", nullptr);
    eye->SetPosition(vec2{200.0f, 200.0f});
    auto pupil = Make<CPanel>("CPanel", "Pupil", eye);
    eye->m_eyePanel = pupil;
    eye->m_moveRadius = 50.0f;
    struct SCase {
        vec2 pointer;
        vec2 expected;
    };
    const SCase cases[] = {
        {{500.0f, 200.0f}, {250.0f, 200.0f}},
        {{200.0f, 100.0f}, {200.0f, 150.0f}},
        {{230.0f, 240.0f}, {230.0f, 240.0f}}, // exactly on the circle
        {{210.0f, 190.0f}, {210.0f, 190.0f}},
    };
    for (const SCase& c : cases) {
        input->GetQueue()->OnMove(c.pointer, 0);
        input->Update(m_hierarchy);
        eye->Update(0.01f);
        EXPECT_NEAR(pupil->GetWorldPosition().x, c.expected.x, 1e-3f);
        EXPECT_NEAR(pupil->GetWorldPosition().y, c.expected.y, 1e-3f);
    }
    input->Update(nullptr);
}

} // namespace
} // namespace CommentTestFile
} // namespace Orvex
