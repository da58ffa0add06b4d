/*
 * Runs a picture cut into a grid of pieces that are put back in order by swapping two at a time.
 * CreatePieces builds the pieces row by row and LayOut puts them home; clicks and drags then set
 * pieces moving, Step advances them, and IsSolved compares where they are with the cells they
 * belong to. The save text follows the order of the pieces, so they must exist and have their cell
 * sizes before it is applied. Clicking and dragging share one selection and one draw list, whose
 * order reaches the images through StampReliefDrawOrder.
 */
#include "game/hiddenobject/ReliefBoard.h"

#include "core/engine/SoundByName.h"
#include "core/rtti/Log.h"
#include "core/rtti/Random.h"
#include "core/rtti/StringUtils.h"
#include "core/files/OsLayer.h"
#include "graphics/GfxObject.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxRenderer.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/hierarchy/Matrix4.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace Orvex {

namespace ReliefBoardCpp {
const float kPi = 3.14159265358979323846f;
// A column and a row each keep 8 bits in a token.
const int32_t kTokenSide = 256;
const color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// The highlight's size until the pieces give it a cell's.
const float kFirstSelectSize = 100.0f;

std::shared_ptr<IGfxImage2D> AsImage(const std::shared_ptr<IGfxObject2D>& object) {
    return std::dynamic_pointer_cast<IGfxImage2D>(object);
}

// The all-zero transform, which keeps a drawable out of sight.
const Matrix4& ZeroTransform() {
    // Built on first use and kept for the rest of the program, so its address stays valid for the
    // SetTransform calls that take it.
    static const Matrix4 zero = [] {
        Matrix4 m;
        for (auto& row : m.m)
            for (float& element : row)
                element = 0.0f;
        return m;
    }();
    return zero;
}
} // namespace ReliefBoardCpp

// The lower bounds keep MoveTo from dividing by zero and from giving a piece no speed: settings of
// 0 and 0 become speed 1 and time 0.1.
void SReliefMotionLimits::Set(float speed, float time) {
    speedFloor = std::max(speed, 1.0f);
    maxMoveTime = std::max(time, 0.1f);
}

// --- pieces ----------------------------------------------------------------------------------------------

SReliefMotionLimits& CHOReliefPiece::HiddenObjectLimits() {
    // One object is shared by everyone who asks here, so a board that sets these limits changes
    // the later moves of every piece that points to them.
    static SReliefMotionLimits limits;
    return limits;
}

// Sets the course only; Update does the moving. The speed is high enough to arrive within the
// longest move time but not below the floor: with a time of 2 and a floor of 100, a distance of
// 600 runs at 300, while a distance of 50 would give 25 and is raised to 100. A piece already at
// the point still counts as moving until the next Update.
void CHOReliefPiece::MoveTo(float x, float y) {
    target = vec2{x, y};
    moving = true;
    moveLength = vec2{target.x - position.x, target.y - position.y}.Length();
    speed = std::max(moveLength / m_limits->maxMoveTime, m_limits->speedFloor);
}

// Ends a move under way and brings the target along with the position, so code that reads either
// of them sees the same place.
void CHOReliefPiece::PlaceAt(float x, float y) {
    position = target = vec2{x, y};
    moving = false;
    moveLength = 0.0f;
    speed = m_limits->speedFloor;
    if (image)
        image->SetTransform(&Matrix4::Translation(x, y, 0.0f));
}

// Both pieces must be at rest, otherwise neither moves. Their positions stay unchanged until
// Update runs, which is why the second half can still compare against the first piece's old place.
void CHOReliefPiece::SwapWith(const std::shared_ptr<CHOReliefPiece>& other) {
    if (!other || other.get() == this || moving || other->moving)
        return;
    const vec2 own = position;
    if (!StandsAt(other->position))
        MoveTo(other->position.x, other->position.y);
    if (!other->StandsAt(own))
        other->MoveTo(own.x, own.y);
}

