/*
 * Moves a token across a grid towards a list of destinations, with a step budget for each leg. A
 * click checks the neighbour, spends a step and sets the glide target; UpdateMove carries the
 * token there and on arrival chooses between the next leg, another click, a retreat or the finish.
 * m_curPos and the step lists hold field numbers, while m_playerPos and m_moveDest hold points in
 * the mini-game's local space, so the cell size must be known before converting between them.
 * Tiles and footprints are images redrawn from that state.
 */
#include "minigames/paths/MapMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxRenderer.h"
#include "gui/widgets/Widget.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/PieceMoves.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/hierarchy/Matrix4.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace Orvex {

namespace MapMinigameFile {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

// Bound to their fields at registration so that OnPropertyChanged can tell which one was edited.
FieldRef s_fieldsXField;
FieldRef s_fieldsYField;
FieldRef s_trailAlphaField;
FieldRef s_moveAlphaField;

IGfxImage2D* ImageOf(const std::shared_ptr<IGfxObject2D>& drawable) {
    return drawable ? DrawableViewOf<IGfxImage2D>(drawable.get(), &IGfxObject2D::AsImage2D) : nullptr;
}

// A whole-numbered field within the grid.
bool IsGridField(const vec2& field, int32_t columns, int32_t rows) {
    // The upper bounds are exclusive and fractions are refused, so a later cast to int32_t is
    // exact: a 10 x 10 grid takes (9, 0) but neither (10, 0) nor (2.5, 1).
    return std::isfinite(field.x) && std::isfinite(field.y) && field.x >= 0.0f && field.y >= 0.0f &&
           field.x < static_cast<float>(columns) && field.y < static_cast<float>(rows) &&
           field.x == std::floor(field.x) && field.y == std::floor(field.y);
}

} // namespace
} // namespace MapMinigameFile

ORVEX_REGISTER_CLASS(CMapMGDestination, 0) {
    using C = CMapMGDestination;
    b.Field("X", &C::m_x);
    b.Field("Y", &C::m_y);
    // Fired by the mini-game's UpdateMove, right after the mini-game's own event of the same name.
    b.Event("Events", "OnReachedPoint");
}

