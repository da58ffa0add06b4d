/*
 * Runs a mahjong solitaire board inside a hidden-object scene: text layers become piece objects,
 * pictures are dealt in pairs, and clicks take free matching pairs away. A fresh load sorts the
 * piece types, checks the level text, makes a deck and deals it by simulated play; a saved board
 * is put together again from its pieces. The rules, the deal and the shuffle share a grid of weak
 * references, and a piece also stores its own cell, so the two must agree. A click passes from
 * piece to game, which starts the collect animation first and then counts, unlocks, unstacks or
 * reshuffles. Rearranging takes two steps: target cells are written and moves started, then the
 * grid is rebuilt from those targets.
 */
#include "minigames/match/MahjongMinigame.h"

#include "core/engine/Lorq.h"
#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Geometry.h"
#include "core/rtti/Log.h"
#include "effects/ParticleEffect2D.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/hiddenobject/HOInventory.h"
#include "game/hiddenobject/HOItemBase.h"
#include "game/project/IProfileManager.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/WidgetComponent.h"
#include "input/ILowLevelInputSource.h"
#include "input/NewInput.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/MinigameEffects.h"
#include "minigames/framework/PieceMoves.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/ScenarioKeys.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace Orvex {

namespace {

// Length of a move to another cell, after a shuffle or when a stack is taken apart.
constexpr float kMoveSeconds = 1.0f;
// Length of the plain fade, used when a piece is collected without a scenario. With one, the
// scenario's own end decides.
constexpr float kCollectSeconds = 0.3f;
// Flying pieces and their effects draw above the board.
constexpr int32_t kFlightLayer = 12;

// An index among n entries by the game's random draw.
size_t RandomIndex(size_t n) {
    // The cap below catches a draw of exactly 1 and float rounding: with n = 4 a draw of 1.0 gives
    // 4, which becomes 3. For n = 0 the result is 0, which indexes nothing, so callers check for
    // an empty list first.
    const size_t index = static_cast<size_t>(std::trunc(Random01() * static_cast<float>(n)));
    return std::min(index, n == 0 ? 0 : n - 1);
}

// Level text may hold a backslash followed by an n where a row ends. The two characters become one
// newline, so text without that pair passes unchanged. The search can restart from the front
// because a newline never forms a new match.
void ReplaceEscapedNewlines(std::string& text) {
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n"))
        text.replace(at, 2, "\n");
}

} // namespace

ORVEX_REGISTER_CLASS(CMahjongPieceType, 0) {
    using C = CMahjongPieceType;
    b.Field("Textures", &C::m_textures).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("HO item", &C::m_hoItem);
    b.Field("Special final item", &C::m_specialFinal);
    b.Field("Hitmap file", &C::m_hitmapFile)
        .Desc("Provide a filename of a hitmap file.")
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter("");
    b.CurrentGroup("Hitmap Generation");
    // OnPropertyChanged compares against this name and also looks up "Hitmap file" by name, so
    // renaming either field means changing the strings there too.
    b.Field("Generate hitmap", &C::m_generateHitmap).Desc("When this flag is selected, a hitmap will be generated.");
    b.Field("Generation quality", &C::m_generationQuality)
        .Desc("Select the desired hitmap generation quality from the drop-down list.")
        .Flags(0x40)
        .Extra(0);
    b.Field("Hitmap generation base", &C::m_hitmapGenerationBase)
        .Desc("An image file name to use as a base for hitmap generation.")
        .Flags(FIELDFLAG_FILE_NAME);
    b.CurrentGroup("");
}

ORVEX_REGISTER_CLASS(CMahjongShuffleButton, 0) {
    using C = CMahjongShuffleButton;
    // The recharge scenario is scaled to this length at every accepted click, so its authored
    // length does not count.
    b.Field("Recharge time", &C::m_rechargeTime);
    b.Field("Recharge scenario", &C::m_rechargeScenario);
    b.Field("Use scenario", &C::m_useScenario);
}

ORVEX_REGISTER_CLASS(CMahjongPiece, 0) {
    using C = CMahjongPiece;
    // After a load from a save, RebuildBoardFromChildren places the piece by its column, row and
    // layer alone. The target cell of a move is not registered here.
    b.Field("mahjong_column", &C::m_column).Flags(FIELDFLAG_MARKED);
    b.Field("mahjong_layer", &C::m_layer).Flags(FIELDFLAG_MARKED);
    b.Field("mahjong_row", &C::m_row).Flags(FIELDFLAG_MARKED);
    b.Field("mahjong_ho_picker", &C::m_hoPicker).Flags(FIELDFLAG_MARKED);
    b.Field("lock_obj", &C::m_lockObj).Flags(FIELDFLAG_MARKED);
    b.Field("is_locked", &C::m_locked).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CMahjongMinigame, 0) {
    using C = CMahjongMinigame;
    // One string per layer, the bottom one first. Rows are separated by newlines and an 'X' stands
    // for a piece, so "XX\nX." is a layer of two rows with three pieces. CheckLevelDescription has
    // the exact conditions.
    b.Field("Level description", &C::m_levelDescription);
    b.Field("Piece width", &C::m_pieceWidth);
    b.Field("Piece height", &C::m_pieceHeight);
    // Margins are subtracted from the piece size to get the distance between neighbouring cells: a
    // width of 60 with a margin of 10 puts columns 50 apart. They also shift each higher layer;
    // see CellPosition.
    b.Field("Piece margin X", &C::m_marginX);
    b.Field("Piece margin Y", &C::m_marginY);
    b.Field("Piece parent", &C::m_pieceParent);
    b.Field("Collect sound", &C::m_collectSound).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameSoundFilter);
    b.Field("Selection color", &C::m_selectionColor);
    b.Field("Highlight color", &C::m_highlightColor);
    b.Field("Pieces to collect count", &C::m_counterLabel);
    b.Field("Not collectable color", &C::m_notCollectableColor);
    // Both hint effects have to resolve, or ShowHint falls back to the base class.
    b.Field("Hint particle effect 1", &C::m_hintEffect1);
    b.Field("Hint particle effect 2", &C::m_hintEffect2);
    b.Field("Unlock piece particle effect", &C::m_unlockEffect);
    b.Field("Layer offset X", &C::m_layerOffsetX);
    b.Field("Layer offset Y", &C::m_layerOffsetY);
    b.Field("Selection panel 1", &C::m_selectionPanel);
    // A template: a flight plays a clone of it, never the authored scenario itself. Without it
    // pieces simply fade.
    b.Field("Collection scenario", &C::m_collectionScenario);
    b.Field("Collection effect", &C::m_collectionEffect);
    b.Field("Use additive selection", &C::m_useAdditiveSelection);
    // Factor on the piece's alpha for the additive overlay.
    b.Field("Additive layer intensity", &C::m_additiveIntensity);
    // The real pause between two idle animations is drawn between 0.5 and 1.5 times this value.
    b.Field("Idle animation interval", &C::m_idleInterval);
    b.Field("Pieces unlock sound", &C::m_unlockSound).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameSoundFilter);
    b.Method("PerformShuffle", &C::PerformShuffle);
    b.Method("Squeeze", &C::Squeeze);
    b.Event("Events", "OnAutomaticReshuffle");
}

// --- piece types ---------------------------------------------------------------------------------

std::string CMahjongPieceType::TakeTexture() {
    // Hands out the pictures in rotation, so two calls in a row give a pair two neighbouring
    // pictures of the type, or the same one twice if there is a single picture. Without pictures
    // the result is an empty string.
    if (m_textures.empty())
        return std::string();
    // The list may have become shorter since the cursor last moved, so the cursor is brought back
    // into range before it is used as an index.
    if (m_textureCursor < 0 || m_textureCursor >= static_cast<int32_t>(m_textures.size()))
        m_textureCursor = 0;
    std::string texture = m_textures[static_cast<size_t>(m_textureCursor)];
    ++m_textureCursor;
    // Wraps right after use: with four pictures the call that returns index 3 leaves the cursor at
    // 0.
    if (m_textureCursor >= static_cast<int32_t>(m_textures.size()))
        m_textureCursor = 0;
    return texture;
}

// Reacts to the hitmap tick being set. The tick is cleared first, then a hitmap is generated from
// the chosen base, or from the first picture if no base is named, and the resulting name is stored
// in the hitmap field.
void CMahjongPieceType::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CHierarchyObject::OnPropertyChanged(property);
    if (!property || property->GetName() != "Generate hitmap" || !m_generateHitmap)
        return;
    // The tick works as a button: it reads false again whatever follows.
    if (std::shared_ptr<IProperty> tick = FindProperty("Generate hitmap", std::string()))
        tick->SetBool(false);
    // Cleared directly as well, so the flag is off even if the property lookup above finds
    // nothing.
    m_generateHitmap = false;
    std::string base = m_hitmapGenerationBase;
    if (base.empty() && !m_textures.empty())
        base = m_textures.front();
    // The written name is the upper-cased base's, lower-cased in the end.
    const std::string written = GenerateHitmapBeside(base, m_generationQuality, EHitmapNameCase::Lower);
    // An empty name means nothing was written, and the old hitmap file then stays in place.
    if (!written.empty())
        if (std::shared_ptr<IProperty> file = FindProperty("Hitmap file", std::string()))
            file->SetString(written);
}

// --- the shuffle button ------------------------------------------------------------------------

std::shared_ptr<CMahjongMinigame> CMahjongShuffleButton::FindMinigame() const {
    return FindSingleInHierarchy<CMahjongMinigame>(*this);
}