void CHOReliefPiece::Update(float dt, bool* arrived) {
    if (!moving)
        return;
    const float step = speed * dt;
    const vec2 d{target.x - position.x, target.y - position.y};
    const float dist = d.Length();
    float scale = 1.0f;
    // Landing on the target exactly avoids overshooting, and it also catches a distance of zero
    // before the divisions in the other branch. The arrival flag is only ever raised here, so the
    // caller has to clear it beforehand.
    if (dist <= step) {
        position = target;
        moving = false;
        if (arrived)
            *arrived = true;
    } else {
        position = vec2{position.x + d.x / dist * step, position.y + d.y / dist * step};
        // The piece swells along half a sine wave and is back to its own size at the end. With a
        // move of 100, 60 still to go and a step of 10, it will have covered 50, the sine is 1 and
        // the scale peaks at 1.25.
        scale = 1.0f + 0.25f * std::sin(ReliefBoardCpp::kPi * (step + moveLength - dist) / moveLength);
    }
    ApplyTransform(scale);
}

void CHOReliefPiece::ApplyTransform(float scale) {
    if (!image)
        return;
    // Scaled about the centre of the cell rectangle, then put in place.
    const Matrix4& toCentre = Matrix4::Translation(-cellWidth / 2.0f, -cellHeight / 2.0f, 0.0f);
    const Matrix4& swell = Matrix4::Scale(scale, scale, 1.0f);
    // The position is the top left corner, so half a cell is added back after scaling. In a cell
    // 100 wide at x 200, a scale of 1.25 puts the left edge at 187.5; a scale of 1 gives 200, the
    // same as PlaceAt.
    const Matrix4& back = Matrix4::Translation(position.x + cellWidth / 2.0f, position.y + cellHeight / 2.0f, 0.0f);
    Matrix4& scaled = toCentre.Multiply(swell, GetTempMatrix());
    image->SetTransform(&scaled.Multiply(back, GetTempMatrix()));
}

// --- the board ---------------------------------------------------------------------------------------------

SReliefTexturePart ReliefTexturePart(const CHOReliefPiece& piece, int32_t columns, int32_t rows, int32_t space,
                                     float width, float height) {
    // Half the gap is trimmed from each side of the cell's share of the picture. With 4 columns, a
    // width of 800 and a gap of 8 the margin is 0.005, so column 1 runs from 0.255 to 0.495. That
    // is 192 units of picture, the width LayOut gives the image, so nothing is stretched. The grid
    // must have at least one column and one row.
    const float gap = static_cast<float>(space);
    const float uMargin = space != 0 && width > 0.0f ? gap * 0.5f / width : 0.0f;
    const float vMargin = space != 0 && height > 0.0f ? gap * 0.5f / height : 0.0f;
    const float c = static_cast<float>(columns);
    const float r = static_cast<float>(rows);
    SReliefTexturePart part;
    part.left = static_cast<float>(piece.column) / c + uMargin;
    part.right = static_cast<float>(piece.column + 1) / c - uMargin;
    part.top = static_cast<float>(piece.row) / r + vMargin;
    part.bottom = static_cast<float>(piece.row + 1) / r - vMargin;
    return part;
}

// Truncates toward zero: with a size of 100, 250 gives 2, -150 gives -1 and -30 still gives 0. A
// size that is zero, negative or not a number gives cell 0.
int32_t ReliefCellIndex(float value, float size) {
    if (!(size > 0.0f))
        return 0;
    const float quotient = value / size;
    if (std::isnan(quotient))
        return 0;
    // Converting a float beyond the range of the integer type is undefined, so the quotient is
    // limited first, to a value both types hold exactly.
    constexpr float kLimit = 1073741824.0f;
    return static_cast<int32_t>(std::clamp(quotient, -kLimit, kLimit));
}