ORVEX_REGISTER_CLASS(CMapMinigame, 0) {
    namespace F = MapMinigameFile;
    using C = CMapMinigame;
    b.Field("Fields Count X", &C::m_fieldsX).Ref(F::s_fieldsXField);
    b.Field("Fields Count Y", &C::m_fieldsY).Ref(F::s_fieldsYField);
    b.Field("Start Position", &C::m_startPosition).Precision(0).Step(1.0f);
    b.EditorEvent("", "Destinations").Flags(FIELDFLAG_READ_ONLY | FIELDFLAG_EDITOR_0x20);
    b.Field("Player Panel", &C::m_playerPanel);
    b.Field("Move Speed", &C::m_moveSpeed);
    b.Field("Move Tile Tex", &C::m_moveTileTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("Trail Tex", &C::m_trailTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("Trail Alpha Mode", &C::m_trailAlphaMode).Flags(0x40).Ref(F::s_trailAlphaField);
    b.Field("Move Alpha Mode", &C::m_moveAlphaMode).Flags(0x40).Ref(F::s_moveAlphaField);
    b.Field("Steps Left", &C::m_stepsLeft).Flags(FIELDFLAG_MARKED);
    b.Field("Cur Pos", &C::m_curPos).Flags(FIELDFLAG_MARKED);
    b.Field("Cur Dest", &C::m_curDest).Flags(FIELDFLAG_MARKED);
    b.Field("Dest Num", &C::m_destNum).Flags(FIELDFLAG_MARKED);
    b.Field("Moving", &C::m_moving).Flags(FIELDFLAG_MARKED);
    b.Field("Returning", &C::m_returning).Flags(FIELDFLAG_MARKED);
    b.Field("Move Dest", &C::m_moveDest).Flags(FIELDFLAG_MARKED);
    b.Field("Player Pos", &C::m_playerPos).Flags(FIELDFLAG_MARKED);
    b.Field("Last Pos", &C::m_lastPos).Flags(FIELDFLAG_MARKED);
    b.Field("Last Steps", &C::m_lastSteps).Flags(FIELDFLAG_MARKED);
    b.Field("Good Steps", &C::m_goodSteps).Flags(FIELDFLAG_MARKED);
    b.Field("Foot Rot", &C::m_footRot).Flags(FIELDFLAG_MARKED);
    b.Event("Events", "OnReachedPoint");
    b.Event("Events", "OnMove");
    b.Event("Events", "OnReturn");
}

CMapMinigame::CMapMinigame() = default;

CMapMinigame::~CMapMinigame() = default;

// --- geometry -----------------------------------------------------------------------------------------

void CMapMinigame::RecomputeCellSize() {
    // A grid without fields keeps the previous cell size instead of dividing by zero.
    if (m_fieldsX < 1 || m_fieldsY < 1)
        return;
    // The lower bound keeps the cells above zero, because clicks and arrivals divide by them. A
    // width of 800 over 10 fields gives cells 80 wide.
    m_cellWidth = std::clamp(GetWidth() / static_cast<float>(m_fieldsX), 0.00001f, FLT_MAX);
    m_cellHeight = std::clamp(GetHeight() / static_cast<float>(m_fieldsY), 0.00001f, FLT_MAX);
}

vec2 CMapMinigame::FieldCentre(int32_t x, int32_t y) const {
    // With cells of 80 x 60, field (2, 0) has its centre at (200, 30). UpdateMove reverses this by
    // dividing and rounding down: 200 / 80 = 2.5, field 2.
    return vec2{(static_cast<float>(x) + 0.5f) * m_cellWidth, (static_cast<float>(y) + 0.5f) * m_cellHeight};
}

int32_t CMapMinigame::FieldDistance(const vec2& a, const vec2& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    // Fields that are no numbers, or far apart beyond any grid, are no way.
    if (!CellFloatFits(dx) || !CellFloatFits(dy))
        return 0;
    // The Manhattan distance, which is the fewest orthogonal steps: (1, 1) to (4, 3) gives 2 + 3 =
    // 5.
    return std::abs(static_cast<int32_t>(dy)) + std::abs(static_cast<int32_t>(dx));
}

// Tested before StartX and StartY cast, since converting a float outside the integer's range is
// undefined in C++.
bool CMapMinigame::StartFits() const { return CellFloatFits(m_startPosition.x) && CellFloatFits(m_startPosition.y); }

float CMapMinigame::StepAngle(int32_t a, int32_t b) {
    // y grows downwards, so a step from (3, 4) to (3, 5) arrives here as a = 0, b = -1 and turns
    // by pi. An accepted click changes one coordinate, so the order of the tests does not matter
    // for it.
    if (b < 0)
        return MapMinigameFile::kPi;
    if (a < 0)
        return MapMinigameFile::kHalfPi;
    if (a > 0)
        return MapMinigameFile::kHalfPi + MapMinigameFile::kPi;
    return 0.0f;
}

vec2 CMapMinigame::FieldToWorld(int32_t x, int32_t y) { return LocalToWorld(FieldCentre(x, y), true); }

vec2 CMapMinigame::DestinationField(size_t index) const {
    // An index past the list or a destination that no longer exists yields field (0, 0), so
    // callers check the index first where that matters.
    const std::shared_ptr<CMapMGDestination> destination =
        index < m_destinations.size() ? m_destinations[index].lock() : nullptr;
    return destination ? vec2{static_cast<float>(destination->m_x), static_cast<float>(destination->m_y)} : vec2{};
}

void CMapMinigame::PlaceToken() {
    if (std::shared_ptr<CWidget> token = m_playerPanel.lock())
        token->SetWorldPosition(LocalToWorld(m_playerPos, false));
}

void CMapMinigame::CollectDestinations() {
    // Rebuilt from nothing each time. The order of the list is the order of the walk, and
    // m_destNum is an index into it, so an entry left out shifts the numbers of those after it.
    m_destinations.clear();
    for (const std::shared_ptr<IHierarchyObject>& object : CollectNamedObjects(*this, "Destinations")) {
        std::shared_ptr<CMapMGDestination> destination = SceneCast<CMapMGDestination>(object);
        if (!destination)
            continue;
        // Without a valid grid there is nothing to test against, so the destinations are kept;
        // CanPlay refuses such a grid anyway.
        if (m_fieldsX >= 1 && m_fieldsY >= 1 &&
            !MapMinigameFile::IsGridField(
                vec2{static_cast<float>(destination->m_x), static_cast<float>(destination->m_y)}, m_fieldsX,
                m_fieldsY)) {
            LogWarning("Map walk '%s': destination '%s' at field %d:%d lies outside the %d x %d grid; left out",
                       GetName().c_str(), destination->GetName().c_str(), destination->m_x, destination->m_y, m_fieldsX,
                       m_fieldsY);
            continue;
        }
        m_destinations.push_back(destination);
    }
}

bool CMapMinigame::CanPlay() {
    if (m_fieldsX < 1 || m_fieldsY < 1 || !m_playerPanel.lock())
        return false;
    // The list is filled here just when it is empty, which is why this test is not const. A caller
    // that needs a fresh list calls CollectDestinations itself.
    if (m_destinations.empty())
        CollectDestinations();
    return !m_destinations.empty();
}

// --- images --------------------------------------------------------------------------------------------

void CMapMinigame::MakeImages() {
    const uint32_t order = GetDrawOrder();
    auto setUp = [&](std::shared_ptr<IGfxObject2D>& image, const std::string& texture, int32_t mode, vec2 size) {
        // Existing images are reused and set up again, so a repeated call adds none. If creation
        // fails the slot stays null, and the code that uses the images tests for that.
        if (!image)
            image = CreateGfxImage();
        if (!image)
            return;
        if (IGfxImage2D* picture = MapMinigameFile::ImageOf(image)) {
            picture->SetImage(texture);
            picture->SetSize(size.x, size.y);
        }
        image->SetBlendMode(mode);
        image->SetColor(color{1.0f, 1.0f, 1.0f, 1.0f});
        // Images start hidden; the caller has to follow with ShowMoveTiles or LayOutFootprints to
        // bring them up.
        image->SetVisible(false);
        image->SetOrder(order);
        const Matrix4 identity;
        image->SetTransform(&identity);
    };
    for (std::shared_ptr<IGfxObject2D>& tile : m_moveTiles)
        setUp(tile, m_moveTileTexture, m_moveAlphaMode, vec2{m_cellWidth, m_cellHeight});
    m_footprints.resize(kFootprints);
    // Footprints get a size of 1 x 1 because LayOutFootprints scales them to the cell in their
    // transform, whereas the move tiles take the cell size directly.
    for (std::shared_ptr<IGfxObject2D>& footprint : m_footprints)
        setUp(footprint, m_trailTexture, m_trailAlphaMode, vec2{1.0f, 1.0f});
    // Turns restored from a save stay, and the missing ones are filled with 0. OnMouseClick stores
    // a turn only within this size, so the list has to be grown before play.
    if (m_footRot.size() < kFootprints)
        m_footRot.resize(kFootprints, 0.0f);
}

void CMapMinigame::LayOutFootprints() {
    // Finished legs come first, then the current one. The position k in this joined list is also
    // the index of the image and of its turn in m_footRot.
    std::vector<vec2> walked = m_goodSteps;
    walked.insert(walked.end(), m_lastSteps.begin(), m_lastSteps.end());
    for (size_t k = 0; k < m_footprints.size(); ++k) {
        const std::shared_ptr<IGfxObject2D>& footprint = m_footprints[k];
        if (!footprint)
            continue;
        const bool shown = k < std::min(kShownFootprints, walked.size());
        // Visibility depends on the hierarchy as well, so RefreshGraphics runs this layout again.
        footprint->SetVisible(shown && IsVisibleInHierarchy());
        if (!shown)
            continue;
        const vec2 centre = FieldCentre(static_cast<int32_t>(walked[k].x), static_cast<int32_t>(walked[k].y));
        const float turn = k < m_footRot.size() ? m_footRot[k] : 0.0f;
        // Applied from left to right: the unit image is centred on the origin, turned about its
        // middle, stretched to the cell and moved to the field. Turning before stretching lets a
        // quarter-turned print still fill an 80 x 60 cell instead of standing 60 x 80.
        const Matrix4 transform = Matrix4::Translation(-0.5f, -0.5f, 0.0f) * Matrix4::RotationZ(turn) *
                                  Matrix4::FromScale(vec3{m_cellWidth, m_cellHeight, 1.0f}) *
                                  Matrix4::Translation(centre.x, centre.y, 0.0f);
        footprint->SetTransform(&transform);
    }
}

void CMapMinigame::SetMoveTile(bool show, int32_t x, int32_t y, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(m_moveTiles.size()) || !m_moveTiles[static_cast<size_t>(index)])
        return;
    const std::shared_ptr<IGfxObject2D>& tile = m_moveTiles[static_cast<size_t>(index)];
    // Neighbours beyond the edge stay hidden: on field (0, 0) the left and upper tiles do not
    // show.
    tile->SetVisible(show && x >= 0 && x < m_fieldsX && y >= 0 && y < m_fieldsY);
    // The size is set again here because the cells may have changed since the images were made.
    if (IGfxImage2D* picture = MapMinigameFile::ImageOf(tile))
        picture->SetSize(m_cellWidth, m_cellHeight);
    const Matrix4 transform =
        Matrix4::Translation(m_cellWidth * static_cast<float>(x), m_cellHeight * static_cast<float>(y), 0.0f);
    tile->SetTransform(&transform);
}

void CMapMinigame::ShowMoveTiles(bool show) {
    const int32_t x = static_cast<int32_t>(m_curPos.x);
    const int32_t y = static_cast<int32_t>(m_curPos.y);
    SetMoveTile(show, x - 1, y, 0);
    SetMoveTile(show, x, y - 1, 1);
    SetMoveTile(show, x + 1, y, 2);
    SetMoveTile(show, x, y + 1, 3);
}

bool CMapMinigame::IsMoveTileShown(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(m_moveTiles.size()) || !m_moveTiles[static_cast<size_t>(index)])
        return false;
    return m_moveTiles[static_cast<size_t>(index)]->GetVisible();
}

