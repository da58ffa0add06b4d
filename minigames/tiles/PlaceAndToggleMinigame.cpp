/*
 * Runs a token puzzle: dropping a token on an active field occupies it and flips the free fields
 * along its row and column, and the game finishes once no free field is left. Drag handlers on the
 * tokens pass positions to their owning game, which converts them to cells, changes the board and
 * hands back the place to snap to. Containers create the tokens in a grid at start, or draw
 * preview images of them in the editor. Field states, their images and the GameState copy share
 * one column-by-column index, so BuildBoard has to size them before ResetBoard or a restore writes
 * any cell.
 */
#include "minigames/tiles/PlaceAndToggleMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/GfxObject.h"
#include "minigames/framework/PieceMoves.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/hierarchy/Matrix4.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

namespace Orvex {

namespace PlaceAndToggleFile {
namespace {

// An object that is in no hierarchy counts as not edited, so it takes the in-game path.
bool IsEditedObject(const CHierarchyObject& object) {
    std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// An image drawable of the object showing the texture at the offset, of
// the size.
std::shared_ptr<IGfxObject2D> MakeImage(CHierarchyObject2D& object, const std::string& texture, const vec2& at,
                                        const vec2& size) {
    // The result may be null, and callers have to cope: the container skips a null image, while
    // the board keeps it as an empty slot.
    std::shared_ptr<IGfxObject2D> image = object.CreateGfxImage();
    if (!image)
        return nullptr;
    if (auto picture = std::dynamic_pointer_cast<IGfxImage2D>(image)) {
        picture->SetImage(texture);
        picture->SetSize(size.x, size.y);
    }
    image->SetBlendMode(1);
    image->SetTransform(&Matrix4::Translation(at.x, at.y, 0.0f));
    return image;
}

// Detaches the images from the object before dropping the references. Null slots fail the cast and
// are skipped, so a partly filled list is fine.
void RemoveImages(CHierarchyObject2D& object, std::vector<std::shared_ptr<IGfxObject2D>>& images) {
    for (const auto& image : images)
        if (auto item = std::dynamic_pointer_cast<CGfxObject>(image))
            object.RemoveGfxItem(item);
    images.clear();
}

} // namespace
} // namespace PlaceAndToggleFile

namespace PTF = PlaceAndToggleFile;

ORVEX_REGISTER_CLASS(CPlaceAndToggleMinigameElement, 0) {
    using C = CPlaceAndToggleMinigameElement;
    b.Field("Starting position", &C::m_startingPosition).Flags(FIELDFLAG_MARKED);
    b.Field("Is Position Initialized", &C::m_isPositionInitialized).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CPlaceAndToggleMinigameElContainer, 0) {
    using C = CPlaceAndToggleMinigameElContainer;
    b.Field("Rows", &C::m_rows);
    b.Field("Columns", &C::m_columns);
}

// The names registered here are compared as plain strings in OnPropertyChanged, so renaming one
// means changing it there as well.
ORVEX_REGISTER_CLASS(CPlaceAndToggleMinigame, 0) {
    using C = CPlaceAndToggleMinigame;
    b.Field("Board Size", &C::m_boardSize);
    b.Field("Field Size", &C::m_fieldSize);
    b.Field("Excluded Fields", &C::m_excludedFields);
    b.Field("Start Fields", &C::m_startFields);
    b.Field("Active Field Texture", &C::m_activeFieldTexture).Flags(FIELDFLAG_FILE_NAME);
    b.Field("Inactive Field Texture", &C::m_inactiveFieldTexture).Flags(FIELDFLAG_FILE_NAME);
    b.Field("Element Texture", &C::m_elementTexture).Flags(FIELDFLAG_FILE_NAME);
    b.Field("GameState", &C::m_gameState).Flags(FIELDFLAG_MARKED);
}

// --- tokens ------------------------------------------------------------------------------------------

vec2 CPlaceAndToggleMinigameElement::GetStartingPosition() {
    if (!m_isPositionInitialized) {
        m_startingPosition = GetPosition();
        m_isPositionInitialized = true;
    }
    return m_startingPosition;
}

// Gates the drag handlers: a token whose game is gone or not active gets null and does not react.
// The owner is held weakly, so a token does not keep its game alive.
std::shared_ptr<CPlaceAndToggleMinigame> CPlaceAndToggleMinigameElement::ActiveOwner() const {
    std::shared_ptr<CPlaceAndToggleMinigame> owner = m_owner.lock();
    return owner && owner->IsActive() ? owner : nullptr;
}

void CPlaceAndToggleMinigameElement::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    kinds.insert(GESTURE_DRAG);
}

void CPlaceAndToggleMinigameElement::DoDragStart(SDragGestureEventInfo&) {
    std::shared_ptr<CPlaceAndToggleMinigame> owner = ActiveOwner();
    if (!owner)
        return;
    // Records the home position before the first move. DoDragEnd reads m_startingPosition
    // directly, so without this call a failed first drop would have no home to return to.
    GetStartingPosition();
    // A token lifted from a field frees it and flips its lines back. A token lifted from anywhere
    // but an occupied field leaves the board as it is.
    owner->RemoveElementAt(GetPosition());
}

void CPlaceAndToggleMinigameElement::DoDragUpdate(SDragGestureEventInfo& record) {
    if (ActiveOwner())
        SetPosition(WorldToParent(record.position, false));
}

void CPlaceAndToggleMinigameElement::DoDragEnd(SDragGestureEventInfo&) {
    std::shared_ptr<CPlaceAndToggleMinigame> owner = ActiveOwner();
    if (!owner)
        return;
    const vec2 at = GetPosition();
    // Just an active field accepts a token. Any other drop sends it home, even if it was picked up
    // from a field, because that field was already freed when the drag began.
    if (owner->IsCellActive(at)) {
        SetPosition(owner->PlaceElementAt(at));
        if (owner->IsSolved())
            owner->Finish();
    } else {
        SetPosition(m_startingPosition);
    }
}

// --- the container ---------------------------------------------------------------------------------

bool CPlaceAndToggleMinigameElContainer::IsEdited() const { return PTF::IsEditedObject(*this); }

void CPlaceAndToggleMinigameElContainer::ClearPreview() { PTF::RemoveImages(*this, m_preview); }

// Rebuilds the tokens from Rows and Columns. In the editor it draws images on the container
// itself; in the game it creates real objects beside the container, under the same parent, which
// is where OnLoaded looks for them.
void CPlaceAndToggleMinigameElContainer::FillContainer(const std::shared_ptr<CPlaceAndToggleMinigame>& minigame) {
    ClearPreview();
    const bool edited = IsEdited();
    std::shared_ptr<CHierarchy> hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if (!edited && hierarchy) {
        // A new start after a stop: the tokens of the earlier start go, so
        // none is left on a field the reset board counts as free.
        for (const auto& element : m_elements)
            if (element->GetHierarchy())
                hierarchy->DeleteObject(element);
    }
    m_elements.clear();
    std::shared_ptr<CPlaceAndToggleMinigame> owner = minigame;
    // The editor calls pass no game, so the first one found in the hierarchy supplies the field
    // size and texture.
    if (!owner && hierarchy) {
        std::vector<std::shared_ptr<CPlaceAndToggleMinigame>> games;
        CollectSubtreeOfClass<CPlaceAndToggleMinigame>(hierarchy->GetRoot(), games);
        if (!games.empty())
            owner = games.front();
    }
    if (!owner)
        return;
    const vec2 field = owner->GetFieldSize();
    const std::string texture = owner->GetElementTexture();
    // The container's corner in its parent's coordinates. The tokens are the container's siblings,
    // so their positions need this origin, while preview images use the bare offset.
    const vec2 origin{GetPosition().x - GetPivot().x, GetPosition().y - GetPivot().y};
    // Negative counts are treated as 0. A zero or negative size ends quietly, and the warning is
    // kept for positive sizes that are too large.
    if (!BoardSizeFits(std::max(m_columns, 0), std::max(m_rows, 0))) {
        if (m_rows > 0 && m_columns > 0)
            LogWarning("%s: a container of %d x %d tokens is refused", GetName().c_str(), m_columns, m_rows);
        return;
    }
    std::shared_ptr<CHierarchyObject> parent = SceneCast<CHierarchyObject>(GetParent());
    // Numbers the tokens row by row for their names: with 3 columns, the token at row 1, column 2
    // gets 5.
    int32_t n = 0;
    for (int32_t r = 0; r < m_rows; ++r) {
        for (int32_t c = 0; c < m_columns; ++c, ++n) {
            const vec2 offset{static_cast<float>(c) * field.x, static_cast<float>(r) * field.y};
            if (edited) {
                if (auto image = PTF::MakeImage(*this, texture, offset, field))
                    m_preview.push_back(image);
                continue;
            }
            auto element = SceneCast<CPlaceAndToggleMinigameElement>(
                CreateNamedChild(parent, "CPlaceAndToggleMinigameElement", kElementPrefix + std::to_string(n)));
            if (!element)
                continue;
            element->SetOwner(owner);
            element->SetTexture(texture);
            element->SetBlendMode(2);
            element->SetWidth(field.x);
            element->SetHeight(field.y);
            element->SetPosition(vec2{origin.x + offset.x, origin.y + offset.y});
            element->SetPivotInCenter(true);
            m_elements.push_back(element);
        }
    }
}

void CPlaceAndToggleMinigameElContainer::OnLoaded() {
    CPanel::OnLoaded();
    if (IsEdited()) {
        FillContainer(nullptr);
        return;
    }
    // The token list is rebuilt from the parent's children by class and name prefix, so the next
    // FillContainer can delete tokens that came from a load.
    m_elements.clear();
    std::shared_ptr<IHierarchyObject> parent = GetParent();
    for (int i = 0; parent && i < parent->GetChildCount(); ++i) {
        auto element = SceneCast<CPlaceAndToggleMinigameElement>(parent->GetChild(i));
        if (element && element->GetName().rfind(kElementPrefix, 0) == 0)
            m_elements.push_back(element);
    }
}

void CPlaceAndToggleMinigameElContainer::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CPanel::OnPropertyChanged(property);
    if (property && IsEdited() && (property->GetName() == "Rows" || property->GetName() == "Columns"))
        FillContainer(nullptr);
}

