/*
 * Ties the relief puzzle to the engine: it registers the fields and events, builds or restores the
 * board on load, and passes property changes, drawing order and animation state on to m_board,
 * which does the work on the pieces. Board calls that depend on the grid or the looks get a
 * freshly gathered Settings value, so a changed field counts from the next call. The arrangement
 * leaves and enters the board through m_saveString.
 */
#include "game/hiddenobject/HOReliefMinigame.h"

#include "core/engine/ILorq.h"
#include "core/files/OsLayer.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Random.h"
#include "core/rtti/StringUtils.h"
#include "graphics/GfxObject.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxRenderer.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/hierarchy/Matrix4.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace Orvex {

namespace HOReliefMinigameCpp {
const char* const kSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
const char* const kOnSelect = "OnSelect";
const char* const kOnDeselect = "OnDeselect";
const char* const kOnSwap = "OnSwap";
const char* const kOnFinished = "OnFinished";
} // namespace HOReliefMinigameCpp

ORVEX_REGISTER_CLASS(CHOReliefMinigameConfig, 0) {
    namespace F = HOReliefMinigameCpp;
    using C = CHOReliefMinigameConfig;
    b.Field("Select Image", &C::m_selectImage).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Additive Select Image", &C::m_additiveSelectImage);
    b.Field("Piece Move Speed", &C::m_pieceMoveSpeed);
    b.Field("Max Move Time", &C::m_maxMoveTime);
    b.Field("Swap Sound", &C::m_swapSound).Flags(FIELDFLAG_FILE_NAME).Filter(F::kSoundFilter);
    b.Field("Select Color", &C::m_selectColor);
    b.Field("Debug Label", &C::m_debugLabel);
    for (const char* event : {F::kOnSelect, F::kOnDeselect, F::kOnSwap})
        b.Event("Events", event);
}

ORVEX_REGISTER_CLASS(CHOReliefMinigame, 0) {
    namespace F = HOReliefMinigameCpp;
    using C = CHOReliefMinigame;
    // OnPropertyChanged compares against these registered names, so a name changed here must
    // change there too, or edits to that field no longer reach the board.
    b.Field("Relief Image", &C::m_reliefImage).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Horizontal Pieces", &C::m_columns);
    b.Field("Vertical Pieces", &C::m_rows);
    b.Field("Space", &C::m_space);
    b.Field("Randomize On Create", &C::m_randomizeOnCreate);
    b.Field("Finished", &C::m_solved);
    b.Field("Save String", &C::m_saveString);
    for (const char* event : {F::kOnSelect, F::kOnDeselect, F::kOnSwap})
        b.Event("Events", event);
}

CHOReliefMinigameConfig::CHOReliefMinigameConfig() = default;

CHOReliefMinigameConfig::~CHOReliefMinigameConfig() = default;

// --- the puzzle ------------------------------------------------------------------------------------------

CHOReliefMinigame::CHOReliefMinigame()
    : m_board(*this, CHOReliefPiece::HiddenObjectLimits(), [] { return std::make_shared<CHOReliefPiece>(); }) {}

CHOReliefMinigame::~CHOReliefMinigame() = default;

void CHOReliefMinigame::SetMotionLimits(float speed, float time) {
    // Writes to the same limits object that the constructor hands to each board, so one call
    // affects all relief puzzles.
    CHOReliefPiece::HiddenObjectLimits().Set(speed, time);
}

float CHOReliefMinigame::GetSpeedFloor() { return CHOReliefPiece::HiddenObjectLimits().speedFloor; }

float CHOReliefMinigame::GetMaxMoveTime() { return CHOReliefPiece::HiddenObjectLimits().maxMoveTime; }

int32_t CHOReliefMinigame::GetTickCount() { return TickCounter(); }

// Returns a reference so that Update can increment the counter in place, while GetTickCount hands
// out a copy.
int32_t& CHOReliefMinigame::TickCounter() {
    // The active updates seen by a debug label, once for the whole program.
    static int32_t ticks = 0;
    return ticks;
}

std::shared_ptr<CHOReliefMinigameConfig> CHOReliefMinigame::GetReliefConfig() const {
    if (auto config = std::dynamic_pointer_cast<CHOReliefMinigameConfig>(GetConfig()))
        return config;
    // Covers both a missing configuration and one of another type. The result is therefore never
    // null and callers dereference it untested; a change made to this default object is lost with
    // it.
    return std::make_shared<CHOReliefMinigameConfig>();
}

SReliefSettings CHOReliefMinigame::Settings() const {
    std::shared_ptr<CHOReliefMinigameConfig> config = GetReliefConfig();
    // The widget's size is not among the settings; the board was given the puzzle itself at
    // construction.
    SReliefSettings settings;
    settings.columns = m_columns;
    settings.rows = m_rows;
    settings.space = m_space;
    settings.reliefImage = m_reliefImage;
    settings.selectImage = config->m_selectImage;
    settings.additiveSelectImage = config->m_additiveSelectImage;
    settings.moveSpeed = config->m_pieceMoveSpeed;
    settings.maxMoveTime = config->m_maxMoveTime;
    settings.selectColor = config->m_selectColor;
    return settings;
}

