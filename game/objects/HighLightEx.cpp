/*
 * Runs the overlay on three flags, m_active, m_appearing and m_disappearing, and draws it through
 * one custom drawable. Invoke lays the overlay out and starts a run, Close turns it towards its
 * end, and Step, called from Update outside the editor, moves m_darkness, fires the events and
 * calls WindUp once the fade-out is done. RebuildSpots gathers the holes in m_spots,
 * SplitHighLightBands turns them into rectangles, BuildGeometry writes those as quads, and
 * ApplyDrawableColour lays the current darkness over them. OnLoaded has to come before the first
 * run, because it records the parent that WindUp returns to.
 */
#include "game/objects/HighLightEx.h"

#include "core/engine/IConfig.h"
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "game/objects/HighLight.h"
#include "game/project/Project.h"
#include "graphics/IGfxCustom2D.h"
#include "graphics/IGfxObject2D.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/Matrix4.h"

#include <algorithm>

namespace Orvex {

namespace HighLightExFile {
namespace {

const char* const kOverlayOnShow = "OnShow";
const char* const kOverlayStepForward = "OnStepForward";
const char* const kOverlayOnFinished = "OnHLFinished";
const char* const kSpotsList = "Spots";
constexpr int32_t kOverlayTriangles = 1;

// Whether the square crosses the band (0, y0) to (width, y1) with an area.
bool CrossesBand(const SHighLightRect& square, float width, float y0, float y1) {
    // Strict comparisons: a square that merely touches the band or the screen's side shares no
    // area with it and does not count.
    return std::max(square.left, 0.0f) < std::min(square.right, width) &&
           std::max(square.top, y0) < std::min(square.bottom, y1);
}

// The radius is half the side: centre (512, 384) with radius 100 gives the square (412, 284) to
// (612, 484).
SHighLightRect SquareOf(const CHighLightSpot& spot) {
    const vec2 centre = spot.GetCentre();
    return SHighLightRect{centre.x - spot.m_radius, centre.y - spot.m_radius, centre.x + spot.m_radius,
                          centre.y + spot.m_radius};
}

} // namespace
} // namespace HighLightExFile

using namespace HighLightExFile;

ORVEX_REGISTER_CLASS(CHighLightSpot, 0) {
    using C = CHighLightSpot;
    b.Field("Target", &C::m_target);
    b.Field("Offset", &C::m_offset);
    b.Field("Radius", &C::m_radius);
}

// The darkness, the flags and the time left are not registered here, so they are no part of the
// reflected fields.
ORVEX_REGISTER_CLASS(CHighLightEx, 0) {
    using C = CHighLightEx;
    b.Field("Spot texture", &C::m_spotTexture).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Show time", &C::m_showTime);
    b.Field("Max alpha", &C::m_maxAlpha);
    b.Field("Hide on click", &C::m_hideOnClick);
    b.Field("Fade time", &C::m_fadeTime);
    b.Field("ParentObject", &C::m_parentObject).Flags(FIELDFLAG_MARKED);
    for (const char* event : {kOverlayOnShow, kOverlayStepForward, kOverlayOnFinished})
        b.Event("Events", event);
}

// --- spots -----------------------------------------------------------------------------------------------

CHighLightSpot::CHighLightSpot() = default;

CHighLightSpot::~CHighLightSpot() = default;

// Read anew on each call, so the hole follows a moving target. Without a live target the offset is
// ignored too.
vec2 CHighLightSpot::GetCentre() const {
    if (std::shared_ptr<CWidget> target = m_target.lock()) {
        const vec2 position = target->GetWorldPosition();
        return vec2{position.x + m_offset.x, position.y + m_offset.y};
    }
    return vec2{CHighLight::kDefaultCentreX, CHighLight::kDefaultCentreY};
}

// With a 1024 x 768 screen and one spot at (512, 384) of radius 100 the breaks are 284, 484 and
// 768. The dark rectangles are then (0, 0, 1024, 284), (0, 284, 412, 484), (612, 284, 1024, 484)
// and (0, 484, 1024, 768).
void SplitHighLightBands(std::vector<std::shared_ptr<CHighLightSpot>>& spots, const vec2& screen,
                         std::vector<SHighLightRect>& holes, std::vector<SHighLightRect>& dark) {
    holes.clear();
    dark.clear();
    std::vector<std::pair<std::shared_ptr<CHighLightSpot>, SHighLightRect>> sorted;
    for (const auto& spot : spots) {
        if (spot)
            sorted.emplace_back(spot, SquareOf(*spot));
    }
    // The band walk below moves from left to right and relies on this order. The stable sort keeps
    // spots with equal left edges in the order they came in.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second.left < b.second.left; });
    spots.clear();
    std::vector<float> breaks;
    for (const auto& [spot, square] : sorted) {
        spots.push_back(spot);
        holes.push_back(square);
        // A spot with a radius of 0 or less keeps its place in both lists but cuts no bands.
        if (spot->m_radius > 0.0f) {
            breaks.push_back(square.top);
            breaks.push_back(square.bottom);
        }
    }
    // The screen's bottom edge closes the last band and keeps the list from being empty, so
    // front() below is valid; without spots one rectangle covers the whole screen.
    breaks.push_back(screen.y);
    std::sort(breaks.begin(), breaks.end());

    dark.push_back(SHighLightRect{0.0f, 0.0f, screen.x, breaks.front()});
    for (size_t i = 0; i + 1 < breaks.size(); ++i) {
        const float y0 = breaks[i];
        const float y1 = breaks[i + 1];
        // Spots that share an edge leave equal breaks, and the band between them has no height.
        if (!(y0 < y1))
            continue;
        // x is the right edge of the last hole passed in this band; each crossing square gets a
        // dark piece from x to its left side.
        float x = 0.0f;
        for (const auto& [spot, square] : sorted) {
            if (spot->m_radius <= 0.0f || !CrossesBand(square, screen.x, y0, y1))
                continue;
            dark.push_back(SHighLightRect{x, y0, square.left, y1});
            x = square.right;
        }
        dark.push_back(SHighLightRect{x, y0, screen.x, y1});
    }
}

// --- the overlay -------------------------------------------------------------------------------------------

CHighLightEx::CHighLightEx() = default;

CHighLightEx::~CHighLightEx() = default;

bool CHighLightEx::IsEditingHere() const { return HighLightCommon::IsEditing(*this); }

vec2 CHighLightEx::GetCoveredScreen() const {
    if (std::shared_ptr<const CProject> project = GetProject())
        return vec2{static_cast<float>(project->GetLogicalSceneWidth()), 768.0f};
    return HighLightCommon::ScreenSize(*this);
}

// The flags are set after LayOut, and m_disappearing needs no reset, since it is cleared whenever
// a run ends.
void CHighLightEx::Invoke() {
    if (m_appearing || m_active)
        return;
    LayOut();
    m_active = true;
    m_appearing = true;
    HighLightCommon::LockInventory(*this, true);
}

// Closing during the fade-in is allowed: the fade-out starts from the darkness reached so far, and
// "OnShow" does not fire for that run.
void CHighLightEx::Close() {
    if (!m_active || m_disappearing)
        return;
    m_appearing = false;
    m_disappearing = true;
}

void CHighLightEx::LayOut() {
    // Size and pivot are taken in world units before the move, because changing the parent does
    // not keep the screen position.
    const vec2 rememberedSize = LocalToWorldVector(vec2{GetWidth(), GetHeight()});
    const vec2 pivotScreen = GetWorldPosition();
    // The result is not checked: without a HUD the overlay stays under its present parent and
    // still covers the screen.
    HighLightCommon::MoveUnder(*this, HighLightCommon::HudParent());
    const vec2 screen = GetProject() ? HighLightCommon::ScreenSize(*this) : rememberedSize;
    HighLightCommon::CoverScreen(*this, screen, pivotScreen);
}

void CHighLightEx::Step(float timeStep) {
    if (!m_active)
        return;
    // "Max alpha" 200 gives a peak of about 0.784; with a fade time of 0.3 and steps of 0.03
    // seconds the darkness changes by about 0.078 a step, roughly ten steps per fade.
    const float peak = GetPeak();
    // A fade time of 0 or less completes a fade in one step.
    const float change = m_fadeTime > 0.0f ? peak * timeStep / m_fadeTime : peak;
    if (m_appearing) {
        m_darkness += change;
        if (m_darkness >= peak) {
            m_darkness = peak;
            // The flag and the timer are settled before the event, so an action of "OnShow" that
            // closes the overlay finds it fully shown and its Close holds.
            m_appearing = false;
            m_showTimeLeft = m_showTime;
            FireEventActions(kOverlayOnShow);
        }
    } else if (m_disappearing) {
        m_darkness -= change;
        if (m_darkness <= 0.0f) {
            m_disappearing = false;
            m_darkness = 0.0f;
            // Cleared before WindUp and the event, so that an action of "OnHLFinished" can invoke
            // the overlay again at once.
            m_active = false;
            WindUp();
            FireEventActions(kOverlayOnFinished);
        }
    } else {
        // A "Show time" of 0 never enters this countdown, so the overlay stays until something
        // calls Close. When the time runs out, the fade-out starts with the next step.
        if (m_showTimeLeft > 0.0f) {
            m_showTimeLeft -= timeStep;
            if (m_showTimeLeft <= 0.0f) {
                Close();
                m_showTimeLeft = 0.0f;
            }
        }
        // The darkness does not change while the overlay is held, so no colour needs pushing.
        return;
    }
    HighLightCommon::ApplyOwnAlpha(*this, m_darkness, peak, m_active);
    ApplyDrawableColour();
}

// Undoes LayOut and the lock taken by Invoke. If the remembered parent is gone, the overlay stays
// where it is but is still reset, hidden and unlocked.
void CHighLightEx::WindUp() {
    if (std::shared_ptr<IHierarchyObject> parent = m_parentObject.lock())
        HighLightCommon::MoveUnder(*this, parent);
    const vec2 base = HighLightCommon::BaseResolution(*this);
    SetWidth(base.x);
    SetHeight(base.y);
    SetPivot(vec2{0.0f, 0.0f});
    SetPosition(vec2{0.0f, 0.0f});
    Hide();
    HighLightCommon::LockInventory(*this, false);
}

// Call this whenever the set of spots may have changed. Listed spots come first, then those found
// below the overlay; objects of other types are skipped by the cast.
void CHighLightEx::RebuildSpots() {
    m_spots.clear();
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    auto add = [this](const std::shared_ptr<IHierarchyObject>& object) {
        std::shared_ptr<CHighLightSpot> spot = SceneCast<CHighLightSpot>(object);
        // A spot both listed and below the overlay is one hole.
        if (spot && std::find(m_spots.begin(), m_spots.end(), spot) == m_spots.end())
            m_spots.push_back(spot);
    };
    for (const auto& object : CollectNamedObjects(*this, kSpotsList))
        add(object);
    if (self) {
        for (CHierarchyObjectIterator it(self); auto object = it.Current(); it.Advance())
            add(object);
    }
    BuildGeometry();
}

// Can run repeatedly: the previous drawable is removed first. A running overlay keeps its size and
// position, while an idle one is put back to the base resolution at the origin.
void CHighLightEx::BuildDrawable() {
    if (m_darkening) {
        RemoveGfxItem(m_darkening);
        m_darkening.reset();
    }
    if (!m_active) {
        const vec2 base = HighLightCommon::BaseResolution(*this);
        SetWidth(base.x);
        SetHeight(base.y);
        SetPivot(vec2{0.0f, 0.0f});
        SetPosition(vec2{0.0f, 0.0f});
    }
    m_darkening = CreateGfxCustom();
    auto* custom = dynamic_cast<IGfxCustom2D*>(m_darkening.get());
    if (!custom) {
        m_darkening.reset();
    } else {
        custom->SetTexture(m_spotTexture);
        custom->SetTextureEnabled(true);
        m_darkening->SetBlendMode(1);
        m_darkening->SetVisible(IsVisibleInHierarchy());
        const Matrix4 identity;
        // The vertices are already screen coordinates, so the overlay's own transform must not be
        // applied to them again.
        m_darkening->SetAbsoluteTransform(&identity);
        std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        if (hierarchy && hierarchy->IsActive())
            m_darkening->Attach();
    }
    // The new drawable has no vertices yet; this fills it through BuildGeometry.
    RebuildSpots();
    ApplyDrawableColour();
}

// Rewrites all vertices from the current target positions. It also sorts m_spots, since
// SplitHighLightBands orders the list in place.
void CHighLightEx::BuildGeometry() {
    auto* custom = dynamic_cast<IGfxCustom2D*>(m_darkening.get());
    if (!custom)
        return;
    std::vector<SHighLightRect> holes;
    std::vector<SHighLightRect> dark;
    SplitHighLightBands(m_spots, GetCoveredScreen(), holes, dark);
    if (!custom->Begin(kOverlayTriangles))
        return;
    // Index of the next quad's first vertex: the first quad uses 0 to 3, the second 4 to 7.
    uint16_t next = 0;
    auto addQuad = [&](const SHighLightRect& rect, const vec2(&uv)[4]) {
        const vec2 corners[4] = {
            {rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
        for (int i = 0; i < 4; ++i) {
            custom->AddVertex(corners[i]);
            custom->AddTexCoord(uv[i]);
            custom->AddTexCoord2(uv[i]);
        }
        custom->AddQuad(next, static_cast<uint16_t>(next + 1), static_cast<uint16_t>(next + 2),
                        static_cast<uint16_t>(next + 3));
        next = static_cast<uint16_t>(next + 4);
    };
    // A hole shows the inner part of the spot texture, from 0.1 to 0.9 both ways, while each dark
    // rectangle stretches a thin strip near the texture's edge.
    static const vec2 kHoleUv[4] = {{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f}};
    static const vec2 kDarkUv[4] = {{0.05f, 0.05f}, {0.95f, 0.05f}, {0.95f, 0.1f}, {0.05f, 0.1f}};
    for (const SHighLightRect& hole : holes)
        addQuad(hole, kHoleUv);
    for (const SHighLightRect& rect : dark)
        addQuad(rect, kDarkUv);
    custom->End();
}

// The editor shows the full peak, because no step runs there to raise m_darkness.
void CHighLightEx::ApplyDrawableColour() {
    if (m_darkening)
        m_darkening->SetColor(HighLightCommon::White(IsEditingHere() ? GetPeak() : m_darkness));
}

// --- overrides ---------------------------------------------------------------------------------------------

bool CHighLightEx::IsAnimating(float& remaining) {
    // The time reported is a fixed long step and not the real rest of the run, which may have no
    // end of its own.
    if (m_active) {
        remaining = kLongStep;
        return true;
    }
    return CLogicObject::IsAnimating(remaining);
}

// With "Hide on click" a fresh run takes two rounds: the first completes the fade-in and closes,
// the second completes the fade-out. With a "Show time" of 5 instead it takes three. When nothing
// closes the overlay, the round limit ends the loop with it still active.
void CHighLightEx::FinishAnimations() {
    CLogicObject::FinishAnimations();
    for (int i = 0; i < kMaxFinishRounds && m_active; ++i) {
        Step(kLongStep);
        if (m_hideOnClick)
            Close();
        FireEventActions(kOverlayStepForward);
    }
}

// The base removes the child first, so that the rebuild sees the remaining ones.
void CHighLightEx::RemoveChildAt(int index) {
    CLogicObject::RemoveChildAt(index);
    RebuildSpots();
}

void CHighLightEx::AddChild(const std::shared_ptr<IHierarchyObject>& child) {
    CLogicObject::AddChild(child);
    RebuildSpots();
}

void CHighLightEx::Update(float timeStep) {
    CLogicObject::Update(timeStep);
    if (!IsEditingHere())
        Step(timeStep);
}

void CHighLightEx::RefreshGraphics() {
    CLogicObject::RefreshGraphics();
    // Rebuilding here lets the holes follow targets that move during a run or in the editor; an
    // idle overlay skips the work.
    if (m_active || IsEditingHere()) {
        BuildGeometry();
        ApplyDrawableColour();
    }
}

void CHighLightEx::DetachFromHierarchy() {
    m_spots.clear();
    m_darkening.reset();
    CLogicObject::DetachFromHierarchy();
}

void CHighLightEx::OnHierarchyActivated() {
    SetForceColor(true);
    BuildDrawable();
    CLogicObject::OnHierarchyActivated();
}

// In the editor the overlay stays visible and no parent is recorded. Otherwise the parent is taken
// now, before a run can move the overlay under the HUD.
void CHighLightEx::OnLoaded() {
    CLogicObject::OnLoaded();
    BuildDrawable();
    if (IsEditingHere())
        return;
    Hide();
    m_parentObject = GetParent();
}

void CHighLightEx::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CLogicObject::OnPropertyChanged(property);
    if (property && property->GetName() == "Max alpha" && IsEditingHere())
        ApplyDrawableColour();
}

// Here and in the next two overrides the colour is set after the base has run, so the darkening
// ends up with the overlay's own alpha.
void CHighLightEx::UpdateGfxVisibility() {
    CLogicObject::UpdateGfxVisibility();
    ApplyDrawableColour();
}

void CHighLightEx::OnTransformChanged() {
    CLogicObject::OnTransformChanged();
    ApplyDrawableColour();
}

void CHighLightEx::PushColorToGfx() {
    CLogicObject::PushColorToGfx();
    ApplyDrawableColour();
}

void CHighLightEx::OnMouseClick(int32_t kind, const vec2& position) {
    CLogicObject::OnMouseClick(kind, position);
    if (kind != CLICK_LEFT && kind != CLICK_TOUCH)
        return;
    // Close comes before the event, so the actions find the overlay already fading out. The event
    // fires even when Close had nothing to do.
    if (m_hideOnClick)
        Close();
    FireEventActions(kOverlayStepForward);
}

} // namespace Orvex