size_t CMapMinigame::GetShownFootprintCount() const {
    return static_cast<size_t>(std::count_if(m_footprints.begin(), m_footprints.end(), [](const auto& footprint) {
        return footprint && footprint->GetVisible();
    }));
}

// --- loading -------------------------------------------------------------------------------------------

bool CMapMinigame::IsWalkStateValid() const {
    using MapMinigameFile::IsGridField;
    // With no grid there is nothing to compare the fields with, so the state passes; CanPlay keeps
    // such a walk from being played.
    if (m_fieldsX < 1 || m_fieldsY < 1)
        return true;
    // A destination number equal to the list size is valid, since Finish stores just that: three
    // destinations allow 0 to 3. The list must therefore be collected before this check.
    if (m_footRot.size() > kFootprints || m_destNum < 0 || static_cast<size_t>(m_destNum) > m_destinations.size())
        return false;
    if (!IsGridField(m_curPos, m_fieldsX, m_fieldsY) || !IsGridField(m_curDest, m_fieldsX, m_fieldsY))
        return false;
    for (const std::vector<vec2>* steps : {&m_lastSteps, &m_goodSteps})
        for (const vec2& step : *steps)
            if (!IsGridField(step, m_fieldsX, m_fieldsY))
                return false;
    // These two are points in local space, not field numbers, so they need only be finite.
    for (const vec2& point : {m_playerPos, m_moveDest})
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            return false;
    return true;
}