// A left click or touch asks the game for a shuffle and starts the recharge. With a use scenario
// the recharge waits for its end; with only a recharge scenario it starts at once; with neither
// the button stays usable.
void CMahjongShuffleButton::OnMouseClick(int32_t kind, const vec2& position) {
    CButton::OnMouseClick(kind, position);
    if (kind != CLICK_LEFT && kind != CLICK_TOUCH)
        return;
    if (std::shared_ptr<CMahjongMinigame> game = FindMinigame())
        game->Shuffle();
    std::shared_ptr<CScenario> use = m_useScenario.lock();
    std::shared_ptr<CScenario> recharge = m_rechargeScenario.lock();
    // Scaled before either path below can start it.
    if (recharge)
        recharge->ScaleToDuration(m_rechargeTime);
    if (use) {
        use->Play();
        // Blocks further clicks until Update finds both scenarios at rest.
        SetNoInput(true);
        // The recharge follows every use: one connection serves them all.
        if (recharge)
            use->ConnectTriggerOnce("OnEnd", recharge, "Play");
    } else if (recharge) {
        recharge->Play();
        SetNoInput(true);
    }
}

void CMahjongShuffleButton::Update(float timeStep) {
    CButton::Update(timeStep);
    // The no-input flag is the only record of a running recharge, so there is nothing to do while
    // it is clear. A flag set for another reason is lifted here too once both scenarios stand
    // still.
    if (!IsNoInput())
        return;
    // A reference that does not resolve counts as not playing, so a missing scenario cannot keep
    // the button blocked.
    auto plays = [](const reference_ptr<CScenario>& reference) {
        std::shared_ptr<CScenario> scenario = reference.lock();
        return scenario && scenario->IsPlaying();
    };
    if (!plays(m_useScenario) && !plays(m_rechargeScenario))
        SetNoInput(false);
}

// --- pieces --------------------------------------------------------------------------------------

CMahjongPiece::CMahjongPiece() : m_idleTimer(15.0f + 25.0f * Random01()) {}

std::shared_ptr<CMahjongMinigame> CMahjongPiece::GetMinigame() const { return m_owner.Get(*this); }

bool CMahjongPiece::UsesAdditive() const {
    std::shared_ptr<CMahjongMinigame> game = GetMinigame();
    // A piece that finds no game uses the additive look, with the intensity 0.5 that ShowAdditive
    // falls back to.
    return !game || game->m_useAdditiveSelection;
}

// The additive look is a second image with the piece's own picture laid over it. It is made at
// first need and then kept; showing and hiding work through its colour.
void CMahjongPiece::EnsureAdditiveImage() {
    if (m_additive)
        return;
    m_additive = CreateGfxImage();
    if (!m_additive)
        return;
    m_additive->SetBlendMode(2);
    if (IGfxImage2D* image = DrawableViewOf<IGfxImage2D>(m_additive.get(), &IGfxObject2D::AsImage2D)) {
        // The picture is read only here, when the overlay is made. That is why ReconcilePickers
        // drops the overlay after giving a piece another texture; the next use makes a new one.
        // Size changes are followed in OnPropertyChanged.
        image->SetImage(GetTextureName());
        image->SetSize(GetWidth(), GetHeight());
    }
    // Starts fully transparent, so making the overlay shows nothing until ShowAdditive gives it a
    // colour.
    m_additive->SetColor(color{0.0f, 0.0f, 0.0f, 0.0f});
    m_additive->SetVisible(true);
}

void CMahjongPiece::DropAdditiveImage() {
    if (!m_additive)
        return;
    // The item is taken out of the drawn items before the pointer goes. Calling this without an
    // overlay does nothing, and the next ShowAdditive creates a fresh one.
    RemoveGfxItem(std::dynamic_pointer_cast<CGfxObject>(m_additive));
    m_additive.reset();
}

void CMahjongPiece::ShowAdditive(bool shown) {
    EnsureAdditiveImage();
    if (!m_additive)
        return;
    // Hiding sets the alpha to zero and keeps the image for the next hover or selection.
    if (!shown) {
        m_additive->SetColor(color{1.0f, 1.0f, 1.0f, 0.0f});
        return;
    }
    std::shared_ptr<CMahjongMinigame> game = GetMinigame();
    color look = GetWorldColor();
    // The overlay fades together with the piece: a world alpha of 0.8 at intensity 0.5 gives 0.4.
    // The value is fixed at this moment, so PushColorToGfx asks again when the colour changes.
    look.a *= game ? game->m_additiveIntensity : 0.5f;
    m_additive->SetColor(look);
}

// Shows the hover look unless the piece is selected, since the selection look has priority.
void CMahjongPiece::HighlightOn() {
    if (UsesAdditive()) {
        if (!m_selected)
            ShowAdditive(true);
    } else if (!m_selected) {
        if (std::shared_ptr<CMahjongMinigame> game = GetMinigame())
            SetColor(game->m_highlightColor);
    }
    // Recorded even for a selected piece, so that ClearSelection can bring the hover look back
    // once the selection ends.
    m_hovered = true;
}

void CMahjongPiece::HighlightOff() {
    if (UsesAdditive()) {
        if (!m_selected)
            ShowAdditive(false);
    } else if (!m_selected) {
        SetColor(color{1.0f, 1.0f, 1.0f, 1.0f});
    }
    m_hovered = false;
}

// The selection tint applies in both looks; the additive overlay comes on top of it where used.
// Callers set m_selected themselves, as this changes the appearance alone.
void CMahjongPiece::ShowSelected() {
    std::shared_ptr<CMahjongMinigame> game = GetMinigame();
    if (game)
        SetColor(game->m_selectionColor);
    if (UsesAdditive())
        ShowAdditive(true);
}

// White here includes alpha 1, so a faded piece would become opaque again. RefreshBoard therefore
// drops faded and hidden pieces from the grid, and skips collected ones, before it refreshes
// looks.
void CMahjongPiece::ShowUnselected() {
    SetColor(color{1.0f, 1.0f, 1.0f, 1.0f});
    if (UsesAdditive())
        ShowAdditive(false);
}

void CMahjongPiece::RefreshLook() {
    std::shared_ptr<CMahjongMinigame> game = GetMinigame();
    if (!game)
        return;
    // A resting piece that cannot be taken loses its hover and selection looks and gets the
    // blocked tint. A piece in motion skips this branch and is judged again in EndMove.
    if (!game->IsPieceFree(*this) && IsIdle()) {
        HighlightOff();
        ShowUnselected();
        // Has to come last: the two calls before it can set the colour to white.
        SetColor(game->m_notCollectableColor);
        return;
    }
    SetColor(color{1.0f, 1.0f, 1.0f, 1.0f});
    if (m_hovered)
        HighlightOn();
    else
        HighlightOff();
    if (m_selected)
        ShowSelected();
    else
        ShowUnselected();
}

// Starts taking the piece away, either with a prepared scenario and effect or, without a scenario,
// with the timed fade in Update. A piece already moving or being collected ignores the call.
void CMahjongPiece::StartCollect(const std::shared_ptr<CScenario>& scenario,
                                 const std::shared_ptr<CParticleEffect2D>& effect) {
    if (!IsIdle())
        return;
    if (scenario) {
        m_collectionScenario = scenario;
        scenario->Play();
        // A negative duration marks a collection that the scenario times. Update then watches the
        // scenario instead of counting, and IsAnimating adds no remaining time for it.
        m_duration = -1.0f;
        if (effect) {
            effect->Play();
            m_collectionEffect = effect;
        }
    } else {
        m_time = 0.0f;
        m_duration = kCollectSeconds;
    }
    // The state changes at the start of the animation, not at its end, so TakePair can count the
    // remaining pieces straight after both calls.
    m_state = STATE_COLLECTED;
    SetNoInput(true);
}

// Starts the move to the target cell, which the caller must have written first. Pieces that are
// not idle ignore the call, which is why Shuffle refuses to begin while one is moving.
void CMahjongPiece::StartMove() {
    if (!IsIdle())
        return;
    std::shared_ptr<CMahjongMinigame> game = GetMinigame();
    m_state = STATE_MOVING;
    m_time = 0.0f;
    m_duration = kMoveSeconds;
    m_moveStart = GetPosition();
    // Without a game the target is the present position, so the piece stays where it is for the
    // length of the move.
    m_moveTarget =
        game ? game->CellPosition(m_targetColumn, m_targetRow, m_targetLayer, GetWidth(), GetHeight()) : m_moveStart;
    SetNoInput(true);
    // The piece belongs to its new cell from the start of the move while its picture is still on
    // the way. The grid does not follow by itself: the caller runs RebuildBoardFromTargets
    // afterwards.
    m_layer = m_targetLayer;
    m_column = m_targetColumn;
    m_row = m_targetRow;
}

void CMahjongPiece::EndMove() {
    m_time = m_duration;
    // Set outright, so the piece stands exactly on its cell whatever the last step of the curve
    // gave.
    SetPosition(m_moveTarget);
    // Idle before RefreshLook, because the blocked tint is given only to idle pieces.
    m_state = STATE_IDLE;
    RefreshLook();
    SetNoInput(false);
}

bool CMahjongPiece::IsAnimating(float& remaining) {
    if (!IsIdle()) {
        // Raises the caller's value, never lowers it: 0.25 s into a one second move, 0.75 s
        // remain. A collection timed by a scenario contributes 0 but still reports that it is
        // animating.
        remaining = std::max(remaining, m_duration > 0.0f ? m_duration - m_time : 0.0f);
        return true;
    }
    return CPanel::IsAnimating(remaining);
}

// Jumps to the end of whatever is running, giving the pose Update would have reached.
void CMahjongPiece::FinishAnimations() {
    CPanel::FinishAnimations();
    if (m_state == STATE_COLLECTED) {
        m_time = m_duration;
        SetAlpha(0.0f);
        // The end of the fade's shrinking, 1 - 0.4, and the same value as in Update; change both
        // together.
        SetScale(vec2{0.6f, 0.6f});
        SetVisible(false);
        // The state no longer tells that the piece was taken. The cleared visible flag and zero
        // alpha do, and RefreshBoard empties its cell by them.
        m_state = STATE_IDLE;
    } else if (m_state == STATE_MOVING) {
        EndMove();
    } else {
        m_state = STATE_IDLE;
    }
}

