/*
 * Runs a tracing puzzle in which the pointer must pass over a symbol's pieces in rising order.
 * Pointer or ladle moves look up the focus object under them with FocusObjectAt and hand it to
 * TrackFocus, whose triggers reach OnPieceEnter and OnMaskLeave for the active symbol only. The
 * last piece moves m_state out of tracing, and Update then fades the symbol out, picks another and
 * fades it in until enough are completed. SetUpGame must have built m_symbols first, since the
 * active symbol is an index into it.
 */
#include "minigames/locks/GrogMinigame.h"

#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Random.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "minigames/framework/FileFilters.h"
#include "platform/windows/GestureEvent.h"
#include "platform/windows/GestureEventInfo.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"

#include <algorithm>

namespace Orvex {

namespace GrogMinigameFile {
namespace {

const char* const kEventsGroup = "Events";
const char* const kOnFocusEnter = "OnFocusEnter";
const char* const kOnFocusLeave = "OnFocusLeave";
const char* const kPieceEnterMethod = "OnPieceEnter";
const char* const kMaskLeaveMethod = "OnMaskLeave";
const char* const kOnSymbolComplete = "OnSymbolComplete";
const char* const kOnFirstSymbolSet = "OnFirstSymbolSet";
// A ladle with this cursor name neither sets nor clears the named cursor on hover.
const char* const kDefaultCursor = "Default";
// The hierarchy's finish reason of a fast-forward step.
constexpr int32_t kFastForwardReason = 8;

void SetAlpha(CHierarchyObject2D& object, float alpha) {
    // The colour is read back first so that only the alpha changes and the tint survives.
    color c = object.GetColor();
    c.a = alpha;
    object.SetColor(c);
}

// The input's view of the widgets made afresh (at the end of the event
// being handled), so a widget whose gestures changed is asked again.
void RenewInputView() {
    if (std::shared_ptr<CWidgetsInputManager> manager = CNewInput::GetEngineWidgetsInputManager())
        manager->Reset();
}

// The piece shown, opaque and reached.
void LightPiece(CGrogFocusObject& piece) {
    piece.SetVisible(true);
    SetAlpha(piece, 1.0f);
    piece.m_active = true;
}

// Whether the focus object covers the scene point, its edges included: a
// pointer resting exactly on the edge two touching pieces share is over one
// of them, not over the mask below or over nothing (either of which wipes
// the trace in the middle of a correct stroke).
bool CoversPoint(CGrogFocusObject& focus, const vec2& point) {
    if (focus.HitTest(point.x, point.y))
        return true;
    const vec2 local = focus.WorldToLocal(point, true);
    // The comparisons include both ends: on a piece 50 wide, a local x of exactly 0 or 50 counts
    // as covered.
    return local.x >= 0.0f && local.x <= focus.GetWidth() && local.y >= 0.0f && local.y <= focus.GetHeight();
}

// The group is taken to be the parent of the symbol's lowest-numbered object, so the symbol's
// other objects should sit under that same widget to be shown and hidden with it. Null when that
// object is gone or its parent is not a widget.
std::shared_ptr<CWidget> GroupOf(const CGrogMinigame::SSymbol& symbol) {
    std::shared_ptr<CGrogFocusObject> first = symbol.empty() ? nullptr : symbol.front().lock();
    return first ? SceneCast<CWidget>(first->GetParent()) : nullptr;
}

} // namespace
} // namespace GrogMinigameFile

namespace GMF = GrogMinigameFile;

ORVEX_REGISTER_CLASS(CGrogFocusObject, 0) {
    using C = CGrogFocusObject;
    b.Field("Order number", &C::m_orderNumber);
    b.Field("active", &C::m_active).Flags(FIELDFLAG_MARKED);
    b.Field("Type", &C::m_type).Flags(0x40).Extra(0);
    b.Trigger<void()>(GMF::kOnFocusEnter);
    b.Trigger<void()>(GMF::kOnFocusLeave);
}

ORVEX_REGISTER_CLASS(CGrogMinigame, 0) {
    using C = CGrogMinigame;
    b.Field("Symbols parent", &C::m_symbolsParent);
    b.Field("Symbols to generate", &C::m_symbolsToGenerate);
    b.Field("active_symbol", &C::m_activeSymbol).Flags(FIELDFLAG_MARKED);
    b.Field("completed", &C::m_completed).Flags(FIELDFLAG_MARKED);
    b.Field("Ladle", &C::m_ladle)
        .Desc("Select a GrogLadleObject, which will be used as a pointer to repeat the shape. If no object is "
              "selected, the minigame will use the cursor/finger on touch devices.");
    b.Field("Fade time", &C::m_fadeTime);
    b.Field("state", &C::m_state).Flags(FIELDFLAG_MARKED);
    b.Field("Switch delay", &C::m_switchDelay);
    b.Field("Highlight scenario", &C::m_highlightScenario);
    b.Event(GMF::kEventsGroup, GMF::kOnSymbolComplete);
    b.Event(GMF::kEventsGroup, GMF::kOnFirstSymbolSet);
    // ConnectSymbol binds the focus triggers to these two methods by name, so registration and
    // connection must keep using the same constants.
    b.Method(GMF::kPieceEnterMethod, &C::OnPieceEnter);
    b.Method(GMF::kMaskLeaveMethod, &C::OnMaskLeave);
}

ORVEX_REGISTER_CLASS(CGrogLadleObject, 0) {
    using C = CGrogLadleObject;
    b.Field("Cursor texture", &C::m_cursorTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("Cursor hotspot", &C::m_cursorHotspot);
    b.Field("Flight animation time", &C::m_flightTime);
    b.Field("Cancel when out of bounds", &C::m_cancelOutOfBounds)
        .Desc("When selected, the pattern will reset if the pointer moves out of the designated path.");
    b.Field("Use drag", &C::m_useDrag)
        .Desc("When selected, the ladle will be controlled by the drag gesture instead of grab.");
    b.Field("Cursor", &C::m_cursor).Flags(0x40).Extra(0);
    b.Field("Override OnClick behavior", &C::m_overrideClick)
        .Desc("When selected, the ladle will not respond to click or tap.");
    for (const char* event : {"OnLadleTaken", "OnLadlePutDown", "OnGrabStart", "OnGrabEnd", "OnDragStart", "OnDragEnd"})
        b.Event(GMF::kEventsGroup, event);
    b.Method("PutDown", &C::PutDown);
    b.Method("TakeUp", &C::TakeUp);
}

// --- focus objects ------------------------------------------------------------------------------------

void CGrogFocusObject::FireFocusEnter() { FireTrigger(GMF::kOnFocusEnter); }

void CGrogFocusObject::FireFocusLeave() { FireTrigger(GMF::kOnFocusLeave); }

// Repeating the current state fires nothing. The two TrackFocus methods call FireFocusEnter and
// FireFocusLeave directly, so their hovering does not change m_focused.
void CGrogFocusObject::SetFocused(bool focused) {
    if (focused == m_focused)
        return;
    if (focused)
        FireFocusEnter();
    else
        FireFocusLeave();
    m_focused = focused;
}

// --- symbols --------------------------------------------------------------------------------------------

void CGrogMinigame::BuildSymbols() {
    // Each child of the symbols parent that contains a focus object becomes one symbol. Children
    // without any take no index, so m_activeSymbol is not a child index.
    m_symbols.clear();
    std::shared_ptr<CHierarchyObject> parent = m_symbolsParent.lock();
    if (!parent)
        return;
    for (int i = 0; i < parent->GetChildCount(); ++i) {
        std::vector<std::shared_ptr<CGrogFocusObject>> found;
        CollectSubtreeOfClass<CGrogFocusObject>(parent->GetChild(i), found);
        if (found.empty())
            continue;
        // Other code relies on this order: front() leads to the symbol's group and back() marks
        // the end of the trace. Masks are sorted in as well, so a mask numbered above the last
        // piece would keep the trace from completing.
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a->m_orderNumber < b->m_orderNumber; });
        m_symbols.emplace_back(found.begin(), found.end());
    }
}

