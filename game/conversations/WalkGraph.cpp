#include "game/conversations/WalkGraph.h"

#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "game/conversations/GraphCharacter.h"
#include "graphics/IGfxRenderer.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/DeveloperMarker.h"

#include <cmath>
#include <limits>

namespace Orvex {

namespace WalkGraphFile {
namespace {

// Integer choice properties of the editor.
constexpr uint32_t kChoiceFieldFlag = 0x40;

// Marker colours, components in 0 to 1.
constexpr float kByte = 1.0f / 255.0f;
constexpr color kNodeColor{251 * kByte, 185 * kByte, 23 * kByte, 1.0f};
constexpr color kNodeNoInputColor{246 * kByte, 101 * kByte, 171 * kByte, 1.0f};
constexpr color kEndQuarterColor{76 * kByte, 196 * kByte, 23 * kByte, 1.0f};
constexpr color kMiddleColor{21 * kByte, 137 * kByte, 255 * kByte, 1.0f};
constexpr color kOneWayEndColor{246 * kByte, 34 * kByte, 23 * kByte, 1.0f};
constexpr float kActiveAlpha = 1.0f;
constexpr float kInactiveAlpha = 0.3f;
// Half the width of a node's diamond, in pixels.
constexpr float kNodeMarkerSize = 10.0f;

constexpr int32_t kLongestLength = std::numeric_limits<int32_t>::max();

// The renderer that draws the markers: they are an editor's aid, drawn
// while the object's hierarchy is open in the editor or the developer
// helpers are on, never in the running game.
std::shared_ptr<IGfxRenderer> MarkerRenderer(const CHierarchyObject& object) {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IGfxRenderer> renderer = root ? root->GetGfxRenderer() : nullptr;
    if (!renderer)
        return nullptr;
    std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    const bool editing = hierarchy && hierarchy->IsEditorHierarchy();
    return editing || AreDeveloperHelpersEnabled() ? renderer : nullptr;
}

// A world point of the object's scene where the picture shows it: through
// the scene's view, as the scene draws its objects.
vec2 OnPicture(const CHierarchyObject& object, const vec2& world) {
    std::shared_ptr<CBaseScene2D> scene = object.GetScene2D();
    return scene ? scene->SceneToScreen(world) : world;
}

color WithAlpha(color value, bool active) {
    value.a = active ? kActiveAlpha : kInactiveAlpha;
    return value;
}

// (d + 0.5) / scale truncated towards zero, kept within 0 ... 2147483647.
// A mean scale of 0 (or one that is no number) measures 0, and so does a
// negative one: a route must never gain by walking a connection.
int32_t ScaledLength(float distance, float meanScale) {
    if (!(meanScale > 0.0f))
        return 0;
    const double length = (static_cast<double>(distance) + 0.5) / static_cast<double>(meanScale);
    if (!(length > 0.0))
        return 0;
    if (length >= static_cast<double>(kLongestLength))
        return kLongestLength;
    return static_cast<int32_t>(length);
}

// The direction of a walk by dx, dy when the horizontal part wins: left for
// negative dx (or, for the way back, for non-negative dx).
uint32_t AutoDirection(const vec2& delta, bool back) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) {
        const bool left = back ? delta.x >= 0.0f : delta.x < 0.0f;
        return left ? GRAPH_DIRECTION_LEFT : GRAPH_DIRECTION_RIGHT;
    }
    const bool forward = back ? delta.y >= 0.0f : delta.y < 0.0f;
    return forward ? GRAPH_DIRECTION_FORWARD : GRAPH_DIRECTION_BACKWARD;
}

// "Active" of a node or connection, stored with its notice on a change.
template <class T>
bool StoreActive(T& object, bool active) {
    if (object.m_active == active)
        return false;
    object.m_active = active;
    object.NotifyPropertyChanged(T::s_activeField);
    return true;
}

} // namespace
} // namespace WalkGraphFile

using namespace WalkGraphFile;

FieldRef CGraphNode::s_activeField;
FieldRef CGraphConnection::s_activeField;

// --- registration ------------------------------------------------------------------------------

ORVEX_REGISTER_CLASS(CGraphNode, 0) {
    using C = CGraphNode;
    b.Field("Active", &C::m_active).Ref(s_activeField);
    b.Field("Character Scale", &C::m_characterScale);
    b.Event("Events", "OnEnter");
    b.Event("Events", "OnLeave");
    b.Trigger<void()>("OnEnter");
    b.Trigger<void()>("OnLeave");
}

ORVEX_REGISTER_CLASS(CGraphConnection, 0) {
    using C = CGraphConnection;
    b.Field("Start Node", &C::m_startNode);
    b.Field("End Node", &C::m_endNode);
    b.Field("Active", &C::m_active).Ref(s_activeField);
    b.Field("Bidirectional", &C::m_bidirectional);
    b.Field("Custom Distance", &C::m_customDistance);
    b.Field("Animation", &C::m_animation).Flags(kChoiceFieldFlag);
    b.Field("Custom Animation", &C::m_customAnimation);
}

ORVEX_REGISTER_CLASS(CGraph, 0) {}

// --- node ----------------------------------------------------------------------------------------

