/*
 * Follows a drag along linked points, keeps the route walked so far and draws it as image quads. A
 * drag starts at m_restart and moves m_current from point to point; new segments gather in
 * m_pending until an unreached checkpoint moves them to m_committed, and a failed or ended drag
 * drops just the pending ones. SetUpGame has to collect the points and connect the map panel
 * before a drag can work. Changes to the route are followed by RebuildPathGraphics, which draws
 * everything again from the two segment lists and m_reached.
 */
#include "minigames/paths/FindPathMinigame.h"

#include "core/engine/IConfig.h"
#include "core/engine/ILorq.h"
#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "game/project/Project.h"
#include "graphics/IGfxCustom2D.h"
#include "graphics/IGfxObject2D.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/MinigameObject.h"
#include "minigames/framework/SegmentGeometry.h"
#include "minigames/paths/Pathpoint.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/hierarchy/Matrix4.h"
#include "scene/scenarios/Scenario.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

namespace FindPathFile {
namespace {

constexpr int32_t kTriangleList = 1;

// The drawable's geometry view.
IGfxCustom2D* GeometryOf(const std::shared_ptr<IGfxObject2D>& drawable) {
    // The cast gives null both for an empty pointer and for a drawable without this interface, so
    // callers test the result.
    return dynamic_cast<IGfxCustom2D*>(drawable.get());
}

// One image quad with its top-left corner at the point, vertices from base.
void AddImageQuad(IGfxCustom2D& geometry, const vec2& corner, float width, float height, uint16_t base) {
    geometry.AddVertex(corner.x, corner.y);
    geometry.AddTexCoord(vec2{0.0f, 0.0f});
    geometry.AddVertex(corner.x + width, corner.y);
    geometry.AddTexCoord(vec2{1.0f, 0.0f});
    geometry.AddVertex(corner.x, corner.y + height);
    geometry.AddTexCoord(vec2{0.0f, 1.0f});
    geometry.AddVertex(corner.x + width, corner.y + height);
    geometry.AddTexCoord(vec2{1.0f, 1.0f});
    // The vertices were added row by row, but the quad is named around its edge, hence +3 before
    // +2. With base 4 the order is 4, 5, 7, 6; plain counting order would cross the quad over
    // itself.
    geometry.AddQuad(base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 3),
                     static_cast<uint16_t>(base + 2));
}

} // namespace
} // namespace FindPathFile

ORVEX_REGISTER_CLASS(CFindPathMinigame, 0) {
    using C = CFindPathMinigame;
    b.Field("Map panel", &C::m_mapPanel);
    b.Field("Path texture", &C::m_pathTexture);
    b.Field("Checkpoint texture", &C::m_checkpointTexture);
    b.Field("Out of map borders scenario", &C::m_outOfMapScenario);
    b.Field("Maximum distance from path", &C::m_maxDistance);
    b.Field("Path density", &C::m_pathDensity);
    b.Field("Move Sound", &C::m_moveSound).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameSoundFilter);
    // These names have to match the strings SetUpGame passes to ConnectTriggerOnce, so a rename
    // has to be made in both places.
    b.Method("OnMapDragStart", &C::OnMapDragStart);
    b.Method("OnMapDragEnd", &C::OnMapDragEnd);
    b.Method("OnMapDragUpdate", &C::OnMapDragUpdate);
    b.Method("OnMapGetExpectedGestures", &C::OnMapGetExpectedGestures);
}

bool SPathSegment::Joins(const CPathpoint* a, const CPathpoint* b) const {
    const std::shared_ptr<CPathpoint> one = from.lock();
    const std::shared_ptr<CPathpoint> two = to.lock();
    // An expired end locks to null and so equals no live point; a segment that lost one of its
    // points is not found by a search for two live ones.
    return (one.get() == a && two.get() == b) || (one.get() == b && two.get() == a);
}

CFindPathMinigame::CFindPathMinigame() = default;

CFindPathMinigame::~CFindPathMinigame() = default;

// --- framework ---------------------------------------------------------------------------------------