// --- the board --------------------------------------------------------------------------------------

CPlaceAndToggleMinigame::CPlaceAndToggleMinigame() = default;

CPlaceAndToggleMinigame::~CPlaceAndToggleMinigame() = default;

int32_t CPlaceAndToggleMinigame::Columns() const {
    // A NaN counts as 0 and an infinite size as one far too large.
    const auto count = [](float size) {
        // The argument order matters: std::max(0.0f, NaN) returns its first argument, 0. The upper
        // clamp of 2147483648 does not fit int32_t, hence the 64-bit count. A size of 5.9 gives 5.
        return static_cast<int64_t>(std::min(std::max(0.0f, std::trunc(size)), 2147483648.0f));
    };
    const int64_t columns = count(m_boardSize.x);
    const int64_t rows = count(m_boardSize.y);
    return BoardSizeFits(columns, rows) ? static_cast<int32_t>(columns) : 0;
}

// Relies on Columns() having checked both sizes, so a refused board has 0 rows too and the cast
// stays in range.
int32_t CPlaceAndToggleMinigame::Rows() const {
    return Columns() > 0 ? static_cast<int32_t>(std::trunc(m_boardSize.y)) : 0;
}

// Anything outside the board reads as a hole. ToggleLines depends on this to end its walks, and
// CellAt can return -1 without its callers checking.
int32_t CPlaceAndToggleMinigame::GetCell(int32_t column, int32_t row) const {
    const int32_t rows = Rows();
    if (column < 0 || row < 0 || column >= Columns() || row >= rows)
        return kHole;
    const size_t index = static_cast<size_t>(column) * static_cast<size_t>(rows) + static_cast<size_t>(row);
    // The size check matters because Columns() and Rows() follow m_boardSize at once, while
    // m_board keeps its old size until the next BuildBoard.
    return index < m_board.size() ? m_board[index] : kHole;
}