void CGraphNode::Update(float timeStep) {
    CWidget::Update(timeStep);
    std::shared_ptr<IGfxRenderer> renderer = MarkerRenderer(*this);
    if (!renderer)
        return;
    const vec2 world = OnPicture(*this, GetWorldPosition());
    const float x = std::trunc(world.x + 0.5f);
    const float y = std::trunc(world.y + 0.5f);
    const color colour = WithAlpha(IsNoInput() ? kNodeNoInputColor : kNodeColor, m_active);
    const vec2 right{x + kNodeMarkerSize, y};
    const vec2 below{x, y + kNodeMarkerSize};
    const vec2 left{x - kNodeMarkerSize, y};
    const vec2 above{x, y - kNodeMarkerSize};
    renderer->AddDebugLine(right, below, colour);
    renderer->AddDebugLine(left, below, colour);
    renderer->AddDebugLine(right, above, colour);
    renderer->AddDebugLine(left, above, colour);
}

void CGraphNode::OnMouseClick(int32_t kind, const vec2& position) {
    CWidget::OnMouseClick(kind, position);
    if (std::shared_ptr<CGraphCharacter> character = CGraphCharacter::GetCurrentCharacter())
        character->MoveToNode(RttiCast<CGraphNode>(GetSelfObject()));
}

bool CGraphNode::ChangeActive(bool active) { return StoreActive(*this, active); }

// --- connection ----------------------------------------------------------------------------------

void CGraphConnection::Update(float timeStep) {
    CHierarchyObject::Update(timeStep);
    std::shared_ptr<IGfxRenderer> renderer = MarkerRenderer(*this);
    std::shared_ptr<CGraphNode> start = GetStartNode();
    std::shared_ptr<CGraphNode> end = GetEndNode();
    if (!renderer || !start || !end)
        return;
    const vec2 s = OnPicture(*start, start->GetWorldPosition());
    const vec2 e = OnPicture(*end, end->GetWorldPosition());
    const vec2 q1{s.x + (e.x - s.x) * 0.25f, s.y + (e.y - s.y) * 0.25f};
    const vec2 q3{s.x + (e.x - s.x) * 0.75f, s.y + (e.y - s.y) * 0.75f};
    renderer->AddDebugLine(s, q1, WithAlpha(kEndQuarterColor, start->IsActive()));
    renderer->AddDebugLine(q1, q3, WithAlpha(kMiddleColor, m_active));
    renderer->AddDebugLine(q3, e, WithAlpha(m_bidirectional ? kEndQuarterColor : kOneWayEndColor, end->IsActive()));
}

void CGraphConnection::OnCreatedInHierarchy(bool loadedFromFile) {
    CHierarchyObject::OnCreatedInHierarchy(loadedFromFile);
    // The hierarchy links a new object under its parent only after this
    // notice, so the graph above is told at the link.
    if (!loadedFromFile)
        m_notifyOnLink = true;
}

void CGraphConnection::SetParent(const std::shared_ptr<IHierarchyObject>& parent) {
    CHierarchyObject::SetParent(parent);
    if (m_notifyOnLink && parent) {
        m_notifyOnLink = false;
        NotifyGraph();
    }
}

int32_t CGraphConnection::GetLength() const {
    if (m_customDistance != 0)
        return m_customDistance > static_cast<uint32_t>(kLongestLength) ? kLongestLength
                                                                        : static_cast<int32_t>(m_customDistance);
    std::shared_ptr<CGraphNode> start = GetStartNode();
    std::shared_ptr<CGraphNode> end = GetEndNode();
    if (!start || !end)
        return -1;
    // Each step stored as a 32-bit float.
    const vec2 offset = start->WorldToLocal(end->GetWorldPosition(), false);
    const float xx = offset.x * offset.x;
    const float yy = offset.y * offset.y;
    const float sum = xx + yy;
    const float distance = std::sqrt(sum);
    const float s1 = start->GetCharacterScale();
    const float s2 = end->GetCharacterScale();
    const float meanScale = s1 + (s2 - s1) * 0.5f;
    return ScaledLength(distance, meanScale);
}

uint32_t CGraphConnection::GetForwardDirection() const { return GetDirection(false); }

uint32_t CGraphConnection::GetBackwardDirection() const { return GetDirection(true); }

uint32_t CGraphConnection::GetDirection(bool back) const {
    if (m_animation != GRAPH_DIRECTION_AUTO)
        return back ? OppositeDirection(m_animation) : m_animation;
    std::shared_ptr<CGraphNode> start = GetStartNode();
    std::shared_ptr<CGraphNode> end = GetEndNode();
    if (!start || !end)
        return GRAPH_DIRECTION_NONE;
    const vec2 s = start->GetWorldPosition();
    const vec2 e = end->GetWorldPosition();
    return AutoDirection(vec2{e.x - s.x, e.y - s.y}, back);
}

void CGraphConnection::NotifyGraph() {
    std::shared_ptr<CGraphConnection> self = RttiCast<CGraphConnection>(GetSelfObject());
    if (!self)
        return;
    for (std::shared_ptr<IHierarchyObject> up = GetParent(); up; up = up->GetParent()) {
        if (std::shared_ptr<CGraph> graph = RttiCast<CGraph>(up)) {
            graph->RefreshConnection(self);
            return;
        }
    }
}

bool CGraphConnection::ChangeActive(bool active) { return StoreActive(*this, active); }

} // namespace Orvex
