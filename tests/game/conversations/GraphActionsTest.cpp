// The graph actions and condition: the fallback to the current character,
// switching nodes and connections with notices only on a change, walking
// with and without actions to run at the node, and the in-node condition.
#include "GraphTestSupport.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "game/conversations/GraphActions.h"
#include "game/logic/LogicClass.h"

namespace Orvex {

std::vector<std::string>& GraphJournal() {
    static std::vector<std::string> journal;
    return journal;
}

// Writes its name when its body runs.
class TGraphJournalAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(TGraphJournalAction, CActionLogic)
public:
    bool DoAction() override {
        GraphJournal().push_back(GetName());
        return true;
    }
};
ORVEX_REGISTER_ACTION(TGraphJournalAction) {}

// A node and a connection that count the change notices of their "Active".
class TWatchedNode : public CGraphNode {
    ORVEX_CLASS(TWatchedNode, CGraphNode)
public:
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override {
        CGraphNode::OnPropertyChanged(property);
        if (property && property->GetName() == "Active")
            ++notices;
    }
    int notices = 0;
};
ORVEX_REGISTER_CLASS(TWatchedNode, 0) {}

class TWatchedConnection : public CGraphConnection {
    ORVEX_CLASS(TWatchedConnection, CGraphConnection)
public:
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override {
        CGraphConnection::OnPropertyChanged(property);
        if (property && property->GetName() == "Active")
            ++notices;
    }
    int notices = 0;
};
ORVEX_REGISTER_CLASS(TWatchedConnection, 0) {}

} // namespace Orvex

namespace GraphTest {
namespace {

class ActionsTest : public GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        GraphJournal().clear();
    }
    template <class T>
    std::shared_ptr<T> Action(const std::string& className, const std::string& node) {
        auto action = Make<T>(className, className);
        action->m_targetNode = Node(node);
        return action;
    }
    // An invoke action with actions to run at the node: two in its
    // "Actions" list, one nested below the first.
    std::shared_ptr<CInvokeActionInNode> Invoke(const std::string& node) {
        auto invoke = Action<CInvokeActionInNode>("CInvokeActionInNode", node);
        auto list = Make<CHierarchyObject>("CHierarchyObject", "Actions", invoke);
        auto first = Make<TGraphJournalAction>("TGraphJournalAction", "First", list);
        Make<TGraphJournalAction>("TGraphJournalAction", "Nested", first);
        Make<TGraphJournalAction>("TGraphJournalAction", "Second", list);
        return invoke;
    }
    static int Handlers(CGraphCharacter& character) {
        std::shared_ptr<CTrigger> trigger = character.FindTrigger("OnMoveEnded");
        return trigger ? trigger->GetHandlerCount() : 0;
    }
};

TEST_F(ActionsTest, AnEmptyTargetCharacterMeansTheCurrentOne) {
    Build({{"A", {0.0f, 0.0f}}, {"B", {100.0f, 0.0f}}}, {{"A", "B"}});
    auto move = Action<CMoveCharacterToNodeAction>("CMoveCharacterToNodeAction", "B");
    auto inNode = Make<CIsCharacterInNodeCondition>("CIsCharacterInNodeCondition", "InB");
    inNode->m_targetNode = Node("B");
    auto play = Action<CPlayCharacterAnimationAction>("CPlayCharacterAnimationAction", "B");
    // No character at all.
    EXPECT_FALSE(move->Fire());
    EXPECT_FALSE(inNode->Check());
    auto walker = AddCharacter("Walker");
    Place(*walker, "A");
    // A named character that is gone falls back as well.
    auto other = AddCharacter("Other");
    move->m_targetCharacter = other;
    m_scene->DeleteObject(other);
    other.reset();
    EXPECT_TRUE(move->Fire());
    walker->Update(5.0f);
    EXPECT_TRUE(inNode->Check());
    inNode->SetReversed(true);
    EXPECT_FALSE(inNode->Check());
    // Playing an animation changes nothing and answers false.
    const std::string shown = walker->GetTextureName();
    EXPECT_FALSE(play->Fire());
    EXPECT_EQ(walker->GetTextureName(), shown);
    EXPECT_TRUE(walker->GetRoute().empty());
    // Without a node nothing moves.
    move->m_targetNode = reference_ptr<CGraphNode>();
    EXPECT_FALSE(move->Fire());
}

