/*
 * Runs the puzzle from a text board. BuildBoard turns the text into rows, balls and end buttons,
 * and balls then find rows through the mini-game by row number. A ball's board column is its row's
 * shift plus its place in that row, so shifting a row changes one number in the row and none in
 * its balls. Button shifts and falls are flights: StartShift or Fall stores a target, and
 * OnFlightFinishedHook commits it, then calls CheckFinish and UpdateBalls. Both return while
 * IsBusy holds, so the board is judged and balls drop only at rest. A drag has no flight and
 * commits in EndDrag.
 */
#include "minigames/paths/BallDropMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "graphics/GfxObject.h"
#include "graphics/IGfxImage2D.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/framework/PieceMoves.h"
#include "minigames/framework/TextBoard.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/Matrix4.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Orvex {

namespace BallDropFile {
namespace {

FieldRef s_boardDescriptionField;

// Shifts and falls take this long, whatever the distance.
constexpr float kFlightSeconds = 0.5f;

// Locks the weak entries into a separate list and skips pieces that are gone. Loops over the
// result keep their pieces alive and are not upset if a call made inside them changes m_rows or
// m_balls.
template <class T>
std::vector<std::shared_ptr<T>> Live(const std::vector<std::weak_ptr<T>>& list) {
    std::vector<std::shared_ptr<T>> live;
    for (const std::weak_ptr<T>& entry : list)
        if (std::shared_ptr<T> piece = entry.lock())
            live.push_back(piece);
    return live;
}

// A row and the balls riding on it are started together with the same duration and an equal step,
// which keeps them aligned on the way.
void Fly(CHierarchyObject2D& object, const vec2& to) {
    object.StartFlight(object.GetPosition(), to, kFlightSeconds, false, 0);
}

} // namespace
} // namespace BallDropFile

namespace BDF = BallDropFile;