void CMahjongPiece::Update(float timeStep) {
    CPanel::Update(timeStep);
    // The lock picture outlives the lock: SetPieceLocked plays its frames, and it is hidden here
    // once they have stopped.
    if (!m_locked) {
        std::shared_ptr<CPanel> lock = m_lockObj.lock();
        if (lock && lock->IsVisibleInHierarchy() && !lock->IsPlaying())
            lock->SetVisible(false);
    }
    // Counts down to the next idle animation. Pieces with a single frame restart the timer without
    // playing anything.
    m_idleTimer -= timeStep;
    if (m_idleTimer < 0.0f) {
        if (GetFrameCount() > 1) {
            SetFrame(0);
            Play();
        }
        std::shared_ptr<CMahjongMinigame> game = GetMinigame();
        const float interval = game ? game->m_idleInterval : 40.0f;
        // Gives 0.5 to 1.5 times the interval, so 20 to 60 s for an interval of 40. The random
        // part keeps the pieces from animating in step.
        m_idleTimer = Random01() * interval + 0.5f * interval;
    }
    // Zero alpha marks the end of a collection: once it is reached, this branch is not entered
    // again.
    if (m_state == STATE_COLLECTED && GetColor().a > 0.0f) {
        if (m_duration > 0.0f) {
            m_time += timeStep;
            // Reaching the duration ends the fade: a last step that lands
            // on it exactly would leave the piece transparent but shown.
            if (m_time >= m_duration) {
                m_time = m_duration;
                SetAlpha(0.0f);
                SetScale(vec2{0.6f, 0.6f});
                SetVisible(false);
            } else {
                SetAlpha(1.0f - m_time / m_duration);
                // Shrinks from 1 to 0.6 while the alpha goes from 1 to 0. After 0.15 s of 0.3 s
                // the alpha is 0.5 and the scale 0.8.
                const float scale = 1.0f - 0.4f * m_time / m_duration;
                SetScale(vec2{scale, scale});
            }
        } else {
            std::shared_ptr<CScenario> scenario = m_collectionScenario.lock();
            // The flight clone deletes itself, so a scenario that is gone counts as finished just
            // like one that has stopped.
            if (!scenario || !scenario->IsPlaying()) {
                if (m_collectionEffect)
                    m_collectionEffect->StopEmitters();
                SetAlpha(0.0f);
            }
        }
    } else if (m_state == STATE_MOVING) {
        m_time += timeStep;
        if (m_time > m_duration) {
            EndMove();
        } else {
            // Eases the way from start to target: the outer values -0.1 and 0.1 shape the slopes,
            // and the curve runs from 0 to 1 between the inner two. It leaves quickly and arrives
            // slowly, and is already past half the way at half the time.
            const float s = CatmullRomInterpolate(-0.1f, 0.0f, 1.0f, 0.1f, m_time / m_duration);
            SetPosition(vec2{m_moveStart.x + (m_moveTarget.x - m_moveStart.x) * s,
                             m_moveStart.y + (m_moveTarget.y - m_moveStart.y) * s});
        }
    }
}

void CMahjongPiece::OnLoaded() {
    CPanel::OnLoaded();
    // The plain look is set before RefreshLook because that returns early when no game is found.
    ShowUnselected();
    HighlightOff();
    RefreshLook();
}

void CMahjongPiece::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CPanel::OnPropertyChanged(property);
    if (!m_additive || !property)
        return;
    const std::string& name = property->GetName();
    // The overlay has a size of its own and would otherwise keep the one it was made with.
    if (name == "Width" || name == "Height")
        if (IGfxImage2D* image = DrawableViewOf<IGfxImage2D>(m_additive.get(), &IGfxObject2D::AsImage2D))
            image->SetSize(GetWidth(), GetHeight());
}

void CMahjongPiece::PushColorToGfx() {
    CPanel::PushColorToGfx();
    // Only the additive look follows: the tint look sets the colour itself.
    if (!m_additive || !UsesAdditive())
        return;
    // Going through the highlight methods computes the overlay's alpha again from the new world
    // colour. For a selected piece they leave the overlay alone.
    if (m_hovered)
        HighlightOn();
    else
        HighlightOff();
}

void CMahjongPiece::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CPanel::OnMouseEnter(previous, position);
    std::shared_ptr<CMahjongMinigame> game = GetMinigame();
    // Blocked pieces do not react to the pointer. Leaving is not tested this way, since a piece
    // may have become blocked while it was highlighted.
    if (game && game->IsPieceFree(*this))
        HighlightOn();
}

void CMahjongPiece::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CPanel::OnMouseLeave(next, position);
    if (m_hovered)
        HighlightOff();
}

void CMahjongPiece::OnMouseClick(int32_t kind, const vec2& position) {
    CPanel::OnMouseClick(kind, position);
    if (kind != CLICK_LEFT && kind != CLICK_TOUCH)
        return;
    std::shared_ptr<CMahjongMinigame> game = GetMinigame();
    // The board takes no clicks while the game is inactive, while it is in hidden-object mode or
    // while the hint screen is shown.
    if (!game || !game->IsActive() || game->IsInHoMode() || game->IsHintScreenShown())
        return;
    game->OnPieceClicked(SceneCast<CMahjongPiece>(GetSelfObject()));
}

// --- the game: grid ------------------------------------------------------------------------------

CMahjongMinigame::CMahjongMinigame() = default;

CMahjongMinigame::~CMahjongMinigame() = default;

// Cells lie layer by layer, then row by row. On a board of 4 rows and 5 columns, layer 1, row 2,
// column 3 is (1 * 4 + 2) * 5 + 3 = 33. The indices must be in range: a negative one would turn
// into a huge number, so callers without a known cell ask InBoard first.
size_t CMahjongMinigame::CellIndex(int32_t layer, int32_t row, int32_t column) const {
    return (static_cast<size_t>(layer) * static_cast<size_t>(m_rows) + static_cast<size_t>(row)) *
               static_cast<size_t>(m_columns) +
           static_cast<size_t>(column);
}

// The grid size is compared too because the dimensions and the grid change at different moments:
// CheckLevelDescription sets the former, and ResetGrid follows later.
bool CMahjongMinigame::InBoard(int32_t layer, int32_t row, int32_t column) const {
    return layer >= 0 && layer < m_layers && row >= 0 && row < m_rows && column >= 0 && column < m_columns &&
           CellIndex(layer, row, column) < m_grid.size();
}

// Null covers three cases: a cell outside the board, an empty cell and a piece that no longer
// exists. The grid holds weak references and keeps no piece alive.
std::shared_ptr<CMahjongPiece> CMahjongMinigame::At(int32_t layer, int32_t row, int32_t column) const {
    return InBoard(layer, row, column) ? m_grid[CellIndex(layer, row, column)].lock() : nullptr;
}

void CMahjongMinigame::ResetGrid() {
    // Cleared before resizing, since resizing alone would keep the old references in the cells
    // that remain.
    m_grid.clear();
    m_grid.resize(static_cast<size_t>(m_layers) * static_cast<size_t>(m_rows) * static_cast<size_t>(m_columns));
}

// The order matters to callers: layers from the bottom up, then by column, then by row. Unstack
// takes the last entry as the highest piece, and Reshuffle falls back on the upper layers through
// the end of the list.
CMahjongMinigame::PieceList CMahjongMinigame::RemainingPieces() const {
    PieceList pieces;
    for (int32_t layer = 0; layer < m_layers; ++layer)
        for (int32_t column = 0; column < m_columns; ++column)
            for (int32_t row = 0; row < m_rows; ++row)
                if (std::shared_ptr<CMahjongPiece> piece = At(layer, row, column); piece && !piece->IsCollected())
                    pieces.push_back(piece);
    return pieces;
}

// --- the level description -----------------------------------------------------------------------

bool CMahjongMinigame::CheckLevelDescription() {
    // Checks the level text and works out the board's size from it. The size members are filled in
    // only when the whole text has passed, so after a rejected text they are zero and no cell
    // counts as on the board.
    if (m_levelDescription.empty())
        return false;
    for (std::string& layer : m_levelDescription)
        ReplaceEscapedNewlines(layer);
    m_columns = m_rows = m_layers = m_pieceCount = 0;
    const std::string& bottom = m_levelDescription.front();
    // The first layer sets the size for all: the length of its first line gives the columns, its
    // newlines plus one the rows. "XX\nXX\nXX" means 2 columns and 3 rows. A newline at the very
    // end counts as one more row.
    const size_t firstNewline = bottom.find('\n');
    const int32_t columns = static_cast<int32_t>(firstNewline == std::string::npos ? bottom.size() : firstNewline);
    const int32_t rows = 1 + static_cast<int32_t>(std::count(bottom.begin(), bottom.end(), '\n'));
    // Bounded as every board is, before anything is sized or walked by it.
    const uint64_t cells =
        static_cast<uint64_t>(m_levelDescription.size()) * static_cast<uint64_t>(rows) * static_cast<uint64_t>(columns);
    // The three factors are widened to 64 bits before they are multiplied, so the product is
    // compared before it is narrowed to an index.
    if (cells > kMaxBoardCells) {
        LogWarning("%s: a level of %zu layers x %d rows x %d columns is more than %llu cells; no board is built",
                   GetName().c_str(), m_levelDescription.size(), rows, columns,
                   static_cast<unsigned long long>(kMaxBoardCells));
        return false;
    }
    for (const std::string& layer : m_levelDescription) {
        int32_t run = 0;
        int32_t layerRows = 1;
        for (char c : layer) {
            if (c != '\n') {
                ++run;
                continue;
            }
            // Only rows closed by a newline are measured. The last row has none, so its length is
            // not checked: missing cells count as empty and extra characters are never read.
            if (run != columns)
                return false;
            run = 0;
            ++layerRows;
        }
        if (layerRows != rows)
            return false;
    }
    int32_t count = 0;
    for (const std::string& layer : m_levelDescription)
        for (int32_t row = 0; row < rows; ++row)
            for (int32_t column = 0; column < columns; ++column) {
                // A short last row: the cells past the end of the text are empty.
                const size_t at =
                    static_cast<size_t>(row) * static_cast<size_t>(columns + 1) + static_cast<size_t>(column);
                // The step of columns + 1 passes over the newline: with 3 columns, row 1, column 2
                // is character 1 * 4 + 2 = 6. BuildBoard reads the text with the same formula.
                if (at < layer.size() && layer[at] == 'X')
                    ++count;
            }
    // Pieces leave in pairs, so an odd number could never be cleared.
    if (count % 2 != 0)
        return false;
    m_columns = columns;
    m_rows = rows;
    m_layers = static_cast<int32_t>(m_levelDescription.size());
    m_pieceCount = count;
    return true;
}