// Draws random pairs until fewer than two pieces remain and exchanges the places within each pair.
// A piece is drawn at most once, and with an odd count one stays where it is. The caller's list
// keeps its order, which the save text depends on.
void ShuffleReliefPairs(const ReliefPieces& pieces, bool atOnce) {
    ReliefPieces left = pieces;
    while (left.size() >= 2) {
        const float n = static_cast<float>(left.size());
        // Scaling by the last index keeps even a draw of 1 in range: with 6 pieces left it gives
        // 5, and for the partner, out of the remaining 5, it gives 4.
        const size_t i = static_cast<size_t>((n - 1.0f) * OrvexRandUnit());
        std::shared_ptr<CHOReliefPiece> a = left[i];
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
        const size_t j = static_cast<size_t>((n - 2.0f) * OrvexRandUnit());
        std::shared_ptr<CHOReliefPiece> b = left[j];
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(j));
        // Both places are copied first, because PlaceAt overwrites the first piece's position
        // before the second one needs it.
        const vec2 aAt = a->position;
        const vec2 bAt = b->position;
        if (atOnce) {
            a->PlaceAt(bAt.x, bAt.y);
            b->PlaceAt(aAt.x, aAt.y);
        } else {
            if (!a->StandsAt(bAt))
                a->MoveTo(bAt.x, bAt.y);
            if (!b->StandsAt(aAt))
                b->MoveTo(aAt.x, aAt.y);
        }
    }
}

uint32_t ReserveReliefDrawOrder(IGfxRenderer& renderer, size_t count) {
    // A block of consecutive numbers, used by the next binding.
    const uint32_t base = renderer.NextDrawOrder();
    // Starts at 1 because the base already took the first number. For 5 images and a base of 10,
    // four more calls use up 11 to 14.
    for (size_t i = 1; i < count; ++i)
        renderer.NextDrawOrder();
    return base;
}

// An image's number is the base plus its index, so later entries get higher numbers. A null entry
// leaves its number unused; the reserved block has to be as long as this list.
void StampReliefDrawOrder(const std::vector<std::shared_ptr<IGfxObject2D>>& drawList, uint32_t base) {
    for (size_t i = 0; i < drawList.size(); ++i)
        if (drawList[i])
            drawList[i]->SetOrder(base + static_cast<uint32_t>(i));
}

// --- the saved arrangement -------------------------------------------------------------------------------------

std::string WriteReliefSaveString(const ReliefPieces& pieces) {
    // Uses the target rather than the position, so a piece still on its way is saved as if it had
    // arrived.
    std::string text;
    for (const std::shared_ptr<CHOReliefPiece>& piece : pieces) {
        // A board without cells names cell 0 for every piece.
        const bool cells = piece->cellWidth > 0.0f && piece->cellHeight > 0.0f;
        const int32_t column = cells ? ReliefCellIndex(piece->target.x, piece->cellWidth) : 0;
        const int32_t row = cells ? ReliefCellIndex(piece->target.y, piece->cellHeight) : 0;
        if (!text.empty())
            text += ':';
        // Row and column share one number: column 3 of row 2 is 2 * 256 + 3 = 515. The masks keep
        // each part within 0 to 255 so that neither spills into the other.
        text += std::to_string((row & 255) * ReliefBoardCpp::kTokenSide + (column & 255));
    }
    return text;
}