// Returns null for −1 and for an index out of range, so callers need a single check. The pointer
// leads into m_symbols and must not be kept across a rebuild.
const CGrogMinigame::SSymbol* CGrogMinigame::ActiveSymbol() const {
    if (m_activeSymbol < 0 || static_cast<size_t>(m_activeSymbol) >= m_symbols.size())
        return nullptr;
    return &m_symbols[static_cast<size_t>(m_activeSymbol)];
}

void CGrogMinigame::ChooseNextSymbol() {
    const int32_t n = static_cast<int32_t>(m_symbols.size());
    int32_t index = n == 0 ? -1 : 0;
    // Redrawing until the index differs needs at least two symbols; with one, the loop could never
    // end, so that symbol simply comes again.
    if (n > 1) {
        do {
            // The fraction is at most 0.9999. With 4 symbols a draw of 7500 gives 0.75 × 4 = 3,
            // and 9999 gives 3.9996, cut to 3, so the index stays below n.
            const float f = static_cast<float>(OrvexRand() % 10000) / 10000.0f;
            index = static_cast<int32_t>(f * static_cast<float>(n));
        } while (index == m_activeSymbol);
    }
    SetActiveSymbol(index);
    // Now that the new symbol is active, this clears its pieces and moves the highlight to its
    // piece 0.
    OnMaskLeave();
}

