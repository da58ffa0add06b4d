// Graph characters: the segments of a walk ("_pre" and "_post" variants
// found through the engine's file system), their timing, the way covered
// while the scale changes, new orders during a walk, placement, the images
// shown, the current character, and a click on a node.
#include "GraphTestSupport.h"

#include "core/engine/Config.h"
#include "core/files/IFileSystem.h"
#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/Widget.h"
#include "shim/ShimTestSupport.h"

#include <filesystem>
#include <fstream>

namespace Orvex {

// Writes every "OnMoveEnded" it is connected to.
class TMoveEndedListener : public CHierarchyObject {
    ORVEX_CLASS(TMoveEndedListener, CHierarchyObject)
public:
    // Ends are kept in the order they arrive, so one comparison checks both their number and their
    // kind: {true, false} is an interrupted walk followed by a finished one.
    void Ended(bool interrupted) { ends.push_back(interrupted); }
    std::vector<bool> ends;
};
// The scene makes the listener by this class name and the trigger finds the method by the string
// "Ended", so both must match the strings used in the fixture below.
ORVEX_REGISTER_CLASS(TMoveEndedListener, 0) { b.Method("Ended", &TMoveEndedListener::Ended); }

} // namespace Orvex

namespace GraphTest {
namespace {

// Positions come out of float interpolation along a segment, hence a tolerance instead of an exact
// comparison.
void ExpectAt(const CHierarchyObject2D& object, float x, float y) {
    EXPECT_NEAR(object.GetPosition().x, x, 1e-3f);
    EXPECT_NEAR(object.GetPosition().y, y, 1e-3f);
}

class CharacterTest : public GraphFixture {
protected:
    void SetUp() override {
        // The base must run first: it publishes the engine root and creates m_scene, which Make
        // needs to create the listener.
        GraphFixture::SetUp();
        m_listener = Make<TMoveEndedListener>("TMoveEndedListener", "Listener");
    }
    // A character at node, listened to.
    std::shared_ptr<CGraphCharacter> Walker(const std::string& at) {
        auto character = AddCharacter("Walker");
        // The character is placed before the listener is connected, because a placement ends with
        // an "OnMoveEnded" of its own. Tests therefore start from an empty list.
        Place(*character, at);
        EXPECT_TRUE(character->ConnectTrigger("OnMoveEnded", m_listener, "Ended"));
        m_listener->ends.clear();
        return character;
    }
    // The files of the given names in a mounted game folder.
    void MountFiles(const std::vector<std::string>& names) {
        std::filesystem::create_directories(m_folder / "Game");
        for (const std::string& name : names)
            std::ofstream(m_folder / ("Game/" + name)) << "x";
        // Nothing creates this file, so the settings come from the defaults and the two values set
        // below.
        auto config = std::make_shared<CConfig>(m_folder / "absent-config.lorq");
        SetDefaultConfig(*config);
        config->SetString("FileSystem.RootPaths", m_folder / "Game");
        config->SetString("FileSystem.NoPacks", "1");
        m_root.Services().config = config;
        std::shared_ptr<IFileSystem> files = m_root.MakeFileSystem();
        // A failed assertion here returns from this helper alone, leaving the file system
        // unpublished; the calling test still runs on.
        ASSERT_TRUE(files->Mount(false, false));
        m_root.Services().fileSystem = files;
    }
    void TearDown() override {
        // The hierarchies are unloaded while the file system and the configuration are still
        // published; these two are dropped afterwards.
        GraphFixture::TearDown();
        m_root.Services().fileSystem.reset();
        m_root.Services().config.reset();
    }

