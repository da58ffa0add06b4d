/*
 * Runs a puzzle in which overlapping objects must be pulled apart, driven by the Update of each
 * floating object. Update moves the object, has the game hold it inside the area, asks the game
 * whether it overlaps another, and starts a cross-fade when that answer changes. The end of a
 * fade-in comes back by name as "Separated" and sets the object's mark, and the game decides from
 * these marks, not from positions, when to play its scenario. The scenario's end comes back by
 * name too, and the marks are tested again before Finish. LinkObjects has to run first: an object
 * that has no game neither moves nor takes a drag.
 */
#include "minigames/tiles/SeparateMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "core/rtti/Random.h"
#include "graphics/IGfxRenderer.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/PieceMoves.h"
#include "minigames/framework/SegmentGeometry.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/scenarios/Scenario.h"

#include <limits>

namespace Orvex {

namespace SeparateFile {
namespace {

const char* const kScenarioFinished = "ScenarioFinished";
const char* const kSeparated = "Separated";
const char* const kOnEnd = "OnEnd";
const char* const kOnFadeInFinished = "OnFadeInFinished";
// The editor's circles: 20 green segments.
constexpr int32_t kCircleSegments = 20;
const color kCircleColour{0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kGroupingCircleScale = 10.0f;

// Tied to the "Separated Texture" field by the registration below and compared in
// OnPropertyChanged, so the property is recognised by its field and not by its display name.
FieldRef s_separatedTextureField;

// The scenario played the way asked on from where it stands (its Play
// starts from an end, so the time is put back).
void PlayOnFromHere(CScenario& scenario, bool forward) {
    // The time has to be read before Play and written back last. A stopped scenario at 1.5 s asked
    // to go backward thus runs from 1.5 s towards 0; one that is already playing skips Play and
    // just changes direction.
    const float time = scenario.GetTime();
    scenario.SetForward(forward);
    if (!scenario.IsPlaying())
        scenario.Play();
    scenario.SetTime(time);
}

// A piece made new (not read from a file) has its pivot in its centre.
void CentrePivotOfNew(CHierarchyObject2D& object, bool loadedFromFile) {
    if (!loadedFromFile)
        object.SetPivotInCenter(true);
}

vec2 Add(const vec2& a, const vec2& b) { return vec2{a.x + b.x, a.y + b.y}; }
vec2 Sub(const vec2& a, const vec2& b) { return vec2{a.x - b.x, a.y - b.y}; }
vec2 Scale(const vec2& v, float s) { return vec2{v.x * s, v.y * s}; }
// The unit vector; a zero vector stays zero.
vec2 Unit(const vec2& v) {
    // The length test prevents a division by zero, which would carry NaN into world positions.
    // Zero vectors do occur here: no attracting point, or a drag target exactly on the object.
    const float length = v.Length();
    return length > 0.0f ? Scale(v, 1.0f / length) : vec2{};
}

void DrawCircle(CHierarchyObject2D& object, float radius) {
    if (std::shared_ptr<IGfxRenderer> renderer = GetEditorOverlayRenderer(object))
        DrawPivotLoop(*renderer, object, vec2{radius, radius}, kCircleSegments, kCircleColour);
}

// Looks through direct children only. Name and class must both fit: a child of that name that is
// no CPanel is passed over and the search goes on. Null tells MakeFaders to create the panel.
std::shared_ptr<CPanel> FindFader(CHierarchyObject& object, const std::string& name) {
    for (int i = 0; i < object.GetChildCount(); ++i) {
        std::shared_ptr<IHierarchyObject> child = object.GetChild(i);
        if (child && child->GetName() == name)
            if (std::shared_ptr<CPanel> panel = SceneCast<CPanel>(child))
                return panel;
    }
    return nullptr;
}

} // namespace
} // namespace SeparateFile

namespace SPF = SeparateFile;

ORVEX_REGISTER_CLASS(CSeparateMinigame, 0) {
    using C = CSeparateMinigame;
    b.Field("Grouping Objects", &C::m_groupingObjects);
    b.Field("Floating Objects", &C::m_floatingObjects);
    b.Field("Area Object", &C::m_areaObject);
    b.Field("Separated Scenario", &C::m_separatedScenario);
    b.Field("Separate Time", &C::m_separateTime);
    b.Field("Float Speed", &C::m_floatSpeed);
    b.Field("User Drag Speed", &C::m_userDragSpeed);
    // LinkObjects connects the scenario's end to this same constant; the registered name and the
    // connected name must stay equal for the call to arrive.
    b.Method(SPF::kScenarioFinished, &C::ScenarioFinished);
}

ORVEX_REGISTER_CLASS(CSeparateMGFloatingObject, 0) {
    using C = CSeparateMGFloatingObject;
    b.Field("Radius", &C::m_radius);
    b.Field("Separated Texture", &C::m_separatedTexture)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(kMinigameImageFilter)
        .Ref(SPF::s_separatedTextureField);
    b.Field("Grouped Texture", &C::m_groupedTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    // CrossFade connects the end of the fade-in to this name.
    b.Method(SPF::kSeparated, &C::Separated);
}

ORVEX_REGISTER_CLASS(CSeparateMGGameArea, 0) { b.Field("Radius", &CSeparateMGGameArea::m_radius); }

ORVEX_REGISTER_CLASS(CSeparateMGGroupingObject, 0) {
    b.Field("Attraction Strength", &CSeparateMGGroupingObject::m_attractionStrength);
}

// --- the mini-game: start, scatter -------------------------------------------------------------------

std::vector<std::shared_ptr<CSeparateMGFloatingObject>> CSeparateMinigame::ResolvedObjects() const {
    // Entries that no longer resolve are left out, so an index into this list need not match one
    // into m_floatingObjects. The shared pointers keep the objects alive while a caller walks the
    // list.
    std::vector<std::shared_ptr<CSeparateMGFloatingObject>> objects;
    for (const auto& entry : m_floatingObjects)
        if (std::shared_ptr<CSeparateMGFloatingObject> object = entry.lock())
            objects.push_back(object);
    return objects;
}

void CSeparateMinigame::MakeFaders(CSeparateMGFloatingObject& object) {
    const std::shared_ptr<CHierarchyObject> parent = object.GetSelfObject();
    // The flag "clear" does two jobs: it makes a new fader start transparent, and it picks the
    // setter at the end of the loop. Only the separated fader has it, so a new object starts with
    // its grouped image showing.
    const struct {
        const char* name;
        std::string texture;
        bool clear;
    } faders[] = {{CSeparateMGFloatingObject::kSeparatedFaderName, object.GetSeparatedTexture(), true},
                  {CSeparateMGFloatingObject::kGroupedFaderName, object.GetGroupedTexture(), false}};
    for (const auto& made : faders) {
        // A start after a Stop, or a restored game, keeps the faders it has.
        std::shared_ptr<CPanel> fader = SPF::FindFader(object, made.name);
        if (!fader) {
            fader = std::dynamic_pointer_cast<CPanel>(CreateNamedChild(parent, "CPanel", made.name));
            if (!fader)
                continue;
            // Everything in this block applies to a newly made fader only. A fader that was found
            // keeps its texture, size and alpha, even if the object's fields have changed since.
            fader->SetTexture(made.texture);
            fader->SetTime(m_separateTime);
            fader->SetBlendMode(1);
            fader->SetPivotInCenter(true);
            fader->SetWidth(object.GetWidth());
            fader->SetHeight(object.GetHeight());
            if (made.clear)
                fader->SetAlpha(0.0f);
            fader->SetPosition(vec2{});
            // Dragging is handled by the parent object, so the panels lying over it take no input.
            fader->SetNoInput(true);
        }
        if (made.clear)
            object.SetSeparatedFader(fader);
        else
            object.SetGroupedFader(fader);
    }
}

void CSeparateMinigame::StartGame() {
    LinkObjects();
    ScatterObjects();
}

void CSeparateMinigame::SetUpGame() {
    // A game saved while it ran comes back active, and Start does nothing
    // for it: its objects are linked here, where they stand.
    if (IsActive() && !IsFinished())
        LinkObjects();
}

void CSeparateMinigame::LinkObjects() {
    const std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    if (std::shared_ptr<CScenario> scenario = m_separatedScenario.lock())
        scenario->ConnectTriggerOnce(SPF::kOnEnd, self, SPF::kScenarioFinished);
    // The objects store this pointer weakly, so linking them does not keep the game alive.
    const std::shared_ptr<CSeparateMinigame> game = SceneCast<CSeparateMinigame>(self);
    for (const auto& object : ResolvedObjects()) {
        // The two fader panels carry the images from here on; the object's own texture would be
        // drawn along with them.
        object->SetTexture(std::string());
        object->SetBlendMode(1);
        object->SetMinigame(game);
        object->SetDragSpeed(m_userDragSpeed);
        MakeFaders(*object);
    }
}

void CSeparateMinigame::ScatterObjects() {
    for (const auto& entry : m_floatingObjects) {
        std::shared_ptr<CSeparateMGFloatingObject> object = entry.lock();
        if (!object)
            continue;
        // Without attracting points, or with an unresolved one drawn, the
        // object stays where it is.
        if (m_groupingObjects.empty())
            continue;
        // One draw is made per object, so several objects can get the same point and start bunched
        // together. The test for an empty list above also keeps this modulo from dividing by zero.
        const size_t index = static_cast<size_t>(OrvexRand()) % m_groupingObjects.size();
        std::shared_ptr<CSeparateMGGroupingObject> point = m_groupingObjects[index].lock();
        if (!point)
            continue;
        const vec2 base = point->GetWorldPosition();
        const float dx = static_cast<float>(OrvexRand() % kScatterSpread);
        const float dy = static_cast<float>(OrvexRand() % kScatterSpread);
        const float s = static_cast<float>(OrvexRand() % 2) - 1.0f;
        object->SetWorldPosition(vec2{base.x + s * dx, base.y + s * dy});
        // A point close to the rim can put the scattered circle partly outside, so it is pulled
        // back at once.
        KeepInsideArea(*object);
    }
}

void CSeparateMinigame::Reset() { ScatterObjects(); }

void CSeparateMinigame::Solve() {
    CBaseMinigame::Solve();
    ShowSeparatedEnd();
    // Solving sets no marks, so ScenarioFinished could find AreAllSeparated false and not finish.
    // This call does not depend on the marks.
    Finish();
}

// --- the mini-game: geometry -------------------------------------------------------------------------

vec2 CSeparateMinigame::FindStrongestAttraction(const vec2& point) const {
    // Starting from zero means that a point with zero or negative strength is not chosen; of equal
    // pulls the first in the list wins. Strength 1 at distance 100 pulls 0.01 and strength 3 at
    // distance 200 pulls 0.015, so the farther point is taken.
    float best = 0.0f;
    vec2 result;
    for (const auto& entry : m_groupingObjects) {
        std::shared_ptr<CSeparateMGGroupingObject> grouping = entry.lock();
        if (!grouping)
            continue;
        const vec2 at = grouping->GetWorldPosition();
        const float distance = DistanceBetween(point, at);
        const float strength = grouping->m_attractionStrength;
        // On the point itself a positive pull is the strongest there is.
        const float pull =
            distance > 0.0f ? strength / distance : (strength > 0.0f ? std::numeric_limits<float>::infinity() : 0.0f);
        // Nothing later can beat an infinite pull, and its offset is the zero vector, so an object
        // standing exactly on such a point does not drift.
        if (pull > best) {
            best = pull;
            result = SPF::Sub(at, point);
        }
    }
    return result;
}

vec2 CSeparateMinigame::GetDriftPosition(const vec2& point, float dt) const {
    // Only the direction is used: the pull chooses the point but does not change the speed. With a
    // float speed of 40 and dt of 0.05 the step is 2 pixels, near the point or far from it.
    const vec2 way = SPF::Unit(FindStrongestAttraction(point));
    return SPF::Add(point, SPF::Scale(way, dt * m_floatSpeed));
}

void CSeparateMinigame::KeepInsideArea(CSeparateMGFloatingObject& object) const {
    std::shared_ptr<CSeparateMGGameArea> area = m_areaObject.lock();
    if (!area)
        return;
    const vec2 at = object.GetWorldPosition();
    if (area->ContainsCircle(at.x, at.y, object.m_radius))
        return;
    const vec2 toCentre = SPF::Sub(area->GetWorldPosition(), at);
    // This is the distance from the centre beyond what is allowed. With an area radius of 100, an
    // object radius of 50 and a distance of 70 it is 70 - 100 + 50 = 20, and the object ends 50
    // from the centre, just at the limit.
    const float amount = toCentre.Length() - area->m_radius + object.m_radius;
    object.SetWorldPosition(SPF::Add(at, SPF::Scale(SPF::Unit(toCentre), amount)));
}

bool CSeparateMinigame::IsObjectSeparated(const CSeparateMGFloatingObject& object) const {
    // The cast is needed to ask the object for its world position; this method sets nothing on it.
    auto& self = const_cast<CSeparateMGFloatingObject&>(object);
    const vec2 at = self.GetWorldPosition();
    for (const auto& other : ResolvedObjects()) {
        if (other.get() == &object)
            continue;
        // Two objects of radius 50 overlap at a distance of 99 and are apart at 100. Each object
        // runs this test against all others in every update, so the work grows with the square of
        // their number.
        if (DistanceBetween(at, other->GetWorldPosition()) < object.m_radius + other->m_radius)
            return false;
    }
    return true;
}

bool CSeparateMinigame::AreAllSeparated() const {
    // Marks are set when a fade-in ends, so this can still be false while all circles are already
    // apart. With no resolvable object it is true.
    for (const auto& object : ResolvedObjects())
        if (!object->IsMarkedSeparated())
            return false;
    return true;
}

// --- the mini-game: the scenario ---------------------------------------------------------------------

void CSeparateMinigame::PlaySeparatedForward() {
    // Each object calls this when it gets its mark; while another one is still unmarked the call
    // has no effect.
    if (!AreAllSeparated())
        return;
    std::shared_ptr<CScenario> scenario = m_separatedScenario.lock();
    if (!scenario) {
        Finish();
        return;
    }
    SPF::PlayOnFromHere(*scenario, true);
}

void CSeparateMinigame::PlaySeparatedBackward() {
    if (std::shared_ptr<CScenario> scenario = m_separatedScenario.lock())
        SPF::PlayOnFromHere(*scenario, false);
}

void CSeparateMinigame::ShowSeparatedEnd() {
    std::shared_ptr<CScenario> scenario = m_separatedScenario.lock();
    if (!scenario) {
        Finish();
        return;
    }
    // A scenario's Play starts from its beginning: the end is set after it,
    // so the end is what shows.
    scenario->SetForward(true);
    if (!scenario->IsPlaying())
        scenario->Play();
    scenario->SetTime(scenario->GetDuration());
}

void CSeparateMinigame::ScenarioFinished() {
    // An object may have lost its mark since the scenario was started, so the marks are tested
    // again here.
    if (AreAllSeparated())
        Finish();
}

// --- floating objects --------------------------------------------------------------------------------

void CSeparateMGFloatingObject::OnCreatedInHierarchy(bool loadedFromFile) {
    CPanel::OnCreatedInHierarchy(loadedFromFile);
    SPF::CentrePivotOfNew(*this, loadedFromFile);
}

void CSeparateMGFloatingObject::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CPanel::OnPropertyChanged(property);
    // The image set here shows until LinkObjects clears it in favour of the faders.
    if (property && SPF::s_separatedTextureField.Matches(property->GetField()))
        SetTexture(m_separatedTexture);
}

void CSeparateMGFloatingObject::RefreshGraphics() {
    CPanel::RefreshGraphics();
    SPF::DrawCircle(*this, m_radius);
}

void CSeparateMGFloatingObject::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    // Before LinkObjects has run there is no game, and no drag is registered.
    std::shared_ptr<CSeparateMinigame> game = GetMinigame();
    if (game && game->IsActive())
        kinds.insert(GESTURE_DRAG);
}

void CSeparateMGFloatingObject::DoDragStart(SDragGestureEventInfo& record) { m_dragging = true; }

void CSeparateMGFloatingObject::DoDragUpdate(SDragGestureEventInfo& record) {
    // The length of this offset does not matter, since Update reduces it to a unit direction. The
    // target is stored as well so that Update can tell when the object has arrived.
    m_dragDirection = SPF::Sub(record.position, GetWorldPosition());
    m_dragTarget = record.position;
}

// With the flag down, the next Update lets the object drift again from where it was dropped.
void CSeparateMGFloatingObject::DoDragEnd(SDragGestureEventInfo& record) { m_dragging = false; }

void CSeparateMGFloatingObject::DoDragCancel(SDragGestureEventInfo& record) { DoDragEnd(record); }

void CSeparateMGFloatingObject::Separated() {
    // The mark must be set before the call, because PlaySeparatedForward tests this object's mark
    // along with the others.
    m_separatedMark = true;
    if (std::shared_ptr<CSeparateMinigame> game = GetMinigame())
        game->PlaySeparatedForward();
}

void CSeparateMGFloatingObject::CrossFade(bool toSeparated) {
    // Set before the faders are tested, so that Update does not ask for the same change again in
    // every frame. If a fader is missing, no trigger is connected and this path leads to no mark.
    m_shownSeparated = toSeparated;
    if (!m_groupedFader || !m_separatedFader)
        return;
    // The cross-fade goes on from the mix that was showing.
    const float alpha = m_groupedFader->GetColor().a;
    if (toSeparated) {
        m_groupedFader->FadeOut(m_fadeTime);
        // Each alpha is written after its fade has been started, so that a value set by the start
        // does not stand. If a fade is turned round at a grouped alpha of 0.3, the panels go on
        // from 0.3 and 0.7; the two add up to 1.
        m_groupedFader->SetAlpha(alpha);
        m_separatedFader->FadeIn(m_fadeTime);
        m_separatedFader->SetAlpha(1.0f - alpha);
        // The mark waits for the end of the fade. The other branch connects nothing, since Update
        // takes the mark away as soon as contact returns.
        m_separatedFader->ConnectTriggerOnce(SPF::kOnFadeInFinished, GetSelfObject(), SPF::kSeparated);
    } else {
        m_groupedFader->FadeIn(m_fadeTime);
        m_groupedFader->SetAlpha(alpha);
        m_separatedFader->FadeOut(m_fadeTime);
        m_separatedFader->SetAlpha(1.0f - alpha);
    }
}

void CSeparateMGFloatingObject::Update(float timeStep) {
    CPanel::Update(timeStep);
    std::shared_ptr<CSeparateMinigame> game = GetMinigame();
    if (!game || !game->IsActive())
        return;
    const vec2 at = GetWorldPosition();
    if (m_dragging) {
        // At a drag speed of 400 and a time step of 0.05 this is 20 pixels.
        const vec2 step = SPF::Scale(SPF::Unit(m_dragDirection), timeStep * m_dragSpeed);
        // With less than one step left the object lands on the target instead of passing it. A
        // zero direction gives a zero step, and the object stays in place.
        if (DistanceBetween(at, m_dragTarget) < step.Length())
            SetWorldPosition(m_dragTarget);
        else
            SetWorldPosition(SPF::Add(at, step));
    } else {
        SetWorldPosition(game->GetDriftPosition(at, timeStep));
    }
    // Containment comes before the overlap test, because pulling an object back from the rim can
    // push it into another one.
    game->KeepInsideArea(*this);
    const bool separated = game->IsObjectSeparated(*this);
    if (separated) {
        if (!m_shownSeparated)
            CrossFade(true);
        return;
    }
    // Only an object that had its mark sends the scenario back. One touched again in the middle of
    // its fade-in has no mark yet and just fades back below.
    if (m_separatedMark) {
        m_separatedMark = false;
        game->PlaySeparatedBackward();
    }
    if (m_shownSeparated)
        CrossFade(false);
}

// --- the area and the attracting points --------------------------------------------------------------

bool CSeparateMGGameArea::ContainsCircle(float x, float y, float r) {
    // An area of radius 100 holds a circle of radius 50 whose centre is up to 50 away. For a
    // circle larger than the area the right side is negative, so the answer is false at any
    // distance.
    return DistanceBetween(GetWorldPosition(), vec2{x, y}) <= m_radius - r;
}

void CSeparateMGGameArea::RefreshGraphics() {
    CPanel::RefreshGraphics();
    SPF::DrawCircle(*this, m_radius);
}

void CSeparateMGGameArea::OnCreatedInHierarchy(bool loadedFromFile) {
    CPanel::OnCreatedInHierarchy(loadedFromFile);
    SPF::CentrePivotOfNew(*this, loadedFromFile);
}

void CSeparateMGGroupingObject::RefreshGraphics() {
    CPanel::RefreshGraphics();
    // The circle pictures the strength and is no limit of reach: FindStrongestAttraction has no
    // cut-off distance.
    SPF::DrawCircle(*this, SPF::kGroupingCircleScale * m_attractionStrength);
}

void CSeparateMGGroupingObject::OnCreatedInHierarchy(bool loadedFromFile) {
    CPanel::OnCreatedInHierarchy(loadedFromFile);
    SPF::CentrePivotOfNew(*this, loadedFromFile);
}

} // namespace Orvex
