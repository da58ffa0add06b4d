// Conversations and the chat panel: which answers a state offers, the
// timing of a state change, the end of a conversation, switching
// conversations, the refusals, the current panel, loading in an editor
// hierarchy and a click after the conversation is gone. Everything is made
// by class name in a real hierarchy and driven by the panel's update.
#include "GraphTestSupport.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Property.h"
#include "game/conversations/Chat.h"
#include "game/conversations/ChatPanel.h"
#include "game/logic/LogicClass.h"
#include "gui/widgets/Label.h"

namespace Orvex {

std::vector<std::string>& ChatJournal() {
    static std::vector<std::string> journal;
    return journal;
}

// Writes "list <its name>" when its body runs.
class TChatJournalAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(TChatJournalAction, CActionLogic)
public:
    bool DoAction() override {
        ChatJournal().push_back("list " + GetName());
        return true;
    }
};
ORVEX_REGISTER_ACTION(TChatJournalAction) {}

// Writes "trigger <event>" for the triggers it is connected to.
class TChatListener : public CHierarchyObject {
    ORVEX_CLASS(TChatListener, CHierarchyObject)
public:
    void HeardStart(const SEventCallInfo&) { ChatJournal().push_back("trigger OnStart"); }
    void HeardEnd(const SEventCallInfo&) { ChatJournal().push_back("trigger OnEnd"); }
    void HeardStartChat(const SEventCallInfo&) { ChatJournal().push_back("trigger OnStartChat"); }
    void HeardEndChat(const SEventCallInfo&) { ChatJournal().push_back("trigger OnEndChat"); }
};
ORVEX_REGISTER_CLASS(TChatListener, 0) {
    b.Method("HeardStart", &TChatListener::HeardStart);
    b.Method("HeardEnd", &TChatListener::HeardEnd);
    b.Method("HeardStartChat", &TChatListener::HeardStartChat);
    b.Method("HeardEndChat", &TChatListener::HeardEndChat);
}

} // namespace Orvex

namespace GraphTest {
namespace {

using Journal = std::vector<std::string>;

class ChatTest : public GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        ChatJournal().clear();
        // A state's "Reached" decides the conditions of these tests: one
        // state reached, one not.
        m_reachedState = Make<CChatState>("CChatState", "ReachedState");
        m_reachedState->m_reached = true;
        m_unreachedState = Make<CChatState>("CChatState", "UnreachedState");
    }