// The one place that changes a single field: it keeps m_board, its m_gameState copy and the
// field's image in step. Writes outside the board are ignored.
void CPlaceAndToggleMinigame::SetCell(int32_t column, int32_t row, int32_t state) {
    const int32_t rows = Rows();
    if (column < 0 || row < 0 || column >= Columns() || row >= rows)
        return;
    const size_t index = static_cast<size_t>(column) * static_cast<size_t>(rows) + static_cast<size_t>(row);
    if (index < m_board.size()) {
        m_board[index] = state;
        m_gameState = m_board;
    }
    if (index >= m_cellImages.size() || !m_cellImages[index])
        return;
    const std::shared_ptr<IGfxObject2D>& image = m_cellImages[index];
    auto picture = std::dynamic_pointer_cast<IGfxImage2D>(image);
    if (state == kHole) {
        if (picture) {
            picture->SetImage("");
            picture->SetSize(0.0f, 0.0f);
        }
        image->SetVisible(false);
        return;
    }
    if (picture) {
        // An occupied field shows the same texture as an active one; the token on it marks the
        // difference.
        picture->SetImage(state == kInactive ? m_inactiveFieldTexture : m_activeFieldTexture);
        picture->SetSize(m_fieldSize.x, m_fieldSize.y);
    }
    image->SetVisible(true);
}