CHOReliefMinigame::STexturePart CHOReliefMinigame::TexturePartOf(const CHOReliefPiece& piece) const {
    return ReliefTexturePart(piece, m_columns, m_rows, m_space, GetWidth(), GetHeight());
}

// --- building the board -----------------------------------------------------------------------------------

void CHOReliefMinigame::CreatePieces() {
    // A puzzle already marked as solved gets no pieces, neither on load nor after a change of the
    // grid.
    if (!m_solved)
        m_board.CreatePieces(Settings(), GetName());
}

void CHOReliefMinigame::RelayoutPieces() { m_board.LayOut(Settings()); }

void CHOReliefMinigame::ApplyReliefImage() { m_board.ApplyReliefImage(m_reliefImage); }

void CHOReliefMinigame::ApplySelectImage() { m_board.ApplySelectImage(GetReliefConfig()->m_selectImage); }

void CHOReliefMinigame::DestroyPieces() { m_board.DestroyPieces(); }

// --- shuffling, saving, restoring -------------------------------------------------------------------------------

void CHOReliefMinigame::ShufflePieces() { m_board.Shuffle(m_randomizeOnCreate); }

void CHOReliefMinigame::SaveState() { m_saveString = m_board.Save(); }

// True tells OnLoaded that the saved arrangement stands and must not be shuffled.
bool CHOReliefMinigame::LoadState() { return m_board.Load(Settings(), m_saveString, GetName()); }

// --- loading and property changes -----------------------------------------------------------------------------

void CHOReliefMinigame::OnLoaded() {
    CHoMinigameBase::OnLoaded();
    // When this fails, loading stops here: no pieces are made, and the save string is not read.
    if (!m_board.MakeSelectionImage(Settings(), IsVisibleInHierarchy()))
        return;
    // Must precede the shuffle, which pairs pieces already on the board.
    CreatePieces();
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // In the editor the board keeps its solved order, so the picture is seen whole and no saved or
    // random arrangement is applied.
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    // A saved arrangement wins; the shuffle runs only when LoadState refuses the string and the
    // flag is set. With the flag off, the shuffle is left to CanStart.
    if (!LoadState() && m_randomizeOnCreate)
        ShufflePieces();
}

void CHOReliefMinigame::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CHoMinigameBase::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string name = property->GetName();
    if (name == "Width" || name == "Height" || name == "Space") {
        // The same pieces are kept, but each is put in its home cell at the new size, so an
        // arrangement in progress is given up.
        RelayoutPieces();
    } else if (name == "Relief Image") {
        ApplyReliefImage();
    } else if (name == "Horizontal Pieces" || name == "Vertical Pieces") {
        // Another grid needs another number of pieces: going from 4 × 3 to 5 × 3 takes 15 instead
        // of 12, which a new layout alone cannot give. The new board is in solved order, as
        // nothing here loads or shuffles it.
        DestroyPieces();
        CreatePieces();
    }
}

// --- drawing order ------------------------------------------------------------------------------------------------

void CHOReliefMinigame::RefreshGraphics() {
    // The block is reserved first: the refresh below restamps the draw list
    // from it, so the pieces are drawn after whatever was refreshed before
    // this object.
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IGfxRenderer> renderer = root ? root->GetGfxRenderer() : nullptr;
    // With no renderer or nothing to draw, no block is reserved, but the base refresh still runs.
    if (renderer && !m_board.GetDrawList().empty())
        m_board.ReserveDrawOrder(*renderer);
    CHoMinigameBase::RefreshGraphics();
}

void CHOReliefMinigame::RestampDrawOrder(bool flag) {
    CHoMinigameBase::RestampDrawOrder(flag);
    // Reserves nothing itself and relies on the block taken in RefreshGraphics. It follows the
    // base call, so the pieces are stamped after the puzzle's own graphics.
    m_board.StampDrawOrder();
}

// --- busy and finishing -------------------------------------------------------------------------------------------

bool CHOReliefMinigame::IsAnimating(float& remaining) {
    // While a piece moves the base class is not asked, and remaining keeps the value the caller
    // passed in.
    return m_board.AnyMoving() || CHoMinigameBase::IsAnimating(remaining);
}

void CHOReliefMinigame::FinishAnimations() {
    CHoMinigameBase::FinishAnimations();
    // Saving follows the completed moves, so the string names the cells where the pieces ended up;
    // when no move was completed the string is left alone.
    if (m_board.CompleteMoves())
        SaveState();
}

} // namespace Orvex