void CMapMinigame::RestartWalk() {
    if (!StartFits())
        LogWarning("Map walk '%s': \"Start Position\" (%g, %g) is no field; the walk starts on (0, 0)",
                   GetName().c_str(), static_cast<double>(m_startPosition.x), static_cast<double>(m_startPosition.y));
    // Changes the walk's state alone; callers move the token and refresh the images afterwards.
    // The cell size and the destinations must be up to date, as both are read here.
    m_playerPos = FieldCentre(StartX(), StartY());
    m_destNum = 0;
    m_curPos = vec2{static_cast<float>(StartX()), static_cast<float>(StartY())};
    m_curDest = DestinationField(0);
    m_lastPos = m_curPos;
    // The budget of the first leg: from (0, 0) to a destination on (2, 1) it is 3 steps.
    m_stepsLeft = FieldDistance(m_curDest, m_curPos);
    m_lastSteps.clear();
    m_goodSteps.clear();
}

void CMapMinigame::OnCreatedInHierarchy(bool loadedFromFile) {
    CBaseMinigame::OnCreatedInHierarchy(loadedFromFile);
    RecomputeCellSize();
}

void CMapMinigame::OnLoaded() {
    CBaseMinigame::OnLoaded();
    RecomputeCellSize();
    // Collected before the check below, which compares the saved destination number with the list.
    CollectDestinations();
    if (!IsWalkStateValid()) {
        LogWarning("Map walk '%s': the saved walk names fields outside the %d x %d grid, a destination beyond "
                   "the %zu listed or more than %zu footprints; the walk starts over",
                   GetName().c_str(), m_fieldsX, m_fieldsY, m_destinations.size(), kFootprints);
        m_footRot.clear();
        // A refused walk must not go on gliding towards its saved m_moveDest, and RestartWalk does
        // not touch these two flags.
        m_moving = false;
        m_returning = false;
        RestartWalk();
        PlaceToken();
    }
    MakeImages();
    LayOutFootprints();
    // MakeImages has just hidden the tiles, so an active game needs them shown again.
    if (IsActive())
        ShowMoveTiles(true);
}