void CGrogMinigame::ConnectSymbol(const SSymbol& symbol) {
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    for (const std::weak_ptr<CGrogFocusObject>& entry : symbol)
        if (std::shared_ptr<CGrogFocusObject> focus = entry.lock()) {
            // A mask only reports being left and a piece only being entered; the opposite events
            // are not connected.
            if (focus->IsMask())
                focus->ConnectTriggerOnce(GMF::kOnFocusLeave, self, GMF::kMaskLeaveMethod);
            else
                focus->ConnectTriggerOnce(GMF::kOnFocusEnter, self, GMF::kPieceEnterMethod);
        }
}

void CGrogMinigame::SetActiveSymbol(int32_t index) {
    // An index that is too large is refused before anything changes, whereas a negative one goes
    // on and leaves no symbol active.
    if (index >= static_cast<int32_t>(m_symbols.size()))
        return;
    if (const SSymbol* current = ActiveSymbol()) {
        // The old symbol's triggers are removed so that its objects no longer report to the game;
        // ConnectSymbol adds them again if it is chosen later.
        for (const std::weak_ptr<CGrogFocusObject>& entry : *current)
            if (std::shared_ptr<CGrogFocusObject> focus = entry.lock()) {
                focus->RemoveTrigger(GMF::kOnFocusLeave);
                focus->RemoveTrigger(GMF::kOnFocusEnter);
            }
        if (std::shared_ptr<CWidget> group = GMF::GroupOf(*current))
            group->SetVisible(false);
    }
    m_activeSymbol = index;
    const SSymbol* next = ActiveSymbol();
    if (!next)
        return;
    ConnectSymbol(*next);
    if (std::shared_ptr<CWidget> group = GMF::GroupOf(*next)) {
        group->SetVisible(true);
        GMF::SetAlpha(*group, 0.0f);
    }
}

// The type is not looked at, so a mask with the same number can be returned if it stands earlier
// in the symbol. Numbers should therefore be unique within a symbol.
std::shared_ptr<CGrogFocusObject> CGrogMinigame::GetPieceByOrder(int32_t order) const {
    if (const SSymbol* symbol = ActiveSymbol())
        for (const std::weak_ptr<CGrogFocusObject>& entry : *symbol)
            if (std::shared_ptr<CGrogFocusObject> focus = entry.lock(); focus && focus->m_orderNumber == order)
                return focus;
    return nullptr;
}

void CGrogMinigame::HighlightPiece(const std::shared_ptr<CGrogFocusObject>& piece) {
    std::shared_ptr<CScenario> scenario = m_highlightScenario.lock();
    if (!scenario)
        return;
    // Stopping comes before the null check, so asking for a piece that does not exist, such as the
    // one after the last, ends the highlight.
    if (scenario->IsPlaying())
        scenario->Stop();
    if (!piece)
        return;
    // One scenario serves all pieces: every track is pointed at the new piece before it plays
    // again.
    for (unsigned i = 0; i < scenario->GetTrackCount(); ++i)
        if (std::shared_ptr<CTrack> track = scenario->GetTrack(i))
            track->SetTargetByGuid(piece->GetId());
    scenario->Play();
}

// --- the trace ------------------------------------------------------------------------------------------