void CPlaceAndToggleMinigame::RemoveCellImages() { PTF::RemoveImages(*this, m_cellImages); }

void CPlaceAndToggleMinigame::BuildBoard() {
    const int32_t columns = Columns();
    const int32_t rows = Rows();
    // Warns when a board with an area of at least 1 was refused. An unset size of 0 stays silent.
    if (columns == 0 && m_boardSize.x * m_boardSize.y >= 1.0f)
        LogWarning("%s: a board of %g x %g fields is refused", GetName().c_str(), m_boardSize.x, m_boardSize.y);
    m_board.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), kHole);
    m_gameState = m_board;
    RemoveCellImages();
    // Columns outside, rows inside, matching the index in SetCell. Null images are pushed too,
    // since skipping one would shift each later image to the wrong field.
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r)
            m_cellImages.push_back(PTF::MakeImage(
                *this, "", vec2{static_cast<float>(c) * m_fieldSize.x, static_cast<float>(r) * m_fieldSize.y},
                m_fieldSize));
}

void CPlaceAndToggleMinigame::ResetBoard() {
    for (int32_t c = 0; c < Columns(); ++c)
        for (int32_t r = 0; r < Rows(); ++r)
            SetCell(c, r, kInactive);
    // An authored field that is no number (or far off any board) is left out.
    for (auto [fields, state, name] :
         {std::tuple{&m_excludedFields, kHole, "Excluded Fields"}, std::tuple{&m_startFields, kActive, "Start Fields"}})
        for (const vec2& cell : *fields)
            if (CellFloatFits(cell.x, GetName(), name) && CellFloatFits(cell.y, GetName(), name))
                SetCell(static_cast<int32_t>(cell.x), static_cast<int32_t>(cell.y), state);
}

// Flips active and inactive fields in four directions from the cell until a hole or the edge.
// Occupied fields are passed over without stopping the walk. For a column holding occupied,
// inactive, hole, active, a call from row 0 turns row 1 active and leaves row 3 alone. Note the
// parameter order, row first, unlike GetCell and SetCell.
void CPlaceAndToggleMinigame::ToggleLines(int32_t row, int32_t column) {
    const int32_t walks[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& walk : walks) {
        for (int32_t c = column, r = row;; c += walk[0], r += walk[1]) {
            const int32_t state = GetCell(c, r);
            if (state == kHole)
                break;
            if (state == kActive)
                SetCell(c, r, kInactive);
            else if (state == kInactive)
                SetCell(c, r, kActive);
        }
    }
}