void CMapMinigame::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CBaseMinigame::OnPropertyChanged(property);
    if (!property)
        return;
    namespace F = MapMinigameFile;
    const std::shared_ptr<CClassField> field = property->GetField();
    if (F::s_fieldsXField.Matches(field) || F::s_fieldsYField.Matches(field) || s_widthField.Matches(field) ||
        s_heightField.Matches(field)) {
        // Counts below 1 are raised to 1, so that RecomputeCellSize does not return early and
        // leave an outdated cell size.
        m_fieldsX = std::max(m_fieldsX, 1);
        m_fieldsY = std::max(m_fieldsY, 1);
        RecomputeCellSize();
    } else if (F::s_trailAlphaField.Matches(field)) {
        for (const std::shared_ptr<IGfxObject2D>& footprint : m_footprints)
            if (footprint)
                footprint->SetBlendMode(m_trailAlphaMode);
    } else if (F::s_moveAlphaField.Matches(field)) {
        for (const std::shared_ptr<IGfxObject2D>& tile : m_moveTiles)
            if (tile)
                tile->SetBlendMode(m_moveAlphaMode);
    }
}

void CMapMinigame::DetachFromHierarchy() {
    // The images and the weak list are dropped before the base detaches. The emptied m_footprints
    // also tells StartGame to make the images again.
    m_destinations.clear();
    m_moveTiles = {};
    m_footprints.clear();
    CBaseMinigame::DetachFromHierarchy();
}

void CMapMinigame::RefreshGraphics() {
    CBaseMinigame::RefreshGraphics();
    LayOutFootprints();
}

// --- play -------------------------------------------------------------------------------------------------

void CMapMinigame::StartGame() {
    // Collected afresh at each start, because CanPlay would keep a list that is already filled.
    CollectDestinations();
    if (!CanPlay())
        return;
    if (m_footprints.empty())
        MakeImages();
    RestartWalk();
    PlaceToken();
    ShowMoveTiles(true);
    LayOutFootprints();
}