void CGrogMinigame::OnMaskLeave() {
    const SSymbol* symbol = ActiveSymbol();
    // Once the symbol is traced, or while it fades out, leaving it or ending the stroke must no
    // longer wipe it.
    if (!symbol || m_state == StateTraced || m_state == StateFadingOut)
        return;
    for (const std::weak_ptr<CGrogFocusObject>& entry : *symbol)
        if (std::shared_ptr<CGrogFocusObject> focus = entry.lock(); focus && focus->m_type == 1) {
            // An unreached piece is transparent but still visible, because FocusObjectAt skips
            // hidden objects and the piece could otherwise never be entered.
            focus->SetVisible(true);
            GMF::SetAlpha(*focus, 0.0f);
            focus->m_active = false;
        }
    HighlightPiece(GetPieceByOrder(0));
}

void CGrogMinigame::OnPieceEnter(const SEventCallInfo& info) {
    std::shared_ptr<CGrogFocusObject> piece = SceneCast<CGrogFocusObject>(info.sender);
    const SSymbol* symbol = ActiveSymbol();
    // Pieces entered while a symbol is fading in or out are ignored.
    if (!piece || !symbol || m_state != StateTracing)
        return;
    const int32_t k = piece->m_orderNumber;
    if (k == 0) {
        // Touching a lit first piece again starts the trace over: everything is wiped, then piece
        // 0 is lit anew.
        if (piece->m_active)
            OnMaskLeave();
        GMF::LightPiece(*piece);
        FireEventActions(GMF::kOnFirstSymbolSet);
        HighlightPiece(GetPieceByOrder(1));
        // The completion test below is not reached from here, so a symbol needs at least one piece
        // numbered above 0.
        return;
    }
    std::shared_ptr<CGrogFocusObject> previous = GetPieceByOrder(k - 1);
    // A piece counts only if the one before it is lit and it is not lit itself. With 0 and 1 lit,
    // entering 3 wipes the trace because 2 is dark, and so does entering 1 again. Numbers must run
    // from 0 without gaps.
    if (!previous || !previous->m_active || piece->m_active) {
        OnMaskLeave();
        return;
    }
    GMF::LightPiece(*piece);
    HighlightPiece(GetPieceByOrder(k + 1));
    // back() is valid here because BuildSymbols stores no empty symbols.
    std::shared_ptr<CGrogFocusObject> last = symbol->back().lock();
    if (last && k == last->m_orderNumber) {
        m_state = StateTraced;
        // The clock starts here and is not reset between the phases that follow; Update compares
        // it with running sums.
        m_phaseTimer = 0.0f;
    }
}

// --- the bare pointer -------------------------------------------------------------------------------------

std::shared_ptr<CGrogLadleObject> CGrogMinigame::GetLadle() const { return m_ladle.lock(); }

std::shared_ptr<CGrogFocusObject> CGrogMinigame::FocusObjectAt(const vec2& point) const {
    std::vector<std::shared_ptr<CGrogFocusObject>> all;
    CollectSubtreeOfClass<CGrogFocusObject>(m_symbolsParent.lock(), all);
    // Searched from the end, so where objects overlap the one collected last wins; a mask under
    // the pieces has to come before them in the tree. All symbols are collected, but those whose
    // group is hidden drop out through the visibility test.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->IsVisibleInHierarchy() && GMF::CoversPoint(**it, point))
            return *it;
    return nullptr;
}

void CGrogMinigame::TrackFocus(const std::shared_ptr<CGrogFocusObject>& focus) {
    if (!focus) {
        if (m_hoveredFocus)
            m_hoveredFocus->FireFocusLeave();
        m_hoveredFocus.reset();
        // Being over nothing wipes the trace even if no object was hovered before.
        OnMaskLeave();
        return;
    }
    // Moving about within one object fires nothing, so a lit piece is not entered twice and does
    // not wipe the trace.
    if (focus == m_hoveredFocus)
        return;
    focus->FireFocusEnter();
    // The old object is moved into a local so that it stays alive for its leave trigger after the
    // member has taken the new one.
    std::shared_ptr<CGrogFocusObject> previous = std::move(m_hoveredFocus);
    m_hoveredFocus = focus;
    if (previous)
        previous->FireFocusLeave();
}

void CGrogMinigame::DoDragUpdate(SDragGestureEventInfo& record) {
    if (UsesBarePointer() && IsActive())
        TrackFocus(FocusObjectAt(record.position));
}

void CGrogMinigame::DoDragEnd(SDragGestureEventInfo& record) {
    // Lifting the pointer early loses the trace, so a drag must cover the symbol in one stroke.
    // After the last piece the state is already traced and the wipe is ignored.
    if (UsesBarePointer())
        OnMaskLeave();
}