    // A panel with a header and the given number of option labels, loaded.
    std::shared_ptr<CChatPanel> AddPanel(const std::string& name, size_t labels,
                                         const std::shared_ptr<CHierarchy>& into = nullptr) {
        std::shared_ptr<CHierarchy> hierarchy = into ? into : m_scene;
        auto panel = std::dynamic_pointer_cast<CChatPanel>(
            hierarchy->CreateNamedObject(name, "CChatPanel", hierarchy->GetRoot()));
        EXPECT_TRUE(panel);
        auto header = std::dynamic_pointer_cast<CLabel>(hierarchy->CreateNamedObject("Header", "CLabel", panel));
        panel->m_headerLabel = header;
        for (size_t k = 0; k < labels; ++k) {
            auto label = std::dynamic_pointer_cast<CLabel>(
                hierarchy->CreateNamedObject("Option" + std::to_string(k), "CLabel", panel));
            panel->m_optionLabels.emplace_back();
            panel->m_optionLabels.back() = label;
        }
        panel->OnLoaded();
        return panel;
    }
    std::shared_ptr<CChatState> State(const std::string& name, const std::string& header) {
        auto state = Make<CChatState>("CChatState", name);
        state->m_headerText = header;
        return state;
    }
    // An answer of the state; each condition is true (a reached state) or
    // false (one not reached).
    std::shared_ptr<CChatOption> Answer(const std::shared_ptr<CChatState>& state, const std::string& text,
                                        const std::shared_ptr<CChatState>& next = nullptr,
                                        const std::vector<bool>& conditions = {}, bool all = false) {
        auto option = Make<CChatOption>("CChatOption", text);
        option->m_text = text;
        option->m_nextState = next;
        option->SetAllConditionsMustHold(all);
        for (size_t i = 0; i < conditions.size(); ++i) {
            auto condition = Make<CIsChatStateReachedCondition>("CIsChatStateReachedCondition",
                                                                "Conditions_" + std::to_string(i), option);
            condition->m_targetState = conditions[i] ? m_reachedState : m_unreachedState;
        }
        state->m_options.emplace_back();
        state->m_options.back() = option;
        return option;
    }
    std::shared_ptr<CChat> Chat(const std::string& name, const std::shared_ptr<CChatState>& start) {
        auto chat = Make<CChat>("CChat", name);
        chat->m_startingState = start;
        return chat;
    }
    // The listener hears the four events' triggers; a journal action sits
    // in each event's list.
    void Listen(const std::shared_ptr<CChat>& chat, const std::shared_ptr<CChatPanel>& panel) {
        if (!m_listener)
            m_listener = Make<TChatListener>("TChatListener", "Listener");
        if (chat) {
            chat->ConnectTrigger("OnStart", m_listener, "HeardStart");
            chat->ConnectTrigger("OnEnd", m_listener, "HeardEnd");
            Make<TChatJournalAction>("TChatJournalAction", "OnStart_" + chat->GetName(), chat);
            Make<TChatJournalAction>("TChatJournalAction", "OnEnd_" + chat->GetName(), chat);
        }
        if (panel) {
            panel->ConnectTrigger("OnStartChat", m_listener, "HeardStartChat");
            panel->ConnectTrigger("OnEndChat", m_listener, "HeardEndChat");
            Make<TChatJournalAction>("TChatJournalAction", "OnStartChat_panel", panel);
            Make<TChatJournalAction>("TChatJournalAction", "OnEndChat_panel", panel);
        }
    }

    static std::string Caption(const std::shared_ptr<CLabel>& label) { return label ? label->GetCaption() : "-"; }
    // The texts of the option labels, joined by "|".
    static std::string Shown(const CChatPanel& panel) {
        std::string text;
        for (size_t k = 0; k < panel.m_optionLabels.size(); ++k)
            text += (k ? "|" : "") + Caption(panel.GetOptionLabel(k));
        return text;
    }
    static std::string Header(const CChatPanel& panel) { return Caption(panel.m_headerLabel.lock()); }
    // Clicks option label k as the player does: the label's own click.
    static void Click(const CChatPanel& panel, size_t k) {
        std::shared_ptr<CLabel> label = panel.GetOptionLabel(k);
        ASSERT_NE(label, nullptr);
        label->OnMouseClick(CLICK_LEFT, vec2{});
    }
    // Whether option label k would take a click now.
    static bool TakesInput(const CChatPanel& panel, size_t k) {
        std::shared_ptr<CLabel> label = panel.GetOptionLabel(k);
        return label && label->IsVisibleInHierarchy() && label->IsEnabled() && label->AcceptsInput();
    }
    // Steps of an eighth of a second (exact in binary, so the countdowns
    // end on a known step).
    static void Run(CChatPanel& panel, int eighths) {
        for (int i = 0; i < eighths; ++i)
            panel.Update(0.125f);
    }

    std::shared_ptr<CChatState> m_reachedState;
    std::shared_ptr<CChatState> m_unreachedState;
    std::shared_ptr<TChatListener> m_listener;
};

// --- offered answers ------------------------------------------------------------------------------

