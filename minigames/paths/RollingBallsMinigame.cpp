/*
 * Turns a text description into a board of walls, balls and finish points, and lets the player
 * roll balls until they are stopped. A click on a ball selects it and shows arrow buttons on the
 * free cells beside it; a click on a button computes the last free cell that way and starts a
 * flight. The ball's cell changes when the flight ends, and the hook then reports to the
 * mini-game, which tests for the win. BuildBoard creates the pieces when the description changes,
 * while SetUpGame gathers those already in the hierarchy. The piece lists are weak, so the
 * hierarchy decides how long a piece lives.
 */
#include "minigames/paths/RollingBallsMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/PieceMoves.h"
#include "minigames/framework/TextBoard.h"

#include <algorithm>

namespace Orvex {

namespace RollingBallsFile {
namespace {

// Tied to the description field at registration, so that OnPropertyChanged can tell that field
// from the others.
FieldRef s_boardDescriptionField;

// The order is fixed by BuildBoard, which picks the groups by index: 0 for walls, 1 for finish
// points, 2 for balls, 3 for buttons. The same names are used to delete the previous board.
const char* const kGroups[] = {"Obstacles", "FinishPoints", "Balls", "MoveButtons"};
// The index of a name becomes the button's m_direction, so the order must agree with kUp, kDown,
// kLeft and kRight.
const char* const kButtonNames[] = {"MoveButton_Up", "MoveButton_Down", "MoveButton_Left", "MoveButton_Right"};

// The live pieces of a list.
template <class T>
std::vector<std::shared_ptr<T>> Live(const std::vector<std::weak_ptr<T>>& list) {
    // The shared pointers keep the pieces alive while a caller loops over them. Expired entries
    // are passed over but stay in the source list.
    std::vector<std::shared_ptr<T>> live;
    for (const std::weak_ptr<T>& entry : list)
        if (std::shared_ptr<T> piece = entry.lock())
            live.push_back(piece);
    return live;
}

// Appends the pieces of class T found below root; what the list held before stays in it.
template <class T>
void Collect(const std::shared_ptr<IHierarchyObject>& root, std::vector<std::weak_ptr<T>>& list) {
    std::vector<std::shared_ptr<T>> found;
    CollectSubtreeOfClass<T>(root, found);
    list.insert(list.end(), found.begin(), found.end());
}

} // namespace
} // namespace RollingBallsFile

ORVEX_REGISTER_CLASS(CRollingBallsMinigame, 0) {
    using C = CRollingBallsMinigame;
    b.Field("Board description", &C::m_boardDescription)
        .Desc("Description of the board. Your board will be generated automatically after changing this field.\n"
              "Legend:\n# - wall\n@ - ball\n_ - finish point\n. - empty field")
        .Ref(RollingBallsFile::s_boardDescriptionField);
    b.Field("Object size", &C::m_objectSize).Desc("Size of a single object on board.");
    // Width and height are worked out in BuildBoard alone. SetUpGame does not read the text again,
    // so a loaded board depends on the stored values for its borders.
    b.Field("Board Width", &C::m_boardWidth).Flags(FIELDFLAG_MARKED);
    b.Field("Board Height", &C::m_boardHeight).Flags(FIELDFLAG_MARKED);
    b.Field("Obstacle Textures", &C::m_obstacleTexture)
        .Desc("Default texture for obstacles objects.")
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(kMinigameImageFilter);
    b.Field("Ball Textures", &C::m_ballTexture)
        .Desc("Default texture for ball objects.")
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(kMinigameImageFilter);
    b.Field("Finish Point Textures", &C::m_finishTexture)
        .Desc("Default texture for finish point objects.")
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(kMinigameImageFilter);
    b.Field("Move Button Textures", &C::m_buttonTexture)
        .Desc("Default texture for move button objects.")
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(kMinigameImageFilter);
    b.Field("Ball speed", &C::m_ballSpeed).Desc("Speed of the ball in pixels per second.");
    b.Method("ResetBoard", &C::ResetBoard);
}

ORVEX_REGISTER_CLASS(CRBObject, 0) {
    using C = CRBObject;
    b.Field("Board position X", &C::m_column).Flags(FIELDFLAG_MARKED);
    b.Field("Board position Y", &C::m_row).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CRBObstacle, 0) {}

ORVEX_REGISTER_CLASS(CRBBall, 0) {
    using C = CRBBall;
    b.Field("Pattern", &C::m_pattern).Desc("This pattern must match finish point correct pattern to finish the game.");
    // The start cell is kept apart from the current one, which each roll overwrites; ResetBoard
    // goes back to it.
    b.Field("Board start position X", &C::m_startColumn).Flags(FIELDFLAG_MARKED);
    b.Field("Board start position Y", &C::m_startRow).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CRBFinishPoint, 0) {
    using C = CRBFinishPoint;
    b.Field("Correct Pattern", &C::m_correctPattern).Desc("This pattern must match ball pattern to finish the game.");
}

ORVEX_REGISTER_CLASS(CRBMoveButton, 0) {
    using C = CRBMoveButton;
    b.Field("Button Type", &C::m_direction).Flags(FIELDFLAG_MARKED);
}

// --- the mini-game ------------------------------------------------------------------------------------

CRollingBallsMinigame::CRollingBallsMinigame() = default;

CRollingBallsMinigame::~CRollingBallsMinigame() = default;

// Column and row times the cell size: with a size of 50, column 3 and row 2 give (150, 100).
vec2 CRollingBallsMinigame::CellPosition(int32_t x, int32_t y) const {
    return vec2{static_cast<float>(x) * m_objectSize, static_cast<float>(y) * m_objectSize};
}

void CRollingBallsMinigame::DetachFromHierarchy() {
    m_obstacles.clear();
    m_balls.clear();
    m_finishes.clear();
    m_buttons.clear();
    m_selected.reset();
    CBaseMinigame::DetachFromHierarchy();
}

void CRollingBallsMinigame::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CBaseMinigame::OnPropertyChanged(property);
    // Other fields leave the board alone, so a new texture or object size shows in the pieces only
    // when the description is changed next.
    if (property && RollingBallsFile::s_boardDescriptionField.Matches(property->GetField()))
        BuildBoard();
}