bool ReadReliefSaveString(const std::string& text, size_t pieceCount, int32_t columns, int32_t rows,
                          std::vector<int32_t>& cells, const std::string& owner) {
    std::vector<std::string> parts;
    SplitString(text, ":", parts, false);
    // A different number of tokens is turned down without a warning, unlike the bad tokens below.
    if (parts.size() != pieceCount || pieceCount == 0)
        return false;
    std::vector<int32_t> read;
    std::set<int32_t> taken;
    int32_t previous = 0;
    for (const std::string& part : parts) {
        // An empty token takes the value before it, or 0 when it comes first; later in the text
        // that repeats a used cell and is refused as a duplicate.
        int32_t value = previous;
        if (!part.empty() && (!ParseInt(part, value) || value < 0 || value > 0xFFFF)) {
            LogWarning("%s: \"Save String\" token \"%s\" names no cell; the arrangement is not restored", owner.c_str(),
                       part.c_str());
            return false;
        }
        // Undoes the packing: 515 gives column 3 and row 2.
        const int32_t column = value % ReliefBoardCpp::kTokenSide;
        const int32_t row = value / ReliefBoardCpp::kTokenSide;
        if (column >= columns || row >= rows) {
            LogWarning("%s: \"Save String\" names cell %d, %d outside the board; the arrangement is not restored",
                       owner.c_str(), column, row);
            return false;
        }
        // With as many tokens as pieces and no cell named twice, no two pieces can end up in one
        // place.
        if (!taken.insert(value).second) {
            LogWarning("%s: \"Save String\" names cell %d, %d twice; the arrangement is not restored", owner.c_str(),
                       column, row);
            return false;
        }
        read.push_back(value);
        previous = value;
    }
    // Written only after the whole text has passed, so a refused text leaves the caller's list
    // untouched.
    cells = std::move(read);
    return true;
}

bool ApplyReliefSaveString(const std::string& text, const ReliefPieces& pieces, int32_t columns, int32_t rows,
                           int32_t space, const std::string& owner) {
    std::vector<int32_t> cells;
    // The text is checked in full before the first piece is placed, so a refusal keeps the present
    // arrangement.
    if (!ReadReliefSaveString(text, pieces.size(), columns, rows, cells, owner))
        return false;
    const float half = static_cast<float>(space) / 2.0f;
    for (size_t i = 0; i < pieces.size(); ++i) {
        CHOReliefPiece& piece = *pieces[i];
        // Half the gap is added as in HomeOf: column 3 with cells 200 wide and a gap of 8 gives x
        // 604. Placing also stops any move still running.
        piece.PlaceAt(static_cast<float>(cells[i] % ReliefBoardCpp::kTokenSide) * piece.cellWidth + half,
                      static_cast<float>(cells[i] / ReliefBoardCpp::kTokenSide) * piece.cellHeight + half);
    }
    return true;
}

// --- the board ------------------------------------------------------------------------------------------------

namespace RBC = ReliefBoardCpp;

CReliefBoard::CReliefBoard(CHierarchyObject2D& owner, SReliefMotionLimits& limits, PieceMaker maker)
    : m_owner(owner), m_limits(limits), m_makePiece(std::move(maker)) {}

// Gives 0 when there is no grid or the owner has no width, and the callers take 0 to mean that
// there are no cells. An owner 800 wide with 4 columns gives 200.
float CReliefBoard::CellWidth(const SReliefSettings& settings) const {
    const float width = m_owner.GetWidth();
    return HasGrid(settings) && width > 0.0f ? width / static_cast<float>(settings.columns) : 0.0f;
}

float CReliefBoard::CellHeight(const SReliefSettings& settings) const {
    const float height = m_owner.GetHeight();
    return HasGrid(settings) && height > 0.0f ? height / static_cast<float>(settings.rows) : 0.0f;
}

// The result is not limited to the grid: with 4 columns of 200, x 850 gives column 4, where
// FindPieceAt finds no laid-out piece. On failure the outputs keep their values.
bool CReliefBoard::CellOf(const SReliefSettings& settings, const vec2& local, int32_t& column, int32_t& row) const {
    const float width = CellWidth(settings);
    const float height = CellHeight(settings);
    if (width <= 0.0f || height <= 0.0f)
        return false;
    column = ReliefCellIndex(local.x, width);
    row = ReliefCellIndex(local.y, height);
    return true;
}

