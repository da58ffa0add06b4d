// The walk-graph tests' world: a published engine root with a renderer
// that records the debug lines it is given, a real hierarchy, and nodes,
// connections and a graph made by class name.
#pragma once

#include "core/engine/Lorq.h"
#include "core/rtti/RttiSystem.h"
#include "game/conversations/GraphCharacter.h"
#include "game/conversations/WalkGraph.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/StubGfxRenderer.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GraphTest {

using namespace Orvex;

struct SLine {
    vec2 from;
    vec2 to;
    color colour;
};

// A panel's image that keeps its name and whether its animation plays.
class TGraphImage : public IGfxObject2D, public IGfxImage2D {
public:
    const color* GetColor() override { return &tint; }
    void SetColor(const color& value) override { tint = value; }
    int32_t GetBlendMode() override { return 0; }
    bool SetBlendMode(int32_t) override { return true; }
    void Update(float) override {}
    bool SetImage(const std::string& name) override {
        image = name;
        return false;
    }
    float GetImageWidth() override { return 0.0f; }
    float GetImageHeight() override { return 0.0f; }
    const std::string& GetImageName() override { return image; }
    bool PlayAnimation(bool looped) override {
        playing = true;
        loops = looped;
        return true;
    }
    bool StopAnimation() override {
        playing = false;
        return true;
    }
    bool IsAnimationPlaying() override { return playing; }

    color tint;
    std::string image;
    bool playing = false;
    bool loops = false;
};

// Records the debug lines; makes images for panels.
class TLineRenderer final : public TStubGfxRenderer {
public:
    std::shared_ptr<IGfxImage2D> CreateImage2D() override { return std::make_shared<TGraphImage>(); }
    void AddDebugLine(const vec2& from, const vec2& to, const color& colour) override {
        lines.push_back(SLine{from, to, colour});
    }
    std::vector<SLine> lines;
};

// How a test connection is made.
struct SLink {
    std::string start;
    std::string end;
    bool bidirectional = true;
    uint32_t customDistance = 0;
    uint32_t animation = GRAPH_DIRECTION_AUTO;
    std::string customAnimation;
};

class GraphFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        m_root.Services().gfxRenderer = m_renderer;
        m_previous = SetEngineRoot(&m_root);
        m_scene = NewHierarchy(false);
    }
    void TearDown() override {
        for (const auto& hierarchy : m_hierarchies)
            hierarchy->Unload();
        m_hierarchies.clear();
        m_scene.reset();
        m_root.Services().gfxRenderer.reset();
        SetEngineRoot(m_previous);
    }

    std::shared_ptr<CHierarchy> NewHierarchy(bool editor) {
        auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(editor));
        EXPECT_TRUE(hierarchy);
        m_hierarchies.push_back(hierarchy);
        return hierarchy;
    }
    template <class T>
    std::shared_ptr<T> Make(const std::string& className, const std::string& name,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        auto object = std::dynamic_pointer_cast<T>(
            m_scene->CreateNamedObject(name, className, parent ? parent : m_scene->GetRoot()));
        EXPECT_TRUE(object) << className << " " << name;
        return object;
    }

    // A graph with nodes at the given points; the nodes stand beside the
    // graph, as they may anywhere in a scene.
    void MakeGraph(const std::map<std::string, vec2>& nodes) {
        m_graph = Make<CGraph>("CGraph", "Graph");
        for (const auto& [name, at] : nodes)
            AddNode(name, at);
    }
    std::shared_ptr<CGraphNode> AddNode(const std::string& name, const vec2& at) {
        auto node = Make<CGraphNode>("CGraphNode", name);
        node->SetPosition(at);
        m_nodes[name] = node;
        return node;
    }
    std::shared_ptr<CGraphConnection> Connect(const SLink& link,
                                              const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        auto connection =
            Make<CGraphConnection>("CGraphConnection", link.start + "-" + link.end, parent ? parent : m_graph);
        connection->m_startNode = Node(link.start);
        connection->m_endNode = Node(link.end);
        connection->m_bidirectional = link.bidirectional;
        connection->m_customDistance = link.customDistance;
        connection->m_animation = link.animation;
        connection->m_customAnimation = link.customAnimation;
        return connection;
    }
    // The graph with its connections, loaded.
    void Build(const std::map<std::string, vec2>& nodes, const std::vector<SLink>& links) {
        MakeGraph(nodes);
        for (const SLink& link : links)
            Connect(link);
        m_graph->OnLoaded();
    }
    // A character of the graph, loaded (the first loaded while none exists
    // becomes the current one); each animation is named after its direction.
    std::shared_ptr<CGraphCharacter> AddCharacter(const std::string& name) {
        auto character = Make<CGraphCharacter>("CGraphCharacter", name);
        character->m_graph = m_graph;
        for (uint32_t code = 0; code < kGraphWalkDirectionCount; ++code)
            character->m_walkAnimations[code] = "walk " + DirectionName(code) + ".png";
        character->m_idleAnimation = "idle.png";
        character->OnLoaded();
        return character;
    }
    // The character placed on the node (the placement ends at an update).
    void Place(CGraphCharacter& character, const std::string& node) {
        ASSERT_TRUE(character.MoveToNode(Node(node)));
        character.Update(0.01f);
        ASSERT_EQ(character.GetCurrentNode(), Node(node));
    }
    std::shared_ptr<CGraphNode> Node(const std::string& name) {
        auto found = m_nodes.find(name);
        return found == m_nodes.end() ? nullptr : found->second;
    }
    // The route as "A>B>C", "" when there is none.
    std::string Route(const std::string& from, const std::string& to) {
        std::vector<SGraphWaypoint> steps;
        if (!m_graph->FindRoute(Node(from), Node(to), steps))
            return "";
        std::string text = from;
        for (const SGraphWaypoint& step : steps)
            text += ">" + step.to->GetName();
        return text;
    }

    CLorq m_root;
    CLorq* m_previous = nullptr;
    std::shared_ptr<TLineRenderer> m_renderer = std::make_shared<TLineRenderer>();
    std::vector<std::shared_ptr<CHierarchy>> m_hierarchies;
    std::shared_ptr<CHierarchy> m_scene;
    std::shared_ptr<CGraph> m_graph;
    std::map<std::string, std::shared_ptr<CGraphNode>> m_nodes;
};

} // namespace GraphTest