void CRollingBallsMinigame::SetUpGame() {
    namespace F = RollingBallsFile;
    // The lists are not registered as fields, so they are filled from the subtree by class. The
    // cells, patterns and directions come with the pieces themselves.
    const std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    F::Collect(self, m_obstacles);
    F::Collect(self, m_balls);
    F::Collect(self, m_finishes);
    F::Collect(self, m_buttons);
    HideMoveButtons();
}

void CRollingBallsMinigame::BuildBoard() {
    namespace F = RollingBallsFile;
    const std::shared_ptr<CHierarchyObject> self = SceneCast<CHierarchyObject>(GetSelfObject());
    // The old groups go before the new ones are made under the same names, and the lists are
    // emptied so that they hold the new pieces alone.
    DeleteGeneratedGroups(self, {std::begin(F::kGroups), std::end(F::kGroups)});
    m_balls.clear();
    m_obstacles.clear();
    m_finishes.clear();
    m_buttons.clear();
    std::shared_ptr<CHierarchyObject> groups[4];
    for (int i = 0; i < 4; ++i)
        groups[i] = CreateGeneratedGroup(self, "CGroup", F::kGroups[i]);
    const vec2 size{m_objectSize, m_objectSize};
    for (int32_t i = 0; i < 4; ++i) {
        // The buttons start hidden in the first column, one per row; ShowMoveButtons gives them
        // their real place whenever a ball is selected.
        auto button = SceneCast<CRBMoveButton>(
            CreateGeneratedPiece(groups[3], "CRBMoveButton", F::kButtonNames[i], size, CellPosition(0, i)));
        if (!button)
            continue;
        button->m_direction = i;
        button->SetTexture(m_buttonTexture);
        button->SetBlendMode(GetBlendMode());
        button->SetVisible(false);
        m_buttons.push_back(button);
    }
    const STextBoard board = ReadTextBoard(m_boardDescription, GetName());
    m_boardHeight = static_cast<uint32_t>(board.rows.size());
    m_boardWidth = static_cast<uint32_t>(board.width);
    uint32_t k = 0;
    for (size_t r = 0; r < board.rows.size(); ++r) {
        const std::string& row = board.rows[r];
        for (size_t c = 0; c < row.size(); ++c) {
            // Counts every cell, empty ones too, so the number in a name is unique on the board.
            // The rows "#.@" and "_.." give Obstacle1, Ball3 and FinishPoint4.
            ++k;
            const char cell = row[c];
            // A character outside the legend is treated like '.', as an empty cell, though it
            // still counts towards k.
            const char* className = cell == '#'   ? "CRBObstacle"
                                    : cell == '_' ? "CRBFinishPoint"
                                    : cell == '@' ? "CRBBall"
                                                  : nullptr;
            if (!className)
                continue;
            const std::string prefix = cell == '#' ? "Obstacle" : cell == '_' ? "FinishPoint" : "Ball";
            const std::shared_ptr<CHierarchyObject>& group = groups[cell == '#' ? 0 : cell == '_' ? 1 : 2];
            const int32_t x = static_cast<int32_t>(c);
            const int32_t y = static_cast<int32_t>(r);
            auto piece = SceneCast<CRBObject>(
                CreateGeneratedPiece(group, className, prefix + std::to_string(k), size, CellPosition(x, y)));
            // A piece that could not be made, or is not a CRBObject, leaves its cell empty and the
            // rest of the board is still built.
            if (!piece)
                continue;
            piece->m_column = x;
            piece->m_row = y;
            // The pieces draw as the board does: round balls and rings blend
            // into it rather than showing their pictures' corners.
            piece->SetBlendMode(GetBlendMode());
            // The class of the finished piece decides its texture and its list; a ball also gets
            // its start cell here.
            if (auto ball = SceneCast<CRBBall>(piece)) {
                ball->m_startColumn = x;
                ball->m_startRow = y;
                ball->SetTexture(m_ballTexture);
                m_balls.push_back(ball);
            } else if (auto wall = SceneCast<CRBObstacle>(piece)) {
                wall->SetTexture(m_obstacleTexture);
                m_obstacles.push_back(wall);
            } else if (auto finish = SceneCast<CRBFinishPoint>(piece)) {
                finish->SetTexture(m_finishTexture);
                m_finishes.push_back(finish);
            }
        }
    }
}