void CPlaceAndToggleMinigame::CellAt(const vec2& point, int32_t& column, int32_t& row) const {
    const vec2 pivot = GetPivot();
    // A point beyond any board (a tiny or hostile field size) is on no cell.
    const auto cell = [](float at, float size) {
        // Rounding down keeps points just before the board outside it: -0.2 becomes -1, where a
        // plain cast would give cell 0. A zero field size also gives -1.
        const float place = size != 0.0f ? std::floor(at / size) : -1.0f;
        return CellFloatFits(place) ? static_cast<int32_t>(place) : -1;
    };
    column = cell(pivot.x + point.x, m_fieldSize.x);
    row = cell(pivot.y + point.y, m_fieldSize.y);
}

bool CPlaceAndToggleMinigame::IsCellActive(const vec2& point) const {
    int32_t column = -1;
    int32_t row = -1;
    CellAt(point, column, row);
    return GetCell(column, row) == kActive;
}

// Occupies the field and returns its centre, relative to the pivot. With a field width of 50 and a
// pivot x of 100, a drop at x -30 gives 70 / 50, so column 1, and snaps to 1.5 * 50 - 100 = -25.
// The caller checks IsCellActive first, since a refusal returns just a default vec2.
vec2 CPlaceAndToggleMinigame::PlaceElementAt(const vec2& point) {
    int32_t column = -1;
    int32_t row = -1;
    CellAt(point, column, row);
    if (GetCell(column, row) != kActive)
        return vec2{};
    SetCell(column, row, kOccupied);
    ToggleLines(row, column);
    const vec2 pivot = GetPivot();
    return vec2{(static_cast<float>(column) + 0.5f) * m_fieldSize.x - pivot.x,
                (static_cast<float>(row) + 0.5f) * m_fieldSize.y - pivot.y};
}

// Undoes a placement: flipping the same lines again restores them if nothing else changed in
// between. The token must still stand where PlaceElementAt put it, as the cell is found from its
// position.
void CPlaceAndToggleMinigame::RemoveElementAt(const vec2& point) {
    int32_t column = -1;
    int32_t row = -1;
    CellAt(point, column, row);
    if (GetCell(column, row) != kOccupied)
        return;
    ToggleLines(row, column);
    SetCell(column, row, kActive);
}

// Holes and occupied fields both count as done, so a board without any fields is solved as well.
bool CPlaceAndToggleMinigame::IsSolved() const {
    return std::none_of(m_board.begin(), m_board.end(),
                        [](int32_t state) { return state == kInactive || state == kActive; });
}

// Searches the game's subtree on each call instead of keeping a list, so authored tokens and those
// made by containers are both found.
void CPlaceAndToggleMinigame::CollectPlaceElements(
    std::vector<std::shared_ptr<CPlaceAndToggleMinigameElement>>& found) {
    CollectSubtreeOfClass<CPlaceAndToggleMinigameElement>(GetSelfObject(), found);
}

void CPlaceAndToggleMinigame::CollectContainers(
    std::vector<std::shared_ptr<CPlaceAndToggleMinigameElContainer>>& found) {
    CollectSubtreeOfClass<CPlaceAndToggleMinigameElContainer>(GetSelfObject(), found);
}

void CPlaceAndToggleMinigame::ShowSolution() {
    std::vector<std::shared_ptr<CPlaceAndToggleMinigameElement>> elements;
    CollectPlaceElements(elements);
    // Also records the home of tokens that were never dragged, before they are moved. Tokens left
    // over once the fields run out stay there.
    for (const auto& element : elements)
        element->SetPosition(element->GetStartingPosition());
    const vec2 pivot = GetPivot();
    size_t k = 0;
    for (int32_t c = 0; c < Columns(); ++c) {
        for (int32_t r = 0; r < Rows(); ++r) {
            if (GetCell(c, r) == kHole)
                continue;
            // Occupies each field without flipping lines, so IsSolved holds afterwards even when
            // there are fewer tokens than fields.
            SetCell(c, r, kOccupied);
            if (k < elements.size())
                elements[k]->SetPosition(vec2{static_cast<float>(c) * m_fieldSize.x - pivot.x,
                                              static_cast<float>(r) * m_fieldSize.y - pivot.y});
            ++k;
        }
    }
}