void CGrogMinigame::DoDragCancel(SDragGestureEventInfo& record) { DoDragEnd(record); }

void CGrogMinigame::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CBaseMinigame::OnMouseEnter(previous, position);
    // The point of entry is handled like a move, so an object lying at the edge counts without a
    // further movement.
    OnMouseMoveOver(position);
}

void CGrogMinigame::OnMouseMoveOver(const vec2& position) {
    CBaseMinigame::OnMouseMoveOver(position);
    if (UsesBarePointer() && IsActive())
        TrackFocus(FocusObjectAt(position));
}

void CGrogMinigame::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CBaseMinigame::OnMouseLeave(next, position);
    // Without a hovered object there is nothing to leave, and the call would only wipe the trace
    // again.
    if (UsesBarePointer() && IsActive() && m_hoveredFocus)
        TrackFocus(nullptr);
}

void CGrogMinigame::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    // Drags are requested only when the bare pointer does the tracing.
    if (UsesBarePointer())
        kinds.insert(GESTURE_DRAG);
}

// --- life cycle ------------------------------------------------------------------------------------------

void CGrogMinigame::SetUpGame() {
    BuildSymbols();
    // The size is cast to a signed type so that −1, no active symbol, compares as smaller and
    // passes through untouched.
    if (m_activeSymbol >= static_cast<int32_t>(m_symbols.size())) {
        LogWarning("Grog '%s': the saved symbol %d is not among its %zu symbols; none is active", GetName().c_str(),
                   m_activeSymbol, m_symbols.size());
        m_activeSymbol = -1;
    }
    // A restored game traces on where it was saved.
    if (const SSymbol* symbol = ActiveSymbol())
        ConnectSymbol(*symbol);
}

void CGrogMinigame::StartGame() { ChooseNextSymbol(); }

void CGrogMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    if (m_state == StateTracing)
        return;
    m_phaseTimer += timeStep;
    switch (m_state) {
    case StateTraced:
        // All limits count from the moment the trace was completed. With a delay of 1 s and a fade
        // of 0.5 s, the fade-out starts after 1 s, the next symbol appears after 1.5 s and tracing
        // resumes after 2 s.
        if (m_phaseTimer > m_switchDelay) {
            m_state = StateFadingOut;
            if (const SSymbol* symbol = ActiveSymbol())
                for (const std::weak_ptr<CGrogFocusObject>& entry : *symbol)
                    if (std::shared_ptr<CGrogFocusObject> focus = entry.lock())
                        focus->FadeOut(m_fadeTime);
        }
        break;
    case StateFadingOut:
        if (m_phaseTimer > m_switchDelay + m_fadeTime) {
            ++m_completed;
            // The state must change before ChooseNextSymbol, whose OnMaskLeave does nothing during
            // the fade-out and would leave the new symbol's pieces uncleared.
            m_state = StateFadingIn;
            // The count already includes the symbol just traced: with 3 to generate, the third one
            // finishes the game here and does not fire the symbol-complete event.
            if (m_completed == m_symbolsToGenerate) {
                Finish();
                return;
            }
            FireEventActions(GMF::kOnSymbolComplete);
            ChooseNextSymbol();
            if (const SSymbol* symbol = ActiveSymbol())
                for (const std::weak_ptr<CGrogFocusObject>& entry : *symbol)
                    if (std::shared_ptr<CGrogFocusObject> focus = entry.lock(); focus && focus->IsMask()) {
                        // Only the masks fade in; the pieces stay transparent until the trace
                        // reaches them.
                        GMF::SetAlpha(*focus, 0.0f);
                        focus->FadeIn(m_fadeTime);
                    }
        }
        break;
    case StateFadingIn:
        if (m_phaseTimer > 2.0f * m_fadeTime + m_switchDelay)
            m_state = StateTracing;
        break;
    default:
        break;
    }
}

void CGrogMinigame::Finish() {
    // Finishing can be asked for from Update and from FinishAnimations; an inactive game ignores
    // it.
    if (!IsActive())
        return;
    // The symbol goes first, so that the wipe inside the ladle's PutDown finds none active and
    // does not start the highlight again.
    SetActiveSymbol(-1);
    if (std::shared_ptr<CGrogLadleObject> ladle = GetLadle())
        ladle->PutDown();
    CBaseMinigame::Finish();
}