TEST_F(ActionsTest, SwitchesNotifyOnlyOnAChange) {
    m_graph = Make<CGraph>("CGraph", "Graph");
    auto node = Make<TWatchedNode>("TWatchedNode", "N");
    m_nodes["N"] = node;
    auto connection = Make<TWatchedConnection>("TWatchedConnection", "C", m_graph);
    auto activateNode = Action<CActivateGraphNodeAction>("CActivateGraphNodeAction", "N");
    auto deactivateNode = Action<CDeactivateGraphNodeAction>("CDeactivateGraphNodeAction", "N");
    auto activateConnection = Make<CActivateGraphConnectionAction>("CActivateGraphConnectionAction", "AC");
    auto deactivateConnection = Make<CDeactivateGraphConnectionAction>("CDeactivateGraphConnectionAction", "DC");
    activateConnection->m_targetConnection = connection;
    deactivateConnection->m_targetConnection = connection;
    const struct {
        CActionLogic* action;
        bool nodeActive;
        int nodeNotices;
        bool connectionActive;
        int connectionNotices;
    } steps[] = {
        {activateNode.get(), true, 0, true, 0},          {deactivateNode.get(), false, 1, true, 0},
        {deactivateNode.get(), false, 1, true, 0},       {activateNode.get(), true, 2, true, 0},
        {activateConnection.get(), true, 2, true, 0},    {deactivateConnection.get(), true, 2, false, 1},
        {deactivateConnection.get(), true, 2, false, 1}, {activateConnection.get(), true, 2, true, 2},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(steps[i].action->Fire());
        EXPECT_EQ(node->m_active, steps[i].nodeActive);
        EXPECT_EQ(node->notices, steps[i].nodeNotices);
        EXPECT_EQ(connection->m_active, steps[i].connectionActive);
        EXPECT_EQ(connection->notices, steps[i].connectionNotices);
    }
    deactivateNode->m_targetNode = reference_ptr<CGraphNode>();
    deactivateConnection->m_targetConnection = reference_ptr<CGraphConnection>();
    EXPECT_FALSE(deactivateNode->Fire());
    EXPECT_FALSE(deactivateConnection->Fire());
}

TEST_F(ActionsTest, AtItsOwnNodeTheActionsRunAtOnceDepthFirst) {
    Build({{"A", {0.0f, 0.0f}}, {"B", {100.0f, 0.0f}}}, {{"A", "B"}});
    auto walker = AddCharacter("Walker");
    Place(*walker, "A");
    auto invoke = Invoke("A");
    EXPECT_TRUE(invoke->Fire());
    EXPECT_EQ(GraphJournal(), (std::vector<std::string>{"First", "Nested", "Second"}));
    EXPECT_EQ(Handlers(*walker), 0);
    // An unplaced character is placed, and the actions run as well.
    auto newcomer = AddCharacter("Newcomer");
    invoke->m_targetCharacter = newcomer;
    GraphJournal().clear();
    EXPECT_TRUE(invoke->Fire());
    EXPECT_EQ(GraphJournal().size(), 3u);
    EXPECT_EQ(Handlers(*newcomer), 0);
}