// Ref stores the description's field in s_boardDescriptionField, which OnPropertyChanged compares
// with to know when to rebuild.
ORVEX_REGISTER_CLASS(CBallDropMinigame, 0) {
    using C = CBallDropMinigame;
    b.Field("Block Size", &C::m_blockSize).Desc("Description");
    b.Field("Board description", &C::m_boardDescription)
        .Desc("Description of the board. Your board will be generated automatically after changing this field.\n"
              "Legend:\n# - block\n_ - empty field\n@ - ball")
        .Ref(BDF::s_boardDescriptionField);
    b.Field("Block Texture", &C::m_blockTexture)
        .Desc("Name of the image file to be used as a texture for blocks in row.")
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(kMinigameImageFilter);
    b.Field("Edge Block Texture", &C::m_edgeBlockTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("Ball Texture", &C::m_ballTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("Button Texture", &C::m_buttonTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("Max Row Shift", &C::m_maxRowShift).Desc("The maximum shift of blocks in a row (number of blocks).");
    b.Field("Allow Drag Controll", &C::m_allowDrag).Desc("Set to false if you want to disable the drag mechanism.");
    b.Method("Reset", &C::ResetBoard);
    b.Event("Events", "OnNotProperBallReachedBottomRow");
}

// The block images are not registered here; OnLoaded makes them again from the blocks, the width
// and the two texture names.
ORVEX_REGISTER_CLASS(CBDBlocksRow, 0) {
    using C = CBDBlocksRow;
    b.Field("Block Texture", &C::m_blockTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("Edge Block Texture", &C::m_edgeBlockTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("Blocks In Row", &C::m_blocks).Flags(FIELDFLAG_MARKED);
    b.Field("Current Shift", &C::m_currentShift).Flags(FIELDFLAG_MARKED);
    b.Field("Row Number", &C::m_rowNumber).Flags(FIELDFLAG_MARKED);
    b.Field("Connected Minigame", &C::m_minigame).Flags(FIELDFLAG_MARKED);
}

// The start place is kept beside the current one so that ResetBoard can restore it after any
// number of falls. The flight targets are not registered.
ORVEX_REGISTER_CLASS(CBDBall, 0) {
    using C = CBDBall;
    b.Field("Proper Ball", &C::m_proper).Desc("Proper balls must reach the bottom row in order to finish the game.");
    b.Field("Position In Row", &C::m_positionInRow).Flags(FIELDFLAG_MARKED);
    b.Field("Current Row", &C::m_currentRow).Flags(FIELDFLAG_MARKED);
    b.Field("Connected Minigame", &C::m_minigame).Flags(FIELDFLAG_MARKED);
    b.Field("Start Position In Row", &C::m_startPositionInRow).Flags(FIELDFLAG_MARKED);
    b.Field("Start Current Row", &C::m_startRow).Flags(FIELDFLAG_MARKED);
    b.Field("Start Position", &C::m_startPosition).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CBDControllButton, 0) {
    using C = CBDControllButton;
    b.Field("Connected Row", &C::m_row).Flags(FIELDFLAG_MARKED);
    b.Field("Connected Minigame", &C::m_minigame).Flags(FIELDFLAG_MARKED);
    b.Field("Is Left", &C::m_left).Flags(FIELDFLAG_MARKED);
}

// --- the mini-game ------------------------------------------------------------------------------------

CBallDropMinigame::CBallDropMinigame() = default;

CBallDropMinigame::~CBallDropMinigame() = default;

void CBallDropMinigame::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CBaseMinigame::OnPropertyChanged(property);
    if (property && BDF::s_boardDescriptionField.Matches(property->GetField()))
        BuildBoard();
}

// The lists hold weak references, so clearing them forgets the pieces without destroying them.
void CBallDropMinigame::DetachFromHierarchy() {
    m_rows.clear();
    m_balls.clear();
    CBaseMinigame::DetachFromHierarchy();
}

void CBallDropMinigame::OnEnter() {
    CBaseMinigame::OnEnter();
    UpdateBalls();
}

// Finds the pieces in the scene again instead of generating them. The order in which they are
// collected does not matter, because GetRow matches on m_rowNumber and not on the list index.
void CBallDropMinigame::SetUpGame() {
    std::vector<std::shared_ptr<CBDBall>> balls;
    CollectSubtreeOfClass<CBDBall>(GetSelfObject(), balls);
    m_balls.assign(balls.begin(), balls.end());
    std::vector<std::shared_ptr<CBDBlocksRow>> rows;
    CollectSubtreeOfClass<CBDBlocksRow>(GetSelfObject(), rows);
    m_rows.assign(rows.begin(), rows.end());
    // Both lists must be filled by now, as balls are checked against rows. The check comes before
    // UpdateBalls so that no fall is worked out from a place off the board.
    CheckSavedPlaces();
    UpdateBalls();
}

// The clamp keeps later sums and products with the limit small. A negative setting stays negative
// here; ShiftRow and CheckSavedPlaces compare against its absolute value.
int32_t CBallDropMinigame::RowShiftLimit() const {
    constexpr auto bound = static_cast<int32_t>(kMaxBoardCells);
    return std::clamp(m_maxRowShift, -bound, bound);
}

// The comparison is also false for NaN, so a size that is not a number is refused along with zero
// and negative ones.
bool CBallDropMinigame::BlockSizeUsable() const { return m_blockSize > 0.0f && CellFloatFits(m_blockSize); }

void CBallDropMinigame::CheckSavedPlaces() {
    if (RowShiftLimit() != m_maxRowShift)
        LogWarning("%s: \"Max Row Shift\" %d is longer than any row; %d is used", GetName().c_str(), m_maxRowShift,
                   RowShiftLimit());
    if (!BlockSizeUsable())
        LogWarning("%s: \"Block Size\" %g sizes no block; rows are not dragged", GetName().c_str(),
                   static_cast<double>(m_blockSize));
    // Adding the limit turns the shift range into indexes from 0. With a limit of 2, shifts -2 to
    // 2 become 0 to 4 of 5, and a shift of -3 becomes -1 and is rejected. The sum is 64-bit
    // because a saved shift may be near the end of the int32_t range.
    const int64_t limit = std::llabs(static_cast<int64_t>(RowShiftLimit()));
    for (const auto& row : BDF::Live(m_rows)) {
        if (!SavedIndexWithin(static_cast<int64_t>(row->m_currentShift) + limit, 2 * limit + 1, row->GetName(),
                              "Current Shift")) {
            row->m_currentShift = 0;
            row->SetPosition(vec2{0.0f, row->GetPosition().y});
        }
    }
    const auto rowCount = static_cast<int64_t>(m_rows.size());
    for (const auto& ball : BDF::Live(m_balls)) {
        const std::string name = ball->GetName();
        // The row is checked before the place, since the place is measured against that row's own
        // number of cells. A number that no live row carries fails too.
        auto within = [&](int32_t row, int32_t place, const char* rowField, const char* placeField) {
            if (!SavedIndexWithin(row, rowCount, name, rowField))
                return false;
            const std::shared_ptr<CBDBlocksRow> its = GetRow(row);
            return its && SavedIndexWithin(place, static_cast<int64_t>(its->m_blocks.size()), name, placeField);
        };
        // The start is repaired before the current place because the current place falls back to
        // it below.
        if (!within(ball->m_startRow, ball->m_startPositionInRow, "Start Row", "Start Position In Row")) {
            ball->m_startRow = 0;
            ball->m_startPositionInRow = 0;
        }
        if (!within(ball->m_currentRow, ball->m_positionInRow, "Current Row", "Position In Row")) {
            ball->m_currentRow = ball->m_startRow;
            ball->m_positionInRow = ball->m_startPositionInRow;
        }
    }
}

// Rebuilds everything from the text, so the old groups and both lists go first. If a piece can't
// be created, building stops there and what was made so far remains.
void CBallDropMinigame::BuildBoard() {
    const std::shared_ptr<CHierarchyObject> self = SceneCast<CHierarchyObject>(GetSelfObject());
    DeleteGeneratedGroups(self, {"Balls", "Rows", "Buttons"});
    m_rows.clear();
    m_balls.clear();
    // Each group is made only if the one before it was, so the single test of buttonGroup covers
    // all three.
    const auto ballGroup = CreateGeneratedGroup(self, "CGroup", "Balls");
    const auto rowGroup = ballGroup ? CreateGeneratedGroup(self, "CGroup", "Rows") : nullptr;
    const auto buttonGroup = rowGroup ? CreateGeneratedGroup(self, "CGroup", "Buttons") : nullptr;
    if (!buttonGroup)
        return;
    const std::shared_ptr<CBallDropMinigame> me = SceneCast<CBallDropMinigame>(GetSelfObject());
    const float bs = m_blockSize;
    const STextBoard board = ReadTextBoard(m_boardDescription, GetName());
    // Numbers the balls across the whole board, while n restarts in every row; ball names
    // therefore stay distinct.
    uint32_t b = 0;
    for (size_t r = 0; r < board.rows.size(); ++r) {
        const float y = static_cast<float>(r) * bs;
        const auto row = SceneCast<CBDBlocksRow>(
            CreateGeneratedPiece(rowGroup, "CBDBlocksRow", "Row" + std::to_string(r), vec2{0.0f, bs}, vec2{0.0f, y}));
        if (!row)
            return;
        // Counts cells, not characters: a byte outside the legend leaves n alone, so "# _@" gives
        // three cells with the ball at place 2.
        int32_t n = 0;
        for (const char cell : board.rows[r]) {
            if (cell == '@') {
                const vec2 at{static_cast<float>(n) * bs, y};
                const auto ball = SceneCast<CBDBall>(
                    CreateGeneratedPiece(ballGroup, "CBDBall", "Ball" + std::to_string(b), vec2{bs, bs}, at));
                if (!ball)
                    return;
                ball->SetTexture(m_ballTexture);
                // A round ball blends into the board as the board does.
                ball->SetBlendMode(GetBlendMode());
                // Current and start places begin equal. With no shift yet, the place in the row is
                // also the board column.
                ball->m_positionInRow = ball->m_startPositionInRow = n;
                ball->m_currentRow = ball->m_startRow = static_cast<int32_t>(r);
                ball->m_startPosition = at;
                ball->m_minigame = me;
                m_balls.push_back(ball);
                ++b;
            }
            if (cell == '#' || cell == '_' || cell == '@') {
                // A ball's cell is stored as empty. Balls are looked up separately in IsCellFree,
                // so the cell is free again once its ball has fallen.
                row->m_blocks.push_back(cell == '#' ? 1 : 0);
                ++n;
            }
        }
        // The row was created one block high with no width, as its cell count was unknown. Five
        // cells of size 40 make it 200 wide. CreateBlockImages divides this width by the cell
        // count, so the cells, width and textures must all be set before it.
        row->SetWidth(static_cast<float>(n) * bs);
        row->m_blockTexture = m_blockTexture;
        row->m_edgeBlockTexture = m_edgeBlockTexture;
        row->CreateBlockImages();
        row->m_rowNumber = static_cast<int32_t>(r);
        row->m_minigame = me;
        m_rows.push_back(row);
        for (const bool left : {true, false}) {
            // The buttons sit one cell outside the row's home position: for five cells of 40, at x
            // -40 and 200. They belong to their own group and do not move with the row.
            const vec2 at{left ? -bs : static_cast<float>(n) * bs, y};
            const auto button = SceneCast<CBDControllButton>(CreateGeneratedPiece(
                buttonGroup, "CBDControllButton", (left ? "ControllButtonL" : "ControllButtonR") + std::to_string(r),
                vec2{bs, bs}, at));
            if (!button)
                return;
            button->Connect(me, row, left);
            // The arrows blend into the board as the balls do.
            button->SetTextures(m_buttonTexture, GetBlendMode());
        }
    }
}

// Gives null for a number off the board, which callers use as their bounds check.
std::shared_ptr<CBDBlocksRow> CBallDropMinigame::GetRow(int32_t number) const {
    for (const auto& row : BDF::Live(m_rows))
        if (row->m_rowNumber == number)
            return row;
    return nullptr;
}

// Tells the two kinds of obstacle apart: byBall is true only when the cell itself is empty and a
// ball lies in it. A block, a column past the row's ends or a missing row gives false with byBall
// false, and Fall stops there.
bool CBallDropMinigame::IsCellFree(int32_t rowNumber, int32_t column, bool& byBall) const {
    byBall = false;
    const std::shared_ptr<CBDBlocksRow> row = GetRow(rowNumber);
    if (!row)
        return false;
    // Turns the board column into an index in the shifted row. With the row shifted by 1, column 3
    // is cell 2, and column 0 is cell -1, which counts as not free.
    const int64_t i = static_cast<int64_t>(column) - row->m_currentShift;
    if (i < 0 || i >= static_cast<int64_t>(row->m_blocks.size()) || row->m_blocks[static_cast<size_t>(i)] != 0)
        return false;
    for (const auto& ball : BDF::Live(m_balls)) {
        const std::shared_ptr<CBDBlocksRow> its = GetRow(ball->m_currentRow);
        if (!its)
            return false;
        // Balls are compared by board column, as their stored place is relative to their own row.
        if (ball->m_currentRow == rowNumber &&
            static_cast<int64_t>(ball->m_positionInRow) + its->m_currentShift == column) {
            byBall = true;
            return false;
        }
    }
    return true;
}

// Guards moves and settling alike. Shifts and places are committed only on arrival or release, so
// until then the stored numbers lag behind what is drawn.
bool CBallDropMinigame::IsBusy() const {
    if (m_dragging)
        return true;
    for (const auto& ball : BDF::Live(m_balls))
        if (ball->IsMotionRunning())
            return true;
    for (const auto& row : BDF::Live(m_rows))
        if (row->IsMotionRunning())
            return true;
    return false;
}

// Starts a fall for every ball that has room. The order of balls does not matter: Fall only stores
// targets, so each ball is worked out from the same resting board.
void CBallDropMinigame::UpdateBalls() {
    if (IsBusy())
        return;
    for (const auto& ball : BDF::Live(m_balls))
        ball->Fall();
}

// A board without balls counts as finished at once.
void CBallDropMinigame::CheckFinish() {
    if (IsBusy())
        return;
    const auto balls = BDF::Live(m_balls);
    if (balls.empty()) {
        Finish();
        return;
    }
    bool wrongDown = false;
    bool allProperDown = true;
    for (const auto& ball : balls) {
        bool proper = false;
        const bool down = ball->IsAtBottom(proper);
        if (down && !proper)
            wrongDown = true;
        if (proper && !down)
            allProperDown = false;
    }
    // A wrong ball in the bottom row takes precedence, so the game does not finish while one lies
    // there, even with every proper ball down.
    if (wrongDown)
        FireEventActions("OnNotProperBallReachedBottomRow");
    else if (allProperDown)
        Finish();
}

// Moves the row and its balls by one cell, or does nothing if that would pass the limit. It does
// not test IsBusy itself; the button does so before calling.
void CBallDropMinigame::ShiftRow(const std::shared_ptr<CBDBlocksRow>& row, bool left) {
    if (!row)
        return;
    // With a limit of 2, a row at 2 can't go right (3) but can go back left (1).
    const int64_t shift = static_cast<int64_t>(row->m_currentShift) + (left ? -1 : 1);
    if (std::llabs(shift) > std::llabs(static_cast<int64_t>(RowShiftLimit())))
        return;
    row->StartShift(left);
    for (const auto& ball : BDF::Live(m_balls))
        if (ball->m_currentRow == row->m_rowNumber)
            ball->StartShift(left);
}

// Moves only the drawn position. The stored place stays valid because it is relative to the row,
// which moves by the same amount.
void CBallDropMinigame::MoveBallsInRow(float dx, int32_t rowNumber) {
    for (const auto& ball : BDF::Live(m_balls))
        if (ball->m_currentRow == rowNumber)
            ball->SetPosition(vec2{ball->GetPosition().x + dx, ball->GetPosition().y});
}

// Puts the pieces straight to their start without flights and starts no falls itself; balls stay
// there until the next UpdateBalls.
void CBallDropMinigame::ResetBoard() {
    for (const auto& row : BDF::Live(m_rows)) {
        // Flights end before the fields are reset, because an arrival writes its target over the
        // shift or place and would undo the reset.
        if (row->IsMotionRunning())
            row->FinishAnimations();
        row->m_currentShift = 0;
        row->SetPosition(vec2{0.0f, row->GetPosition().y});
    }
    for (const auto& ball : BDF::Live(m_balls)) {
        if (ball->IsMotionRunning())
            ball->FinishAnimations();
        ball->m_currentRow = ball->m_startRow;
        ball->m_positionInRow = ball->m_startPositionInRow;
        ball->SetPosition(ball->m_startPosition);
    }
}

// Shows a solved picture by spreading the proper balls over the free bottom cells from left to
// right. Resetting first puts the bottom row at shift 0, so a column equals a cell index.
void CBallDropMinigame::Solve() {
    CBaseMinigame::Solve();
    ResetBoard();
    const int32_t bottomNumber = static_cast<int32_t>(m_rows.size()) - 1;
    const std::shared_ptr<CBDBlocksRow> bottom = GetRow(bottomNumber);
    if (!bottom)
        return;
    // The column carries on from ball to ball. Only positions are set here, not m_currentRow, so
    // IsCellFree does not see the balls already placed and a restart at 0 would stack them in one
    // cell.
    size_t c = 0;
    for (const auto& ball : BDF::Live(m_balls)) {
        if (!ball->m_proper)
            continue;
        for (; c < bottom->m_blocks.size(); ++c) {
            bool byBall = false;
            if (IsCellFree(bottomNumber, static_cast<int32_t>(c), byBall)) {
                // For column 3 of row 4 with blocks of 40 this is x 120, y 160.
                ball->SetPosition(
                    vec2{static_cast<float>(c) * m_blockSize, static_cast<float>(bottomNumber) * m_blockSize});
                ++c;
                break;
            }
        }
    }
}

// --- rows ------------------------------------------------------------------------------------------------

CBDBlocksRow::CBDBlocksRow() = default;

CBDBlocksRow::~CBDBlocksRow() = default;

void CBDBlocksRow::DetachFromHierarchy() {
    m_blocks.clear();
    RemoveBlockImages();
    CPanel::DetachFromHierarchy();
}

// The blocks are loaded with the row, but their images have to be made from them.
void CBDBlocksRow::OnLoaded() {
    CPanel::OnLoaded();
    CreateBlockImages();
}

void CBDBlocksRow::RemoveBlockImages() {
    for (const auto& image : m_blockImages)
        if (auto item = std::dynamic_pointer_cast<CGfxObject>(image))
            RemoveGfxItem(item);
    m_blockImages.clear();
}

// Removes the old images first, so it can be called again after a change without doubling them.
// Empty cells get no image but keep their index, which leaves a gap of the right width.
void CBDBlocksRow::CreateBlockImages() {
    RemoveBlockImages();
    const size_t n = m_blocks.size();
    if (n == 0)
        return;
    const float w = GetWidth() / static_cast<float>(n);
    const float h = GetHeight();
    for (size_t i = 0; i < n; ++i) {
        if (m_blocks[i] == 0)
            continue;
        std::shared_ptr<IGfxObject2D> image = CreateGfxImage();
        if (!image)
            continue;
        if (auto picture = std::dynamic_pointer_cast<IGfxImage2D>(image)) {
            // The edge texture goes to the first and last cells only, and a row of a single cell
            // uses it too.
            picture->SetImage(i == 0 || i + 1 == n ? m_edgeBlockTexture : m_blockTexture);
            picture->SetSize(w, h);
        }
        image->SetTransform(&Matrix4::Translation(static_cast<float>(i) * w, 0.0f, 0.0f));
        image->SetBlendMode(GetBlendMode());
        image->SetColor(GetWorldColor());
        image->SetVisible(IsVisibleInHierarchy());
        m_blockImages.push_back(image);
    }
}

// Only the target is stored here; m_currentShift keeps the old value until the flight ends. The
// step is one cell, for example 200 / 5 = 40. A row without cells is left alone, which also avoids
// dividing by zero.
void CBDBlocksRow::StartShift(bool left) {
    if (m_blocks.empty())
        return;
    const float step = GetWidth() / static_cast<float>(m_blocks.size());
    m_targetShift = m_currentShift + (left ? -1 : 1);
    BDF::Fly(*this, vec2{GetPosition().x + (left ? -step : step), GetPosition().y});
}

// Commits the shift on arrival. The row's balls land through their own hook, and while any piece
// is still flying the two calls below return without effect.
void CBDBlocksRow::OnFlightFinishedHook() {
    const std::shared_ptr<CBallDropMinigame> minigame = m_minigame.lock();
    if (!minigame)
        return;
    m_currentShift = m_targetShift;
    // The check comes before the falls, as a fall started by UpdateBalls would make the board busy
    // and the check would return at once.
    minigame->CheckFinish();
    minigame->UpdateBalls();
}

void CBDBlocksRow::RegisterGestureKinds(std::set<int32_t>& kinds) const { kinds.insert(GESTURE_DRAG); }

// A drag begins only on an active board at rest. The dragging flag then keeps IsBusy true, so no
// button shift or fall can start under a row that lies between two cells.
void CBDBlocksRow::DoDragStart(SDragGestureEventInfo& record) {
    record.inputMode = INPUT_MODE_DEFAULT;
    const std::shared_ptr<CBallDropMinigame> minigame = m_minigame.lock();
    if (!minigame || minigame->IsDragging() || !minigame->m_allowDrag || !minigame->IsActive() || minigame->IsBusy())
        return;
    minigame->SetDragging(true);
    m_lastDragPoint = record.position;
}

// Follows the pointer by its movement since the last event and stops at the limit. The shift
// number is left alone until EndDrag.
void CBDBlocksRow::DoDragUpdate(SDragGestureEventInfo& record) {
    const std::shared_ptr<CBallDropMinigame> minigame = m_minigame.lock();
    if (!minigame || !minigame->IsDragging() || !minigame->m_allowDrag)
        return;
    if (!minigame->BlockSizeUsable())
        return;
    const float dx = record.position.x - m_lastDragPoint.x;
    // The point is stored even when the row is held at the limit, so the row follows as soon as
    // the pointer turns back.
    m_lastDragPoint = record.position;
    const float limit = std::fabs(static_cast<float>(minigame->RowShiftLimit()) * minigame->m_blockSize);
    const float x = GetPosition().x;
    const float newX = std::clamp(x + dx, -limit, limit);
    // Balls get the distance the row really moved, not dx. At x 70 with a limit of 80 and dx 30,
    // both move 10; using dx would push the balls off their cells.
    minigame->MoveBallsInRow(newX - x, m_rowNumber);
    SetPosition(vec2{newX, GetPosition().y});
}

void CBDBlocksRow::DoDragEnd(SDragGestureEventInfo&) { EndDrag(); }

void CBDBlocksRow::DoDragCancel(SDragGestureEventInfo&) { EndDrag(); }

// Snaps the row to whole cells, commits the shift and settles the board. It serves both a finished
// and a cancelled drag.
void CBDBlocksRow::EndDrag() {
    const std::shared_ptr<CBallDropMinigame> minigame = m_minigame.lock();
    if (!minigame)
        return;
    // Cleared before anything can return, as a flag left set would keep the board busy.
    // CheckFinish and UpdateBalls below also need it off.
    minigame->SetDragging(false);
    const float bs = minigame->m_blockSize;
    if (!minigame->BlockSizeUsable())
        return;
    const int32_t bound = minigame->RowShiftLimit();
    const float limit = static_cast<float>(bound) * bs;
    const float x = GetPosition().x;
    // The row snaps to the nearest shift within the bound (a row pushed
    // past it by a script comes back inside).
    const float k = std::clamp(std::floor((x + limit) / bs + 0.5f), 0.0f, 2.0f * std::fabs(static_cast<float>(bound)));
    // Checked before the cast, since converting a float that does not fit in int32_t is undefined.
    if (!CellFloatFits(k))
        return;
    // k counts cells from the leftmost allowed position. With a limit of 2, blocks of 40 and x
    // -25, (-25 + 80) / 40 + 0.5 is 1.875, so k is 1, the shift -1 and the row snaps to x -40.
    m_currentShift = static_cast<int32_t>(k) - bound;
    const float snapped = k * bs - limit;
    minigame->MoveBallsInRow(snapped - x, m_rowNumber);
    SetPosition(vec2{snapped, GetPosition().y});
    minigame->CheckFinish();
    minigame->UpdateBalls();
}

// --- balls -----------------------------------------------------------------------------------------------

CBDBall::CBDBall() = default;

CBDBall::~CBDBall() = default;

// Finds the lowest cell the ball can reach in its column and starts one flight there, whatever the
// number of rows. If there is no lower cell, no flight starts, and this is what ends the round of
// arrivals and new falls.
void CBDBall::Fall() {
    const std::shared_ptr<CBallDropMinigame> minigame = m_minigame.lock();
    const std::shared_ptr<CBDBlocksRow> row = minigame ? minigame->GetRow(m_currentRow) : nullptr;
    if (!row)
        return;
    const int64_t place = static_cast<int64_t>(row->m_currentShift) + m_positionInRow;
    // The column is added up in 64 bits and bounded before it is narrowed, so odd saved numbers
    // can't overflow.
    if (place < -kMaxCellReach || place > kMaxCellReach)
        return;
    const auto column = static_cast<int32_t>(place);
    const int32_t n = static_cast<int32_t>(minigame->GetRowCount());
    int32_t last = m_currentRow;
    int32_t below = 0;
    // Looks through balls but stops at a block or at a column outside the row. The balls passed
    // are counted, as they will lie beneath this one once all have fallen.
    for (int32_t i = m_currentRow + 1; i < n; ++i) {
        bool byBall = false;
        if (minigame->IsCellFree(i, column, byBall)) {
            last = i;
        } else if (byBall) {
            ++below;
            last = i;
        } else {
            break;
        }
    }
    // Leaves one row for each ball beneath. From row 0, with row 1 empty, balls in rows 2 and 3
    // and a block in row 4, last is 3, below is 2 and the target is row 1. If the lower balls fall
    // too, this ball lands right on top of them.
    const int32_t target = last - below;
    const std::shared_ptr<CBDBlocksRow> targetRow = minigame->GetRow(target);
    if (target <= m_currentRow || !targetRow)
        return;
    m_targetRow = target;
    // The column stays the same in a fall, but the place is relative to the new row: column 3 in a
    // row shifted by -1 is place 4.
    m_targetPositionInRow = static_cast<int32_t>(place - targetRow->m_currentShift);
    BDF::Fly(*this, vec2{GetPosition().x, GetPosition().y + GetHeight() * static_cast<float>(target - m_currentRow)});
}

// Sets proper even when the result is false, since CheckFinish needs it for balls that are not
// down yet. With five rows the bottom is row 4.
bool CBDBall::IsAtBottom(bool& proper) const {
    proper = m_proper;
    const std::shared_ptr<CBallDropMinigame> minigame = m_minigame.lock();
    return minigame && static_cast<size_t>(m_currentRow) + 1 == minigame->GetRowCount();
}

// The ball rides with its row, so its place does not change. The targets are still set to the
// current values because OnFlightFinishedHook commits them after every flight, and old ones from
// an earlier fall would move the ball to a wrong cell.
void CBDBall::StartShift(bool left) {
    m_targetRow = m_currentRow;
    m_targetPositionInRow = m_positionInRow;
    BDF::Fly(*this, vec2{GetPosition().x + (left ? -GetWidth() : GetWidth()), GetPosition().y});
}

// Commits the end of a shift or a fall. After a fall, the new round of UpdateBalls lets balls drop
// further if they can.
void CBDBall::OnFlightFinishedHook() {
    const std::shared_ptr<CBallDropMinigame> minigame = m_minigame.lock();
    if (!minigame)
        return;
    m_currentRow = m_targetRow;
    m_positionInRow = m_targetPositionInRow;
    minigame->CheckFinish();
    minigame->UpdateBalls();
}

// --- buttons ---------------------------------------------------------------------------------------------

CBDControllButton::CBDControllButton() = default;

CBDControllButton::~CBDControllButton() = default;

void CBDControllButton::Connect(const std::shared_ptr<CBallDropMinigame>& minigame,
                                const std::shared_ptr<CBDBlocksRow>& row, bool left) {
    m_minigame = minigame;
    m_row = row;
    m_left = left;
}

void CBDControllButton::SetTextures(const std::string& name, int32_t blendMode) {
    // The button's fields are shown under "Graphics" but named without it.
    if (std::shared_ptr<IProperty> property = FindProperty("Alpha Blend Mode", ""))
        property->SetInt(blendMode);
    for (const char* field : {"Texture Name (up)", "Texture Name (down)", "Texture Name (over)"})
        if (std::shared_ptr<IProperty> property = FindProperty(field, ""))
            property->SetString(name);
}

// Clicks during a flight are dropped, not queued. StartShift works from m_currentShift, which is
// still the old value in flight, so a second shift would store the wrong target.
void CBDControllButton::OnMouseClick(int32_t kind, const vec2& position) {
    CButton::OnMouseClick(kind, position);
    if (kind != CLICK_LEFT && kind != CLICK_TOUCH)
        return;
    const std::shared_ptr<CBDBlocksRow> row = m_row.lock();
    const std::shared_ptr<CBallDropMinigame> minigame = m_minigame.lock();
    if (!row || !minigame || !minigame->IsActive() || minigame->IsBusy())
        return;
    minigame->ShiftRow(row, m_left);
}

} // namespace Orvex