bool CGrogMinigame::IsAnimating(float& remaining) {
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    // The reason is tested as a bit, so it may be combined with others. An active game then
    // reports itself as animating with no time remaining.
    if (hierarchy && (hierarchy->GetFinishReason() & GMF::kFastForwardReason) != 0 && IsActive()) {
        remaining = 0.0f;
        return true;
    }
    return CBaseMinigame::IsAnimating(remaining);
}

void CGrogMinigame::FinishAnimations() {
    // This ends the whole game and not just a running fade.
    Finish();
    CBaseMinigame::FinishAnimations();
}

void CGrogMinigame::DetachFromHierarchy() {
    m_symbols.clear();
    m_hoveredFocus.reset();
    CBaseMinigame::DetachFromHierarchy();
}

// --- the ladle ------------------------------------------------------------------------------------------------

std::shared_ptr<CGrogMinigame> CGrogLadleObject::GetMinigame() {
    std::shared_ptr<CGrogMinigame> game = m_owner.Get(*this);
    // The game must be the ladle's direct parent; otherwise the result is null and the ladle's
    // callers do nothing.
    return game && game == GetParent() ? game : nullptr;
}

void CGrogLadleObject::AllowRestingGestures() {
    // A resting ladle accepts a gesture only when clicks are overridden; otherwise it must first
    // be taken up by a click. At most one of grab and drag is allowed at a time.
    SetAllowGrab(!m_useDrag && m_overrideClick);
    SetAllowDrag(m_useDrag && m_overrideClick);
}

void CGrogLadleObject::OnLoaded() {
    CMinigameObject::OnLoaded();
    AllowRestingGestures();
}

void CGrogLadleObject::TakeUp() {
    std::shared_ptr<CGrogMinigame> game = GetMinigame();
    if (!game)
        return;
    // Taking up a ladle already in hand puts it down, so a second click works as a toggle.
    if (m_taken) {
        PutDown();
        return;
    }
    m_taken = true;
    game->SetCursor(m_cursorTexture, m_cursorHotspot);
    SetHideCursorOnGrab(true);
    // In hand, the chosen gesture is allowed whatever m_overrideClick says.
    SetAllowGrab(!m_useDrag);
    SetAllowDrag(m_useDrag);
    // This has to follow the gesture changes, or the input would go on using the previous ones.
    GMF::RenewInputView();
    FireEventActions("OnLadleTaken");
}

void CGrogLadleObject::PutDown() {
    std::shared_ptr<CGrogMinigame> game = GetMinigame();
    // A ladle being grabbed stays in hand until EndGesture clears m_grabbing.
    if (!game || !m_taken || m_grabbing)
        return;
    m_taken = false;
    game->SetCursorTexture("");
    AllowRestingGestures();
    GMF::RenewInputView();
    // Putting the ladle down wipes an unfinished trace even when m_cancelOutOfBounds is off.
    game->OnMaskLeave();
    FireEventActions("OnLadlePutDown");
}

void CGrogLadleObject::ResetTraceIf(bool reset) {
    if (!reset)
        return;
    if (std::shared_ptr<CGrogMinigame> game = GetMinigame())
        game->OnMaskLeave();
}

void CGrogLadleObject::TrackFocus(const std::shared_ptr<CGrogFocusObject>& focus) {
    if (!focus) {
        if (m_currentFocus)
            m_currentFocus->FireFocusLeave();
        m_currentFocus.reset();
        // Unlike the game's own TrackFocus, running off all objects wipes the trace only if the
        // option is set. A mask's leave trigger still reaches OnMaskLeave either way.
        ResetTraceIf(m_cancelOutOfBounds);
        return;
    }
    if (focus == m_currentFocus)
        return;
    focus->FireFocusEnter();
    std::shared_ptr<CGrogFocusObject> previous = std::move(m_currentFocus);
    m_currentFocus = focus;
    if (previous)
        previous->FireFocusLeave();
}

void CGrogLadleObject::TrackAt(const vec2& point) {
    if (std::shared_ptr<CGrogMinigame> game = GetMinigame())
        TrackFocus(game->FocusObjectAt(point));
}

void CGrogLadleObject::Update(float timeStep) {
    CMinigameObject::Update(timeStep);
    // The right button puts down only a ladle that was taken by a click; with clicks overridden it
    // has no effect here.
    if (m_overrideClick || !m_taken)
        return;
    CLorq* root = GetEngineRoot();
    auto input = std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
    if (input && input->WasReleased(kKeyRightButton))
        PutDown();
}