bool CRollingBallsMinigame::IsCellFree(int32_t x, int32_t y) const {
    namespace F = RollingBallsFile;
    // The sizes are unsigned. Widening them to 64 bits keeps the comparison signed, where a plain
    // one would turn x and y into unsigned values.
    if (x < 0 || y < 0 || x >= static_cast<int64_t>(m_boardWidth) || y >= static_cast<int64_t>(m_boardHeight))
        return false;
    for (const auto& wall : F::Live(m_obstacles))
        if (wall->m_column == x && wall->m_row == y)
            return false;
    // Finish points are not tested, so they never block. A ball in flight still counts at the cell
    // it left, since its cell changes on arrival.
    for (const auto& ball : F::Live(m_balls))
        if (ball->m_column == x && ball->m_row == y)
            return false;
    return true;
}

void CRollingBallsMinigame::ShowMoveButtons(int32_t x, int32_t y) {
    // Each button looks at the one cell next to the ball in its own direction. It is placed there
    // even if the roll will go further.
    for (const auto& button : RollingBallsFile::Live(m_buttons)) {
        int32_t nx = 0;
        int32_t ny = 0;
        switch (button->m_direction) {
        case kUp:
            nx = x, ny = y - 1;
            break;
        case kDown:
            nx = x, ny = y + 1;
            break;
        case kLeft:
            nx = x - 1, ny = y;
            break;
        case kRight:
            nx = x + 1, ny = y;
            break;
        default:
            break;
        }
        // A ball in column 0 has its left neighbour at -1, which is not free, so the left button
        // stays hidden.
        if (IsCellFree(nx, ny)) {
            button->SetPosition(CellPosition(nx, ny));
            button->SetVisible(true);
        } else {
            button->SetVisible(false);
        }
    }
}

void CRollingBallsMinigame::HideMoveButtons() {
    for (const auto& button : RollingBallsFile::Live(m_buttons))
        button->SetVisible(false);
}