// Reads the cell size stored in the piece, so LayOut must have set it first.
vec2 CReliefBoard::HomeOf(const SReliefSettings& settings, const CHOReliefPiece& piece) {
    const float half = static_cast<float>(settings.space) / 2.0f;
    return vec2{half + static_cast<float>(piece.column) * piece.cellWidth,
                half + static_cast<float>(piece.row) * piece.cellHeight};
}

// Can be called again: the image is created once and the settings are applied to it anew. It fails
// only when an image is named but none could be created.
bool CReliefBoard::MakeSelectionImage(const SReliefSettings& settings, bool visible) {
    if (!m_selectionImage && !settings.selectImage.empty())
        m_selectionImage = m_owner.CreateGfxImage();
    if (m_selectionImage) {
        if (std::shared_ptr<IGfxImage2D> marker = RBC::AsImage(m_selectionImage)) {
            marker->SetImage(settings.selectImage);
            marker->SetSize(RBC::kFirstSelectSize, RBC::kFirstSelectSize);
            marker->SetAnimationFrame(0);
        }
        m_selectionImage->SetBlendMode(settings.additiveSelectImage ? 2 : 1);
        m_selectionImage->SetColor(m_owner.GetWorldColor());
        m_selectionImage->SetVisible(visible);
        m_selectionImage->SetOrder(m_owner.GetDrawOrder());
        // Even a visible marker stays out of sight this way until a selection gives it a place.
        m_selectionImage->SetTransform(&RBC::ZeroTransform());
    }
    return settings.selectImage.empty() || m_selectionImage;
}

// Does nothing while pieces exist, so a changed grid needs DestroyPieces first. A grid with a side
// over the limit is refused with a warning, an empty one silently.
void CReliefBoard::CreatePieces(const SReliefSettings& settings, const std::string& owner) {
    if (!m_pieces.empty())
        return;
    if (!HasGrid(settings)) {
        if (settings.columns > kMaxGridSide || settings.rows > kMaxGridSide)
            LogWarning("%s: a grid of %d x %d pieces is refused", owner.c_str(), settings.columns, settings.rows);
        return;
    }
    if (std::shared_ptr<IGfxImage2D> marker = RBC::AsImage(m_selectionImage))
        marker->SetSize(CellWidth(settings), CellHeight(settings));
    // The limits must be set before LayOut, whose PlaceAt calls copy the speed floor into the
    // pieces.
    m_limits.Set(settings.moveSpeed, settings.maxMoveTime);
    const color tint = m_owner.GetWorldColor();
    for (int32_t r = 0; r < settings.rows; ++r) {
        for (int32_t c = 0; c < settings.columns; ++c) {
            // The maker must return a piece, as the result is used unchecked. Pieces are stored
            // row by row: with 4 columns, column 1 of row 2 is at index 9, and the save tokens
            // follow the same order.
            std::shared_ptr<CHOReliefPiece> piece = m_makePiece();
            piece->column = c;
            piece->row = r;
            piece->image = m_owner.CreateGfxImage();
            if (std::shared_ptr<IGfxObject2D> image = piece->image) {
                if (std::shared_ptr<IGfxImage2D> picture = RBC::AsImage(image)) {
                    picture->SetImage(settings.reliefImage);
                    picture->SetAnimationFrame(0);
                }
                image->SetBlendMode(1);
                image->SetColor(tint);
                image->SetVisible(m_owner.IsVisibleFlagSet());
                image->SetOrder(m_owner.GetDrawOrder());
                m_drawList.push_back(image);
            }
            m_pieces.push_back(piece);
        }
    }
    LayOut(settings);
}