void CFindPathMinigame::SetUpGame() {
    // This has to come first, because it sets m_start, from which the walk's other points are
    // copied.
    CollectPathpoints();
    m_current = m_start;
    m_restart = m_start;
    // OnMapDragUpdate ignores a drag while m_previous is expired, so it needs a live point even
    // before the first step.
    m_previous = m_start;
    // The templates resolve once the whole board is loaded.
    if (!m_trail)
        CreatePathDrawables();
    else
        SetUpPathGraphics();
    std::shared_ptr<CPanel> map = m_mapPanel.lock();
    if (!map)
        return;
    std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    map->ConnectTriggerOnce("OnDragStart", self, "OnMapDragStart");
    map->ConnectTriggerOnce("OnDragEnd", self, "OnMapDragEnd");
    // A cancelled drag shares the end handler, so it too drops the pending segments.
    map->ConnectTriggerOnce("OnDragCancel", self, "OnMapDragEnd");
    map->ConnectTriggerOnce("OnDragUpdate", self, "OnMapDragUpdate");
    if (SceneCast<CMinigameObject>(map))
        map->ConnectTriggerOnce("OnGetExpectedGestures", self, "OnMapGetExpectedGestures");
}

void CFindPathMinigame::Solve() {
    ShowSolution();
    Finish();
}

void CFindPathMinigame::OnEnter() {
    CBaseMinigame::OnEnter();
    if (!IsFinished())
        return;
    // The route itself is not saved, so the points are gathered anew before the solution is
    // derived from them.
    CollectPathpoints();
    ShowSolution();
}

void CFindPathMinigame::OnLoaded() {
    CBaseMinigame::OnLoaded();
    CreatePathDrawables();
}

void CFindPathMinigame::DetachFromHierarchy() {
    m_points.clear();
    m_committed.clear();
    m_pending.clear();
    m_reached.clear();
    CBaseMinigame::DetachFromHierarchy();
}

// --- the route ------------------------------------------------------------------------------------------

void CFindPathMinigame::CollectPathpoints() {
    // Set-up and entering a finished game both come through here; without the clear, points would
    // be listed twice.
    m_points.clear();
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return;
    std::vector<std::shared_ptr<CPathpoint>> found;
    CollectSubtreeOfClass<CPathpoint>(hierarchy->GetRoot(), found);
    for (const std::shared_ptr<CPathpoint>& point : found) {
        m_points.push_back(point);
        // If several points are marked as start, the last one found wins; the same holds for the
        // end.
        if (point->IsStart())
            m_start = point;
        if (point->IsEnd())
            m_end = point;
    }
}

void CFindPathMinigame::ShowSolution() {
    for (const std::weak_ptr<CPathpoint>& entry : m_points) {
        const std::shared_ptr<CPathpoint> point = entry.lock();
        if (!point)
            continue;
        if (point->IsSpecial()) {
            for (int32_t i = 0; i < point->GetLinkCount(); ++i) {
                const std::shared_ptr<CPathpoint> link = point->GetLink(i);
                // Two points that link to each other give one segment: the first adds it, and the
                // second finds it because Joins ignores direction. Segments the player has already
                // drawn are not added again either.
                if (link && link->IsSpecial() && !FindSegment(point.get(), link.get()))
                    m_pending.push_back(std::make_shared<SPathSegment>(SPathSegment{point, link}));
            }
        }
        if (point->IsCheckpoint() && !IsReached(point.get()))
            m_reached.push_back(point);
    }
    RebuildPathGraphics(false);
}

std::shared_ptr<SPathSegment> CFindPathMinigame::FindSegment(const CPathpoint* a, const CPathpoint* b) const {
    // Both lists are searched, so a link already kept from an earlier drag is not drawn a second
    // time by the present one.
    for (const auto* route : {&m_pending, &m_committed})
        for (const std::shared_ptr<SPathSegment>& segment : *route)
            if (segment->Joins(a, b))
                return segment;
    return nullptr;
}

uint32_t CFindPathMinigame::DistanceToSegment(const vec2& point, const vec2& a, const vec2& b) {
    const float distance = Orvex::DistanceToSegment(point, a, b);
    // 4294967040 is the largest float below 2^32, and converting a float beyond the range of
    // uint32_t is undefined. The negated comparison also catches NaN, which then counts as
    // farthest away and never as near.
    if (!(distance < 4294967040.0f))
        return UINT32_MAX;
    // Truncation widens the reach a little: with a maximum of 40, a distance of 40.0 is too far,
    // while 39.9 becomes 39 and is near.
    return static_cast<uint32_t>(distance);
}