// Starts from the far edge and pulls the target back to just before the nearest blocker in the
// same row or column. Finish points do not stop a ball, and an unknown direction returns the
// ball's own cell.
std::pair<int32_t, int32_t> CRollingBallsMinigame::ComputeRollTarget(int32_t x, int32_t y, int32_t direction) const {
    namespace F = RollingBallsFile;
    std::vector<std::pair<int32_t, int32_t>> blockers;
    for (const auto& wall : F::Live(m_obstacles))
        blockers.emplace_back(wall->m_column, wall->m_row);
    // The rolling ball is in this list too; the strict comparisons with x or y below keep it from
    // blocking itself.
    for (const auto& ball : F::Live(m_balls))
        blockers.emplace_back(ball->m_column, ball->m_row);
    int32_t tx = x;
    int32_t ty = y;
    switch (direction) {
    case kLeft:
        tx = 0;
        // The order of the blockers does not matter. For a ball in column 5 with walls in 1 and 3,
        // the target goes 0, 2, 4; with the walls swapped it goes to 4 at once, and wall 1 no
        // longer passes the test.
        for (auto [bx, by] : blockers)
            if (by == y && bx >= tx && bx < x)
                tx = bx + 1;
        break;
    case kRight:
        // The mirror of the left case: on a board 8 wide the target starts at 7, and a wall in
        // column 6 brings it to 5.
        tx = static_cast<int32_t>(m_boardWidth) - 1;
        for (auto [bx, by] : blockers)
            if (by == y && bx <= tx && bx > x)
                tx = bx - 1;
        break;
    case kUp:
        ty = 0;
        for (auto [bx, by] : blockers)
            if (bx == x && by >= ty && by < y)
                ty = by + 1;
        break;
    case kDown:
        ty = static_cast<int32_t>(m_boardHeight) - 1;
        for (auto [bx, by] : blockers)
            if (bx == x && by <= ty && by > y)
                ty = by - 1;
        break;
    default:
        break;
    }
    return {tx, ty};
}

void CRollingBallsMinigame::OnBallClicked(const std::shared_ptr<CRBBall>& ball) {
    // While a ball rolls the selection is frozen, because OnBallArrived shows the buttons around
    // the selected ball.
    if (!IsActive() || m_rolling || !ball)
        return;
    // A second click on the selected ball lets go of it; a click on another ball moves the
    // selection there.
    if (ball == m_selected.lock()) {
        m_selected.reset();
        HideMoveButtons();
        return;
    }
    m_selected = ball;
    ShowMoveButtons(ball->m_column, ball->m_row);
}

void CRollingBallsMinigame::OnMoveButtonClicked(const std::shared_ptr<CRBMoveButton>& button) {
    const std::shared_ptr<CRBBall> ball = m_selected.lock();
    if (!IsActive() || !ball || m_rolling || !button)
        return;
    HideMoveButtons();
    const auto [tx, ty] = ComputeRollTarget(ball->m_column, ball->m_row, button->m_direction);
    // Must be set before the flight. A roll that arrives at once runs OnBallArrived inside this
    // call, and setting the flag afterwards would leave it on and block further clicks.
    m_rolling = true;
    // The target waits in the ball until arrival, when the hook copies it into the ball's cell; it
    // has to be stored before the hook can run.
    ball->SetPending(tx, ty);
    // A speed that gives no flight (none left to go, or no positive speed)
    // arrives at once, as the end of a flight would.
    if (m_ballSpeed <= 0.0f || !ball->StartFlight(ball->GetPosition(), CellPosition(tx, ty), m_ballSpeed, false, 1)) {
        ball->SetPosition(CellPosition(tx, ty));
        ball->OnFlightFinishedHook();
    }
}

void CRollingBallsMinigame::OnBallArrived(const std::shared_ptr<CRBBall>&) {
    // The ball stays selected after a roll, so the player can send it on without another click;
    // the buttons are placed from its new cell.
    if (std::shared_ptr<CRBBall> selected = m_selected.lock())
        ShowMoveButtons(selected->m_column, selected->m_row);
    m_rolling = false;
    if (IsSolved()) {
        // Takes back the buttons shown just above, so none is left on a finished board.
        HideMoveButtons();
        Finish();
    }
}