void CGrogLadleObject::OnLeave() {
    // A ladle still in hand is put down: its cursor and the switch filter
    // that came with it would otherwise stay up in the next scene, where
    // the buttons and switchers would take no clicks. A gesture in progress
    // ends with the scene.
    m_grabbing = false;
    // PutDown refuses while m_grabbing is set, so the flag is cleared first. It also wipes the
    // trace, which the other branch does for a ladle not in hand.
    if (m_taken)
        PutDown();
    else
        ResetTraceIf(true);
    CMinigameObject::OnLeave();
}

void CGrogLadleObject::OnMouseClick(int32_t kind, const vec2& position) {
    CMinigameObject::OnMouseClick(kind, position);
    if (m_overrideClick)
        return;
    std::shared_ptr<CGrogMinigame> game = GetMinigame();
    // A tap counts like a left click; other click kinds and an inactive game leave the ladle where
    // it is.
    if (game && game->IsActive() && (kind == CLICK_LEFT || kind == CLICK_TOUCH))
        TakeUp();
}

void CGrogLadleObject::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CMinigameObject::OnMouseEnter(previous, position);
    if (m_cursor == GMF::kDefaultCursor)
        return;
    CLorq* root = GetEngineRoot();
    if (std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr)
        cursor->SetNamedCursor(kCursorLevel, m_cursor);
}

void CGrogLadleObject::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CMinigameObject::OnMouseLeave(next, position);
    // The test mirrors OnMouseEnter, so a ladle that set no cursor does not clear one set by
    // something else on the same level.
    if (m_cursor == GMF::kDefaultCursor)
        return;
    CLorq* root = GetEngineRoot();
    if (std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr)
        cursor->SetNamedCursor(kCursorLevel, "");
}

void CGrogLadleObject::FlyHome() { StartFlight(GetPosition(), m_homePosition, m_flightTime, false, 0); }

void CGrogLadleObject::DoDragStart(SDragGestureEventInfo& record) {
    CMinigameObject::DoDragStart(record);
    // The place at the start of the gesture is remembered as the target of FlyHome.
    m_homePosition = GetPosition();
    FireEventActions("OnDragStart");
}

void CGrogLadleObject::DoDragUpdate(SDragGestureEventInfo& record) {
    CMinigameObject::DoDragUpdate(record);
    // The trace follows the pointer's position, not that of the ladle.
    TrackAt(record.position);
}

void CGrogLadleObject::EndGesture(bool grab) {
    FlyHome();
    // With the option off, the lit pieces survive the end of a stroke and the next one can carry
    // on from them.
    ResetTraceIf(m_cancelOutOfBounds);
    // Cleared before the event fires, so that an action on "OnGrabEnd" which puts the ladle down
    // is not refused. Drags never set the flag.
    if (grab)
        m_grabbing = false;
    FireEventActions(grab ? "OnGrabEnd" : "OnDragEnd");
}

void CGrogLadleObject::DoDragEnd(SDragGestureEventInfo& record) {
    CMinigameObject::DoDragEnd(record);
    EndGesture(false);
}

void CGrogLadleObject::DoDragCancel(SDragGestureEventInfo& record) {
    CMinigameObject::DoDragCancel(record);
    EndGesture(false);
}

void CGrogLadleObject::DoGrabStart(SGrabGestureEventInfo& record) {
    CMinigameObject::DoGrabStart(record);
    m_homePosition = GetPosition();
    // From here until EndGesture, PutDown has no effect, for instance on a right button release.
    m_grabbing = true;
    FireEventActions("OnGrabStart");
}

void CGrogLadleObject::DoGrabUpdate(SGrabGestureEventInfo& record) {
    CMinigameObject::DoGrabUpdate(record);
    TrackAt(record.position);
}

void CGrogLadleObject::DoGrabEnd(SGrabGestureEventInfo& record) {
    CMinigameObject::DoGrabEnd(record);
    EndGesture(true);
}

void CGrogLadleObject::DoGrabCancel(SGrabGestureEventInfo& record) {
    CMinigameObject::DoGrabCancel(record);
    // A cancelled grab ends like a completed one, so the flag cannot stay set and block PutDown.
    EndGesture(true);
}

} // namespace Orvex