size_t CFindPathMinigame::TrailImageCount(float length, float step) {
    // Written as negated comparisons so that NaN gives no images as well as zero and negative
    // values, and the division below has a positive divisor.
    if (!(step > 0.0f) || !(length > 0.0f))
        return 0;
    const double count = std::ceil(static_cast<double>(length) / static_cast<double>(step));
    // The cap is tested while the count is still a double, so a huge quotient is never converted
    // to size_t. A length of 100 with a step of 30 gives 3.33, rounded up to 4 images.
    return count >= static_cast<double>(kMaxQuads) ? kMaxQuads : static_cast<size_t>(count);
}

bool CFindPathMinigame::IsReached(const CPathpoint* point) const {
    for (const std::weak_ptr<CPathpoint>& reached : m_reached)
        if (reached.lock().get() == point)
            return true;
    return false;
}

// --- dragging -------------------------------------------------------------------------------------------

vec2 CFindPathMinigame::PointerOf(const SDragGestureEventInfo& record) {
    // Brings the pointer into the mini-game's own frame, in which the points' positions are
    // compared with it.
    m_pointer = WorldToLocal(record.position, false);
    return m_pointer;
}

void CFindPathMinigame::OnMapDragStart(const SEventCallInfo&, SDragGestureEventInfo* record) {
    if (!record)
        return;
    // Set ahead of the checks below, so the record gets this mode even if the press starts no
    // drag.
    record->inputMode = 7;
    const std::shared_ptr<CPathpoint> restart = m_restart.lock();
    if (!IsActive() || !restart)
        return;
    const vec2 pointer = PointerOf(*record);
    // The press is measured against m_restart and not m_current, so a new drag cannot pick up in
    // the middle of an unfinished stretch. The comparison is strict and uses the untruncated
    // distance.
    m_dragging = DistanceBetween(pointer, restart->GetPosition()) < static_cast<float>(m_maxDistance);
    if (m_dragging) {
        m_current = restart;
        m_pending.clear();
    }
    RebuildPathGraphics(false);
}

void CFindPathMinigame::OnMapDragUpdate(const SEventCallInfo&, SDragGestureEventInfo* record) {
    if (!record || !IsActive() || !m_dragging || m_current.expired() || m_end.expired() || m_previous.expired())
        return;
    const vec2 pointer = PointerOf(*record);
    bool near = false;
    for (int32_t i = 0;; ++i) {
        // Locked again on each pass, because AdvanceTo can change m_current while the loop is
        // running.
        const std::shared_ptr<CPathpoint> current = m_current.lock();
        if (!current || i >= current->GetLinkCount())
            break;
        const std::shared_ptr<CPathpoint> link = current->GetLink(i);
        if (!link)
            continue;
        const vec2 a = current->GetPosition();
        const vec2 b = link->GetPosition();
        // A link too far from the pointer is passed over; the drag fails only if no link of the
        // walk is near enough.
        if (DistanceToSegment(pointer, a, b) >= m_maxDistance)
            continue;
        near = true;
        // The walk moves on once the pointer is past the middle of the link: with ends at 0 and
        // 100 on a line, 51 advances and 50 does not. True from AdvanceTo means the game has
        // finished, so the loop must not go on to FailDrag.
        if (DistanceBetween(pointer, b) < DistanceBetween(pointer, a) && AdvanceTo(link))
            return;
    }
    if (!near)
        FailDrag();
}

bool CFindPathMinigame::AdvanceTo(const std::shared_ptr<CPathpoint>& next) {
    const std::shared_ptr<CPathpoint> current = m_current.lock();
    // A blocked point lets the walk take no link.
    if (!current || !current->FirePassingEvents(*next))
        return false;
    m_previous = current;
    m_current = next;
    // Walking back over a drawn link moves the current point but adds no second segment.
    if (!FindSegment(current.get(), next.get()))
        m_pending.push_back(std::make_shared<SPathSegment>(SPathSegment{current, next}));
    // A first visit to a checkpoint makes the stretch permanent: after A to B to checkpoint C,
    // both segments move to m_committed and the next drag starts at C. Coming back to a reached
    // checkpoint changes neither m_restart nor the kept route.
    if (next->IsCheckpoint() && !IsReached(next.get())) {
        m_restart = next;
        m_reached.push_back(next);
        m_committed.insert(m_committed.end(), m_pending.begin(), m_pending.end());
        m_pending.clear();
        if (!m_moveSound.empty())
            PlaySoundByName(m_moveSound);
    }
    RebuildPathGraphics(false);
    if (next != m_end.lock())
        return false;
    // Cleared before Finish, so that a further drag update is ignored.
    m_dragging = false;
    Finish();
    return true;
}

