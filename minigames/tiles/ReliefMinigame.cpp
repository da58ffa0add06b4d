/*
 * Binds the mini-game's framework callbacks to one CReliefBoard, which holds the pieces and does
 * the work on them. Calls that depend on sizes, images or speeds hand the board a fresh copy of
 * the fields from Settings(). Loading builds the pieces first, then reads the saved arrangement or
 * shuffles; after that each update steps the board and tests for the solution. Clicks and drags
 * are turned into local coordinates, and the board's answer goes through Announce, whose result
 * decides whether the arrangement is saved.
 */
#include "minigames/tiles/ReliefMinigame.h"

#include "core/engine/ILorq.h"
#include "core/engine/IPortingManager.h"
#include "core/rtti/ClassRegistration.h"
#include "graphics/IGfxRenderer.h"
#include "gui/widgets/Panel.h"
#include "platform/windows/GestureEvent.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

namespace ReliefMinigameCpp {
const char* const kSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
const int32_t kLeftClick = 0;
const int32_t kTouchTap = 3;
} // namespace ReliefMinigameCpp

namespace RMF = ReliefMinigameCpp;

// OnPropertyChanged compares some of these names as plain strings, so a renamed field must be
// renamed there too or its change no longer reaches the board.
ORVEX_REGISTER_CLASS(CReliefMinigame, 0) {
    using C = CReliefMinigame;
    b.Field("Relief Image", &C::m_reliefImage).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Select Image", &C::m_selectImage).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Horizontal Pieces", &C::m_columns);
    b.Field("Vertical Pieces", &C::m_rows);
    b.Field("Space", &C::m_space);
    b.Field("Randomize On Create", &C::m_randomizeOnCreate);
    b.Field("Additive Select Image", &C::m_additiveSelectImage);
    b.Field("Piece Move Speed", &C::m_pieceMoveSpeed);
    b.Field("Max Move Time", &C::m_maxMoveTime);
    b.Field("Swap Sound", &C::m_swapSound).Flags(FIELDFLAG_FILE_NAME).Filter(RMF::kSoundFilter);
    b.Field("Finished", &C::m_reliefFinished);
    b.Field("Save String", &C::m_saveString);
    b.Field("Select Color", &C::m_selectColor);
    for (const char* event : {"OnSelect", "OnDeselect", "OnSwap"})
        b.Event("Events", event);
}

CReliefPiece::CReliefPiece() : CHOReliefPiece(CReliefMinigame::MotionLimits()) {}

// The factory makes the board create CReliefPiece objects, which carry this class's limits.
// m_board is declared last, so the other fields already have their defaults when it is
// constructed.
CReliefMinigame::CReliefMinigame() : m_board(*this, MotionLimits(), [] { return std::make_shared<CReliefPiece>(); }) {}

CReliefMinigame::~CReliefMinigame() = default;

// The function-local static is built on the first call, so it is ready whichever constructor asks
// first. Boards and pieces get the same object by reference; a change to it therefore reaches more
// than one relief.
SReliefMotionLimits& CReliefMinigame::MotionLimits() {
    static SReliefMotionLimits limits;
    return limits;
}

// Built anew for each call and not kept, so an edited field counts from the next board call on.
SReliefSettings CReliefMinigame::Settings() const {
    SReliefSettings settings;
    settings.columns = m_columns;
    settings.rows = m_rows;
    settings.space = m_space;
    settings.reliefImage = m_reliefImage;
    settings.selectImage = m_selectImage;
    settings.additiveSelectImage = m_additiveSelectImage;
    settings.moveSpeed = m_pieceMoveSpeed;
    settings.maxMoveTime = m_maxMoveTime;
    settings.selectColor = m_selectColor;
    return settings;
}