// Sorts the piece types below this object into three groups. The special final flag outranks the
// HO flag, and of several special types the last one found is used.
void CMahjongMinigame::CollectPieceTypes() {
    m_normalTypes.clear();
    m_hoTypes.clear();
    m_specialFinalType.reset();
    std::vector<std::shared_ptr<CMahjongPieceType>> types;
    CollectSubtreeOfClass<CMahjongPieceType>(GetSelfObject(), types);
    for (const std::shared_ptr<CMahjongPieceType>& type : types) {
        if (type->m_specialFinal)
            m_specialFinalType = type;
        else if (type->m_hoItem)
            m_hoTypes.push_back(type);
        else
            m_normalTypes.push_back(type);
    }
}

// Fills the deck with one entry per pair, picker pairs first. The special final pair stands for
// one of the items and is not in the deck, because BuildBoard deals it separately. With 40 pieces,
// 3 items and a special type there are 2 picker pairs and (40 - 2) / 2 - 2 = 17 normal ones.
void CMahjongMinigame::BuildTypeDeck(int32_t hoItems) {
    m_deck.clear();
    const bool special = m_specialFinalType.lock() != nullptr;
    int32_t n = special ? hoItems - 1 : hoItems;
    // Without HO types the picker pairs are dealt from the normal types.
    const std::vector<std::weak_ptr<CMahjongPieceType>>& hoSource = m_hoTypes.empty() ? m_normalTypes : m_hoTypes;
    // With nothing to draw from there are no picker pairs, and the count below gives their places
    // to normal types.
    if (hoSource.empty())
        n = 0;
    for (int32_t i = 0; i < n; ++i)
        m_deck.push_back({hoSource[RandomIndex(hoSource.size())], true});
    // With a special type and no items n is -1; without the lower bound of 0 that would add a pair
    // too many.
    const int32_t pairs = (special ? m_pieceCount - 2 : m_pieceCount) / 2 - std::max(n, 0);
    if (pairs <= 0 || m_normalTypes.empty())
        return;
    for (int32_t i = 0, j = 1; i < pairs; ++i, ++j) {
        const std::weak_ptr<CMahjongPieceType>& type = m_normalTypes[RandomIndex(m_normalTypes.size())];
        m_deck.push_back({type, false});
        std::shared_ptr<CMahjongPieceType> drawn = type.lock();
        // A type with four pictures is dealt twice in a row if there is room. A pair takes two
        // pictures from the rotation, so two pairs bring out all four. With 5 pairs wanted, a draw
        // at i = 4 finds j = 5 and stays single.
        if (drawn && drawn->m_textures.size() == 4 && j < pairs) {
            m_deck.push_back({type, false});
            ++i;
            ++j;
        }
    }
}

// --- the deal ------------------------------------------------------------------------------------

vec2 CMahjongMinigame::CellPosition(int32_t column, int32_t row, int32_t layer, float width, float height) const {
    // Inside a project the board is centred on the parent's origin; otherwise on the middle of a
    // 1280 x 768 area.
    const bool inProject = GetProject() != nullptr;
    const float w = inProject ? 0.0f : 1280.0f;
    const float h = inProject ? 0.0f : 768.0f;
    const float pitchX = width - m_marginX;
    const float pitchY = height - m_marginY;
    const float l = static_cast<float>(layer);
    // Half the board's width is taken off the centre, then the column is added. With 4 columns at
    // a pitch of 50 inside a project, column 0 of layer 0 stands at x = -100. A margin of 10 moves
    // layer 1 to -110 before the layer offset is added, which gives the stack its depth.
    return vec2{w / 2 - l * m_marginX - static_cast<float>(m_columns) * pitchX / 2 +
                    static_cast<float>(column) * pitchX + l * m_layerOffsetX,
                h / 2 - l * m_marginY - static_cast<float>(m_rows) * pitchY / 2 + static_cast<float>(row) * pitchY +
                    l * m_layerOffsetY};
}

void CMahjongMinigame::PositionPiece(const std::shared_ptr<CMahjongPiece>& piece, int32_t column, int32_t row,
                                     int32_t layer) {
    const float width = static_cast<float>(m_pieceWidth);
    const float height = static_cast<float>(m_pieceHeight);
    piece->SetWidth(width);
    piece->SetHeight(height);
    piece->SetPivot(vec2{width / 2, height / 2});
    piece->SetPosition(CellPosition(column, row, layer, width, height));
    piece->SetBlendMode(1);
    // The piece must name the same cell that the grid gives it: the freedom tests look for
    // neighbours from these numbers, and CSimCells needs the match for its quick path.
    piece->m_layer = layer;
    piece->m_column = column;
    piece->m_row = row;
}

// In the simulation a cell is also empty when its piece has been marked as taken, although the
// piece still stands in the grid.
bool CMahjongMinigame::SimEmpty(int32_t layer, int32_t row, int32_t column) const {
    std::shared_ptr<CMahjongPiece> piece = At(layer, row, column);
    return !piece || piece->m_takenInSimulation || piece->IsCollected();
}

// Same rule as IsFree, covered from above or closed in on both sides means blocked, but locks and
// motion are not asked: the simulation has to place pieces in those states as well.
bool CMahjongMinigame::IsFreeInSimulation(const CMahjongPiece& piece) const {
    const int32_t layer = piece.m_layer;
    const int32_t row = piece.m_row;
    const int32_t column = piece.m_column;
    if (layer + 1 < m_layers && !SimEmpty(layer + 1, row, column))
        return false;
    if (column == 0 || column == m_columns - 1)
        return true;
    return SimEmpty(layer, row, column - 1) || SimEmpty(layer, row, column + 1);
}

void CMahjongMinigame::CollectSimFreePieces(const PieceList& list, PieceList& out, bool includeLocked) const {
    for (const std::shared_ptr<CMahjongPiece>& piece : list)
        if (IsFreeInSimulation(*piece) && (includeLocked || !piece->m_locked))
            out.push_back(piece);
}

// Draws two different indexes; n must be at least 2. The second is drawn among the n - 1 others
// and moved past the first: with n = 4 and a = 1, a second draw of 0 stays 0 while 1 becomes 2 and
// 2 becomes 3.
std::pair<size_t, size_t> CMahjongMinigame::DrawTwo(size_t n) {
    const size_t a = RandomIndex(n);
    size_t b = RandomIndex(n - 1);
    if (b >= a)
        ++b;
    return {a, b};
}

void CMahjongMinigame::DealPair(const SDeckEntry& entry, CMahjongPiece& first, CMahjongPiece& second) {
    std::shared_ptr<CMahjongPieceType> type = entry.type.lock();
    if (!type)
        return;
    // Only the pictures of a normal type match one another: a pair of any
    // other type shows one picture twice, or it could never be taken.
    const std::string texture = type->TakeTexture();
    // For a normal type the second call below gives the next picture in the rotation.
    // IsMatchingPair accepts the two because they belong to the same normal type.
    first.SetTexture(texture);
    second.SetTexture(type->m_hoItem ? texture : type->TakeTexture());
    first.SetHitmapFile(type->m_hitmapFile);
    second.SetHitmapFile(type->m_hitmapFile);
    // Both conditions are needed: without HO types the picker pairs come from normal types, and
    // then only the deck entry says that they are pickers.
    if (entry.picker || type->m_hoItem) {
        first.m_hoPicker = true;
        second.m_hoPicker = true;
    }
}

namespace {

// Counts over places 0..n-1 that answer prefix sums and the place of the
// k-th counted one in logarithmic time.
class CRankTree {
public:
    // A Fenwick tree with its slots counted from 1; slot 0 stays unused. The loop finds the
    // largest power of two not above n, 8 for n = 10, which is the first step Find tries.
    explicit CRankTree(size_t n) : m_sums(n + 1, 0) {
        while (m_top * 2 <= n)
            m_top *= 2;
    }
    void Add(size_t place, int32_t delta) {
        m_total += delta;
        // The expression added to i is its lowest set bit, so the loop visits the slots whose sums
        // cover the place: from slot 6 it goes on to 8, then 16.
        for (size_t i = place + 1; i < m_sums.size(); i += i & (~i + 1))
            m_sums[i] += delta;
    }
    size_t Total() const { return static_cast<size_t>(m_total); }
    // The place of the counted one of rank k (from 0); k < Total().
    size_t Find(size_t k) const {
        size_t at = 0;
        int64_t left = static_cast<int64_t>(k);
        // Walks down in halving steps and skips a block when its count does not exceed what is
        // left. With places 1 and 3 counted out of four and k = 1: step 4 holds 2 and is refused,
        // step 2 holds 1 and is skipped, step 1 holds 0 and is skipped, giving place 3.
        for (size_t step = m_top; step > 0; step /= 2)
            if (at + step < m_sums.size() && m_sums[at + step] <= left) {
                at += step;
                left -= m_sums[at];
            }
        return at;
    }

private:
    std::vector<int64_t> m_sums;
    size_t m_top = 1;
    int64_t m_total = 0;
};

} // namespace