void CMapMinigame::OnMouseClick(int32_t kind, const vec2& position) {
    CBaseMinigame::OnMouseClick(kind, position);
    // Clicks are ignored during a glide, retreats included, so m_moveDest is not replaced midway.
    // CanPlay also guarantees at least one field each way, which the clamps below need.
    if (!IsActive() || m_moving || (kind != CLICK_LEFT && kind != CLICK_TOUCH) || !CanPlay())
        return;
    const vec2 local = WorldToLocal(position, true);
    // A point outside the grid counts as the nearest edge field: a local x of -5 rounds down to
    // field -1 and becomes 0.
    const int32_t fx = std::clamp(static_cast<int32_t>(std::floor(local.x / m_cellWidth)), 0, m_fieldsX - 1);
    const int32_t fy = std::clamp(static_cast<int32_t>(std::floor(local.y / m_cellHeight)), 0, m_fieldsY - 1);
    const int32_t x = static_cast<int32_t>(m_curPos.x);
    const int32_t y = static_cast<int32_t>(m_curPos.y);
    const int32_t dx = std::abs(x - fx);
    const int32_t dy = std::abs(y - fy);
    // Equal distances mean the token's own field (0 and 0) or a diagonal one (1 and 1). What
    // remains is a single orthogonal step.
    if (dx > 1 || dy > 1 || dx == dy)
        return;
    // The step is paid for on leaving; UpdateMove judges the remaining budget on arrival.
    --m_stepsLeft;
    m_moveDest = FieldCentre(fx, fy);
    m_moving = true;
    // m_curPos is still the field being left, and stays so until the glide ends.
    m_lastSteps.push_back(m_curPos);
    // The index of the step just added in the joined list of LayOutFootprints: with 4 good steps
    // and 2 in this leg it is 5. Steps beyond the stored turns get none.
    const size_t k = m_goodSteps.size() + m_lastSteps.size() - 1;
    if (k < m_footRot.size())
        m_footRot[k] = StepAngle(x - fx, y - fy);
    ShowMoveTiles(false);
    LayOutFootprints();
    FireEventActions("OnMove");
}

void CMapMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    // The walk advances before the overlay test, so it does not depend on the editor's renderer.
    UpdateMove(timeStep);
    std::shared_ptr<IGfxRenderer> renderer = GetEditorOverlayRenderer(*this);
    if (!renderer || m_fieldsX < 1 || m_fieldsY < 1)
        return;
    // The editor's guides: the grid in green, the destinations in blue, the
    // start field in red.
    const color green{0.0f, 1.0f, 0.0f, 1.0f};
    const float width = m_cellWidth * static_cast<float>(m_fieldsX);
    const float height = m_cellHeight * static_cast<float>(m_fieldsY);
    auto line = [&](vec2 a, vec2 b, const color& colour) {
        renderer->AddDebugLine(LocalToWorld(a, true), LocalToWorld(b, true), colour);
    };
    // One line more than there are fields, to close the far edge.
    for (int32_t i = 0; i <= m_fieldsX; ++i)
        line(vec2{m_cellWidth * static_cast<float>(i), 0.0f}, vec2{m_cellWidth * static_cast<float>(i), height}, green);
    for (int32_t j = 0; j <= m_fieldsY; ++j)
        line(vec2{0.0f, m_cellHeight * static_cast<float>(j)}, vec2{width, m_cellHeight * static_cast<float>(j)},
             green);
    auto cross = [&](int32_t x, int32_t y, const color& colour) {
        auto at = [&](float u, float v) {
            return vec2{(static_cast<float>(x) + u) * m_cellWidth, (static_cast<float>(y) + v) * m_cellHeight};
        };
        line(at(0.25f, 0.25f), at(0.75f, 0.75f), colour);
        line(at(0.75f, 0.25f), at(0.25f, 0.75f), colour);
    };
    // Read again on each drawn update so that edits to the list or its fields show at once.
    CollectDestinations();
    for (const std::weak_ptr<CMapMGDestination>& entry : m_destinations)
        if (std::shared_ptr<CMapMGDestination> destination = entry.lock())
            cross(destination->m_x, destination->m_y, color{0.0f, 0.0f, 1.0f, 1.0f});
    cross(StartX(), StartY(), color{1.0f, 0.0f, 0.0f, 1.0f});
}