// Drag updates and drag ends ask for the offset; clicks and drag starts do not. It is added before
// the conversion, in the space of the incoming point: (100, 50) with an offset of (0, -40)
// converts (100, 10).
vec2 CReliefMinigame::ToLocal(const vec2& point, bool withDragOffset) {
    vec2 at = point;
    if (withDragOffset) {
        ILorq* root = GetEngineInterface();
        std::shared_ptr<IPortingManager> porting = root ? root->GetPortingManager() : nullptr;
        const vec2 offset = porting ? porting->GetDragOffset() : vec2{};
        at = vec2{at.x + offset.x, at.y + offset.y};
    }
    return WorldToLocal(at, true);
}

// --- the board ---------------------------------------------------------------------------------------------

void CReliefMinigame::CreatePieces() {
    // A finished relief makes no pieces, so one loaded as finished keeps an empty board and Update
    // does not solve it again.
    if (!m_reliefFinished)
        m_board.CreatePieces(Settings(), GetName());
}

void CReliefMinigame::LayoutPieces() { m_board.LayOut(Settings()); }

void CReliefMinigame::ApplyReliefImage() { m_board.ApplyReliefImage(m_reliefImage); }

void CReliefMinigame::ApplySelectImage() { m_board.ApplySelectImage(m_selectImage); }

void CReliefMinigame::DestroyPieces() { m_board.DestroyPieces(); }

void CReliefMinigame::ShufflePieces() { m_board.Shuffle(m_randomizeOnCreate); }

void CReliefMinigame::SaveState() { m_saveString = m_board.Save(); }

bool CReliefMinigame::LoadState() { return m_board.Load(Settings(), m_saveString, GetName()); }

bool CReliefMinigame::IsSolved() const { return m_board.IsSolved(); }

std::shared_ptr<CHOReliefPiece> CReliefMinigame::FindPieceAtCell(
    int32_t column, int32_t row, const std::shared_ptr<CHOReliefPiece>& excluded) const {
    return m_board.FindPieceAt(Settings(), column, row, excluded);
}

void CReliefMinigame::SwapPieces(const std::shared_ptr<CHOReliefPiece>& a, const std::shared_ptr<CHOReliefPiece>& b) {
    if (a)
        a->SwapWith(b);
}

// --- loading, starting, property changes ---------------------------------------------------------------------

void CReliefMinigame::OnLoaded() {
    CBaseMinigame::OnLoaded();
    // On failure no pieces are made, loaded or mixed, and the empty board is what Update and
    // MovePiecesHome later test for.
    if (!m_board.MakeSelectionImage(Settings(), IsVisibleInHierarchy()))
        return;
    // The pieces must exist before LoadState or ShufflePieces can arrange them. In the editor
    // loading stops after this step, so they stay home.
    CreatePieces();
    if (IsHierarchyEdited())
        return;
    // The saved arrangement goes first; mixing happens only when none was accepted. Without
    // "Randomize On Create" the pieces wait at home for StartGame to mix them.
    if (!LoadState() && m_randomizeOnCreate)
        ShufflePieces();
}

void CReliefMinigame::StartGame() {
    CBaseMinigame::StartGame();
    // Only the first start mixes: a start after a stop, or of a saved game,
    // keeps the arrangement.
    if (!m_randomizeOnCreate && IsFirstTimeStarted())
        ShufflePieces();
}

void CReliefMinigame::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CBaseMinigame::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string name = property->GetName();
    if (name == "Width" || name == "Height" || name == "Space") {
        LayoutPieces();
    } else if (name == "Relief Image") {
        ApplyReliefImage();
    } else if (name == "Select Image") {
        ApplySelectImage();
    } else if (name == "Horizontal Pieces" || name == "Vertical Pieces") {
        // The piece count follows the grid, so the old set goes first: 4 x 3 to 5 x 3 replaces 12
        // pieces with 15, unmixed.
        DestroyPieces();
        CreatePieces();
    }
}

// --- drawing order -----------------------------------------------------------------------------------------------