void CFindPathMinigame::FailDrag() {
    // Only the pending stretch is dropped; m_committed, m_reached and m_restart stay. m_current is
    // put back when the next drag starts.
    m_pending.clear();
    // With this flag off, later updates of the same drag return early, so the scenario is not
    // started again on each of them.
    m_dragging = false;
    RebuildPathGraphics(false);
    if (std::shared_ptr<CScenario> scenario = m_outOfMapScenario.lock())
        scenario->Play();
}

void CFindPathMinigame::OnMapDragEnd(const SEventCallInfo&, SDragGestureEventInfo*) {
    if (!IsActive())
        return;
    m_dragging = false;
    // After a failed drag the list is already empty and this changes nothing; after a release
    // between checkpoints it removes the unfinished stretch.
    m_pending.clear();
    RebuildPathGraphics(false);
}

void CFindPathMinigame::OnMapGetExpectedGestures(const SEventCallInfo& info) {
    std::shared_ptr<CMinigameObject> piece = SceneCast<CMinigameObject>(info.sender);
    if (!piece)
        return;
    // Dragging is allowed so that the map sends the events this game listens to, while the piece
    // itself stays put under the pointer.
    piece->SetAllowDrag(true);
    piece->SetMoveWithDrag(false);
}

// --- drawing ----------------------------------------------------------------------------------------------

bool CFindPathMinigame::HasTextureTemplates() const {
    const std::shared_ptr<CPanel> path = m_pathTexture.lock();
    const std::shared_ptr<CPanel> mark = m_checkpointTexture.lock();
    // Both panels have to resolve and name a texture; the set-up of the drawables waits until they
    // do.
    return path && mark && !path->GetTextureName().empty() && !mark->GetTextureName().empty();
}

void CFindPathMinigame::CreatePathDrawables() {
    for (std::shared_ptr<IGfxObject2D>* drawable : {&m_trail, &m_marks}) {
        // The old drawables are taken out before the pointers are dropped, so loading again does
        // not leave the earlier trail and marks behind.
        if (*drawable)
            RemoveGfxItem(*drawable);
        drawable->reset();
    }
    m_trail = CreateGfxCustom();
    m_marks = CreateGfxCustom();
    // Custom drawables made while the hierarchy runs are attached here; the
    // others with the hierarchy.
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    for (const std::shared_ptr<IGfxObject2D>& drawable : {m_trail, m_marks})
        if (drawable && hierarchy && hierarchy->IsActive())
            drawable->Attach();
    SetUpPathGraphics();
}

void CFindPathMinigame::SetUpPathGraphics() {
    // On loading, the template references may not resolve yet. The call then does nothing, and
    // SetUpGame tries again later with the same drawables.
    if (!m_trail || !m_marks || !HasTextureTemplates())
        return;
    int32_t width = 0;
    // The engine's base width is asked for only when there is no project. If the width found is
    // not positive, the mini-game keeps its present size.
    if (std::shared_ptr<CProject> project = GetProject())
        width = project->GetLogicalSceneWidth();
    else if (ILorq* root = GetEngineInterface(); root && root->GetConfig())
        width = root->GetConfig()->GetBaseWidth();
    if (width > 0) {
        SetWidth(static_cast<float>(width));
        SetHeight(768.0f);
    }
    // HasTextureTemplates has just shown that both panels resolve, so the entries are used below
    // without a null test. The two arrays run in step: trail first, marks second.
    const std::shared_ptr<CPanel> templates[] = {m_pathTexture.lock(), m_checkpointTexture.lock()};
    const std::shared_ptr<IGfxObject2D> drawables[] = {m_trail, m_marks};
    for (int i = 0; i < 2; ++i) {
        if (IGfxCustom2D* geometry = FindPathFile::GeometryOf(drawables[i])) {
            geometry->SetTexture(templates[i]->GetTextureName());
            geometry->SetTextureEnabled(true);
        }
        drawables[i]->SetBlendMode(1);
        drawables[i]->SetVisible(true);
        drawables[i]->SetColor(color{1.0f, 1.0f, 1.0f, 1.0f});
        const Matrix4 identity;
        drawables[i]->SetTransform(&identity);
    }
    RebuildPathGraphics(true);
}