void CMapMinigame::UpdateMove(float timeStep) {
    if (!m_moving || !CanPlay())
        return;
    // While the target is not reached the token just follows m_playerPos; everything below runs
    // once per arrival.
    if (!GlideTowards(m_playerPos, m_moveDest, m_moveSpeed * timeStep)) {
        PlaceToken();
        return;
    }
    PlaceToken();
    m_curPos = vec2{std::floor(m_moveDest.x / m_cellWidth), std::floor(m_moveDest.y / m_cellHeight)};
    m_moving = false;
    // Both sides hold whole numbers, so comparing floats for equality is reliable here.
    if (m_curPos == m_curDest) {
        // Both events fire before m_destNum advances, so their actions still find the number of
        // the destination just reached.
        FireEventActions("OnReachedPoint");
        const size_t reached = static_cast<size_t>(std::max(m_destNum, 0));
        if (reached < m_destinations.size())
            if (std::shared_ptr<CMapMGDestination> destination = m_destinations[reached].lock())
                destination->FireEventActions("OnReachedPoint");
        ++m_destNum;
        const bool further = static_cast<size_t>(m_destNum) < m_destinations.size();
        if (further)
            m_curDest = DestinationField(static_cast<size_t>(m_destNum));
        else
            Finish();
        m_returning = false;
        m_lastPos = m_moveDest;
        m_stepsLeft = FieldDistance(m_curPos, m_curDest);
        // The completed leg joins the good steps, so a later retreat cannot go back beyond this
        // destination.
        m_goodSteps.insert(m_goodSteps.end(), m_lastSteps.begin(), m_lastSteps.end());
        m_lastSteps.clear();
        // After the last destination the tiles stay hidden, as Finish left them.
        ShowMoveTiles(further);
    } else if (m_stepsLeft >= 1 && !m_returning) {
        ShowMoveTiles(true);
    } else if (!m_lastSteps.empty()) {
        // Fires on the first step back only, because m_returning is set just below. Example: from
        // (0, 0) to a destination on (2, 0) the budget is 2; steps to (0, 1) and (0, 2) use it up,
        // and the token glides back over (0, 1) to (0, 0).
        if (!m_returning)
            FireEventActions("OnReturn");
        const vec2 back = m_lastSteps.back();
        m_lastSteps.pop_back();
        m_moving = true;
        m_returning = true;
        m_moveDest = FieldCentre(static_cast<int32_t>(back.x), static_cast<int32_t>(back.y));
        // Set ahead of the glide; the arrival computes the same field again.
        m_curPos = back;
        // Counted anew from the field being returned to, so back at the start of the leg the
        // budget is whole again: 3 on (0, 1), then 2 on (0, 0) in the example above.
        m_stepsLeft = FieldDistance(m_curPos, m_curDest);
    } else {
        // No steps are left to undo: the retreat is over and the leg can be tried again.
        m_returning = false;
        ShowMoveTiles(true);
    }
    // Steps taken off during a retreat lose their footprints here.
    LayOutFootprints();
}

bool CMapMinigame::IsAnimating(float& remaining) {
    if (m_moving) {
        // A fixed large value stands for "busy"; it is not an estimate of the time left.
        remaining = kBusyValue;
        return true;
    }
    return CBaseMinigame::IsAnimating(remaining);
}

void CMapMinigame::FinishAnimations() {
    CBaseMinigame::FinishAnimations();
    // The huge time step lets a pass complete a glide, but each arrival of a retreat starts
    // another, hence the loop. The pass limit ends it even when a move speed of 0 never brings the
    // token to its target.
    for (int pass = 0; pass < kFinishPasses && m_moving; ++pass)
        UpdateMove(kBusyValue);
}

// --- the end and the start over ------------------------------------------------------------------------------

void CMapMinigame::Finish() {
    if (!IsActive() || !CanPlay())
        return;
    // CanPlay has ensured a non-empty list, so the subtraction cannot wrap around.
    const vec2 last = DestinationField(m_destinations.size() - 1);
    // The token is put on the last destination wherever it stands, so Solve and a completed walk
    // end in the same state.
    m_playerPos = FieldCentre(static_cast<int32_t>(last.x), static_cast<int32_t>(last.y));
    PlaceToken();
    m_destNum = static_cast<int32_t>(m_destinations.size());
    m_curPos = last;
    m_curDest = last;
    m_lastPos = last;
    m_stepsLeft = 0;
    ShowMoveTiles(false);
    // The base comes last, when the walk's state is already complete.
    CBaseMinigame::Finish();
}

void CMapMinigame::Solve() {
    if (IsActive() && CanPlay())
        Finish();
}

void CMapMinigame::Reset() {
    if (!IsActive() || !CanPlay())
        return;
    // Done before RestartWalk, which derives the token's point from the cell size.
    RecomputeCellSize();
    RestartWalk();
    PlaceToken();
    ShowMoveTiles(true);
    LayOutFootprints();
}

} // namespace Orvex
