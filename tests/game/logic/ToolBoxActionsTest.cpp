// The show and hide actions on a real tool box of a hierarchy, fired through
// the action protocol: what each does by the tool box's place, with and
// without "Instant", and targets that are missing or no tool box.
#include "LogicTestSupport.h"

#include "game/logic/actions/ToolBoxActions.h"
#include "gui/widgets/ToolBox.h"

namespace LogicTest {
namespace {

// The tool box "Box" placed at (0, 100), 200 x 100: shown there, hidden at
// (0, 0). Its "OnToolBoxShow" and "OnToolBoxHide" lists hold the recording
// actions "Shown" and "Hidden". Loaded, it starts hidden.
class ToolBoxActionsTest : public LogicFixture {
protected:
    void SetUp() override {
        LogicFixture::SetUp();
        box = Make<CToolBox>("CToolBox", "Box");
        ASSERT_TRUE(box);
        box->SetPosition(vec2{0, 100});
        box->SetWidth(200);
        box->SetHeight(100);
        Make<TRecordingAction>("TRecordingAction", "Shown", Make("CHierarchyObject", "OnToolBoxShow", box));
        Make<TRecordingAction>("TRecordingAction", "Hidden", Make("CHierarchyObject", "OnToolBoxHide", box));
        box->OnLoaded();
        Journal().clear();
    }
    // The action of the class in an "OnClick" list, aimed at the target
    // (none: an empty reference).
    std::shared_ptr<CActionLogic> MakeAction(const std::string& kind, const std::shared_ptr<IHierarchyObject>& target,
                                             bool instant) {
        auto owner = Make("CHierarchyObject", "Owner" + std::to_string(++m_owners));
        auto action = Make<CActionLogic>(kind, kind, Make("CHierarchyObject", "OnClick", owner));
        std::shared_ptr<IProperty> reference = action->FindProperty("Target ToolBox", std::string());
        std::shared_ptr<IProperty> flag = action->FindProperty("Instant", std::string());
        EXPECT_TRUE(reference && flag);
        if (reference && target)
            reference->SetGuid(target->GetId());
        if (flag)
            flag->SetBool(instant);
        return action;
    }

    std::shared_ptr<CToolBox> box;
    int m_owners = 0;
};

struct SToolBoxActionCase {
    const char* name;
    const char* action;
    bool instant;
    float progressBefore;
    // The glide the action starts (0: none), the progress once it ended and
    // what the tool box's lists recorded.
    float glide;
    float progressAfter;
    Strings journal;
};

TEST_F(ToolBoxActionsTest, EachActionShowsOrHidesByTheToolBoxPlace) {
    const SToolBoxActionCase cases[] = {
        {"gliding show from half-way takes half its time", "CShowToolBoxAction", false, 0.5f, 0.25f, 1, {"do Shown"}},
        {"gliding show from hidden takes all of it", "CShowToolBoxAction", false, 0, 0.5f, 1, {"do Shown"}},
        {"gliding show on a shown tool box does nothing", "CShowToolBoxAction", false, 1, 0, 1, {}},
        {"instant show on a shown tool box fires again", "CShowToolBoxAction", true, 1, 0, 1, {"do Shown"}},
        {"instant show from half-way", "CShowToolBoxAction", true, 0.5f, 0, 1, {"do Shown"}},
        {"gliding hide from shown takes Hide Anim Time", "CHideToolBoxAction", false, 1, 1.5f, 0, {"do Hidden"}},
        {"gliding hide from a fifth takes a fifth of it", "CHideToolBoxAction", false, 0.2f, 0.3f, 0, {"do Hidden"}},
        {"gliding hide on a hidden tool box does nothing", "CHideToolBoxAction", false, 0, 0, 0, {}},
        {"instant hide on a hidden tool box fires anyway", "CHideToolBoxAction", true, 0, 0, 0, {"do Hidden"}},
        {"instant hide from shown", "CHideToolBoxAction", true, 1, 0, 0, {"do Hidden"}},
    };
    for (const SToolBoxActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        box->MoveTo(vec2{0, 100 * c.progressBefore});
        ASSERT_FLOAT_EQ(box->GetProgress(), c.progressBefore);
        Journal().clear();
        std::shared_ptr<CActionLogic> action = MakeAction(c.action, box, c.instant);
        EXPECT_TRUE(action->Fire());
        EXPECT_FLOAT_EQ(box->GetGlideDuration(), c.glide);
        if (c.glide > 0.0f) {
            EXPECT_NE(box->GetAnimationState(), CToolBox::TOOLBOX_IDLE);
            EXPECT_TRUE(Journal().empty());
            m_hierarchy->Update(c.glide);
        }
        EXPECT_EQ(box->GetAnimationState(), CToolBox::TOOLBOX_IDLE);
        EXPECT_FLOAT_EQ(box->GetProgress(), c.progressAfter);
        EXPECT_FLOAT_EQ(box->GetPosition().y, 100 * c.progressAfter);
        EXPECT_EQ(Journal(), c.journal);
    }
}

TEST_F(ToolBoxActionsTest, ATargetThatIsMissingOrNoToolBoxAnswersFalseAndChangesNothing) {
    auto panel = Make("CPanel", "Panel");
    for (const char* kind : {"CShowToolBoxAction", "CHideToolBoxAction"}) {
        for (bool instant : {false, true}) {
            SCOPED_TRACE(std::string(kind) + (instant ? " instant" : ""));
            EXPECT_FALSE(MakeAction(kind, nullptr, instant)->Fire());
            EXPECT_FALSE(MakeAction(kind, panel, instant)->Fire());
        }
    }
    // A tool box deleted after the reference was set.
    auto gone = Make<CToolBox>("CToolBox", "Gone");
    std::shared_ptr<CActionLogic> action = MakeAction("CShowToolBoxAction", gone, true);
    m_hierarchy->DeleteObject(gone);
    gone.reset();
    EXPECT_FALSE(action->Fire());
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(box->GetProgress(), 0.0f);
}

TEST_F(ToolBoxActionsTest, BothRegisterTheTargetAndTheInstantSwitchOff) {
    for (const char* kind : {"CShowToolBoxAction", "CHideToolBoxAction"}) {
        SCOPED_TRACE(kind);
        auto action = Make<CActionLogic>(kind, kind);
        std::shared_ptr<IProperty> reference = action->FindProperty("Target ToolBox", std::string());
        std::shared_ptr<IProperty> flag = action->FindProperty("Instant", std::string());
        ASSERT_TRUE(reference && flag);
        bool instant = true;
        flag->GetBool(instant);
        EXPECT_FALSE(instant);
        LORQ_GUID target;
        reference->GetGuid(target);
        EXPECT_EQ(target, LORQ_GUID());
    }
}

} // namespace
} // namespace LogicTest