void CFindPathMinigame::RebuildPathGraphics(bool) {
    IGfxCustom2D* trail = FindPathFile::GeometryOf(m_trail);
    IGfxCustom2D* marks = FindPathFile::GeometryOf(m_marks);
    const std::shared_ptr<CPanel> path = m_pathTexture.lock();
    const std::shared_ptr<CPanel> mark = m_checkpointTexture.lock();
    if (!trail || !marks || !path || !mark)
        return;
    const float width = path->GetWidth();
    const float height = path->GetHeight();
    const float markWidth = mark->GetWidth();
    const float markHeight = mark->GetHeight();
    // Checked before Begin, so unusable template sizes leave the present geometry alone. The form
    // of the test turns away NaN too.
    if (!(width > 0.0f && height > 0.0f && markWidth > 0.0f && markHeight > 0.0f))
        return;
    const float density = std::clamp(m_pathDensity, kMinDensity, kMaxDensity);
    // std::clamp hands NaN back unchanged, and NaN is unequal to itself, so that case falls back
    // to 1. An image 20 wide gives a step of 10 at density 2, and of 200 at density 0.05, which is
    // first raised to 0.1.
    const float step = width / (density == density ? density : 1.0f);
    // Every geometry is built afresh: the counts change with the route.
    trail->Begin(FindPathFile::kTriangleList);
    marks->Begin(FindPathFile::kTriangleList);
    size_t quads = 0;
    // The quad count runs on across both lists, since they share one drawable and its limit. Kept
    // segments come first, so a full trail loses pending images before kept ones.
    for (const auto* route : {&m_committed, &m_pending}) {
        for (const std::shared_ptr<SPathSegment>& segment : *route) {
            const std::shared_ptr<CPathpoint> from = segment->from.lock();
            const std::shared_ptr<CPathpoint> to = segment->to.lock();
            if (!from || !to)
                continue;
            const vec2 a = from->GetPosition();
            const vec2 b = to->GetPosition();
            const size_t n = TrailImageCount(DistanceBetween(a, b), step);
            for (size_t k = 0; k < n && quads < kMaxQuads; ++k, ++quads) {
                // Dividing by n spaces the images evenly and leaves out the far end, where a
                // following segment places its own first image. With a length of 100 and n = 4
                // they stand at 0, 25, 50 and 75.
                const float t = static_cast<float>(k) / static_cast<float>(n);
                const vec2 centre = vec2::Lerp(a, b, t);
                // The first index fits 16 bits because quads stays below kMaxQuads: the last quad
                // starts at 16383 * 4 = 65532 and ends at 65535.
                FindPathFile::AddImageQuad(*trail, vec2{centre.x - width / 2, centre.y - height / 2}, width, height,
                                           static_cast<uint16_t>(quads * 4));
            }
        }
    }
    size_t markQuads = 0;
    for (const std::weak_ptr<CPathpoint>& entry : m_reached) {
        const std::shared_ptr<CPathpoint> point = entry.lock();
        if (!point || markQuads >= kMaxQuads)
            continue;
        const vec2 at = point->GetPosition();
        const vec2 pivot = mark->GetPivot();
        // A mark is placed by its panel's pivot, not by its centre as trail images are, so the
        // template's pivot decides which spot of the image lies on the checkpoint.
        FindPathFile::AddImageQuad(*marks, vec2{at.x - pivot.x, at.y - pivot.y}, markWidth, markHeight,
                                   static_cast<uint16_t>(markQuads * 4));
        ++markQuads;
    }
    marks->End();
    trail->End();
}

size_t CFindPathMinigame::GetTrailImageCount() const {
    auto* geometry = dynamic_cast<IGfxCustomGeometry*>(m_trail.get());
    // Each image is one quad, counted as two triangles, so 8 primitives mean 4 images. A missing
    // drawable counts as 0.
    return geometry ? static_cast<size_t>(geometry->GetPrimitiveCount()) / 2 : 0;
}

size_t CFindPathMinigame::GetCheckpointImageCount() const {
    auto* geometry = dynamic_cast<IGfxCustomGeometry*>(m_marks.get());
    return geometry ? static_cast<size_t>(geometry->GetPrimitiveCount()) / 2 : 0;
}

} // namespace Orvex