TEST_F(ActionsTest, FarAwayTheActionsWaitForTheArrival) {
    Build({{"A", {0.0f, 0.0f}}, {"B", {120.0f, 0.0f}}, {"C", {240.0f, 0.0f}}, {"Z", {500.0f, 0.0f}}},
          {{"A", "B"}, {"B", "C"}});
    auto walker = AddCharacter("Walker");
    Place(*walker, "A");
    auto invoke = Invoke("C");
    EXPECT_TRUE(invoke->Fire());
    EXPECT_TRUE(GraphJournal().empty());
    EXPECT_EQ(Handlers(*walker), 1);
    // Two steps of 1 s each; one segment ends per update at most.
    for (int i = 0; i < 3; ++i)
        walker->Update(0.6f);
    EXPECT_TRUE(GraphJournal().empty());
    walker->Update(0.6f);
    EXPECT_EQ(GraphJournal(), (std::vector<std::string>{"First", "Nested", "Second"}));
    EXPECT_EQ(Handlers(*walker), 0);
    // No route: false, nothing waits.
    auto nowhere = Invoke("Z");
    GraphJournal().clear();
    EXPECT_FALSE(nowhere->Fire());
    EXPECT_EQ(Handlers(*walker), 0);
    EXPECT_TRUE(GraphJournal().empty());
}

TEST_F(ActionsTest, ASecondWalkOrderCancelsTheWaitingActions) {
    Build({{"A", {0.0f, 0.0f}}, {"B", {120.0f, 0.0f}}, {"C", {240.0f, 0.0f}}}, {{"A", "B"}, {"B", "C"}});
    auto walker = AddCharacter("Walker");
    Place(*walker, "A");
    auto invoke = Invoke("C");
    ASSERT_TRUE(invoke->Fire());
    walker->Update(0.5f);
    auto move = Action<CMoveCharacterToNodeAction>("CMoveCharacterToNodeAction", "B");
    EXPECT_TRUE(move->Fire());
    EXPECT_EQ(Handlers(*walker), 0);
    for (int i = 0; i < 4; ++i)
        walker->Update(1.0f);
    EXPECT_TRUE(walker->IsInNode(Node("B")));
    EXPECT_TRUE(GraphJournal().empty());
    // The same action ordered twice waits once.
    ASSERT_TRUE(invoke->Fire());
    ASSERT_TRUE(invoke->Fire());
    EXPECT_EQ(Handlers(*walker), 1);
    for (int i = 0; i < 4; ++i)
        walker->Update(1.0f);
    EXPECT_EQ(GraphJournal().size(), 3u);
}

TEST_F(ActionsTest, TheConditionIsFalseWhileAStepIntoTheNodeIsPending) {
    Build({{"A", {0.0f, 0.0f}}, {"B", {120.0f, 0.0f}}}, {{"A", "B"}});
    auto walker = AddCharacter("Walker");
    auto inA = Make<CIsCharacterInNodeCondition>("CIsCharacterInNodeCondition", "InA");
    inA->m_targetNode = Node("A");
    inA->m_targetCharacter = walker;
    Place(*walker, "A");
    EXPECT_TRUE(inA->Check());
    // Sent to the node it stands on: the step there is pending until the
    // next update.
    ASSERT_TRUE(walker->MoveToNode(Node("A")));
    EXPECT_FALSE(inA->Check());
    walker->Update(0.01f);
    EXPECT_TRUE(inA->Check());
    // Walking away, A is still its node but the step to B is pending; a
    // turn-back segment (no target) counts as standing on A again.
    ASSERT_TRUE(walker->MoveToNode(Node("B")));
    walker->Update(0.5f);
    EXPECT_EQ(walker->GetCurrentNode(), Node("A"));
    EXPECT_FALSE(inA->Check());
    auto inB = Make<CIsCharacterInNodeCondition>("CIsCharacterInNodeCondition", "InB");
    inB->m_targetNode = Node("B");
    ASSERT_TRUE(walker->MoveToNode(Node("A")));
    EXPECT_TRUE(inA->Check());
    EXPECT_FALSE(inB->Check());
    // Back on A, the placement there is the next step, pending until the
    // following update.
    walker->Update(1.0f);
    EXPECT_FALSE(inA->Check());
    walker->Update(0.01f);
    EXPECT_TRUE(inA->Check());
}

} // namespace
} // namespace GraphTest