void CReliefMinigame::RefreshGraphics() {
    // The block is reserved first: the refresh below restamps the draw list
    // from it, so the pieces are drawn after whatever was refreshed before
    // this object.
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IGfxRenderer> renderer = root ? root->GetGfxRenderer() : nullptr;
    if (renderer && !m_board.GetDrawList().empty())
        m_board.ReserveDrawOrder(*renderer);
    CBaseMinigame::RefreshGraphics();
}

void CReliefMinigame::RestampDrawOrder(bool flag) {
    CBaseMinigame::RestampDrawOrder(flag);
    m_board.StampDrawOrder();
}

// --- the update, busy and finishing ---------------------------------------------------------------------------

void CReliefMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    if (IsHierarchyEdited() || !IsActive())
        return;
    // Stepping stops while the mini-game is inactive, so a glide under way waits until it is
    // active again.
    m_board.Step(timeStep);
    // A relief that could build no board is not solved by having none; a
    // skip still finishes it.
    if (!GetPieces().empty() && IsSolved())
        OnSolved();
}

// The flag is set first, which makes CanPlay refuse further moves. Pieces may still be gliding
// when the test succeeds, so they are settled before SaveState writes the string.
void CReliefMinigame::OnSolved() {
    m_reliefFinished = true;
    m_board.SettleHome(Settings());
    SaveState();
    m_board.UntintSelected();
    // The framework's finish runs "OnFinished", once.
    Finish();
}

// With pieces this only starts the glide, and the solved test in Update finishes the game. Update
// skips an empty board, so that case must finish here.
void CReliefMinigame::MovePiecesHome() {
    if (m_reliefFinished)
        return;
    if (GetPieces().empty())
        Finish();
    else
        m_board.MoveHome(Settings());
}

// While a piece moves the base class is not asked, and remaining keeps the value the caller passed
// in.
bool CReliefMinigame::IsAnimating(float& remaining) {
    return m_board.AnyMoving() || CBaseMinigame::IsAnimating(remaining);
}

void CReliefMinigame::FinishAnimations() {
    CBaseMinigame::FinishAnimations();
    if (m_board.CompleteMoves())
        SaveState();
}

// --- play ----------------------------------------------------------------------------------------------------------

void CReliefMinigame::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    // Registering no gestures while the board is solving keeps the player from disturbing the
    // glide home.
    if (!CanPlay() || m_board.IsSolving())
        return;
    kinds.insert(GESTURE_DRAG);
    kinds.insert(GESTURE_TAP);
}

void CReliefMinigame::OnMouseClick(int32_t kind, const vec2& position) {
    CBaseMinigame::OnMouseClick(kind, position);
    if (kind != RMF::kLeftClick && kind != RMF::kTouchTap)
        return;
    const CReliefBoard::EPlay play = m_board.Click(Settings(), ToLocal(position, false), CanPlay());
    // A click that deselects saves nothing.
    if (m_board.Announce(play, m_swapSound) && play == CReliefBoard::EPlay::Swapped)
        SaveState();
}

void CReliefMinigame::DoDragStart(SDragGestureEventInfo& record) {
    // The drag keeps the mini-game's own layer.
    record.inputMode = GetInputMode();
    // The result of Announce is not used here: saving waits for the end of the drag.
    m_board.Announce(m_board.DragStart(Settings(), ToLocal(record.position, false), CanPlay()), m_swapSound);
}

void CReliefMinigame::DoDragUpdate(SDragGestureEventInfo& record) {
    m_board.DragUpdate(Settings(), ToLocal(record.position, true), CanPlay());
}

void CReliefMinigame::DoDragEnd(SDragGestureEventInfo& record) {
    // A cancelled drag also ends here, so it is handled as a drop at its last position. The offset
    // matches the one in DoDragUpdate, so the drop uses the same point as the drag.
    if (m_board.Announce(m_board.DragEnd(Settings(), ToLocal(record.position, true), CanPlay()), m_swapSound))
        SaveState();
}

} // namespace Orvex