bool CRollingBallsMinigame::IsSolved() const {
    namespace F = RollingBallsFile;
    const auto finishes = F::Live(m_finishes);
    // With no finish point there is nothing to satisfy, and the first arrival finishes the game.
    if (finishes.empty())
        return true;
    const auto balls = F::Live(m_balls);
    for (const auto& finish : finishes) {
        // Each finish point needs a ball on its own cell with an equal pattern. Balls left over do
        // not matter, wherever they lie.
        const bool held = std::any_of(balls.begin(), balls.end(), [&](const std::shared_ptr<CRBBall>& ball) {
            return ball->m_column == finish->m_column && ball->m_row == finish->m_row &&
                   ball->m_pattern == finish->m_correctPattern;
        });
        if (!held)
            return false;
    }
    return true;
}

void CRollingBallsMinigame::Solve() {
    namespace F = RollingBallsFile;
    const auto balls = F::Live(m_balls);
    // Running flights are ended first, so that none carries a ball away from the place it is given
    // below.
    for (const auto& ball : balls)
        if (ball->IsMotionRunning())
            ball->FinishAnimations();
    // A ball is used for one finish point only: two points with the same pattern take two
    // different balls, in list order. A point with no matching ball left is passed over.
    std::vector<bool> used(balls.size(), false);
    for (const auto& finish : F::Live(m_finishes)) {
        for (size_t i = 0; i < balls.size(); ++i) {
            if (used[i] || balls[i]->m_pattern != finish->m_correctPattern)
                continue;
            balls[i]->SetPosition(CellPosition(finish->m_column, finish->m_row));
            used[i] = true;
            break;
        }
    }
    HideMoveButtons();
    CBaseMinigame::Solve();
}

void CRollingBallsMinigame::ResetBoard() {
    for (const auto& ball : RollingBallsFile::Live(m_balls)) {
        // The flight must end before the cells are set, because an arrival writes the pending cell
        // into m_column and m_row and would overwrite the start cell.
        if (ball->IsMotionRunning())
            ball->FinishAnimations();
        ball->m_column = ball->m_startColumn;
        ball->m_row = ball->m_startRow;
        ball->SetPosition(CellPosition(ball->m_startColumn, ball->m_startRow));
    }
    // No ball is selected after a reset, so the buttons, which may stand around an old cell, are
    // hidden as well.
    m_selected.reset();
    HideMoveButtons();
}

// --- pieces --------------------------------------------------------------------------------------------

CRBObject::CRBObject() = default;
CRBObject::~CRBObject() = default;
CRBObstacle::CRBObstacle() = default;
CRBObstacle::~CRBObstacle() = default;
CRBBall::CRBBall() = default;
CRBBall::~CRBBall() = default;
CRBFinishPoint::CRBFinishPoint() = default;
CRBFinishPoint::~CRBFinishPoint() = default;
CRBMoveButton::CRBMoveButton() = default;
CRBMoveButton::~CRBMoveButton() = default;

void CRBBall::OnMouseClick(int32_t kind, const vec2& position) {
    CRBObject::OnMouseClick(kind, position);
    // The base class sees every click, but just a left click or a touch selects the ball.
    if (kind != CLICK_LEFT && kind != CLICK_TOUCH)
        return;
    if (std::shared_ptr<CRollingBallsMinigame> minigame = GetMinigame())
        minigame->OnBallClicked(SceneCast<CRBBall>(GetSelfObject()));
}

void CRBBall::OnFlightFinishedHook() {
    std::shared_ptr<CRollingBallsMinigame> minigame = GetMinigame();
    // Without a mini-game the pending cell is not taken over and the ball keeps its old one.
    if (!minigame)
        return;
    // The cell is updated before the report, since OnBallArrived reads it to place the buttons and
    // to test for the win.
    m_column = m_pendingColumn;
    m_row = m_pendingRow;
    minigame->OnBallArrived(SceneCast<CRBBall>(GetSelfObject()));
}

void CRBMoveButton::OnMouseClick(int32_t kind, const vec2& position) {
    CRBObject::OnMouseClick(kind, position);
    if (kind != CLICK_LEFT && kind != CLICK_TOUCH)
        return;
    // The button passes itself and not a ball; the mini-game applies its direction to the selected
    // ball and ignores the click if there is none.
    if (std::shared_ptr<CRollingBallsMinigame> minigame = GetMinigame())
        minigame->OnMoveButtonClicked(SceneCast<CRBMoveButton>(GetSelfObject()));
}

} // namespace Orvex
