/*
 * Turns five-armed pieces by clicks and compares the pictures of six indicators in pairs. A click
 * lowers a piece's target state and fires a trigger that starts the fade of the indicators
 * watching it; piece and indicator then run separate clocks over the same rotation time. The
 * indicator swaps its picture halfway, and the piece takes over its target state at the end and
 * asks the mini-game to evaluate. The evaluation reads the indicators' texture names, not the
 * pieces' states, so the pictures must be current when it runs. A piece counts as turning exactly
 * while its target and current states differ.
 */
#include "minigames/gears/StarfishMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Random.h"
#include "minigames/framework/Angles.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/gears/GearsHelpers.h"
#include "minigames/framework/PieceMoves.h"
#include "minigames/locks/LockFields.h"
#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

namespace StarfishMinigameFile {
namespace {

const char* const kOnRotationStarted = "OnRotationStarted";
const char* const kOnRotationFinished = "OnRotationFinished";
const char* const kFadeStart = "FadeStart";
const char* const kGemNames[CStarfishObject::kArms] = {"First gem", "Second gem", "Third gem", "Fourth gem",
                                                       "Fifth gem"};
// The order forms the pairs: entries 0 and 1, 2 and 3, 4 and 5 are compared with each other.
const char* const kNotifierNames[CStarfishMinigame::kNotifiers] = {"StarfishNotifier1a", "StarfishNotifier1b",
                                                                   "StarfishNotifier2a", "StarfishNotifier2b",
                                                                   "StarfishNotifier3a", "StarfishNotifier3b"};
// A fifth of a turn.
constexpr float kArmAngle = Angles::kTurn / 5.0f;

// An object without a hierarchy counts as outside the editor.
bool IsInEditor(const CHierarchyObject& object) {
    IHierarchy* hierarchy = object.GetHierarchyInPlace();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

} // namespace
} // namespace StarfishMinigameFile

namespace SMF = StarfishMinigameFile;

ORVEX_REGISTER_CLASS(CStarfishObject, 0) {
    using C = CStarfishObject;
    b.Field("current_gem", &C::m_currentGem).Flags(FIELDFLAG_MARKED);
    b.Field("target_gem", &C::m_targetGem).Flags(FIELDFLAG_MARKED);
    b.Field("State element", &C::m_stateElement);
    b.Field("base_rotation", &C::m_baseRotation).Flags(FIELDFLAG_MARKED);
    b.Field("current_rot_time", &C::m_currentRotTime).Flags(FIELDFLAG_MARKED);
    b.Field("Rotation time", &C::m_rotationTime);
    RegisterFieldArray(b, SMF::kGemNames, &C::m_gems, [](FieldDeclaration& field, size_t) {
        field.Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    });
    b.Field("Solution gem", &C::m_solutionGem);
    b.Field("First connection", &C::m_firstConnection);
    b.Field("Second connection", &C::m_secondConnection);
    b.Field("Initial state", &C::m_initialState);
    b.Field("initialized_starfish", &C::m_initialized);
    b.Event("Events", SMF::kOnRotationStarted);
    b.Event("Events", SMF::kOnRotationFinished);
    // The same name serves as event and as trigger: the event runs configured actions, the trigger
    // reaches the indicators' FadeStart.
    b.Trigger<void()>(SMF::kOnRotationStarted);
}

ORVEX_REGISTER_CLASS(CStarfishNotifier, 0) {
    using C = CStarfishNotifier;
    b.Field("Starfish object", &C::m_starfish);
    b.Field("Starfish connection", &C::m_connection);
    b.Field("is_fading", &C::m_fading).Flags(FIELDFLAG_MARKED);
    b.Event("Events", "OnMatchGained");
    b.Event("Events", "OnMatchLost");
    b.Method(SMF::kFadeStart, &C::FadeStart);
}

ORVEX_REGISTER_CLASS(CStarfishMinigame, 0) {
    using C = CStarfishMinigame;
    RegisterFieldArray(b, SMF::kNotifierNames, &C::m_notifiers);
}

// --- the pieces ----------------------------------------------------------------------------------

CStarfishObject::CStarfishObject() = default;

CStarfishObject::~CStarfishObject() = default;

// The cached parent is used only while it is still attached; otherwise the direct parent is looked
// up again, and an empty result replaces the cache.
std::shared_ptr<CStarfishMinigame> CStarfishObject::GetMinigame() {
    if (std::shared_ptr<CStarfishMinigame> cached = m_minigame.lock(); cached && cached->IsAttached())
        return cached;
    std::shared_ptr<CStarfishMinigame> parent = SceneCast<CStarfishMinigame>(GetParent());
    m_minigame = parent;
    return parent;
}

// Finds the gem from connection minus state, wrapping negative differences into 0 to 4. Connection
// 0 in state 4 gives -4, so 4 - (3 % 5) = gem 1; state -1 gives the difference 1 and the same gem,
// so a state not yet wrapped reads correctly too. The 64-bit difference cannot overflow.
const std::string& CStarfishObject::GetGemImage(int32_t connection, int32_t state) const {
    const int64_t d = static_cast<int64_t>(connection) - static_cast<int64_t>(state);
    size_t gem = 0;
    if (d < 0)
        gem = static_cast<size_t>(4 - ((-d - 1) % 5));
    else if (d >= 1 && d <= 4)
        gem = static_cast<size_t>(d);
    return m_gems[gem];
}

// State 0 is the base rotation, and each whole state adds a fifth of a turn. States outside 0 to 4
// are fine, as five states make a full turn.
void CStarfishObject::PlaceAt(float state) { SetWorldRotation(state * SMF::kArmAngle + m_baseRotation); }

bool CStarfishObject::IsAnimating(float& remaining) {
    if (IsTurning())
        return true;
    return CMinigameObject::IsAnimating(remaining);
}

void CStarfishObject::OnLoaded() {
    CMinigameObject::OnLoaded();
    if (SMF::IsInEditor(*this))
        return;
    std::shared_ptr<CStarfishMinigame> game = GetMinigame();
    // The base rotation is read only once, before PlaceAt turns the piece; reading it again on a
    // later load would add the state's angle to it a second time.
    if (game && !m_initialized) {
        m_baseRotation = GetWorldRotation();
        // A negative initial state asks for a random one: a draw of 0.5 gives 1 + int(1.5) = 2.
        // State 0, the one ShowSolution uses, is never drawn.
        m_targetGem = m_initialState < 0 ? 1 + static_cast<int32_t>(3.0f * OrvexRandUnit()) : m_initialState;
        m_initialized = true;
    }
    PlaceAt(static_cast<float>(m_targetGem));
    // The current state follows the target, so a turn that was under way when the game was stored
    // counts as completed.
    m_currentGem = m_targetGem;
    if (game)
        game->EvaluateMatches();
}

void CStarfishObject::OnMouseClick(int32_t kind, const vec2& position) {
    CMinigameObject::OnMouseClick(kind, position);
    std::shared_ptr<CStarfishMinigame> game = GetMinigame();
    // A piece that is still turning refuses the click, so the target is never more than one step
    // from the current state.
    if (!PassesPieceClickGate(game.get(), kind, SPieceClickTests{false, !IsTurning()}))
        return;
    m_currentRotTime = 0.0f;
    // The target changes before the event and the trigger, so listeners already find the piece
    // turning. They may see -1 here, because the wrap to 4 comes only after them.
    --m_targetGem;
    FireEventActions(SMF::kOnRotationStarted);
    FireTrigger(SMF::kOnRotationStarted);
    while (m_targetGem < 0)
        m_targetGem += CStarfishObject::kArms;
}

void CStarfishObject::Update(float timeStep) {
    CMinigameObject::Update(timeStep);
    std::shared_ptr<CStarfishMinigame> game = GetMinigame();
    // The clock stands still while the mini-game is not active, and a started turn goes on from
    // the same place afterwards.
    if (!game || !game->IsActive() || !IsTurning())
        return;
    m_currentRotTime += timeStep;
    if (m_currentRotTime > m_rotationTime) {
        // The finish actions run while the piece still counts as turning, since the current state
        // is taken over only below.
        FireEventActions(SMF::kOnRotationFinished);
        m_currentRotTime = m_rotationTime;
        // Uses the old state minus one rather than the target: from 0 to 4 the piece ends at -1,
        // the same direction as 4, without leaving the path of the turn.
        PlaceAt(static_cast<float>(m_currentGem) - 1.0f);
        // Must come before the evaluation, which gives up as long as any piece is turning.
        m_currentGem = m_targetGem;
        game->EvaluateMatches();
        return;
    }
    // Runs evenly from the current state to one below it: state 2 after a quarter of the rotation
    // time stands at 1.75.
    PlaceAt(static_cast<float>(m_currentGem) - m_currentRotTime / m_rotationTime);
}

// Setting both states to 0 also ends a running turn, without the finish event.
void CStarfishObject::ShowSolution() {
    m_targetGem = 0;
    SetWorldRotation(m_baseRotation);
    m_currentGem = 0;
    if (std::shared_ptr<CStarfishMinigame> game = GetMinigame())
        game->EvaluateMatches();
}

// --- the indicators ------------------------------------------------------------------------------

CStarfishNotifier::CStarfishNotifier() = default;

CStarfishNotifier::~CStarfishNotifier() = default;

// Connection 0 watches the piece's first connection, any other value its second.
std::string CStarfishNotifier::WatchedGem(const CStarfishObject& piece, int32_t state) const {
    return piece.GetGemImage(m_connection != 0 ? piece.m_secondConnection : piece.m_firstConnection, state);
}

void CStarfishNotifier::ShowCurrentGem() {
    if (std::shared_ptr<CStarfishObject> piece = m_starfish.lock())
        SetTexture(WatchedGem(*piece, piece->m_currentGem));
}

// The actions run before the flag is stored, so IsMatched still gives the old value to them.
// Repeating the same result fires nothing.
void CStarfishNotifier::SetMatched(bool matched) {
    if (matched != m_matched)
        FireEventActions(matched ? "OnMatchGained" : "OnMatchLost");
    m_matched = matched;
}

// Clearing m_swapped lets the new fade change the picture once more; without it the old gem would
// fade back in.
void CStarfishNotifier::FadeStart() {
    if (!m_starfish.lock())
        return;
    m_fading = true;
    m_swapped = false;
    m_fadeClock = 0.0f;
}

bool CStarfishNotifier::IsAnimating(float& remaining) {
    if (m_fading)
        return true;
    return CPanel::IsAnimating(remaining);
}

void CStarfishNotifier::Update(float timeStep) {
    CPanel::Update(timeStep);
    if (!m_fading)
        return;
    std::shared_ptr<CStarfishObject> piece = m_starfish.lock();
    if (!piece) {
        // The piece is gone: the fade ends where it stands, fully shown.
        m_fading = false;
        SetAlpha(1.0f);
        return;
    }
    m_fadeClock += timeStep;
    // The length comes from the piece, so fade and turn take equally long. With a rotation time of
    // 1, the clock at 0.2 gives alpha 0.6 on the way out, and at 0.75 gives 0.5 on the way in.
    const float whole = piece->m_rotationTime;
    const float half = whole * 0.5f;
    float alpha = 1.0f;
    if (m_fadeClock < half) {
        alpha = 1.0f - m_fadeClock / half;
    } else {
        if (m_fadeClock > whole) {
            m_fading = false;
            // The clamp makes the last alpha exactly 1.
            m_fadeClock = whole;
        }
        // Tested apart from the clock's exact value, so a long frame that jumps over the middle
        // still swaps the picture. The target state is read because the piece may not have taken
        // it over yet.
        if (!m_swapped) {
            SetTexture(WatchedGem(*piece, piece->m_targetGem));
            m_swapped = true;
        }
        // The test on half avoids a division by zero when the rotation time is 0.
        alpha = half > 0.0f ? (m_fadeClock - half) / half : 1.0f;
    }
    SetAlpha(alpha);
}

void CStarfishNotifier::OnLoaded() {
    CPanel::OnLoaded();
    ShowCurrentGem();
    // Connected by name: the trigger and FadeStart must both stay registered under these names, or
    // the picture would no longer follow the turns.
    if (std::shared_ptr<CStarfishObject> piece = m_starfish.lock())
        piece->ConnectTriggerOnce(SMF::kOnRotationStarted, GetSelfObject(), SMF::kFadeStart);
}

// --- the mini-game -------------------------------------------------------------------------------

CStarfishMinigame::CStarfishMinigame() = default;

CStarfishMinigame::~CStarfishMinigame() = default;

// The search starts at the hierarchy's root, not at the mini-game, so the list is not limited to
// its own children.
void CStarfishMinigame::CollectStarfishObjects() {
    m_pieces.clear();
    std::vector<std::shared_ptr<CStarfishObject>> found;
    FindObjectsOfClass(found, HierarchyRootOf(*this));
    for (const std::shared_ptr<CStarfishObject>& piece : found) {
        reference_ptr<CStarfishObject> reference;
        reference = piece;
        m_pieces.push_back(reference);
    }
}

// Does nothing unless all six indicators exist and every listed piece rests; pieces therefore call
// it again at the end of each turn.
void CStarfishMinigame::EvaluateMatches() {
    std::array<std::shared_ptr<CStarfishNotifier>, kNotifiers> notifiers;
    for (size_t i = 0; i < kNotifiers; ++i) {
        notifiers[i] = m_notifiers[i].lock();
        if (!notifiers[i])
            return;
    }
    for (const reference_ptr<CStarfishObject>& reference : m_pieces)
        if (std::shared_ptr<CStarfishObject> piece = reference.lock(); piece && piece->IsTurning())
            return;
    // The loop goes on after a pair that differs, so that every pair gets its flag and its events,
    // not only those up to the first mismatch.
    bool all = true;
    for (size_t pair = 0; pair < kNotifiers; pair += 2) {
        const bool matched = notifiers[pair]->GetTextureName() == notifiers[pair + 1]->GetTextureName();
        notifiers[pair]->SetMatched(matched);
        notifiers[pair + 1]->SetMatched(matched);
        all = all && matched;
    }
    if (all)
        Finish();
}

void CStarfishMinigame::OnLoaded() {
    CBaseMinigame::OnLoaded();
    CollectStarfishObjects();
}

// The pieces go first, because the indicators read the pieces' current state. The finish at the
// end does not depend on the pairs matching.
void CStarfishMinigame::Solve() {
    for (const reference_ptr<CStarfishObject>& reference : m_pieces)
        if (std::shared_ptr<CStarfishObject> piece = reference.lock())
            piece->ShowSolution();
    for (const reference_ptr<CStarfishNotifier>& reference : m_notifiers)
        if (std::shared_ptr<CStarfishNotifier> notifier = reference.lock())
            notifier->ShowCurrentGem();
    Finish();
}

} // namespace Orvex