// The positions of a deal or a shuffle as the simulation takes them: those
// still in the list and those of them free in simulation, both in list
// order and both found by rank. When the grid holds every position's piece
// at its own cell and nowhere else, taking a position tests again only the
// positions whose freedom reads its cell; otherwise every position left is
// tested again, and taking a piece takes every position it holds.
class CMahjongMinigame::CSimCells {
public:
    // Keeps references to the game and the list, so both must outlive the object and the list must
    // not change meanwhile. Reshuffle therefore removes the pieces without a partner before
    // creating it.
    CSimCells(const CMahjongMinigame& game, const PieceList& positions)
        : m_game(game), m_positions(positions), m_listed(positions.size(), 1), m_free(positions.size(), 0),
          m_inList(positions.size()), m_freeTree(positions.size()) {
        for (size_t i = 0; i < positions.size(); ++i) {
            m_inList.Add(i, 1);
            if (game.IsFreeInSimulation(*positions[i])) {
                m_free[i] = 1;
                m_freeTree.Add(i, 1);
            }
        }
        m_plain = IsPlain();
        if (!m_plain)
            return;
        // Which positions read each cell: the cell above, and the cells left
        // and right unless the position stands in the first or last column.
        std::vector<std::pair<size_t, size_t>> reads;
        for (size_t i = 0; i < positions.size(); ++i) {
            const CMahjongPiece& piece = *positions[i];
            const auto read = [&](int32_t layer, int32_t row, int32_t column) {
                if (game.InBoard(layer, row, column))
                    reads.emplace_back(game.CellIndex(layer, row, column), i);
            };
            read(piece.m_layer + 1, piece.m_row, piece.m_column);
            if (piece.m_column != 0 && piece.m_column != game.m_columns - 1) {
                read(piece.m_layer, piece.m_row, piece.m_column - 1);
                read(piece.m_layer, piece.m_row, piece.m_column + 1);
            }
        }
        // Sorting brings the readers of one cell together, so two flat arrays can replace a list
        // per cell.
        std::sort(reads.begin(), reads.end());
        m_readers.reserve(reads.size());
        m_readersFrom.assign(game.m_grid.size() + 1, 0);
        for (const auto& [cell, reader] : reads) {
            m_readers.push_back(reader);
            ++m_readersFrom[cell + 1];
        }
        // Running sums turn the counts into starting points: the readers of a cell lie from its
        // entry up to the next one. Two readers of cell 0, none of cell 1 and one of cell 2 give
        // 0, 2, 2, 3.
        for (size_t cell = 0; cell < game.m_grid.size(); ++cell)
            m_readersFrom[cell + 1] += m_readersFrom[cell];
    }

    size_t Count() const { return m_inList.Total(); }
    size_t FreeCount() const { return m_freeTree.Total(); }
    // The position of rank k in the list, and among the free ones.
    size_t At(size_t k) const { return m_inList.Find(k); }
    size_t FreeAt(size_t k) const { return m_freeTree.Find(k); }
    const std::shared_ptr<CMahjongPiece>& Piece(size_t i) const { return m_positions[i]; }

    // Marks the position's piece taken for the simulation and takes it off
    // the list.
    void Take(size_t i) {
        CMahjongPiece& piece = *m_positions[i];
        // Set before the tests below, because they read this mark through SimEmpty. The mark stays
        // on the piece, so BuildBoard and Reshuffle clear it when they have finished.
        piece.m_takenInSimulation = true;
        if (m_plain) {
            Unlist(i);
            const size_t cell = m_game.CellIndex(piece.m_layer, piece.m_row, piece.m_column);
            for (size_t r = m_readersFrom[cell]; r < m_readersFrom[cell + 1]; ++r)
                Retest(m_readers[r]);
            return;
        }
        // Here a piece may hold several positions, and all of them go together before the rest are
        // tested again.
        for (size_t j = 0; j < m_positions.size(); ++j)
            if (m_positions[j].get() == &piece)
                Unlist(j);
        for (size_t j = 0; j < m_positions.size(); ++j)
            Retest(j);
    }

private:
    // Decides whether the quick path in Take is allowed. A position off the board or a piece
    // listed twice rules it out; grid pieces that are not in the list do not matter.
    bool IsPlain() const {
        std::unordered_map<const CMahjongPiece*, size_t> index;
        index.reserve(m_positions.size());
        for (size_t i = 0; i < m_positions.size(); ++i) {
            const CMahjongPiece& piece = *m_positions[i];
            if (!m_game.InBoard(piece.m_layer, piece.m_row, piece.m_column) || !index.emplace(&piece, i).second)
                return false;
        }
        size_t atOwnCell = 0;
        for (size_t cell = 0; cell < m_game.m_grid.size(); ++cell) {
            std::shared_ptr<CMahjongPiece> piece = m_game.m_grid[cell].lock();
            if (!piece || !index.count(piece.get()))
                continue;
            // A listed piece found in a cell other than its own would free neighbours that its own
            // cell does not name.
            if (cell != m_game.CellIndex(piece->m_layer, piece->m_row, piece->m_column))
                return false;
            ++atOwnCell;
        }
        // A listed piece that is missing from the grid shows up as a count too low.
        return atOwnCell == m_positions.size();
    }
    // Does nothing for a position already off the list, so the counts cannot drop twice. A free
    // position also leaves the free ones, or it could be drawn again.
    void Unlist(size_t i) {
        if (!m_listed[i])
            return;
        m_listed[i] = 0;
        m_inList.Add(i, -1);
        if (m_free[i]) {
            m_free[i] = 0;
            m_freeTree.Add(i, -1);
        }
    }
    void Retest(size_t i) {
        if (!m_listed[i])
            return;
        const char free = m_game.IsFreeInSimulation(*m_positions[i]) ? 1 : 0;
        // The tree changes only when the answer does; adding on every test would count a position
        // more than once.
        if (free != m_free[i]) {
            m_free[i] = free;
            m_freeTree.Add(i, free ? 1 : -1);
        }
    }

    const CMahjongMinigame& m_game;
    const PieceList& m_positions;
    std::vector<char> m_listed;
    std::vector<char> m_free;
    CRankTree m_inList;
    CRankTree m_freeTree;
    std::vector<size_t> m_readersFrom;
    std::vector<size_t> m_readers;
    bool m_plain = false;
};