// Sends every piece home, so an arrangement made before is lost and has to be applied again
// afterwards.
void CReliefBoard::LayOut(const SReliefSettings& settings) {
    if (m_pieces.empty() || !HasGrid(settings))
        return;
    const float width = CellWidth(settings);
    const float height = CellHeight(settings);
    const float space = static_cast<float>(settings.space);
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces) {
        // Stored before HomeOf is called below, which multiplies by these sizes.
        piece->cellWidth = width;
        piece->cellHeight = height;
        if (std::shared_ptr<IGfxImage2D> image = RBC::AsImage(piece->image)) {
            const SReliefTexturePart part = ReliefTexturePart(*piece, settings.columns, settings.rows, settings.space,
                                                              m_owner.GetWidth(), m_owner.GetHeight());
            image->SetTextureCoords(vec2{part.left, part.top}, vec2{part.right, part.top}, vec2{part.left, part.bottom},
                                    vec2{part.right, part.bottom});
            // Together with the half gap in the home position this centres the image: in a cell
            // 200 wide with a gap of 8 it covers 4 to 196.
            image->SetSize(width - space, height - space);
        }
        const vec2 home = HomeOf(settings, *piece);
        piece->PlaceAt(home.x, home.y);
    }
}

void CReliefBoard::ApplyReliefImage(const std::string& name) {
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
        if (std::shared_ptr<IGfxImage2D> image = RBC::AsImage(piece->image))
            image->SetImage(name);
}

void CReliefBoard::ApplySelectImage(const std::string& name) {
    if (std::shared_ptr<IGfxImage2D> marker = RBC::AsImage(m_selectionImage))
        marker->SetImage(name);
}

// The images are taken from the owner before the list that leads to them is cleared. The selection
// image stays with the owner but leaves the draw list; the next selection puts it back.
void CReliefBoard::DestroyPieces() {
    m_selected.reset();
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
        if (auto item = std::dynamic_pointer_cast<CGfxObject>(piece->image))
            m_owner.RemoveGfxItem(item);
    m_pieces.clear();
    m_drawList.clear();
}

// Judges by position and not by target, so a piece on its way counts for the cell it is over at
// the moment. A board without pieces counts as solved.
bool CReliefBoard::IsSolved() const {
    return std::all_of(m_pieces.begin(), m_pieces.end(), [](const std::shared_ptr<CHOReliefPiece>& piece) {
        if (piece->cellWidth <= 0.0f || piece->cellHeight <= 0.0f)
            return piece->column == 0 && piece->row == 0;
        return ReliefCellIndex(piece->position.x, piece->cellWidth) == piece->column &&
               ReliefCellIndex(piece->position.y, piece->cellHeight) == piece->row;
    });
}

// Redirects moving pieces too, and even a piece already home counts as moving until the next Step.
// From here on Click ignores the player.
void CReliefBoard::MoveHome(const SReliefSettings& settings) {
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces) {
        const vec2 home = HomeOf(settings, *piece);
        piece->MoveTo(home.x, home.y);
    }
    UntintSelected();
    m_solving = true;
}

// The same destination as MoveHome without the glide; selection and solving mark stay as they are.
void CReliefBoard::SettleHome(const SReliefSettings& settings) {
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces) {
        const vec2 home = HomeOf(settings, *piece);
        piece->PlaceAt(home.x, home.y);
    }
}

void CReliefBoard::Step(float dt) {
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
        piece->Update(dt);
}

bool CReliefBoard::AnyMoving() const {
    return std::any_of(m_pieces.begin(), m_pieces.end(), [](const auto& piece) { return piece->moving; });
}

bool CReliefBoard::CompleteMoves() {
    if (!AnyMoving())
        return false;
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces) {
        // With the position on the target, an Update of zero time takes its arrival branch, which
        // clears the moving mark and draws the piece at its normal size. Pieces at rest already
        // have both values equal.
        piece->position = piece->target;
        piece->Update(0.0f);
    }
    return true;
}