// --- life cycle --------------------------------------------------------------------------------------

void CPlaceAndToggleMinigame::StartGame() {
    BuildBoard();
    ResetBoard();
    std::shared_ptr<CPlaceAndToggleMinigame> self = SceneCast<CPlaceAndToggleMinigame>(GetSelfObject());
    std::vector<std::shared_ptr<CPlaceAndToggleMinigameElement>> elements;
    CollectPlaceElements(elements);
    for (const auto& element : elements) {
        element->SetOwner(self);
        element->SetBlendMode(2);
        element->SetTexture(m_elementTexture);
        element->SetWidth(m_fieldSize.x);
        element->SetHeight(m_fieldSize.y);
    }
    std::vector<std::shared_ptr<CPlaceAndToggleMinigameElContainer>> containers;
    CollectContainers(containers);
    // Comes after the loop above because containers replace their tokens and set up the new ones
    // themselves.
    for (const auto& container : containers)
        container->FillContainer(self);
}

void CPlaceAndToggleMinigame::OnLoaded() {
    if (PTF::IsEditedObject(*this)) {
        StartGame();
        return;
    }
    CBaseMinigame::OnLoaded();
    // Copied first because BuildBoard overwrites m_gameState with holes.
    const std::vector<int32_t> saved = m_gameState;
    BuildBoard();
    // A state saved for another board size is dropped, and the fields stay holes until the game is
    // started or reset.
    if (saved.size() == m_board.size()) {
        const int32_t rows = Rows();
        // Turns the index back into a cell: with 4 rows, 9 is column 2, row 1. Rows cannot be 0
        // here, as the loop would have nothing to run over.
        for (size_t i = 0; i < saved.size(); ++i)
            SetCell(static_cast<int32_t>(i) / rows, static_cast<int32_t>(i) % rows, saved[i]);
    }
    std::shared_ptr<CPlaceAndToggleMinigame> self = SceneCast<CPlaceAndToggleMinigame>(GetSelfObject());
    std::vector<std::shared_ptr<CPlaceAndToggleMinigameElement>> elements;
    CollectPlaceElements(elements);
    // The owner is not among the token's registered fields, so it is set again after a load;
    // without it the tokens would ignore drags.
    for (const auto& element : elements)
        element->SetOwner(self);
}

void CPlaceAndToggleMinigame::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CBaseMinigame::OnPropertyChanged(property);
    if (!property || !PTF::IsEditedObject(*this))
        return;
    const std::string& name = property->GetName();
    // A new size changes the number or place of the images, so the board is rebuilt. The other
    // properties need no more than ResetBoard, which writes each field again and so repaints it.
    if (name == "Board Size" || name == "Field Size") {
        SetWidth(m_fieldSize.x * static_cast<float>(Columns()));
        SetHeight(m_fieldSize.y * static_cast<float>(Rows()));
        BuildBoard();
        ResetBoard();
    } else if (name == "Excluded Fields" || name == "Start Fields" || name == "Active Field Texture" ||
               name == "Inactive Field Texture" || name == "Element Texture") {
        ResetBoard();
    }
}

void CPlaceAndToggleMinigame::Finish() {
    if (IsActive())
        CBaseMinigame::Finish();
}

// The solution is laid out even when the game is not active; in that case just the finish is
// skipped.
void CPlaceAndToggleMinigame::Solve() {
    ShowSolution();
    Finish();
}

void CPlaceAndToggleMinigame::Reset() { ResetBoard(); }

} // namespace Orvex