    OrvexTest::TempFolder m_folder;
    std::shared_ptr<TMoveEndedListener> m_listener;
};

// A line of four nodes, 100 apart, walked rightwards.
const std::map<std::string, vec2> kLine = {
    {"A", {0.0f, 0.0f}}, {"B", {100.0f, 0.0f}}, {"C", {200.0f, 0.0f}}, {"D", {300.0f, 0.0f}}};
const std::vector<SLink> kLineLinks = {{"A", "B"}, {"B", "C"}, {"C", "D"}};

TEST_F(CharacterTest, AWalkOfThreeStepsWithPreAndPostFilesHasFiveSegments) {
    // The variants are looked up by putting "_pre" or "_post" before the extension of the walk
    // image. Files exist for the rightward walk alone, which is the direction of each step along
    // this line.
    MountFiles({"walk Right_pre.png", "walk Right_post.png"});
    Build(kLine, kLineLinks);
    auto walker = Walker("A");
    bool mustWait = false;
    ASSERT_TRUE(walker->GoToNode(Node("D"), mustWait));
    EXPECT_TRUE(mustWait);
    const std::deque<SGraphMoveSegment>& route = walker->GetRoute();
    // One "_pre" segment, three steps and one "_post" segment make five. The variants frame the
    // whole walk and are not repeated at B and C.
    ASSERT_EQ(route.size(), 5u);
    const struct {
        const char* target;
        float duration;
        float startX;
        float endX;
        const char* animation;
    } expected[] = {
        {"", 0.3f, 0.0f, 0.0f, "walk Right_pre.png"},
        {"B", 100.0f / 120.0f, 0.0f, 100.0f, "walk Right.png"},
        {"C", 100.0f / 120.0f, 100.0f, 200.0f, "walk Right.png"},
        {"D", 100.0f / 120.0f, 200.0f, 300.0f, "walk Right.png"},
        {"", 0.3f, 300.0f, 300.0f, "walk Right_post.png"},
    };
    for (size_t i = 0; i < route.size(); ++i) {
        SCOPED_TRACE(i);
        // The "_pre" and "_post" segments lead to no node: their target locks to null and is
        // compared as an empty name.
        std::shared_ptr<CGraphNode> target = route[i].target.lock();
        EXPECT_EQ(target ? target->GetName() : "", expected[i].target);
        // A step of 100 at the default speed of 120 lasts 100 / 120, about 0.83 s, while the two
        // standing segments have a fixed 0.3 s.
        EXPECT_FLOAT_EQ(route[i].duration, expected[i].duration);
        EXPECT_FLOAT_EQ(route[i].startPosition.x, expected[i].startX);
        EXPECT_FLOAT_EQ(route[i].endPosition.x, expected[i].endX);
        EXPECT_EQ(route[i].animation, expected[i].animation);
    }
    // A step also carries the image for walking it in reverse, used when a new order turns the
    // character round. The "_pre" segment has none.
    EXPECT_EQ(route[1].backAnimation, "walk Left.png");
    EXPECT_EQ(route[0].backAnimation, "");
    // The "_pre" image shows first; the character still stands on A.
    walker->Update(0.1f);
    EXPECT_EQ(walker->GetTextureName(), "walk Right_pre.png");
    // The cast works because the fixture's renderer hands out TGraphImage objects, which remember
    // the name and the playing state.
    auto image = std::dynamic_pointer_cast<TGraphImage>(walker->GetImage());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->image, "walk Right_pre.png");
    EXPECT_TRUE(image->playing && image->loops);
    EXPECT_TRUE(walker->IsInNode(Node("A")));
}

TEST_F(CharacterTest, SegmentsLastTheirLengthOverTheSpeed) {
    // The way is 240 long, so 120 gives 2 s and 240 gives 1 s. A speed of 0 or below can't be
    // divided by; the step then takes a thousandth of a second per unit, 0.24 s, so that it still
    // ends.
    const struct {
        float speed;
        float duration;
    } cases[] = {{120.0f, 2.0f}, {240.0f, 1.0f}, {0.0f, 0.24f}, {-5.0f, 0.24f}};
    Build({{"A", {0.0f, 0.0f}}, {"B", {0.0f, 240.0f}}}, {{"A", "B"}});
    auto walker = Walker("A");
    for (const auto& c : cases) {
        walker->m_movementSpeed = c.speed;
        ASSERT_TRUE(walker->MoveToNode(Node("B")));
        ASSERT_EQ(walker->GetRoute().size(), 1u);
        EXPECT_FLOAT_EQ(walker->GetRoute().front().duration, c.duration) << c.speed;
        // Ten seconds outlast the slowest case, and the route has a single segment, so one update
        // is enough to arrive at B.
        walker->Update(10.0f);
        // The way back is made at a huge speed so that the next case starts on A again; the loop
        // sets its own speed before measuring.
        walker->m_movementSpeed = 1.0e6f;
        ASSERT_TRUE(walker->MoveToNode(Node("A")));
        walker->Update(10.0f);
        ASSERT_EQ(walker->GetCurrentNode(), Node("A"));
    }
}

TEST_F(CharacterTest, TheWayCoveredFollowsTheChangingScale) {
    // Speed grows with the scale, so half the time isn't half the way. From 0.5 to 1.5 the mean
    // scale over the first half is 0.75 against 1.0 for the whole, which gives 0.5 * 0.75 = 0.375.
    // The scale follows the way covered, not the time: 0.5 + 0.375 = 0.875.
    const struct {
        float startScale;
        float endScale;
        float part;
        float scale;
    } cases[] = {
        {1.0f, 1.0f, 0.5f, 1.0f},
        {0.5f, 1.5f, 0.375f, 0.875f},
        {1.5f, 0.5f, 0.625f, 0.875f},
        // Scales that sum to 0 would divide by 0: the way is then covered
        // evenly.
        {-0.5f, 0.5f, 0.5f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startScale);
        // Each case builds nodes named A and B again, so it gets its own hierarchy and an empty
        // name map; the earlier hierarchies are unloaded in TearDown.
        m_scene = NewHierarchy(false);
        m_nodes.clear();
        // A fixed length of 120 lasts 1 s at the default speed.
        Build({{"A", {0.0f, 0.0f}}, {"B", {200.0f, 0.0f}}}, {{"A", "B", true, 120}});
        // Setting the scales after the build is harmless here, as the fixed length doesn't depend
        // on them.
        Node("A")->m_characterScale = c.startScale;
        Node("B")->m_characterScale = c.endScale;
        auto walker = Walker("A");
        ASSERT_TRUE(walker->MoveToNode(Node("B")));
        walker->Update(0.5f);
        ExpectAt(*walker, 200.0f * c.part, 0.0f);
        EXPECT_NEAR(walker->GetScale().x, c.scale, 1e-5f);
        EXPECT_NEAR(walker->GetScale().y, c.scale, 1e-5f);
    }
}

TEST_F(CharacterTest, ALongFrameEndsOneSegmentExactlyAndTheNextStartsLater) {
    Build(kLine, kLineLinks);
    auto walker = Walker("A");
    ASSERT_TRUE(walker->MoveToNode(Node("C")));
    // The step to B needs about 0.83 s. The remaining 4 s and more are dropped instead of being
    // carried into the step to C, so one update finishes at most one segment.
    walker->Update(5.0f);
    ExpectAt(*walker, 100.0f, 0.0f);
    EXPECT_EQ(walker->GetCurrentNode(), Node("B"));
    ASSERT_EQ(walker->GetRoute().size(), 1u);
    EXPECT_FLOAT_EQ(walker->GetRoute().front().elapsed, 0.0f);
    // Reaching a node on the way is not the end of the move; the trigger fires once, at C.
    EXPECT_TRUE(m_listener->ends.empty());
    // 0.25 s at a speed of 120 covers 30, from 100 to 130.
    walker->Update(0.25f);
    ExpectAt(*walker, 130.0f, 0.0f);
    walker->Update(5.0f);
    ExpectAt(*walker, 200.0f, 0.0f);
    EXPECT_EQ(m_listener->ends, std::vector<bool>{false});
    EXPECT_TRUE(walker->IsInNode(Node("C")));
    EXPECT_EQ(walker->GetTextureName(), "idle.png");
}

TEST_F(CharacterTest, ANewOrderOnTheRunningStepCarriesOn) {
    Build(kLine, kLineLinks);
    auto walker = Walker("A");
    ASSERT_TRUE(walker->MoveToNode(Node("B")));
    walker->Update(0.5f);
    // The route to D begins with the step to B that is already running. That step keeps its 0.5 s
    // instead of starting over, and C and D are added behind it.
    ASSERT_TRUE(walker->MoveToNode(Node("D")));
    // The old order is reported as interrupted at once, inside the call, even though the character
    // keeps walking the same way.
    EXPECT_EQ(m_listener->ends, std::vector<bool>{true});
    ASSERT_EQ(walker->GetRoute().size(), 3u);
    EXPECT_FLOAT_EQ(walker->GetRoute().front().elapsed, 0.5f);
    EXPECT_EQ(walker->GetRoute().front().target.lock(), Node("B"));
    // Three segments need three updates, since surplus time isn't carried over. The fourth shows
    // that no second end is reported after the arrival.
    for (int i = 0; i < 4; ++i)
        walker->Update(2.0f);
    EXPECT_TRUE(walker->IsInNode(Node("D")));
    EXPECT_EQ(m_listener->ends, (std::vector<bool>{true, false}));
}

TEST_F(CharacterTest, ANewOrderElsewhereWalksBackFirst) {
    // From A the walk goes right to B; E lies below A.
    Build({{"A", {0.0f, 0.0f}}, {"B", {120.0f, 0.0f}}, {"E", {0.0f, 120.0f}}}, {{"A", "B"}, {"A", "E"}});
    auto walker = Walker("A");
    ASSERT_TRUE(walker->MoveToNode(Node("B")));
    // The step to B is 120 long and lasts 1 s, so the character now stands at x = 36.
    walker->Update(0.3f);
    EXPECT_EQ(walker->GetTextureName(), "walk Right.png");
    ASSERT_TRUE(walker->MoveToNode(Node("E")));
    EXPECT_EQ(m_listener->ends, std::vector<bool>{true});
    // The way to E doesn't begin with the running step, so the route becomes the way back to A
    // followed by the step from A to E.
    ASSERT_EQ(walker->GetRoute().size(), 2u);
    const SGraphMoveSegment& back = walker->GetRoute().front();
    EXPECT_FALSE(back.target.lock());
    // The time left on the way back equals the 0.3 s already walked, so the return is as fast as
    // the way out.
    EXPECT_FLOAT_EQ(back.duration - back.elapsed, 0.3f);
    // 0.1 s back at a speed of 120 covers 12, from 36 to 24.
    walker->Update(0.1f);
    EXPECT_EQ(walker->GetTextureName(), "walk Left.png");
    ExpectAt(*walker, 24.0f, 0.0f);
    EXPECT_TRUE(walker->IsInNode(Node("A"))) << "turning back, it still stands on A";
    // This uses up the 0.3 s left. The way back must end here, because an update that ended it
    // later would not also move the character towards E.
    walker->Update(0.2f);
    ExpectAt(*walker, 0.0f, 0.0f);
    walker->Update(0.5f);
    // Y grows downwards, and walking down is "Backward". Half a second covers 60 of the 120.
    EXPECT_EQ(walker->GetTextureName(), "walk Backward.png");
    ExpectAt(*walker, 0.0f, 60.0f);
}

TEST_F(CharacterTest, GoingToTheOwnNodeSnapsThere) {
    Build({{"A", {10.0f, 20.0f}}, {"B", {100.0f, 20.0f}}}, {{"A", "B"}});
    Node("A")->m_characterScale = 0.5f;
    auto walker = Walker("A");
    walker->SetPosition(vec2{500.0f, 500.0f});
    walker->SetScale(vec2{3.0f, 3.0f});
    // Starts as true, so the false checked below must have been written by the call.
    bool mustWait = true;
    ASSERT_TRUE(walker->GoToNode(Node("A"), mustWait));
    EXPECT_FALSE(mustWait);
    // The order is accepted, but position and scale change in the next update. Until then the
    // character doesn't count as being in the node.
    EXPECT_FALSE(walker->IsInNode(Node("A"))) << "the placement is pending";
    walker->Update(0.01f);
    ExpectAt(*walker, 10.0f, 20.0f);
    EXPECT_FLOAT_EQ(walker->GetScale().x, 0.5f);
    EXPECT_EQ(m_listener->ends, std::vector<bool>{false});
    EXPECT_TRUE(walker->IsInNode(Node("A")));
}

TEST_F(CharacterTest, FailedOrdersChangeNothing) {
    Build({{"A", {0.0f, 0.0f}}, {"B", {100.0f, 0.0f}}, {"Z", {500.0f, 0.0f}}}, {{"A", "B"}});
    auto walker = Walker("A");
    ASSERT_TRUE(walker->MoveToNode(Node("B")));
    bool mustWait = false;
    // The flag started as false, so a failed order can still set it to true. Look at the returned
    // value first: a missing node or graph leaves true, a missing route leaves false.
    EXPECT_FALSE(walker->GoToNode(nullptr, mustWait));
    EXPECT_TRUE(mustWait);
    EXPECT_FALSE(walker->GoToNode(Node("Z"), mustWait)) << "no route";
    EXPECT_FALSE(mustWait);
    // The walk to B goes on untouched by the failed orders, and no interruption is reported for
    // it.
    ASSERT_EQ(walker->GetRoute().size(), 1u);
    EXPECT_EQ(walker->GetRoute().front().target.lock(), Node("B"));
    EXPECT_TRUE(m_listener->ends.empty());
    walker->m_graph = reference_ptr<CGraph>();
    EXPECT_FALSE(walker->GoToNode(Node("A"), mustWait));
    EXPECT_TRUE(mustWait);
}

TEST_F(CharacterTest, ACustomStepWalkedBackwardsKeepsTheImage) {
    Build({{"A", {0.0f, 0.0f}}, {"B", {100.0f, 0.0f}}}, {{"A", "B", true, 0, GRAPH_DIRECTION_CUSTOM, "climb.png"}});
    auto walker = Walker("B");
    walker->SetTexture("idle.png");
    // The custom image belongs to the way from A to B. Walked from B it has no image of its own,
    // so the one already shown stays.
    ASSERT_TRUE(walker->MoveToNode(Node("A")));
    walker->Update(0.1f);
    EXPECT_EQ(walker->GetTextureName(), "idle.png");
    walker->Update(5.0f);
    ASSERT_TRUE(walker->MoveToNode(Node("B")));
    walker->Update(0.1f);
    EXPECT_EQ(walker->GetTextureName(), "climb.png");
}

TEST_F(CharacterTest, DirectionCodesNameTheirImages) {
    Build({{"A", {0.0f, 0.0f}}}, {});
    auto walker = AddCharacter("Walker");
    // Codes 0 to 7 give the walk images, 9 the idle one and 11 the name passed in. Code 8 is known
    // but gives an empty name, while 10 and 12 are refused and leave the output as it was.
    const struct {
        uint32_t code;
        bool known;
        const char* image;
    } cases[] = {{0, true, "walk Forward.png"},
                 {7, true, "walk Backward Right.png"},
                 {8, true, ""},
                 {9, true, "idle.png"},
                 {10, false, "unchanged"},
                 {11, true, "custom.png"},
                 {12, false, "unchanged"}};
    for (const auto& c : cases) {
        std::string image = "unchanged";
        EXPECT_EQ(walker->GetDirectionAnimation(c.code, "custom.png", image), c.known) << c.code;
        EXPECT_EQ(image, c.image) << c.code;
    }
}

TEST_F(CharacterTest, TheFirstCharacterLoadedIsCurrentUntilItIsGone) {
    Build({{"A", {0.0f, 0.0f}}}, {});
    // The current character is shared by the whole program, so this also depends on earlier tests
    // having released theirs.
    EXPECT_FALSE(CGraphCharacter::GetCurrentCharacter());
    auto first = AddCharacter("First");
    auto second = AddCharacter("Second");
    EXPECT_EQ(CGraphCharacter::GetCurrentCharacter(), first);
    m_scene->DeleteObject(first);
    // The test's own pointer would keep the character alive after its deletion from the scene.
    first.reset();
    // Second still exists but doesn't move up. The place is taken on loading, which is why Third
    // gets it below.
    EXPECT_FALSE(CGraphCharacter::GetCurrentCharacter());
    auto third = AddCharacter("Third");
    EXPECT_EQ(CGraphCharacter::GetCurrentCharacter(), third);
}

TEST_F(CharacterTest, AClickOnANodeSendsTheCurrentCharacter) {
    Build(kLine, kLineLinks);
    auto walker = Walker("A");
    // The node is not told whom to send: the click reaches Walker because it was the first
    // character loaded.
    Node("C")->OnMouseClick(CLICK_LEFT, vec2{});
    ASSERT_EQ(walker->GetRoute().size(), 2u);
    EXPECT_EQ(walker->GetRoute().back().target.lock(), Node("C"));
    for (int i = 0; i < 3; ++i)
        walker->Update(1.0f);
    EXPECT_TRUE(walker->IsInNode(Node("C")));
}

TEST_F(CharacterTest, TheCharacterDrawsInTheOrderOfItsNode) {
    Build({{"A", {0.0f, 0.0f}}}, {});
    auto walker = AddCharacter("Walker");
    walker->SetTexture("idle.png");
    // Without a drawable the loop at the end would check nothing and pass.
    ASSERT_FALSE(walker->GetGfxItems().empty());
    Node("A")->SetDrawOrder(42);
    walker->RestampDrawOrder();
    EXPECT_NE(walker->GetGfxItems()[0]->GetOrder(), 42u) << "not on a node yet";
    // Being placed gives the character a node to take the order from; the order itself reaches the
    // drawables when it is stamped again.
    Place(*walker, "A");
    walker->RestampDrawOrder();
    for (const auto& drawable : walker->GetGfxItems())
        EXPECT_EQ(drawable->GetOrder(), 42u);
}

} // namespace
} // namespace GraphTest