std::shared_ptr<CHOReliefPiece> CReliefBoard::FindPieceAt(const SReliefSettings& settings, int32_t column, int32_t row,
                                                          const std::shared_ptr<CHOReliefPiece>& excluded) const {
    const float width = CellWidth(settings);
    const float height = CellHeight(settings);
    if (width <= 0.0f || height <= 0.0f)
        return nullptr;
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces) {
        // Moving pieces cannot be picked. The excluded piece lets DragEnd look beneath the one
        // being dragged, which lies over the same cell.
        if (piece->moving || piece == excluded)
            continue;
        if (ReliefCellIndex(piece->position.x, width) == column && ReliefCellIndex(piece->position.y, height) == row)
            return piece;
    }
    return nullptr;
}

void CReliefBoard::SetPieceColor(const std::shared_ptr<CHOReliefPiece>& piece, const color& value) {
    if (piece && piece->image)
        piece->image->SetColor(value);
}

void CReliefBoard::UntintSelected() { SetPieceColor(m_selected, RBC::kWhite); }

void CReliefBoard::HideSelectionImage() {
    if (m_selectionImage)
        m_selectionImage->SetTransform(&RBC::ZeroTransform());
}

void CReliefBoard::ShowSelectionImageAt(float x, float y) {
    if (m_selectionImage)
        m_selectionImage->SetTransform(&Matrix4::Translation(x, y, 0.0f));
}

void CReliefBoard::DropSelection() {
    // The tint has to go first, because it is reached through the selection that the next step
    // clears.
    UntintSelected();
    m_selected.reset();
    HideSelectionImage();
}

// All the images are removed first and then appended in the given order, so the last one named
// ends up on top: raising A and C in A, B, C, D gives B, D, A, C. Null images are skipped.
void CReliefBoard::RaiseImages(std::initializer_list<std::shared_ptr<IGfxObject2D>> images) {
    for (const auto& image : images)
        if (image)
            m_drawList.erase(std::remove(m_drawList.begin(), m_drawList.end(), image), m_drawList.end());
    for (const auto& image : images)
        if (image)
            m_drawList.push_back(image);
}

// The first click on a piece selects it, a second on the same piece drops it, and one on another
// piece swaps the two. Clicks that hit no resting piece change nothing and keep the selection.
CReliefBoard::EPlay CReliefBoard::Click(const SReliefSettings& settings, const vec2& local, bool canPlay) {
    int32_t column = 0;
    int32_t row = 0;
    if (!canPlay || m_solving || !CellOf(settings, local, column, row))
        return EPlay::None;
    std::shared_ptr<CHOReliefPiece> piece = FindPieceAt(settings, column, row, nullptr);
    if (!piece)
        return EPlay::None;
    if (piece == m_selected) {
        DropSelection();
        return EPlay::Deselected;
    }
    if (!m_selected) {
        m_selected = piece;
        if (m_selectionImage) {
            ShowSelectionImageAt(piece->position.x, piece->position.y);
            // The marker goes directly after the selected piece's image, or to the end when that
            // is not listed. It is removed before the search because erasing would invalidate the
            // position found.
            m_drawList.erase(std::remove(m_drawList.begin(), m_drawList.end(), m_selectionImage), m_drawList.end());
            auto at = std::find(m_drawList.begin(), m_drawList.end(), piece->image);
            m_drawList.insert(at == m_drawList.end() ? at : at + 1, m_selectionImage);
        }
        SetPieceColor(piece, settings.selectColor);
        return EPlay::Selected;
    }
    const std::shared_ptr<CHOReliefPiece> selected = m_selected;
    piece->SwapWith(selected);
    RaiseImages({selected->image, piece->image});
    DropSelection();
    return EPlay::Swapped;
}

// True means the play ended a selection, by dropping it or by a swap. The swap sound, if one is
// named, starts before the event's actions run.
bool CReliefBoard::Announce(EPlay play, const std::string& swapSound) {
    switch (play) {
    case EPlay::None:
        return false;
    case EPlay::Selected:
        m_owner.FireEventActions("OnSelect");
        return false;
    case EPlay::Deselected:
        m_owner.FireEventActions("OnDeselect");
        return true;
    case EPlay::Swapped:
        if (!swapSound.empty())
            PlaySoundByName(swapSound);
        m_owner.FireEventActions("OnSwap");
        return true;
    }
    return false;
}