TEST_F(ChatTest, AStateOffersTheAnswersWhoseConditionsPassInOrderAtMostOnePerLabel) {
    struct SAnswer {
        std::vector<bool> conditions;
        bool all;
    };
    const struct {
        const char* what;
        std::vector<SAnswer> answers;
        size_t labels;
        const char* shown;
    } cases[] = {
        {"five passing answers on three labels show the first three",
         {{{}, false}, {{true}, false}, {{}, true}, {{true, true}, true}, {{}, false}},
         3,
         "A0|A1|A2"},
        {"all failing show the header alone",
         {{{false}, false}, {{false, false}, false}, {{true, false}, true}},
         3,
         "||"},
        {"one false and one true pass in the default mode", {{{false, true}, false}}, 2, "A0|"},
        {"one false and one true fail in all mode", {{{false, true}, true}, {{}, false}}, 2, "A1|"},
        {"no conditions pass in either mode", {{{}, true}, {{}, false}}, 2, "A0|A1"},
        {"failing answers leave no gaps",
         {{{false}, false}, {{true}, false}, {{false}, true}, {{}, true}},
         3,
         "A1|A3|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto panel = AddPanel(std::string("Panel ") + c.what, c.labels);
        auto state = State(std::string("State ") + c.what, "HEADER");
        for (size_t i = 0; i < c.answers.size(); ++i)
            Answer(state, "A" + std::to_string(i), nullptr, c.answers[i].conditions, c.answers[i].all);
        panel->ShowState(state);
        EXPECT_EQ(Shown(*panel), c.shown);
        EXPECT_EQ(Header(*panel), "HEADER");
        size_t offered = 0;
        for (size_t k = 0; k < c.labels; ++k)
            offered += Caption(panel->GetOptionLabel(k)).empty() ? 0 : 1;
        EXPECT_EQ(panel->GetShownOptionCount(), offered);
    }
}

TEST_F(ChatTest, TheSecondLabelChoosesTheSecondShownAnswerWhenEarlierOnesWereSkipped) {
    auto panel = AddPanel("Panel", 3);
    auto start = State("Start", "START");
    auto toB = State("B", "AFTER_B");
    auto toC = State("C", "AFTER_C");
    Answer(start, "skipped", State("Never", "NEVER"), {false});
    // An entry that does not resolve is skipped as well.
    start->m_options.emplace_back();
    Answer(start, "first", toB);
    Answer(start, "second", toC);
    auto chat = Chat("Chat", start);
    ASSERT_TRUE(chat->Start());
    EXPECT_EQ(Shown(*panel), "first|second|");
    Run(*panel, 8);
    ASSERT_TRUE(TakesInput(*panel, 1));
    // Label 2 shows nothing: its click chooses nothing.
    Click(*panel, 2);
    EXPECT_EQ(panel->GetPendingStep(), CChatPanel::PENDING_NONE);
    Click(*panel, 1);
    Run(*panel, 4);
    EXPECT_EQ(Header(*panel), "AFTER_C");
    EXPECT_EQ(panel->GetStoredState(), toC);
}

// --- timing ---------------------------------------------------------------------------------------

TEST_F(ChatTest, AStateChangeKeepsTheAnswersFromInputForAboutOneSecond) {
    auto panel = AddPanel("Panel", 2);
    auto start = State("Start", "START");
    auto second = State("Second", "SECOND");
    Answer(start, "go", second);
    Answer(second, "stay", second);
    auto chat = Chat("Chat", start);

    // After loading everything is hidden, transparent and the labels take
    // no input.
    EXPECT_FALSE(panel->IsVisibleFlagSet());
    EXPECT_FLOAT_EQ(panel->GetColor().a, 0.0f);
    EXPECT_TRUE(panel->GetOptionLabel(0)->IsNoInput());
    EXPECT_FALSE(panel->m_headerLabel.lock()->IsVisibleFlagSet());

    // A start on a hidden panel fades it and the shown labels in; the
    // answers take input when the fade has ended.
    ASSERT_TRUE(chat->Start());
    EXPECT_TRUE(panel->IsVisibleFlagSet());
    EXPECT_TRUE(panel->IsFading());
    EXPECT_TRUE(panel->GetOptionLabel(0)->IsVisibleFlagSet());
    EXPECT_FALSE(panel->GetOptionLabel(1)->IsVisibleFlagSet()) << "no answer for it";
    EXPECT_FALSE(TakesInput(*panel, 0));
    Run(*panel, 3);
    EXPECT_FALSE(TakesInput(*panel, 0));
    Run(*panel, 1);
    EXPECT_TRUE(TakesInput(*panel, 0));
    EXPECT_FLOAT_EQ(panel->GetColor().a, 1.0f);

    // A click: 0.5 s out, 0.5 s in, input on the update after that.
    Click(*panel, 0);
    EXPECT_TRUE(panel->GetOptionLabel(0)->IsNoInput());
    EXPECT_EQ(panel->GetPendingStep(), CChatPanel::PENDING_SHOW_STATE);
    EXPECT_EQ(Header(*panel), "START") << "the old state stays while it fades out";
    for (int eighth = 1; eighth <= 8; ++eighth) {
        SCOPED_TRACE(eighth);
        panel->Update(0.125f);
        EXPECT_EQ(TakesInput(*panel, 0), eighth == 8);
        EXPECT_TRUE(panel->IsVisibleFlagSet());
        EXPECT_EQ(Header(*panel), eighth < 4 ? "START" : "SECOND");
        EXPECT_EQ(panel->GetPendingStep(), eighth < 4   ? CChatPanel::PENDING_SHOW_STATE
                                           : eighth < 8 ? CChatPanel::PENDING_ENABLE_OPTIONS
                                                        : CChatPanel::PENDING_NONE);
    }
    // The enabling ran on the update whose countdown ended; the label's
    // fade-in ended on the same update.
    EXPECT_EQ(Shown(*panel), "stay|");
}

TEST_F(ChatTest, AnAnswerWithoutANextStateFiresTheConversationsEndFirstAndEmptiesTheLabelsAfterTheFade) {
    auto panel = AddPanel("Panel", 2);
    auto start = State("Start", "START");
    Answer(start, "bye");
    Answer(start, "also bye");
    auto chat = Chat("Chat", start);
    Listen(chat, panel);
    ASSERT_TRUE(chat->Start());
    EXPECT_EQ(ChatJournal(),
              (Journal{"trigger OnStartChat", "list OnStartChat_panel", "trigger OnStart", "list OnStart_Chat"}));
    Run(*panel, 4);
    ChatJournal().clear();

    Click(*panel, 0);
    EXPECT_EQ(ChatJournal(),
              (Journal{"trigger OnEnd", "list OnEnd_Chat", "trigger OnEndChat", "list OnEndChat_panel"}));
    EXPECT_EQ(panel->GetChat(), nullptr);
    EXPECT_TRUE(panel->GetOptionLabel(0)->IsNoInput());
    EXPECT_TRUE(panel->GetOptionLabel(1)->IsNoInput());
    EXPECT_TRUE(panel->IsFading());
    EXPECT_EQ(Shown(*panel), "bye|also bye") << "the texts stay while they fade";
    Run(*panel, 3);
    EXPECT_EQ(Shown(*panel), "bye|also bye");
    Run(*panel, 1);
    EXPECT_FALSE(panel->IsVisibleFlagSet());
    EXPECT_FALSE(panel->GetOptionLabel(0)->IsVisibleFlagSet());
    EXPECT_EQ(Shown(*panel), "|");
    EXPECT_EQ(Header(*panel), "");
    EXPECT_EQ(panel->GetShownOptionCount(), 0u);
    EXPECT_EQ(panel->GetPendingStep(), CChatPanel::PENDING_NONE);

    // The conversation starts again at its starting state.
    ChatJournal().clear();
    ASSERT_TRUE(chat->Start());
    EXPECT_EQ(Shown(*panel), "bye|also bye");
    EXPECT_TRUE(panel->IsVisibleFlagSet());
}

TEST_F(ChatTest, ANextStateEqualToTheShownOneIsShownAgainWithItsAnswersEvaluatedAgain) {
    auto panel = AddPanel("Panel", 3);
    auto loop = State("Loop", "LOOP");
    auto gate = Make<CChatState>("CChatState", "Gate");
    Answer(loop, "again", loop);
    auto gated = Answer(loop, "gated", nullptr);
    auto condition = Make<CIsChatStateReachedCondition>("CIsChatStateReachedCondition", "Conditions_gate", gated);
    condition->m_targetState = gate;
    auto chat = Chat("Chat", loop);
    ASSERT_TRUE(chat->Start());
    Run(*panel, 4);
    EXPECT_EQ(Shown(*panel), "again||");
    // A script marks the gate reached; choosing "again" offers the answer.
    gate->m_reached = true;
    Click(*panel, 0);
    Run(*panel, 4);
    EXPECT_EQ(Header(*panel), "LOOP");
    EXPECT_EQ(Shown(*panel), "again|gated|");
    EXPECT_EQ(panel->GetChat(), chat);
    Run(*panel, 4);
    EXPECT_TRUE(TakesInput(*panel, 1));
}

// --- starting -------------------------------------------------------------------------------------

TEST_F(ChatTest, ASecondConversationTakesOverWithoutTheFirstOnesEnd) {
    auto panel = AddPanel("Panel", 2);
    auto first = State("First", "FIRST");
    auto second = State("Second", "SECOND");
    Answer(first, "one");
    Answer(second, "two");
    Answer(second, "three");
    auto chatA = Chat("ChatA", first);
    auto chatB = Chat("ChatB", second);
    Listen(chatA, panel);
    Listen(chatB, nullptr);
    ASSERT_TRUE(chatA->Start());
    Run(*panel, 8);
    ChatJournal().clear();

    ASSERT_TRUE(chatB->Start());
    EXPECT_EQ(ChatJournal(),
              (Journal{"trigger OnStartChat", "list OnStartChat_panel", "trigger OnStart", "list OnStart_ChatB"}));
    EXPECT_EQ(panel->GetChat(), chatB);
    // The panel stays; the labels fade out and the new state follows.
    EXPECT_TRUE(panel->IsVisibleFlagSet());
    EXPECT_FALSE(panel->IsFading());
    EXPECT_EQ(Header(*panel), "FIRST");
    Run(*panel, 4);
    EXPECT_EQ(Header(*panel), "SECOND");
    EXPECT_EQ(Shown(*panel), "two|three");
    Run(*panel, 4);
    ChatJournal().clear();
    // The answer ends the second conversation only.
    Click(*panel, 1);
    EXPECT_EQ(ChatJournal(),
              (Journal{"trigger OnEnd", "list OnEnd_ChatB", "trigger OnEndChat", "list OnEndChat_panel"}));
}

TEST_F(ChatTest, AConversationWithoutAStartingStateOrWithoutAPanelAnswersFalseAndFiresNothing) {
    auto start = State("Start", "START");
    Answer(start, "one");
    auto chat = Chat("Chat", start);
    auto invoke = Make<CInvokeChatAction>("CInvokeChatAction", "Invoke");
    invoke->m_targetChat = chat;
    Listen(chat, nullptr);
    // No panel was loaded.
    ASSERT_EQ(CChatPanel::GetCurrentPanel(), nullptr);
    EXPECT_FALSE(chat->Start());
    EXPECT_FALSE(invoke->Fire());

    auto panel = AddPanel("Panel", 2);
    Listen(nullptr, panel);
    auto stateless = Chat("Stateless", nullptr);
    EXPECT_FALSE(stateless->Start());
    // A starting state that is gone counts as none.
    auto goneStart = State("Gone", "GONE");
    auto gone = Chat("GoneChat", goneStart);
    m_scene->DeleteObject(goneStart);
    goneStart.reset();
    EXPECT_FALSE(gone->Start());
    EXPECT_TRUE(ChatJournal().empty());
    EXPECT_FALSE(panel->IsVisibleFlagSet());
    EXPECT_EQ(panel->GetChat(), nullptr);
    EXPECT_FALSE(panel->StartChat(chat, nullptr));
    EXPECT_FALSE(panel->StartChat(nullptr, start));
    EXPECT_EQ(panel->GetPendingStep(), CChatPanel::PENDING_NONE);

    // The action starts its conversation; without one it answers false.
    EXPECT_TRUE(invoke->Fire());
    EXPECT_EQ(panel->GetChat(), chat);
    invoke->m_targetChat = reference_ptr<CChat>();
    EXPECT_FALSE(invoke->Fire());
}

TEST_F(ChatTest, ThePanelLoadedLastIsCurrentAndAnEditorHierarchyOnlyHidesThePanel) {
    auto first = AddPanel("First", 1);
    EXPECT_EQ(CChatPanel::GetCurrentPanel(), first);
    auto second = AddPanel("Second", 1);
    EXPECT_EQ(CChatPanel::GetCurrentPanel(), second);
    auto start = State("Start", "START");
    Answer(start, "one");
    ASSERT_TRUE(Chat("Chat", start)->Start());
    EXPECT_EQ(Header(*second), "START");
    EXPECT_EQ(Header(*first), "");

    // In a hierarchy open for editing the labels keep their looks, input
    // and connections; the panel itself is hidden and becomes current.
    std::shared_ptr<CHierarchy> editor = NewHierarchy(true);
    auto edited = AddPanel("Edited", 1, editor);
    EXPECT_EQ(CChatPanel::GetCurrentPanel(), edited);
    EXPECT_FALSE(edited->IsVisibleFlagSet());
    EXPECT_FLOAT_EQ(edited->GetColor().a, 0.0f);
    std::shared_ptr<CLabel> label = edited->GetOptionLabel(0);
    EXPECT_TRUE(label->IsVisibleFlagSet());
    EXPECT_FLOAT_EQ(label->GetColor().a, 1.0f);
    EXPECT_FALSE(label->IsNoInput());
    std::shared_ptr<CTrigger> clicks = label->FindTrigger("OnClick");
    EXPECT_TRUE(!clicks || clicks->GetHandlerCount() == 0);
    EXPECT_TRUE(edited->m_headerLabel.lock()->IsVisibleFlagSet());
    // Outside the editor the labels are wired once.
    ASSERT_NE(second->GetOptionLabel(0)->FindTrigger("OnClick"), nullptr);
    second->OnLoaded();
    EXPECT_EQ(second->GetOptionLabel(0)->FindTrigger("OnClick")->GetHandlerCount(), 1);

    // Loading it again made it current again; once it is gone no panel is
    // current, and no earlier one takes its place.
    EXPECT_EQ(CChatPanel::GetCurrentPanel(), second);
    m_scene->DeleteObject(second);
    second.reset();
    EXPECT_EQ(CChatPanel::GetCurrentPanel(), nullptr);
}

// --- a conversation that is gone ------------------------------------------------------------------

TEST_F(ChatTest, AClickAfterTheConversationIsGoneEndsTheChatAsAnAnswerWithoutANextState) {
    auto panel = AddPanel("Panel", 2);
    auto start = State("Start", "START");
    auto next = State("Next", "NEXT");
    Answer(start, "on", next);
    auto chat = Chat("Chat", start);
    Listen(nullptr, panel);
    ASSERT_TRUE(chat->Start());
    Run(*panel, 4);
    ChatJournal().clear();
    m_scene->DeleteObject(chat);
    chat.reset();
    ASSERT_EQ(panel->GetChat(), nullptr);

    Click(*panel, 0);
    EXPECT_EQ(ChatJournal(), (Journal{"trigger OnEndChat", "list OnEndChat_panel"}));
    EXPECT_TRUE(panel->GetOptionLabel(0)->IsNoInput());
    EXPECT_TRUE(panel->IsFading());
    EXPECT_EQ(panel->GetPendingStep(), CChatPanel::PENDING_NONE);
    Run(*panel, 4);
    EXPECT_FALSE(panel->IsVisibleFlagSet());
    EXPECT_EQ(Shown(*panel), "|");
    EXPECT_EQ(panel->GetStoredState(), nullptr);
}

// --- the script classes and the stored names ------------------------------------------------------

TEST_F(ChatTest, TheReachedConditionReadsItsStateAndTheClassesKeepTheirStoredNames) {
    auto reached = Make<CIsChatStateReachedCondition>("CIsChatStateReachedCondition", "Reached");
    EXPECT_FALSE(reached->Check()) << "no state";
    reached->m_targetState = m_unreachedState;
    EXPECT_FALSE(reached->Check());
    reached->SetReversed(true);
    EXPECT_TRUE(reached->Check());
    reached->m_targetState = m_reachedState;
    EXPECT_FALSE(reached->Check());

    // A state that was shown is not thereby reached.
    auto panel = AddPanel("Panel", 1);
    auto start = State("Start", "START");
    Answer(start, "one");
    ASSERT_TRUE(Chat("Chat", start)->Start());
    Run(*panel, 8);
    reached->SetReversed(false);
    reached->m_targetState = start;
    EXPECT_FALSE(reached->Check());

    // "All conditions must be true" is bit 29 of the flags word, off by
    // default.
    auto option = Make<CChatOption>("CChatOption", "Option");
    EXPECT_FALSE(option->AllConditionsMustHold());
    std::shared_ptr<IProperty> all = option->FindProperty("All conditions must be true", "");
    ASSERT_NE(all, nullptr);
    ASSERT_TRUE(all->SetString("true"));
    EXPECT_EQ(option->GetCustomWord() & CChatOption::kAllConditionsBit, 1u << 29);
    // The stored names: fields with their groups, and the declared triggers.
    const struct {
        std::shared_ptr<CHierarchyObject> object;
        std::vector<std::pair<const char*, const char*>> fields;
        std::vector<const char*> triggers;
    } classes[] = {
        {Make<CChat>("CChat", "C"),
         {{"Starting State", ""}, {"OnStart", "Events"}, {"OnEnd", "Events"}},
         {"OnStart", "OnEnd"}},
        {start,
         {{"Header Text", ""}, {"Options", ""}, {"Reached", ""}, {"OnShow", "Events"}, {"OnFirstShow", "Events"}},
         {"OnShow", "OnFirstShow"}},
        {option, {{"Conditions", ""}, {"Text", ""}, {"Next State", ""}}, {}},
        {Make<CInvokeChatAction>("CInvokeChatAction", "I"), {{"Target Chat", ""}}, {}},
        {reached, {{"Target State", ""}}, {}},
        {panel,
         {{"Header Label", ""}, {"Option Labels", ""}, {"OnStartChat", "Events"}, {"OnEndChat", "Events"}},
         {"OnStartChat", "OnEndChat"}},
    };
    for (const auto& c : classes) {
        for (const auto& [name, group] : c.fields)
            EXPECT_NE(c.object->FindProperty(name, group), nullptr) << c.object->GetClassName() << " " << name;
        for (const char* trigger : c.triggers) {
            bool declared = false;
            for (int i = 0; i < c.object->GetTriggerDefCount(); ++i)
                declared = declared || c.object->GetTriggerDef(i)->GetName() == trigger;
            EXPECT_TRUE(declared) << c.object->GetClassName() << " " << trigger;
        }
    }
    EXPECT_NE(panel->FindFunction("OnOptionLabelClicked"), nullptr);
}

} // namespace
} // namespace GraphTest