// Creates the pieces and gives them pictures by playing the board in advance: two free positions
// are drawn, get a matching pair and count as taken. As long as two free positions turn up at each
// step, taking the pairs in the order they were dealt clears the board.
void CMahjongMinigame::BuildBoard() {
    // Emptied before the checks, so leaving early does not keep old cells.
    ResetGrid();
    std::shared_ptr<CHierarchyObject> parent = m_pieceParent.lock();
    if (!parent) {
        LogWarning("%s: \"Piece parent\" does not resolve; no board is built", GetName().c_str());
        return;
    }
    if (m_normalTypes.empty()) {
        LogWarning("%s: no normal piece types; no board is built", GetName().c_str());
        return;
    }
    // The number of picker pairs follows the items still to be found in the active round; without
    // a round it stays 0.
    int32_t hoItems = 0;
    if (std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActive())
        if (auto round = std::dynamic_pointer_cast<CHOInstance>(inventory->GetCurrentInstance()))
            hoItems = std::max(round->GetItemsLeft(), 0);
    BuildTypeDeck(hoItems);

    PieceList positions;
    for (int32_t layer = 0; layer < m_layers; ++layer) {
        const std::string& text = m_levelDescription[static_cast<size_t>(layer)];
        for (int32_t column = 0; column < m_columns; ++column)
            for (int32_t row = 0; row < m_rows; ++row) {
                const size_t at =
                    static_cast<size_t>(row) * static_cast<size_t>(m_columns + 1) + static_cast<size_t>(column);
                if (at >= text.size() || text[at] != 'X')
                    continue;
                auto piece = SceneCast<CMahjongPiece>(
                    parent->CreateChild("piece" + std::to_string(positions.size()), "CMahjongPiece"));
                if (!piece)
                    continue;
                m_grid[CellIndex(layer, row, column)] = piece;
                positions.push_back(piece);
                PositionPiece(piece, column, row, layer);
            }
    }

    // Created after all pieces stand in the grid, since whether one is free depends on its
    // neighbours.
    CSimCells sim(*this, positions);
    // Stops at two, which are kept for the special final pair.
    while (sim.Count() > 2) {
        size_t first = 0;
        size_t second = 0;
        // With fewer than two free positions, the first two of the list are used, so the deal
        // always goes on.
        if (sim.FreeCount() < 2) {
            first = sim.At(0);
            second = sim.At(1);
        } else {
            const auto [a, b] = DrawTwo(sim.FreeCount());
            first = sim.FreeAt(a);
            second = sim.FreeAt(b);
        }
        if (!m_deck.empty()) {
            const size_t pick = RandomIndex(m_deck.size());
            DealPair(m_deck[pick], *sim.Piece(first), *sim.Piece(second));
            m_deck.erase(m_deck.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        // Both positions were looked up before either is taken. Taking one shifts the ranks but
        // not the positions, so the second remains valid.
        sim.Take(first);
        sim.Take(second);
    }
    if (sim.Count() == 2) {
        const std::shared_ptr<CMahjongPiece> last[2] = {sim.Piece(sim.At(0)), sim.Piece(sim.At(1))};
        CMahjongPiece& first = *last[0];
        CMahjongPiece& second = *last[1];
        if (std::shared_ptr<CMahjongPieceType> special = m_specialFinalType.lock()) {
            // Both pieces get the same first picture, which is what makes them match. A second
            // picture of the special type is not a face but the lock laid over them.
            const std::string texture = special->m_textures.empty() ? std::string() : special->m_textures[0];
            for (const std::shared_ptr<CMahjongPiece>& piece : last) {
                piece->SetTexture(texture);
                piece->SetHitmapFile(special->m_hitmapFile);
                piece->m_hoPicker = true;
                if (special->m_textures.size() > 1)
                    SetPieceLocked(piece, true, special->m_textures[1], nullptr);
            }
        } else if (!m_deck.empty()) {
            DealPair(m_deck.front(), first, second);
            m_deck.erase(m_deck.begin());
        }
    }
    // Marks left standing would make these cells look empty to the next simulation.
    for (const std::weak_ptr<CMahjongPiece>& cell : m_grid)
        if (std::shared_ptr<CMahjongPiece> piece = cell.lock())
            piece->m_takenInSimulation = false;
}

// Sets the lock state and its picture. Locking with a picture adds a child panel; unlocking plays
// that panel's frames and leaves hiding it to the piece's Update. A given effect is started in
// both cases and deletes itself.
void CMahjongMinigame::SetPieceLocked(const std::shared_ptr<CMahjongPiece>& piece, bool locked,
                                      const std::string& lockPicture,
                                      const std::shared_ptr<CParticleEffect2D>& effect) {
    if (!piece)
        return;
    piece->m_locked = locked;
    if (locked && !lockPicture.empty()) {
        if (auto lock = SceneCast<CPanel>(piece->CreateChild("lock", "CPanel"))) {
            piece->m_lockObj = lock;
            lock->SetTexture(lockPicture);
            lock->SizeToImage();
            lock->SetPivotInCenter(true);
            lock->SetPosition(vec2{0.0f, 0.0f});
            lock->SetBlendMode(1);
            // Lets the pointer reach the piece under the lock picture.
            lock->SetNoInput(true);
        }
    } else if (!locked) {
        if (std::shared_ptr<CPanel> lock = piece->m_lockObj.lock()) {
            lock->SetFrame(0);
            lock->Play();
        }
    }
    if (effect) {
        effect->Play();
        effect->SetAutoDelete(true);
    }
}

// --- rebuilding ----------------------------------------------------------------------------------

void CMahjongMinigame::RebuildBoardFromTargets() {
    // Collected before the grid is emptied, because the list is read from the grid. All remaining
    // pieces need a valid target at this point, including those that stay, or they would be filed
    // under an outdated cell.
    PieceList pieces = RemainingPieces();
    ResetGrid();
    for (const std::shared_ptr<CMahjongPiece>& piece : pieces) {
        piece->m_layer = piece->m_targetLayer;
        piece->m_column = piece->m_targetColumn;
        piece->m_row = piece->m_targetRow;
        if (InBoard(piece->m_layer, piece->m_row, piece->m_column))
            m_grid[CellIndex(piece->m_layer, piece->m_row, piece->m_column)] = piece;
    }
    // Drawing order: the k-th piece of the grid (layer, row, column) goes up
    // among its parent's children to place k when it stands further back,
    // as moving it one place at a time would. The new order of each parent
    // is worked out first and every parent is reordered once.
    std::vector<CMahjongPiece*> ranked;
    for (int32_t layer = 0; layer < m_layers; ++layer)
        for (int32_t row = 0; row < m_rows; ++row)
            for (int32_t column = 0; column < m_columns; ++column)
                if (std::shared_ptr<CMahjongPiece> piece = At(layer, row, column))
                    ranked.push_back(piece.get());
    if (!ReorderAsOneParent(ranked))
        ReorderParents(ranked);
}

// The quick way of reordering. It returns false when the pieces do not fit the simple case, and up
// to the final call nothing has been changed, so ReorderParents can start afresh.
bool CMahjongMinigame::ReorderAsOneParent(const std::vector<CMahjongPiece*>& ranked) {
    // The usual board: every piece once among the children of one parent.
    // Then the k-th piece is always found at place k or later and goes to
    // place k: the pieces come first, in their grid order, and the other
    // children follow in the order they had.
    if (ranked.empty())
        return true;
    auto* parent = RttiPointerCast<CHierarchyObject>(ranked.front()->GetParentInPlace());
    if (!parent)
        return false;
    std::unordered_set<const IHierarchyObject*> pieces;
    pieces.reserve(ranked.size());
    for (CMahjongPiece* piece : ranked)
        if (piece->GetParentInPlace() != parent || !pieces.insert(piece).second)
            return false;
    std::vector<IHierarchyObject*> order(ranked.begin(), ranked.end());
    size_t found = 0;
    for (int i = 0; i < parent->GetChildCount(); ++i) {
        IHierarchyObject* child = parent->GetChild(i).get();
        if (!pieces.count(child))
            order.push_back(child);
        else if (pieces.erase(child))
            ++found;
    }
    // The new order is handed over only if all ranked pieces were met among the children.
    return found == ranked.size() && parent->SetChildOrder(order);
}

void CMahjongMinigame::ReorderParents(const std::vector<CMahjongPiece*>& ranked) {
    // Pieces under several parents (the rank counts over all of them), or
    // missing from their parent's list: each move is played on a copy of
    // the parent's list.
    struct SParentOrder {
        CHierarchyObject* parent;
        std::vector<IHierarchyObject*> order;
    };
    std::vector<SParentOrder> parents;
    for (size_t rank = 0; rank < ranked.size(); ++rank) {
        CMahjongPiece* piece = ranked[rank];
        // A piece whose parent is no scene object is not moved.
        auto* parent = RttiPointerCast<CHierarchyObject>(piece->GetParentInPlace());
        if (!parent)
            continue;
        auto entry = std::find_if(parents.begin(), parents.end(),
                                  [parent](const SParentOrder& e) { return e.parent == parent; });
        if (entry == parents.end()) {
            SParentOrder made{parent, {}};
            for (int i = 0; i < parent->GetChildCount(); ++i)
                made.order.push_back(parent->GetChild(i).get());
            parents.push_back(std::move(made));
            entry = parents.end() - 1;
        }
        std::vector<IHierarchyObject*>& order = entry->order;
        // The first place of the piece in the list counts; only a place
        // after the rank moves it.
        auto at = std::find(order.begin(), order.end(), piece);
        // Moves the one piece up and shifts those in between down by one, keeping their order: in
        // [a, p, q] a q of rank 0 gives [q, a, p]. A piece already at or before its rank stays.
        if (at != order.end() && static_cast<size_t>(at - order.begin()) > rank)
            std::rotate(order.begin() + static_cast<std::ptrdiff_t>(rank), at, at + 1);
    }
    for (const SParentOrder& entry : parents)
        entry.parent->SetChildOrder(entry.order);
}

void CMahjongMinigame::RebuildBoardFromChildren() {
    if (!CheckLevelDescription()) {
        // With zero dimensions no cell is on the board, so lookups return null and no piece counts
        // as free.
        m_columns = m_rows = m_layers = m_pieceCount = 0;
        ResetGrid();
        return;
    }
    ResetGrid();
    std::vector<std::shared_ptr<CMahjongPiece>> pieces;
    CollectSubtreeOfClass<CMahjongPiece>(GetSelfObject(), pieces);
    for (const std::shared_ptr<CMahjongPiece>& piece : pieces) {
        if (!InBoard(piece->m_layer, piece->m_row, piece->m_column)) {
            LogWarning("%s: piece %s names a cell outside the board; left out", GetName().c_str(),
                       piece->GetName().c_str());
            // A piece outside the board could never be taken, so it is hidden instead of staying
            // in view.
            piece->SetVisible(false);
            continue;
        }
        m_grid[CellIndex(piece->m_layer, piece->m_row, piece->m_column)] = piece;
    }
}

void CMahjongMinigame::RefreshBoard() {
    // Two passes: cells of pieces that have faded or been hidden are emptied first, and only then
    // are looks refreshed, because a look depends on whether the neighbouring cells are empty.
    for (std::weak_ptr<CMahjongPiece>& cell : m_grid) {
        std::shared_ptr<CMahjongPiece> piece = cell.lock();
        if (piece && (!piece->IsVisibleFlagSet() || piece->GetColor().a == 0.0f))
            cell.reset();
    }
    for (const std::weak_ptr<CMahjongPiece>& cell : m_grid)
        if (std::shared_ptr<CMahjongPiece> piece = cell.lock(); piece && !piece->IsCollected())
            piece->RefreshLook();
}

void CMahjongMinigame::OnLoaded() {
    // Comes first, as BuildBoard gives up without normal types and draws its deck from these
    // lists.
    CollectPieceTypes();
    // The counter of free pairs helps on the easiest difficulty only.
    if (std::shared_ptr<CLabel> label = m_counterLabel.lock(); label && label->IsVisibleFlagSet()) {
        CLorq* root = GetEngineRoot();
        std::shared_ptr<IProfileManager> profiles = root ? root->GetProfileManager() : nullptr;
        std::shared_ptr<IProfile> profile = profiles ? profiles->GetActiveProfile() : nullptr;
        if (profile && profile->GetDifficulty() != 0)
            label->SetVisible(false);
    }
    if (!IsHierarchyEdited()) {
        // A new game deals a board from the level text. A saved one already has its pieces as
        // children and only needs the grid, so pictures and cells are kept.
        if (!m_loadedFromSave) {
            if (CheckLevelDescription())
                BuildBoard();
            else
                ResetGrid();
            UpdateCounter();
        } else {
            RebuildBoardFromChildren();
            RefreshBoard();
        }
    }
    if (std::shared_ptr<CPanel> panel = m_selectionPanel.lock())
        panel->SetVisible(false);
    CHOMinigame::OnLoaded();
}

// --- rules ---------------------------------------------------------------------------------------

bool CMahjongMinigame::IsFree(const CMahjongPiece& piece, bool movingCounts) const {
    // movingCounts lets a piece in motion count as free. StartMove has already given it the new
    // cell, so the pair counter is right immediately after a shuffle, while the pieces are still
    // flying.
    const bool atRest = piece.IsIdle() || (movingCounts && piece.IsMoving());
    // A piece whose (saved) cell is off the board is never free.
    if (!InBoard(piece.m_layer, piece.m_row, piece.m_column) || !atRest || piece.m_locked)
        return false;
    auto empty = [this](int32_t layer, int32_t row, int32_t column) {
        std::shared_ptr<CMahjongPiece> other = At(layer, row, column);
        return !other || other->IsCollected();
    };
    if (piece.m_layer + 1 < m_layers && !empty(piece.m_layer + 1, piece.m_row, piece.m_column))
        return false;
    // The first and last columns have an open side by nature, so the neighbours are not asked.
    if (piece.m_column == 0 || piece.m_column == m_columns - 1)
        return true;
    return empty(piece.m_layer, piece.m_row, piece.m_column - 1) ||
           empty(piece.m_layer, piece.m_row, piece.m_column + 1);
}

// Two different pieces match if they show the same picture, whatever their type, or if one normal
// type contains both pictures.
bool CMahjongMinigame::IsMatchingPair(const CMahjongPiece& a, const CMahjongPiece& b) const {
    if (&a == &b)
        return false;
    if (a.GetTextureName() == b.GetTextureName())
        return true;
    for (const std::weak_ptr<CMahjongPieceType>& cell : m_normalTypes) {
        std::shared_ptr<CMahjongPieceType> type = cell.lock();
        if (!type)
            continue;
        const std::vector<std::string>& textures = type->m_textures;
        if (std::find(textures.begin(), textures.end(), a.GetTextureName()) == textures.end())
            continue;
        // The first normal type that holds the first piece's picture decides; later types are not
        // looked at.
        return std::find(textures.begin(), textures.end(), b.GetTextureName()) != textures.end();
    }
    return false;
}

bool CMahjongMinigame::IsPieceFreeOrMoving(const CMahjongPiece& piece) const { return IsFree(piece, true); }

int32_t CMahjongMinigame::CountFreePairs() const {
    PieceList free;
    for (const std::shared_ptr<CMahjongPiece>& piece : RemainingPieces())
        if (IsPieceFreeOrMoving(*piece))
            free.push_back(piece);
    // Counts pairs that can be taken together, not possible combinations: three free pieces with
    // the same picture give 1, four give 2.
    const PairList pairs = PairUpPieces(free);
    return static_cast<int32_t>(
        std::count_if(pairs.begin(), pairs.end(), [](const auto& e) { return e.second != nullptr; }));
}

void CMahjongMinigame::UpdateCounter() {
    if (std::shared_ptr<CLabel> label = m_counterLabel.lock())
        label->SetText(std::to_string(CountFreePairs()));
}

int32_t CMahjongMinigame::CountRemainingPieces() const { return static_cast<int32_t>(RemainingPieces().size()); }

// Pairs greedily in list order; a piece without a partner keeps a null second entry. The order A B
// A C B gives (A, A), (B, B), (C, null). The entries stand in the order of their first pieces,
// which Reshuffle uses to find the locked pair.
CMahjongMinigame::PairList CMahjongMinigame::PairUpPieces(const PieceList& pieces) const {
    PairList pairs;
    // The entries still without a second piece, in order: a piece completes
    // the first of them it matches.
    std::vector<size_t> open;
    for (const std::shared_ptr<CMahjongPiece>& piece : pieces) {
        auto match = std::find_if(open.begin(), open.end(),
                                  [&](size_t entry) { return IsMatchingPair(*pairs[entry].first, *piece); });
        if (match != open.end()) {
            pairs[*match].second = piece;
            open.erase(match);
        } else {
            open.push_back(pairs.size());
            pairs.emplace_back(piece, nullptr);
        }
    }
    return pairs;
}

void CMahjongMinigame::HideSelectionPanel() {
    if (std::shared_ptr<CPanel> panel = m_selectionPanel.lock())
        panel->SetVisible(false);
}

// The first click selects, the second takes the pair or drops the selection. A click on a blocked
// piece is ignored and leaves the selection as it is.
void CMahjongMinigame::OnPieceClicked(const std::shared_ptr<CMahjongPiece>& piece) {
    if (!piece || !IsPieceFree(*piece))
        return;
    std::shared_ptr<CMahjongPiece> selected = m_selected.lock();
    // A selection already collected is forgotten, so this click starts a new one.
    if (selected && selected->IsCollected()) {
        m_selected.reset();
        selected.reset();
    }
    if (selected) {
        if (selected != piece && IsMatchingPair(*selected, *piece)) {
            TakePair(selected, piece);
            return;
        }
        // No match, or the selection clicked again: nothing stays selected.
        ClearSelection();
        HideSelectionPanel();
        return;
    }
    // Reached when the piece is marked but the game holds no selection: the click then just
    // removes the mark.
    if (piece->m_selected) {
        piece->m_selected = false;
        piece->ShowUnselected();
        if (piece->m_hovered)
            piece->HighlightOn();
        return;
    }
    piece->m_selected = true;
    piece->ShowSelected();
    m_selected = piece;
    if (std::shared_ptr<CPanel> panel = m_selectionPanel.lock()) {
        panel->SetVisible(true);
        // The panel is moved to the selected piece; TakePair moves it back to the game before that
        // piece goes.
        if (std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
            hierarchy->MoveObject(panel, piece, false);
    }
    PlayMechanicsSound("Mahjong_Piece_Selection");
}

std::pair<std::shared_ptr<CScenario>, std::shared_ptr<CParticleEffect2D>> CMahjongMinigame::PrepareFlight(
    const std::shared_ptr<CMahjongPiece>& piece, const vec2& worldTarget) {
    std::shared_ptr<CScenario> flight;
    if (std::shared_ptr<CScenario> authored = m_collectionScenario.lock())
        flight = authored->CloneFor(piece, piece);
    // An empty result is a valid answer: StartCollect then uses the timed fade.
    if (!flight)
        return {};
    flight->SetAutoDelete(true);
    // The keys between the ends are authored for the scene's base size.
    vec2 scale{1.0f, 1.0f};
    if (std::shared_ptr<CBaseScene2D> scene = GetScene2D())
        scale = scene->GetResolutionRatio();
    // The clone starts at the piece and ends at the target, both in the coordinates of the piece's
    // parent. Keys in between are scaled to the present resolution first: at a ratio of 1.5, (400,
    // 200) becomes (600, 300).
    AimScenarioMotion(*flight, piece->GetPosition(), piece->WorldToParent(worldTarget, false),
                      [&](const vec2& authored) {
                          return piece->WorldToParent(vec2{authored.x * scale.x, authored.y * scale.y}, false);
                      });
    piece->SetLayer(kFlightLayer);
    std::shared_ptr<CParticleEffect2D> effect = InstantiateParticleEffect(m_collectionEffect.lock(), piece);
    if (effect)
        effect->SetLayer(kFlightLayer);
    return {flight, effect};
}

void CMahjongMinigame::TakePair(const std::shared_ptr<CMahjongPiece>& first,
                                const std::shared_ptr<CMahjongPiece>& second) {
    // Both stay empty unless there is an item to fly to, and the pieces then fade in place.
    std::pair<std::shared_ptr<CScenario>, std::shared_ptr<CParticleEffect2D>> flights[2];
    if (second->m_hoPicker) {
        // The round finds one of its items as if it had been clicked; the
        // pair flies to it.
        std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActive();
        std::shared_ptr<CHOItemBase> item = inventory ? inventory->FindRandomItem() : nullptr;
        if (item && m_collectionScenario.lock()) {
            const vec2 target = item->GetAnchorPoint();
            flights[0] = PrepareFlight(first, target);
            flights[1] = PrepareFlight(second, target);
        }
    } else if (!m_collectSound.empty()) {
        PlaySoundByName(m_collectSound);
    }
    // Taken off the piece before the collection starts, so the panel does not fade or fly with it.
    if (std::shared_ptr<CPanel> panel = m_selectionPanel.lock()) {
        if (std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
            hierarchy->MoveObject(panel, GetSelfObject(), false);
        panel->SetVisible(false);
    }
    first->StartCollect(flights[0].first, flights[0].second);
    second->StartCollect(flights[1].first, flights[1].second);
    // The two collected pieces no longer count here. With two left, the final pair may lose its
    // lock, and this must precede the count of free pairs, as locked pieces are never free.
    if (CountRemainingPieces() == 2)
        UnlockLastPair();
    // Before the counter, since moving a piece off a stack can make a pair free.
    Unstack();
    UpdateCounter();
    // No pair can be taken although pieces remain, so the board is shuffled without the player
    // asking and the event is fired.
    if (CountFreePairs() == 0 && CountRemainingPieces() > 0) {
        Shuffle();
        FireEventActions("OnAutomaticReshuffle");
    }
    // Last, because the steps above can free or cover other pieces.
    RefreshBoard();
}

std::pair<std::shared_ptr<CMahjongPiece>, std::shared_ptr<CMahjongPiece>> CMahjongMinigame::FindFreePair() const {
    PieceList free;
    for (const std::shared_ptr<CMahjongPiece>& piece : RemainingPieces())
        if (IsPieceFree(*piece))
            free.push_back(piece);
    PairList pairs = PairUpPieces(free);
    // Entries without a partner go first, so the random choice falls on a complete pair.
    std::erase_if(pairs, [](const auto& entry) { return !entry.second; });
    if (pairs.empty())
        return {};
    return pairs[RandomIndex(pairs.size())];
}

void CMahjongMinigame::UnlockLastPair() {
    const PieceList remaining = RemainingPieces();
    // Asking one piece is enough because BuildBoard locks the final two together. Boards without a
    // special lock return here.
    if (remaining.size() < 2 || !remaining.front()->m_locked)
        return;
    for (size_t i = 0; i < 2; ++i) {
        std::shared_ptr<CParticleEffect2D> effect = InstantiateParticleEffect(m_unlockEffect.lock(), remaining[i]);
        if (effect)
            effect->SetLayer(kFlightLayer);
        SetPieceLocked(remaining[i], false, std::string(), effect);
    }
    if (!m_unlockSound.empty())
        PlaySoundByName(m_unlockSound);
}

// Handles the case where the last pieces all stand on top of one another: only the highest would
// be free, and no pair could ever be taken.
void CMahjongMinigame::Unstack() {
    const PieceList remaining = RemainingPieces();
    if (remaining.size() < 2)
        return;
    for (const std::shared_ptr<CMahjongPiece>& piece : remaining)
        if (piece->m_row != remaining.front()->m_row || piece->m_column != remaining.front()->m_column)
            return;
    // All on one cell: the highest comes down beside the one under it.
    const std::shared_ptr<CMahjongPiece>& top = remaining.back();
    const std::shared_ptr<CMahjongPiece>& under = remaining[remaining.size() - 2];
    top->m_targetLayer = 0;
    top->m_targetRow = top->m_row;
    top->m_targetColumn = top->m_column;
    // Looks for a neighbouring cell within the board: left, right, the row before, then the row
    // after. In column 0 of a wider board the piece goes to column 1.
    if (top->m_column > 0)
        top->m_targetColumn = top->m_column - 1;
    else if (top->m_column < m_columns - 1)
        top->m_targetColumn = top->m_column + 1;
    else if (top->m_row > 0)
        top->m_targetRow = top->m_row - 1;
    else if (top->m_row < m_rows - 1)
        top->m_targetRow = top->m_row + 1;
    // The piece beneath gets its own cell as target. It still runs a move, so it is idle again at
    // the same time as the other.
    under->m_targetLayer = under->m_layer;
    under->m_targetRow = under->m_row;
    under->m_targetColumn = under->m_column;
    // The pieces below keep their cells when the grid is rebuilt.
    for (const std::shared_ptr<CMahjongPiece>& piece : remaining)
        if (piece != top && piece != under) {
            piece->m_targetLayer = piece->m_layer;
            piece->m_targetRow = piece->m_row;
            piece->m_targetColumn = piece->m_column;
        }
    top->StartMove();
    under->StartMove();
    // The moves have written the new cells into the pieces; the grid has to follow before the next
    // test for free pieces.
    RebuildBoardFromTargets();
}

// Keeps picker pairs from outnumbering the items left, since items can also be found outside this
// board. Surplus pairs get the pictures of a normal type.
void CMahjongMinigame::ReconcilePickers() {
    std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActive();
    auto round = inventory ? std::dynamic_pointer_cast<CHOInstance>(inventory->GetCurrentInstance()) : nullptr;
    const int32_t itemsLeft = round ? round->GetItemsLeft() : 0;
    if (itemsLeft <= 0)
        return;
    PieceList pickers;
    bool anyLocked = false;
    for (const std::shared_ptr<CMahjongPiece>& piece : RemainingPieces()) {
        anyLocked = anyLocked || piece->m_locked;
        if (!piece->m_locked && piece->m_hoPicker)
            pickers.push_back(piece);
    }
    const PairList pairs = PairUpPieces(pickers);
    // The locked final pair stands for one item, and a picker without a partner also counts as
    // one. Four picker pairs and a locked one make 5; with 3 items left, 2 pairs are changed.
    const int32_t standing = static_cast<int32_t>(pairs.size()) + (anyLocked ? 1 : 0);
    if (standing <= itemsLeft || m_normalTypes.empty())
        return;
    // Only whole pairs change; a picker without a partner keeps its picture.
    int32_t surplus = standing - itemsLeft;
    for (const auto& [first, second] : pairs) {
        if (surplus <= 0)
            break;
        if (!second)
            continue;
        --surplus;
        std::shared_ptr<CMahjongPieceType> type = m_normalTypes[RandomIndex(m_normalTypes.size())].lock();
        if (!type)
            continue;
        for (const std::shared_ptr<CMahjongPiece>& piece : {first, second}) {
            piece->m_hoPicker = false;
            piece->SetTexture(type->TakeTexture());
            // The overlay still carries the old picture.
            piece->DropAdditiveImage();
        }
    }
}

void CMahjongMinigame::SetHoMode(bool pause) {
    CHOMinigame::SetHoMode(pause);
    if (pause)
        return;
    // Reached when the hidden-object mode ends. Finished pieces leave the grid, pickers are
    // adjusted, and the counter comes last because new pictures can change the number of pairs.
    RefreshBoard();
    ReconcilePickers();
    UpdateCounter();
}

void CMahjongMinigame::OnEnter() {
    CHOMinigame::OnEnter();
    RefreshBoard();
    ClearSelection();
    HideSelectionPanel();
}

void CMahjongMinigame::Update(float timeStep) {
    CHOMinigame::Update(timeStep);
    std::shared_ptr<CLabel> label = m_counterLabel.lock();
    CLorq* root = GetEngineRoot();
    std::shared_ptr<IProfileManager> profiles = root ? root->GetProfileManager() : nullptr;
    std::shared_ptr<IProfile> profile = profiles ? profiles->GetActiveProfile() : nullptr;
    if (!label || !profile)
        return;
    // Tested on each update, so a change of difficulty or profile during play shows or hides the
    // counter at once.
    const bool shown = profile->GetDifficulty() == 0;
    if (label->IsVisibleInHierarchy() != shown)
        label->SetVisible(shown);
}

void CMahjongMinigame::ShowHint() {
    std::shared_ptr<CParticleEffect2D> first = m_hintEffect1.lock();
    std::shared_ptr<CParticleEffect2D> second = m_hintEffect2.lock();
    if (!first || !second) {
        CHOMinigame::ShowHint();
        return;
    }
    const auto [a, b] = FindFreePair();
    if (!a || !b)
        return;
    // Stopped before they are moved, so a hint still running starts again at the new pair. Without
    // a free pair the function has already returned and the effects are left alone.
    first->Stop();
    second->Stop();
    first->SetWorldPosition(a->GetWorldPosition());
    second->SetWorldPosition(b->GetWorldPosition());
    first->Play();
    second->Play();
}

void CMahjongMinigame::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CHOMinigame::CollectFontTexts(texts);
    // The counter's number changes during play, so the ten digits are named instead of its present
    // text.
    if (std::shared_ptr<CLabel> label = m_counterLabel.lock())
        texts.emplace_back(label->GetFontName(), "0123456789");
}

void CMahjongMinigame::ClearSelection() {
    if (std::shared_ptr<CMahjongPiece> selected = m_selected.lock()) {
        // Cleared first, because HighlightOn does not touch a piece that is still marked as
        // selected.
        selected->m_selected = false;
        selected->ShowUnselected();
        if (selected->m_hovered)
            selected->HighlightOn();
    }
    m_selected.reset();
}

// --- shuffles ------------------------------------------------------------------------------------

void CMahjongMinigame::Shuffle() {
    // One moving piece refuses the whole shuffle: StartMove would skip it, while the rebuilt grid
    // would still file it under its new target.
    for (const std::weak_ptr<CMahjongPiece>& cell : m_grid)
        if (std::shared_ptr<CMahjongPiece> piece = cell.lock(); piece && piece->IsMoving())
            return;
    ClearSelection();
    if (std::shared_ptr<CPanel> panel = m_selectionPanel.lock())
        panel->SetVisible(false);
    // The order is fixed: Reshuffle tests free cells on the old grid and writes the targets, and
    // the rebuild then replaces that grid.
    Reshuffle();
    RebuildBoardFromTargets();
    UpdateCounter();
}

void CMahjongMinigame::Reshuffle() {
    PieceList remaining = RemainingPieces();
    PieceList positions;
    for (const std::shared_ptr<CMahjongPiece>& piece : remaining) {
        piece->m_takenInSimulation = false;
        // Every piece keeps its cell unless the shuffle gives it another.
        piece->m_targetLayer = piece->m_layer;
        piece->m_targetColumn = piece->m_column;
        piece->m_targetRow = piece->m_row;
        // Locked pieces go to the front of the list, away from its end, where the loop below takes
        // cells when too few are free.
        if (piece->m_locked)
            positions.insert(positions.begin(), piece);
        else
            positions.push_back(piece);
    }
    PairList pairs = PairUpPieces(positions);
    auto locked = std::find_if(pairs.begin(), pairs.end(), [](const auto& entry) { return entry.first->m_locked; });
    // Moves the locked pair behind the others: [L, A, B] becomes [A, B, L]. Cells are given out in
    // the order they could be cleared, so the locked pair gets the ones cleared last.
    if (locked != pairs.end())
        std::rotate(locked, locked + 1, pairs.end());
    // Only complete pairs move: a piece without a partner keeps its cell,
    // and so does the cell it stands on.
    for (const auto& [first, second] : pairs)
        if (!second)
            std::erase(positions, first);
    const auto target = [](CMahjongPiece& piece, const CMahjongPiece& cell) {
        piece.m_targetLayer = cell.m_layer;
        piece.m_targetColumn = cell.m_column;
        piece.m_targetRow = cell.m_row;
    };
    CSimCells sim(*this, positions);
    for (const auto& [first, second] : pairs) {
        if (!second)
            continue;
        const size_t count = sim.Count();
        if (count < 2)
            break;
        size_t cellA = 0;
        size_t cellB = 0;
        // With fewer than two free cells the last two of the list are taken, which lie in the
        // upper layers because the list runs from the bottom up.
        if (sim.FreeCount() < 2) {
            cellA = sim.At(count - 1);
            cellB = sim.At(count - 2);
        } else {
            const auto [a, b] = DrawTwo(sim.FreeCount());
            cellA = sim.FreeAt(a);
            cellB = sim.FreeAt(b);
        }
        // Only the target is written. The simulation goes on reading the pieces' present cells, so
        // those must not change inside this loop.
        target(*first, *sim.Piece(cellA));
        target(*second, *sim.Piece(cellB));
        sim.Take(cellA);
        sim.Take(cellB);
    }
    // Runs after the simulation because StartMove overwrites the present cells. Pieces that kept
    // their cell move as well, to where they already stand, so the whole board comes to rest
    // together.
    for (const std::shared_ptr<CMahjongPiece>& piece : remaining) {
        piece->m_takenInSimulation = false;
        piece->StartMove();
    }
}

void CMahjongMinigame::Squeeze() {
    // Half of what the attached input source reports; 1024 x 768 without one.
    vec2 centre{512.0f, 384.0f};
    CLorq* root = GetEngineRoot();
    std::shared_ptr<CNewInput> input = std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
    if (std::shared_ptr<ILowLevelInputSource> source = input ? input->GetSource() : nullptr) {
        const vec2 size = source->GetClientSize();
        centre = vec2{size.x / 2, size.y / 2};
    }
    // Moves the pictures only; cells and grid stay as they are. A later StartMove begins at the
    // position it finds, so a shuffle after this spreads the pieces out from the centre.
    for (const std::shared_ptr<CMahjongPiece>& piece : RemainingPieces())
        piece->SetWorldPosition(centre);
}

} // namespace Orvex