CReliefBoard::EPlay CReliefBoard::DragStart(const SReliefSettings& settings, const vec2& local, bool canPlay) {
    // A selection made by clicking loses its tint too.
    DropSelection();
    int32_t column = 0;
    int32_t row = 0;
    if (!canPlay || !CellOf(settings, local, column, row))
        return EPlay::None;
    std::shared_ptr<CHOReliefPiece> piece = FindPieceAt(settings, column, row, nullptr);
    if (!piece)
        return EPlay::None;
    // Remembered now because DragUpdate overwrites the piece's position with the pointer's;
    // DragEnd needs the old place.
    m_dragOrigin = piece->position;
    m_selected = piece;
    // The marker comes first so that the dragged piece lies over it. It stays out of sight until
    // the first DragUpdate places it.
    RaiseImages({m_selectionImage, piece->image});
    SetPieceColor(piece, settings.selectColor);
    return EPlay::Selected;
}

void CReliefBoard::DragUpdate(const SReliefSettings& settings, const vec2& local, bool canPlay) {
    const float width = CellWidth(settings);
    const float height = CellHeight(settings);
    if (!canPlay || !m_selected || width <= 0.0f || height <= 0.0f)
        return;
    // The upper bound is one past the last column on purpose of the test below: with 4 columns of
    // 200, x 850 gives column 4 and hides the marker. Left of the board the column becomes 0 and
    // the marker stays.
    const int32_t column = std::clamp(ReliefCellIndex(local.x, width), 0, settings.columns);
    const int32_t row = std::clamp(ReliefCellIndex(local.y, height), 0, settings.rows);
    // Keeps the centre of the piece half a cell inside the board. In the same example x 850
    // becomes 700, so the piece's corner stops at 600, exactly the last column.
    const float x = std::clamp(local.x, width * 0.5f, width * (static_cast<float>(settings.columns) - 0.5f));
    const float y = std::clamp(local.y, height * 0.5f, height * (static_cast<float>(settings.rows) - 0.5f));
    m_selected->PlaceAt(x - width / 2.0f, y - height / 2.0f);
    if (column < settings.columns && row < settings.rows)
        ShowSelectionImageAt(static_cast<float>(column) * width, static_cast<float>(row) * height);
    else
        HideSelectionImage();
}

CReliefBoard::EPlay CReliefBoard::DragEnd(const SReliefSettings& settings, const vec2& local, bool canPlay) {
    if (!canPlay || !m_selected)
        return EPlay::None;
    const std::shared_ptr<CHOReliefPiece> dragged = m_selected;
    std::shared_ptr<CHOReliefPiece> other;
    int32_t column = 0;
    int32_t row = 0;
    if (CellOf(settings, local, column, row))
        other = FindPieceAt(settings, column, row, dragged);
    if (other) {
        dragged->SwapWith(other);
        // SwapWith sent the other piece to where the dragged one was dropped, so its course is
        // changed to the drag's starting place. Dragging from x 4 and dropping at 250 over a piece
        // at 204 moves the dragged piece to 204 and the other one to 4.
        if (!other->StandsAt(m_dragOrigin))
            other->MoveTo(m_dragOrigin.x, m_dragOrigin.y);
        RaiseImages({dragged->image, other->image});
    } else {
        // Dropped on no other resting piece, the dragged one glides back, and the drag is reported
        // as a deselection.
        if (!dragged->StandsAt(m_dragOrigin))
            dragged->MoveTo(m_dragOrigin.x, m_dragOrigin.y);
        RaiseImages({dragged->image});
    }
    DropSelection();
    return other ? EPlay::Swapped : EPlay::Deselected;
}

} // namespace Orvex
