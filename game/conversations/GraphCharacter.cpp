/*
 * Moves an animated panel along a queue of timed segments. GoToNode turns a route from the last
 * node reached into segments, StartRoute merges them with a walk in progress, and Update advances
 * the front segment, removes it when its time is up and records the node it led to. The end of the
 * last segment fires "OnMoveEnded" and brings back the idle image. Triggers and panel notices can
 * call back into these methods and replace the queue, so references into it must be taken again
 * after such calls. The current character is shared through one atomic weak pointer.
 */
#include "game/conversations/GraphCharacter.h"

#include "core/engine/ILorq.h"
#include "core/files/IFileSystem.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Trigger.h"
#include "game/conversations/WalkGraph.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"

#include <atomic>
#include <utility>

namespace Orvex {

namespace GraphCharacterFile {
namespace {

// Set by the character's load, on whichever thread loads it.
std::atomic<std::weak_ptr<CGraphCharacter>> g_currentCharacter;

// The animation file name with the suffix before its last ".", or at the
// end when it has none: walk_left.lorqimage gives walk_left_pre.lorqimage.
std::string VariantName(const std::string& animation, const char* suffix) {
    const size_t dot = animation.rfind('.');
    if (dot == std::string::npos)
        return animation + suffix;
    return animation.substr(0, dot) + suffix + animation.substr(dot);
}

// The part of the way covered after the part t of the time, when the speed
// grows evenly with the scale from s0 to s1. With a mean scale of 0 the
// way is covered evenly.
float CoveredPart(float t, float s0, float s1) {
    const float meanScale = s0 + (s1 - s0) * 0.5f;
    if (meanScale == 0.0f)
        return t;
    // This is the integral of the speed up to t, divided by its value at t = 1, so the result runs
    // from 0 to 1. With scales 1 to 0.5 and t = 0.5 it is (-0.0625 + 0.5) / 0.75, about 0.58: more
    // than half the way, because the larger scale comes first.
    return (t * (s1 - s0) * t * 0.5f + s0 * t) / meanScale;
}

vec2 Along(const vec2& from, const vec2& to, float part) {
    return vec2{from.x + (to.x - from.x) * part, from.y + (to.y - from.y) * part};
}

// Reverses a segment at the point reached: with a duration of 2 s and 0.5 s elapsed, the copy
// starts at 1.5 s and takes 0.5 s to get back. Swapping the scales as well keeps the position from
// jumping. The target stays empty, since the current node was never left behind, and started stays
// false so that the back animation gets shown.
SGraphMoveSegment TurnBack(const SGraphMoveSegment& segment) {
    SGraphMoveSegment back;
    back.duration = segment.duration;
    back.elapsed = segment.duration - segment.elapsed;
    back.startScale = segment.endScale;
    back.endScale = segment.startScale;
    back.startPosition = segment.endPosition;
    back.endPosition = segment.startPosition;
    back.animation = segment.backAnimation;
    back.backAnimation = segment.animation;
    return back;
}

// A walk's "_pre" (atStart) or "_post" segment: the variant image shown
// standing where the walk begins or ends, for 0.3 s.
SGraphMoveSegment StandingCopy(const SGraphMoveSegment& walk, const std::string& variant, bool atStart) {
    SGraphMoveSegment standing = walk;
    // Without a target the end of this segment does not touch the current node; only the walking
    // segments move it on.
    standing.target.reset();
    standing.animation = variant;
    standing.backAnimation.clear();
    standing.duration = CGraphCharacter::kStandingAnimationTime;
    if (atStart) {
        standing.endPosition = standing.startPosition;
        standing.endScale = standing.startScale;
    } else {
        standing.startPosition = standing.endPosition;
        standing.startScale = standing.endScale;
    }
    return standing;
}

} // namespace
} // namespace GraphCharacterFile

using namespace GraphCharacterFile;

ORVEX_REGISTER_CLASS(CGraphCharacter, 0) {
    using C = CGraphCharacter;
    b.Field("Graph", &C::m_graph);
    b.Field("Movement Speed", &C::m_movementSpeed);
    // "Forward Animation" ... "Backward Right Animation", named once here.
    static const std::array<std::string, kGraphWalkDirectionCount> s_names = [] {
        std::array<std::string, kGraphWalkDirectionCount> names;
        for (uint32_t code = 0; code < kGraphWalkDirectionCount; ++code)
            names[code] = DirectionName(code) + " Animation";
        return names;
    }();
    // The array elements lie one after another, so each field's offset is the first one plus code
    // strings. The names are static because their c_str() pointers are handed to the registration
    // and must not dangle once this function returns.
    const uint16_t first = b.OffsetOf(&C::m_walkAnimations);
    for (uint32_t code = 0; code < kGraphWalkDirectionCount; ++code) {
        const auto offset = static_cast<uint16_t>(first + code * sizeof(std::string));
        b.Add(FieldFactory<std::string>::Make("", s_names[code].c_str(), offset))
            .Flags(FIELDFLAG_FILE_NAME)
            .Filter(PanelImageFilter());
    }
    b.Field("Idle Animation", &C::m_idleAnimation).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Trigger<void(bool)>("OnMoveEnded");
}

CGraphCharacter::~CGraphCharacter() = default;

std::shared_ptr<CGraphCharacter> CGraphCharacter::GetCurrentCharacter() { return g_currentCharacter.load().lock(); }

// --- walking -------------------------------------------------------------------------------------

vec2 CGraphCharacter::PlaceOf(const std::shared_ptr<CGraphNode>& node) {
    // Computed once, when the walk is ordered: a node moved later does not change the segments
    // already built.
    return WorldToParent(node->GetWorldPosition(), false);
}

bool CGraphCharacter::FindVariant(const std::string& animation, const char* suffix, std::string& variant) {
    // With no animation there is nothing to vary; the suffix alone would otherwise be looked up as
    // a file name.
    if (animation.empty())
        return false;
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IFileSystem> files = root ? root->GetFileSystem() : nullptr;
    if (!files)
        return false;
    std::string name = VariantName(animation, suffix);
    if (!files->FileExists(name))
        return false;
    variant = std::move(name);
    return true;
}

bool CGraphCharacter::GoToNode(const std::shared_ptr<CGraphNode>& node, bool& mustWait) {
    mustWait = true;
    std::shared_ptr<CGraph> graph = m_graph.lock();
    if (!node || !graph)
        return false;
    std::shared_ptr<CGraphNode> current = m_currentNode.lock();
    if (!current || current == node) {
        // Placed on the node (at its scale) by the next update.
        SGraphMoveSegment place;
        // The duration stays 0, so the first update that reaches this segment also ends it.
        place.target = node;
        place.startScale = 1.0f;
        place.endScale = node->GetCharacterScale();
        place.endPosition = PlaceOf(node);
        StartRoute({place});
        mustWait = false;
        return true;
    }
    std::vector<SGraphWaypoint> waypoints;
    if (!graph->FindRoute(current, node, waypoints)) {
        mustWait = false;
        return false;
    }
    // At the default speed of 120 a step of length 240 takes 2 s. A speed of zero or less gives
    // 0.001 s per unit instead of a division by zero, so the same step takes 0.24 s.
    const float secondsPerUnit = m_movementSpeed > 0.0f ? 1.0f / m_movementSpeed : 0.001f;
    std::vector<SGraphMoveSegment> segments;
    segments.reserve(waypoints.size() + 2);
    for (const SGraphWaypoint& step : waypoints) {
        SGraphMoveSegment segment;
        segment.target = step.to;
        // Lengths are never negative on a walked step; -1 would name a
        // connection that lost a node meanwhile and is walked at once.
        segment.duration = static_cast<float>(step.length < 0 ? 0 : step.length) * secondsPerUnit;
        segment.startScale = step.from->GetCharacterScale();
        segment.endScale = step.to->GetCharacterScale();
        segment.startPosition = PlaceOf(step.from);
        segment.endPosition = PlaceOf(step.to);
        GetDirectionAnimation(step.direction, step.customAnimation, segment.animation);
        GetDirectionAnimation(step.backDirection, step.backCustomAnimation, segment.backAnimation);
        segments.push_back(std::move(segment));
    }
    std::string variant;
    // front() and back() need at least one step from a successful FindRoute. The "_pre" goes in
    // ahead of the walk, so back() is still the last walking segment below.
    if (FindVariant(segments.front().animation, "_pre", variant))
        segments.insert(segments.begin(), StandingCopy(segments.front(), variant, true));
    if (FindVariant(segments.back().animation, "_post", variant))
        segments.push_back(StandingCopy(segments.back(), variant, false));
    StartRoute(std::move(segments));
    return true;
}

bool CGraphCharacter::MoveToNode(const std::shared_ptr<CGraphNode>& node) {
    bool mustWait = false;
    return GoToNode(node, mustWait);
}

bool CGraphCharacter::IsInNode(const std::shared_ptr<CGraphNode>& node) const {
    if (!node || node != m_currentNode.lock())
        return false;
    // On a walk from A to B the current node remains A until B is reached, but the front segment's
    // target makes the answer false for both. During a "_pre" at A the front has no target, so A
    // still counts.
    return m_route.empty() || !m_route.front().target.lock();
}

void CGraphCharacter::StartRoute(std::vector<SGraphMoveSegment> segments) {
    if (segments.empty())
        return;
    if (m_route.empty()) {
        m_route.assign(std::make_move_iterator(segments.begin()), std::make_move_iterator(segments.end()));
        return;
    }
    FireMoveEnded(true);
    // A handler may have changed the walk meanwhile: what runs now counts.
    std::deque<SGraphMoveSegment> route;
    size_t skip = 0;
    if (!m_route.empty()) {
        const SGraphMoveSegment& running = m_route.front();
        std::shared_ptr<CGraphNode> target = segments.front().target.lock();
        // The new route was found from the last node reached, say A. If both walks lead from A to
        // B first, the running segment keeps its progress and its fresh copy is skipped; otherwise
        // the character returns to A before the new route begins. The rest of the old route is
        // dropped.
        if (target && target == running.target.lock()) {
            route.push_back(running);
            skip = 1;
        } else {
            route.push_back(TurnBack(running));
        }
    }
    for (size_t i = skip; i < segments.size(); ++i)
        route.push_back(std::move(segments[i]));
    m_route = std::move(route);
}

bool CGraphCharacter::GetDirectionAnimation(uint32_t code, const std::string& custom, std::string& out) const {
    if (code < kGraphWalkDirectionCount) {
        out = m_walkAnimations[code];
        return true;
    }
    switch (code) {
    case GRAPH_DIRECTION_NONE:
        out.clear();
        return true;
    case GRAPH_DIRECTION_IDLE:
        out = m_idleAnimation;
        return true;
    case GRAPH_DIRECTION_CUSTOM:
        out = custom;
        return true;
    default:
        return false;
    }
}

void CGraphCharacter::FireMoveEnded(bool interrupted) { FireTriggerWith(*this, "OnMoveEnded", interrupted); }

void CGraphCharacter::ShowAnimation(const std::string& animation) {
    SetTexture(animation);
    SetLooped(true);
    // The animation starts from its first frame, without the panel's own
    // start events.
    const std::shared_ptr<IGfxImage2D>& image = GetImage();
    if (image && !image->IsAnimationPlaying()) {
        image->SetAnimationFrame(0);
        image->PlayAnimation(IsLooped());
    }
}

// --- frame ----------------------------------------------------------------------------------------

void CGraphCharacter::Update(float timeStep) {
    CPanel::Update(timeStep);
    if (m_route.empty())
        return;
    SGraphMoveSegment& segment = m_route.front();
    if (!segment.started) {
        segment.started = true;
        if (!segment.animation.empty()) {
            // Copied because a notice during ShowAnimation may replace the route and destroy the
            // segment that owns the text.
            const std::string animation = segment.animation;
            ShowAnimation(animation);
        }
    }
    // The panel's notices above may have replaced the route.
    if (m_route.empty())
        return;
    SGraphMoveSegment& running = m_route.front();
    running.elapsed += timeStep;
    if (running.elapsed < running.duration) {
        const float t = running.duration > 0.0f ? running.elapsed / running.duration : 1.0f;
        const float part = CoveredPart(t, running.startScale, running.endScale);
        SetPosition(Along(running.startPosition, running.endPosition, part));
        // The scale follows the way covered, not the time, so it always fits the place between the
        // two nodes.
        const float scale = running.startScale + (running.endScale - running.startScale) * part;
        SetScale(vec2{scale, scale});
        return;
    }
    // Taken out of the queue before anything else is called, so the setters and handlers below see
    // the route without it. At most one segment ends per update, and time beyond its duration is
    // not carried over.
    const SGraphMoveSegment done = std::move(running);
    m_route.pop_front();
    if (std::shared_ptr<CGraphNode> reached = done.target.lock())
        m_currentNode = reached;
    SetPosition(done.endPosition);
    SetScale(vec2{done.endScale, done.endScale});
    if (!m_route.empty())
        return;
    // Fired with the route empty and the node and position up to date, so a handler that orders a
    // new walk finds a character at rest and causes no interrupted notice. The idle image set
    // afterwards then shows only until the next update starts that walk's animation.
    FireMoveEnded(false);
    Stop();
    SetTexture(m_idleAnimation);
    SetFrame(0);
}

void CGraphCharacter::OnLoaded() {
    CPanel::OnLoaded();
    std::weak_ptr<CGraphCharacter> current = g_currentCharacter.load();
    // The exchange succeeds only if the pointer is still the expired one read above, so of two
    // characters loading at once just one becomes current. A character that was passed over is not
    // promoted when the current one goes.
    if (!current.lock())
        g_currentCharacter.compare_exchange_strong(current, std::static_pointer_cast<CGraphCharacter>(GetSelfObject()));
}

void CGraphCharacter::RestampDrawOrder(bool flag) {
    // The panel stamps first so that the node's order wins; before the first node is reached the
    // panel's own order stands.
    CPanel::RestampDrawOrder(flag);
    std::shared_ptr<CGraphNode> node = m_currentNode.lock();
    if (!node)
        return;
    for (const auto& item : GetGfxItems())
        item->SetOrder(node->GetDrawOrder());
}

} // namespace Orvex
