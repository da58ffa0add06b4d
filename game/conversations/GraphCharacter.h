// CGraphCharacter: an animated panel that stands on a node of a walk graph
// and walks to other nodes along the routes the graph finds.
//
// A walk is a list of straight segments, the first one in progress. Each
// walking segment shows the walk animation of its direction; a "_pre"
// variant of the first walk animation and a "_post" variant of the last,
// where their files exist, play for 0.3 s standing still before and after
// the walk. The character takes the scale of the nodes it walks between and
// covers ground in proportion to it. The end of a walk fires "OnMoveEnded"
// with false; a walk replaced by a new order fires it with true.
//
// One character at a time is the current graph character: the first one
// loaded while none exists, until it is destroyed. Clicks on nodes and the
// graph actions without a character of their own send it.
#pragma once

#include "core/rtti/Reference.h"
#include "game/conversations/GraphDirection.h"
#include "gui/widgets/Panel.h"

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CGraph;
class CGraphNode;

// One straight piece of a walk.
struct SGraphMoveSegment {
    // The node reached at the end; empty for "_pre", "_post" and turn-back
    // segments.
    std::weak_ptr<CGraphNode> target;
    float duration = 0.0f;
    float elapsed = 0.0f;
    float startScale = 1.0f;
    float endScale = 1.0f;
    // In the coordinates of the character's "Position".
    vec2 startPosition;
    vec2 endPosition;
    // The image shown during the segment (empty keeps what shows), and the
    // one shown when the character turns back on it.
    std::string animation;
    std::string backAnimation;
    // Set once the segment has been advanced.
    bool started = false;
};

class CGraphCharacter : public CPanel {
    ORVEX_CLASS(CGraphCharacter, CPanel)
public:
    // The standing time of a "_pre" or "_post" animation.
    static constexpr float kStandingAnimationTime = 0.3f;

    ~CGraphCharacter() override;

    // The current graph character; empty when there is none or it is gone.
    static std::shared_ptr<CGraphCharacter> GetCurrentCharacter();

    // --- walking --------------------------------------------------------------------------
    // Sends the character to the node. True when a walk or a placement was
    // set up; mustWait is then true when the caller has to wait for
    // "OnMoveEnded" (a walk along a route) and false for a placement (no
    // node yet, or the node the character stands on), which ends at the
    // next update. False for an empty node or graph (mustWait stays true)
    // and when no route leads there (mustWait false; a running walk goes on).
    bool GoToNode(const std::shared_ptr<CGraphNode>& node, bool& mustWait);
    // GoToNode without the flag.
    bool MoveToNode(const std::shared_ptr<CGraphNode>& node);
    // Whether the character stands on the node: it is the current node and
    // no segment with a target is pending.
    bool IsInNode(const std::shared_ptr<CGraphNode>& node) const;
    // Installs segments: they become the route of a character at rest; a
    // walking character fires "OnMoveEnded" with true and either carries on
    // with the running segment (when the list's first segment leads where
    // it leads) or first walks it back.
    void StartRoute(std::vector<SGraphMoveSegment> segments);
    // The image of a direction code: a walk animation (0 to 7), nothing
    // (8), the idle animation (9) or the custom text (11); false and out
    // untouched for any other code.
    bool GetDirectionAnimation(uint32_t code, const std::string& custom, std::string& out) const;

    std::shared_ptr<CGraphNode> GetCurrentNode() const { return m_currentNode.lock(); }
    const std::deque<SGraphMoveSegment>& GetRoute() const { return m_route; }
    std::shared_ptr<CGraph> GetGraph() const { return m_graph.lock(); }

    // --- overrides ------------------------------------------------------------------------
    // The panel's update, then one step of the running segment.
    void Update(float timeStep) override;
    // The panel's load step; the first character loaded while none is
    // current becomes the current one.
    void OnLoaded() override;
    // The drawables take the draw order of the node the character stands on.
    void RestampDrawOrder(bool flag = false) override;

    reference_ptr<CGraph> m_graph;
    float m_movementSpeed = 120.0f;
    std::array<std::string, kGraphWalkDirectionCount> m_walkAnimations;
    std::string m_idleAnimation;

private:
    // The node's place in the coordinates of the character's "Position".
    vec2 PlaceOf(const std::shared_ptr<CGraphNode>& node);
    // The file of an animation's "_pre" or "_post" variant when it exists.
    static bool FindVariant(const std::string& animation, const char* suffix, std::string& variant);
    // Shows the segment's animation, looped, from its first frame.
    void ShowAnimation(const std::string& animation);
    void FireMoveEnded(bool interrupted);

    std::weak_ptr<CGraphNode> m_currentNode;
    std::deque<SGraphMoveSegment> m_route;
};

} // namespace Orvex
