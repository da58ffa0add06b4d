/*
 * Darkens the screen around a spot that stands at a target widget or follows the pointer as a
 * flashlight, and types out a label's text. Start lays the highlight out and begins a run; Update
 * drives it through Step: delay, appearing, typing and show time, fading, until EndRun restores
 * the object. m_active spans the run, and m_waiting, m_appearing and m_fading give its phase; with
 * none set the text is typing or showing. m_darkness runs between zero and GetPeak and reaches the
 * screen through ApplyAlpha. Input handlers record flashlight targets and flags, which
 * MoveFlashlight applies in a later step.
 */
#include "game/objects/HighLight.h"

#include "audio/ISoundManager.h"
#include "core/engine/IConfig.h"
#include "core/engine/ILocaleSystem.h"
#include "core/engine/IPortingManager.h"
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/StringUtils.h"
#include "core/rtti/ValueText.h"
#include "game/inventory/IInventory.h"
#include "game/objects/HUD.h"
#include "game/objects/IComment.h"
#include "game/project/Project.h"
#include "graphics/IGfxCustom2D.h"
#include "graphics/IGfxObject2D.h"
#include "gui/widgets/GestureListening.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/WidgetInputEvents.h"
#include "input/IInputService.h"
#include "platform/windows/IInput.h"
#include "platform/windows/GestureEvent.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/BaseScene2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Orvex {

namespace HighLightFile {
namespace {

const char* const kOnShow = "OnShow";
const char* const kOnFinished = "OnHLFinished";
const char* const kOnReachTarget = "OnFlashlightReachTarget";
const char* const kOnDropFlashlight = "OnDropFlashlight";
const char* const kDoFlashlightDrop = "DoFlashlightDrop";
// OnEnter connects the trigger to the method by these two texts, so the method has to be
// registered under the same constant.
const char* const kItemPickTrigger = "OnItemPickFromInv";
const char* const kItemPickMethod = "OnAnyItemSelected";
const char* const kOldLabelName = "HighlightLabel";
// Engine key code of the right mouse button.
constexpr int32_t kRightButtonKey = 2;
// The triangle-list primitive of the custom drawables.
constexpr int32_t kTriangleList = 1;

// One slot shared by all highlights. A new hint overwrites an unread one, and a hint stays pending
// until the first active flashlight to take a step consumes it.
struct SHintPoint {
    vec2 point;
    bool pending = false;
};

SHintPoint& PendingHintPoint() {
    static SHintPoint hint;
    return hint;
}

std::shared_ptr<IInputService> InputService() {
    ILorq* root = GetEngineInterface();
    return root ? std::dynamic_pointer_cast<IInputService>(root->GetInput()) : nullptr;
}

// The start offsets of the UTF-8 characters of the text (a sequence cut
// off by the end counts as one character).
std::vector<size_t> CharacterStarts(const std::string& text) {
    // For "aé" (three bytes) the starts are 0 and 1, so the size of the result is the character
    // count and a start is a valid place to cut the text. The loop ends only because each sequence
    // length is at least 1; std::min keeps a truncated last sequence from running past the end.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size();) {
        starts.push_back(i);
        const size_t length = static_cast<size_t>(Utf8SequenceLength(static_cast<unsigned char>(text[i])));
        i += std::min(length, text.size() - i);
    }
    return starts;
}

std::string TranslateKey(const std::string& key) {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<ILocaleSystem> locale = root ? root->GetLocaleSystem() : nullptr;
    // Without a locale system the key itself serves as the text, so typing still has something to
    // show.
    if (!locale)
        return key;
    std::string out;
    locale->Translate(key.c_str(), out);
    return out;
}

float Distance(const vec2& a, const vec2& b) { return std::hypot(b.x - a.x, b.y - a.y); }

} // namespace
} // namespace HighLightFile

using namespace HighLightFile;

ORVEX_REGISTER_CLASS(CHighLight, 0) {
    using C = CHighLight;
    // OnPropertyChanged compares against some of these names as plain text, so a renamed field has
    // to be renamed there too.
    b.Field("Target", &C::m_target);
    b.Field("Offset", &C::m_offset);
    b.Field("Radius", &C::m_radius);
    b.Field("Show Speed", &C::m_showSpeed);
    b.Field("Text enter delay", &C::m_textEnterDelay);
    b.Field("Show time", &C::m_showTime);
    b.Field("Max alpha", &C::m_maxAlpha);
    b.Field("Delay time", &C::m_delayTime);
    b.Field("Label", &C::m_label);
    b.Field("Background texture", &C::m_backgroundTexture).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Spot texture", &C::m_spotTexture).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Fade time", &C::m_fadeTime);
    b.Field("Follow the cursor", &C::m_followCursor);
    b.Field("Move HL to HUD", &C::m_moveToHud);
    b.Field("Flashlight Spot", &C::m_flashlightSpot);
    b.Field("Catch input", &C::m_catchInput);
    b.Field("Flashlight follow Speed", &C::m_followSpeed);
    b.Field("HL Active", &C::m_active).Flags(FIELDFLAG_MARKED);
    b.Field("ParentObject", &C::m_parentObject).Flags(FIELDFLAG_MARKED);
    for (const char* event : {kDoFlashlightDrop, kOnShow, kOnFinished, kOnDropFlashlight, kOnReachTarget})
        b.Event("Events", event);
    b.Method(kItemPickMethod, &C::OnAnyItemSelected);
}

// --- what both highlights share ----------------------------------------------------------------------

namespace HighLightCommon {

// Null when there is no HUD; LayOut then leaves the highlight under its present parent.
std::shared_ptr<IHierarchyObject> HudParent() {
    std::shared_ptr<CHUD> hud = CHUD::GetInstance();
    return hud ? hud->GetHighlightParent() : nullptr;
}

// Returns false without touching the hierarchy when the object already has this parent or when one
// of the parts is absent, so callers may call it without checking first.
bool MoveUnder(CHierarchyObject& object, const std::shared_ptr<IHierarchyObject>& parent) {
    std::shared_ptr<CHierarchyObject> self = object.GetSelfObject();
    std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    if (!self || !parent || !hierarchy || object.GetParent() == parent)
        return false;
    return hierarchy->MoveObject(self, parent, false);
}

namespace {
vec2 ConfigScreenSize() {
    CLorq* root = GetEngineRoot();
    if (std::shared_ptr<IConfig> config = root ? root->GetConfig() : nullptr)
        return vec2{static_cast<float>(config->GetBaseWidth()), static_cast<float>(config->GetBaseHeight())};
    // Used when neither a project nor a configuration can tell the size.
    return vec2{1024.0f, 768.0f};
}
} // namespace

vec2 ScreenSize(const CHierarchyObject& object) {
    if (std::shared_ptr<const CProject> project = object.GetProject())
        return project->GetScreenSize();
    return ConfigScreenSize();
}

vec2 BaseResolution(const CHierarchyObject& object) {
    if (std::shared_ptr<const CProject> project = object.GetProject())
        return project->GetBaseResolution();
    return ConfigScreenSize();
}

// Stretches the object over the whole screen while its pivot stays at the given screen point. The
// size is converted through the object's own transform, so a scaled parent still gives full cover.
void CoverScreen(CHierarchyObject2D& object, const vec2& screen, const vec2& pivotScreen) {
    object.SetPivot(vec2{0.0f, 0.0f});
    object.SetWorldPosition(vec2{0.0f, 0.0f});
    const vec2 size = object.WorldToLocalVector(screen);
    object.SetWidth(size.x);
    object.SetHeight(size.y);
    // Changing the pivot alone would shift the area, so the position is set to the same screen
    // point right after it; the corner stays at the screen's origin.
    object.SetPivot(object.WorldToLocal(pivotScreen, true));
    object.SetWorldPosition(pivotScreen);
    object.Show();
}

// The object itself is the blocker's identity, so the unlock has to come from the same object that
// locked. Start locks and EndRun unlocks, both only for a highlight that does not follow the
// cursor.
void LockInventory(CHierarchyObject& object, bool lock) {
    std::shared_ptr<IInventory> inventory = IInventory::GetInstance();
    std::shared_ptr<CHierarchyObject> self = object.GetSelfObject();
    if (!inventory || !self)
        return;
    if (lock)
        inventory->AddBlocker(self);
    else
        inventory->RemoveBlocker(self);
}

bool IsEditing(const CHierarchyObject& object) {
    std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

color White(float alpha) { return color{1.0f, 1.0f, 1.0f, alpha}; }

// Turns the absolute darkness into a share of the peak: darkness 0.25 with peak 0.5 gives alpha
// 0.5. With a zero peak there is no share to take, so a running highlight is fully opaque and an
// idle one fully transparent.
void ApplyOwnAlpha(CHierarchyObject2D& object, float darkness, float peak, bool running) {
    color own = object.GetColor();
    own.a = peak > 0.0f ? std::min(darkness / peak, 1.0f) : (running ? 1.0f : 0.0f);
    object.SetColor(own);
}

} // namespace HighLightCommon

using namespace HighLightCommon;

CHighLight::CHighLight() = default;

CHighLight::~CHighLight() = default;

// --- operations ---------------------------------------------------------------------------------------

void CHighLight::Start() {
    // A start while the highlight is still appearing is ignored, so it neither restarts the delay
    // nor lays the area out again.
    if (m_appearing)
        return;
    LayOut();
    if (std::shared_ptr<CLabel> label = m_label.lock())
        label->Hide();
    m_delayLeft = m_delayTime;
    m_waiting = true;
    m_appearing = false;
    m_fading = false;
    // Set before PlaceSpot is called below, because PlaceSpot ignores an inactive highlight.
    // m_targetReached is cleared before it for a like reason: placing the spot may already hit the
    // target and fire the event.
    m_active = true;
    m_targetReached = false;
    if (m_followCursor) {
        SetNoInput(true);
        ListenToGestures(*this, kFlashlightGestures);
        const vec2 point = InitialPoint();
        // Target and position start out equal, so the flashlight has no distance to glide until
        // input or a hint moves the target.
        m_flashTarget = point;
        m_flashPosition = point;
        PlaceSpot(point);
    } else {
        SetNoInput(!m_catchInput);
        LockInventory(*this, true);
    }
    // Without a delay the show begins within this call instead of waiting for the next Step.
    if (m_delayTime == 0.0f)
        ShowNow();
}

void CHighLight::Close() {
    if (!m_active)
        return;
    // While text is still being typed, the long step brings it forward and the highlight stays;
    // hiding begins only once TypingStep reports nothing left to type. A player therefore clicks
    // once for the full text and again to close.
    if (!TypingStep(kLongStep))
        BeginHiding();
}

void CHighLight::OnAnyItemSelected() {
    // Picking an inventory item matters only to a running flashlight; the event lets the scene
    // decide how to drop it.
    if (m_followCursor && m_active)
        FireEventActions(kDoFlashlightDrop);
}

void CHighLight::SetHintPoint(const vec2& point) {
    PendingHintPoint().point = point;
    PendingHintPoint().pending = true;
}

float CHighLight::GetPeak() const {
    // With a background texture the drawable goes to full opacity and m_maxAlpha is not used.
    // Without one, a maximum of 51 gives a peak of 0.2.
    return m_backgroundTexture.empty() ? static_cast<float>(m_maxAlpha) / 255.0f : 1.0f;
}

// --- lay-out ------------------------------------------------------------------------------------------

void CHighLight::LayOut() {
    std::shared_ptr<CLabel> label = m_label.lock();
    // Label, pivot and area are measured in screen terms before anything moves, since both the
    // change of parent and CoverScreen alter the transforms they are derived from.
    const vec2 labelScreen = label ? label->GetWorldPosition() : vec2{};
    const vec2 pivotScreen = GetWorldPosition();
    const vec2 oldCorner = LocalToWorld(vec2{0.0f, 0.0f}, true);
    const vec2 oldSize = LocalToWorldVector(vec2{GetWidth(), GetHeight()});

    if (m_moveToHud) {
        if (std::shared_ptr<IHierarchyObject> parent = HudParent()) {
            std::shared_ptr<IHierarchyObject> current = GetParent();
            if (current != parent) {
                // Remembered so that EndRun can put the highlight back and BeginHiding can tell
                // which location it belongs to. It is written only on a real move, so starting
                // again under the HUD does not replace the original parent with the HUD's.
                m_parentObject = current;
                MoveUnder(*this, parent);
            }
        }
    }
    const vec2 screen = ScreenSize(*this);
    // The background texture stays where the highlight was authored; a
    // highlight without an area keeps the whole texture.
    if (oldSize.x != 0.0f && oldSize.y != 0.0f) {
        // The window holds the texture coordinates of the screen's corners, with 0 to 1 spanning
        // the old area. An area at x = 100, 400 wide, on a screen 1024 wide gives a left edge of
        // -100 / 400 = -0.25 and a right edge of -0.25 + 2.56 = 2.31.
        m_backgroundWindow[0] = (0.0f - oldCorner.x) / oldSize.x;
        m_backgroundWindow[1] = (0.0f - oldCorner.y) / oldSize.y;
        m_backgroundWindow[2] = m_backgroundWindow[0] + screen.x / oldSize.x;
        m_backgroundWindow[3] = m_backgroundWindow[1] + screen.y / oldSize.y;
    }
    CoverScreen(*this, screen, pivotScreen);
    // The label keeps its place on screen while the highlight moves.
    if (label)
        label->SetWorldPosition(labelScreen);
}

// The state of an idle highlight: base resolution in size, pivot in the corner, and placed at the
// scene point that the screen's origin shows at this moment.
void CHighLight::RestState() {
    const vec2 base = BaseResolution(*this);
    SetWidth(base.x);
    SetHeight(base.y);
    SetPivot(vec2{0.0f, 0.0f});
    std::shared_ptr<CBaseScene2D> scene = GetScene2D();
    SetPosition(scene ? scene->ScreenToScene(vec2{0.0f, 0.0f}) : vec2{0.0f, 0.0f});
}

// --- the run ------------------------------------------------------------------------------------------

void CHighLight::ShowNow() {
    m_waiting = false;
    // Fired before the label and the fade are set up, so actions on this event run while the
    // highlight is not yet marked as appearing.
    FireEventActions(kOnShow);
    if (m_followCursor) {
        // The view may have scrolled during the delay, so the starting point is worked out again
        // rather than kept from Start.
        const vec2 point = InitialPoint();
        m_flashTarget = point;
        m_flashPosition = point;
        PlaceSpot(point);
    }
    m_appearing = true;
    m_fading = false;
    if (std::shared_ptr<CLabel> label = m_label.lock()) {
        label->SetNoInput(true);
        m_typingTime = 0.0f;
        m_textDelayLeft = m_textEnterDelay;
        // The label shows a typed plain text after a run; its key stays ours.
        if (label->IsTranslateText())
            m_textKey = label->GetCaption();
        // A speed of zero means no typing: the label gets the whole caption at once, and
        // TypingStep then finds nothing missing. Otherwise it starts empty and TypingStep fills
        // it.
        label->SetCaption(m_showSpeed == 0.0f ? m_textKey : std::string());
        label->Show();
    }
    // With no fade time, one empty step takes the darkness to its peak and starts the show time.
    if (m_fadeTime == 0.0f)
        AppearStep(0.0f);
    ILorq* root = GetEngineInterface();
    if (root && root->GetSoundManager() && !m_textKey.empty())
        IComment::PlayVoice(m_textKey);
}

// Handles one phase per call and does not carry left-over time into the next, so even a very long
// step needs several calls to finish a run.
void CHighLight::Step(float timeStep) {
    if (!m_active)
        return;
    if (m_waiting) {
        m_delayLeft -= timeStep;
        if (m_delayLeft <= 0.0f) {
            m_delayLeft = 0.0f;
            ShowNow();
        }
    } else if (m_appearing) {
        AppearStep(timeStep);
    } else if (m_fading) {
        // FadeOut may end the run, which is why m_active is tested again before the flashlight
        // moves.
        FadeOut(timeStep);
    } else if (!TypingStep(timeStep) && !m_followCursor) {
        m_showTimeLeft -= timeStep;
        if (m_showTimeLeft <= 0.0f)
            BeginHiding();
    }
    if (m_active && m_followCursor)
        MoveFlashlight(timeStep);
}

void CHighLight::AppearStep(float timeStep) {
    const float peak = GetPeak();
    // Scaling by the peak makes the fade last m_fadeTime whatever the peak is: peak 0.5, fade time
    // 2 and a step of 0.5 add 0.125, so four such steps complete it.
    if (m_fadeTime > 0.0f)
        m_darkness += peak * timeStep / m_fadeTime;
    else
        m_darkness = 1.0f;
    if (m_darkness >= peak) {
        m_appearing = false;
        // Cuts off the overshoot, including the 1.0 set above for a highlight without fade time.
        m_darkness = peak;
        m_showTimeLeft = m_showTime;
    }
    ApplyAlpha();
}

// Repeated calls while fading change nothing, so a close request cannot restart the fade.
void CHighLight::BeginHiding() {
    if (!m_active || m_fading)
        return;
    m_appearing = false;
    m_fading = true;
    // A highlight of a location that is not on screen closes at once.
    std::shared_ptr<CProject> project = GetProject();
    if (!project)
        return;
    // After a move to the HUD the highlight's own hierarchy is no longer its location's, so the
    // remembered parent is asked first.
    std::shared_ptr<IHierarchyObject> home = m_parentObject.lock();
    std::shared_ptr<IHierarchy> hierarchy = home ? home->GetHierarchy() : GetHierarchy();
    if (hierarchy == std::static_pointer_cast<IHierarchy>(project->GetCurrentHierarchy()))
        return;
    // Nobody would see the fade, so it is run to its end here. The step limit guarantees that the
    // loop stops even if IsReady stays true.
    for (int i = 0; i < kMaxForcedFadeSteps && IsReady(); ++i)
        FadeOut(kLongStep);
}

void CHighLight::FadeOut(float seconds) {
    const float peak = GetPeak();
    if (m_fadeTime > 0.0f)
        m_darkness -= peak * seconds / m_fadeTime;
    else
        m_darkness = 0.0f;
    // Only a run finishes; an idle highlight just stays dark-free.
    if (m_darkness <= 0.0f && m_active)
        EndRun(true);
    m_darkness = std::max(m_darkness, 0.0f);
    ApplyAlpha();
}

// Returns true while text is still missing or the delay before it is running. The step that writes
// the last character also returns true; the call after it returns false.
bool CHighLight::TypingStep(float timeStep) {
    if (m_textDelayLeft > 0.0f) {
        m_textDelayLeft -= timeStep;
        if (m_textDelayLeft > 0.0f)
            return true;
        // The part of the step beyond the delay counts as typing time: 0.25 left and a step of 1.0
        // give -0.75, so 0.75 goes to typing.
        timeStep = -m_textDelayLeft;
        m_textDelayLeft = 0.0f;
    }
    std::shared_ptr<CLabel> label = m_label.lock();
    if (!label)
        return false;
    const std::string full = TranslateKey(m_textKey);
    // Progress is read back from the label rather than kept in a counter, so a label whose caption
    // is already complete, or an empty text, ends the typing at once.
    const std::string current = TranslateKey(label->GetCaption());
    const std::vector<size_t> fullStarts = CharacterStarts(full);
    const size_t fullCount = fullStarts.size();
    const size_t currentCount = CharacterStarts(current).size();
    if (currentCount >= fullCount)
        return false;
    m_typingTime += timeStep;
    const float typed = std::clamp(m_typingTime * m_showSpeed, 0.0f, static_cast<float>(fullCount));
    // The count comes from the total typing time, so fractions of a character are not lost between
    // steps. At speed 8 after 0.5 the count is 4, and "Hello" is cut at the fifth start to "Hell".
    const size_t n = static_cast<size_t>(typed);
    if (currentCount < n) {
        // An escape pair is never shown half typed; a backslash that ends
        // the text has no pair to wait for.
        const bool cutAtBackslash = n < fullCount && full[fullStarts[n - 1]] == '\\';
        if (!cutAtBackslash)
            label->SetText(n < fullCount ? full.substr(0, fullStarts[n]) : full);
    }
    return true;
}

void CHighLight::EndRun(bool withEvent) {
    m_darkness = 0.0f;
    m_waiting = false;
    m_appearing = false;
    m_fading = false;
    // The run counts as over before any event fires, so actions on the finish event see an
    // inactive highlight.
    m_active = false;
    if (std::shared_ptr<IHierarchyObject> parent = m_parentObject.lock())
        MoveUnder(*this, parent);
    // Comes after the move back, so that size and position are set under the original parent.
    RestState();
    m_backgroundWindow[0] = 0.0f;
    m_backgroundWindow[1] = 0.0f;
    m_backgroundWindow[2] = 1.0f;
    m_backgroundWindow[3] = 1.0f;
    Hide();
    if (std::shared_ptr<CLabel> label = m_label.lock())
        label->Hide();
    if (!m_followCursor)
        LockInventory(*this, false);
    if (withEvent)
        FireEventActions(kOnFinished);
    if (m_followCursor)
        StopListeningToGestures(*this);
}

// --- the flashlight ------------------------------------------------------------------------------------

vec2 CHighLight::DragOffset() const {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IPortingManager> porting = root ? root->GetPortingManager() : nullptr;
    return porting ? porting->GetDragOffset() : vec2{};
}

vec2 CHighLight::PointerPosition() const {
    std::shared_ptr<IInputService> input = InputService();
    return input ? input->GetPointerPosition() : vec2{};
}

std::shared_ptr<CBaseScene2D> CHighLight::FindScene() {
    // The scene is looked up once and the result kept, even an empty one. That way it remains the
    // location's scene after the highlight has moved to the HUD.
    if (!m_sceneLooked) {
        m_scene = GetScene2D();
        m_sceneLooked = true;
    }
    return m_scene.lock();
}

// In screen coordinates. For a flashlight with a spot object this is where the object stands now,
// which may trail the pointer while it glides; without one it is the pointer itself.
vec2 CHighLight::GetSpotCentre() {
    if (!m_followCursor) {
        if (std::shared_ptr<CWidget> target = m_target.lock()) {
            const vec2 position = target->GetWorldPosition();
            return vec2{position.x + m_offset.x, position.y + m_offset.y};
        }
        return vec2{kDefaultCentreX, kDefaultCentreY};
    }
    if (std::shared_ptr<CHierarchyObject2D> spot = m_flashlightSpot.lock())
        return spot->GetWorldPosition();
    const vec2 pointer = PointerPosition();
    const vec2 drag = DragOffset();
    return vec2{pointer.x + m_offset.x + drag.x, pointer.y + m_offset.y + drag.y};
}

vec2 CHighLight::InitialPoint() {
    if (std::shared_ptr<CBaseScene2D> scene = FindScene()) {
        const vec2 view = scene->GetViewSize();
        // The middle of the visible part of the scene, as a screen vector: a view of 1000 by 600
        // gives the scene vector 500, 300 before conversion.
        return scene->SceneVectorToScreen(vec2{view.x / 2.0f, view.y / 2.0f});
    }
    return PointerPosition();
}

std::shared_ptr<IHierarchyObject> CHighLight::PickAt(const vec2& point) {
    std::shared_ptr<CWidget> target = m_target.lock();
    // Looks in the target's hierarchy first, because the highlight may itself be under the HUD,
    // where the target could not be found.
    std::shared_ptr<IHierarchy> owner = target ? target->GetHierarchy() : GetHierarchy();
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(owner);
    return hierarchy ? hierarchy->Pick(point, false) : nullptr;
}

void CHighLight::TestTargetAt(const vec2& point) {
    if (m_targetReached)
        return;
    std::shared_ptr<CWidget> target = m_target.lock();
    if (!target)
        return;
    // The target counts as reached only if it is the very object picked at the point; another
    // object returned there does not count.
    std::shared_ptr<IHierarchyObject> picked = PickAt(point);
    if (!picked || picked.get() != static_cast<IHierarchyObject*>(target.get()))
        return;
    // Set before the event, so actions that move the flashlight again cannot fire it a second time
    // in the same run.
    m_targetReached = true;
    FireEventActions(kOnReachTarget);
}

void CHighLight::PlaceSpot(const vec2& point) {
    if (!m_active || !m_followCursor)
        return;
    std::shared_ptr<CHierarchyObject2D> spot = m_flashlightSpot.lock();
    if (!spot)
        return;
    const vec2 drag = DragOffset();
    // Kept so that MoveFlashlight can subtract it from the spot's centre and get back the bare
    // point without offset and drag.
    m_spotBase = vec2{m_offset.x + drag.x, m_offset.y + drag.y};
    const vec2 placed{m_spotBase.x + point.x, m_spotBase.y + point.y};
    spot->SetWorldPosition(placed);
    TestTargetAt(placed);
}

void CHighLight::MoveFlashlight(float timeStep) {
    if (m_pointerMoved) {
        m_followDirectly = true;
        m_pointerMoved = false;
        m_gliding = false;
    }
    SHintPoint& hint = PendingHintPoint();
    // Read after the pointer flag, so a hint that arrives in the same step as a pointer move turns
    // gliding back on.
    if (hint.pending) {
        m_gliding = true;
        m_flashTarget = hint.point;
        hint.pending = false;
    }
    std::shared_ptr<CBaseScene2D> scene = FindScene();
    // A copy is needed because the step that arrives clears m_gliding, yet the spot still has to
    // be placed at the target below.
    const bool gliding = m_gliding;
    if (gliding) {
        const float measured = LocalToWorld(vec2{100.0f, 1.0f}, true).x;
        // The same probe as in OnEnter, so the speed follows a change since entry: reference 100
        // and measured 150 turn a follow speed of 200 into 300, and a step of 0.1 moves 30. With
        // 50 to go, that is 30 / 50 of the way on each axis.
        const float speed = m_followSpeed * (measured / m_referenceScale);
        const float step = timeStep * speed;
        const float distance = Distance(m_flashPosition, m_flashTarget);
        if (step >= distance || distance == 0.0f) {
            m_flashPosition = m_flashTarget;
            m_gliding = false;
        } else {
            m_flashPosition.x += (m_flashTarget.x - m_flashPosition.x) / distance * step;
            m_flashPosition.y += (m_flashTarget.y - m_flashPosition.y) / distance * step;
        }
    } else if (m_followDirectly) {
        m_flashPosition = m_flashTarget;
    }
    if (scene && m_followDirectly) {
        // This pointer position is used by the next step; the spot placed below still goes to
        // m_flashPosition, set from the earlier target.
        m_flashTarget = PointerPosition();
        const vec2 centre = GetSpotCentre();
        scene->UpdateEdgeRegion(vec2{centre.x - m_spotBase.x, centre.y - m_spotBase.y});
    }
    if (m_followDirectly || gliding)
        PlaceSpot(m_flashPosition);
}

// --- drawing -----------------------------------------------------------------------------------------

void CHighLight::BuildDrawable() {
    if (m_darkening) {
        RemoveGfxItem(m_darkening);
        m_darkening.reset();
    }
    // An idle highlight is brought to its rest size first, because the geometry below is built
    // from the current width and height.
    if (!m_active)
        RestState();
    m_darkening = CreateGfxCustom();
    auto* custom = dynamic_cast<IGfxCustom2D*>(m_darkening.get());
    if (!custom) {
        m_darkening.reset();
        return;
    }
    custom->SetTexture(m_spotTexture);
    custom->SetTextureEnabled(true);
    if (!m_backgroundTexture.empty()) {
        custom->SetTexture2(m_backgroundTexture);
        custom->SetTexture2Enabled(true);
        custom->SetTexture2AlphaOp(0);
        custom->SetTexture2ColorOp(3);
    } else {
        custom->SetTexture2Enabled(false);
    }
    m_darkening->SetBlendMode(GetBlendMode());
    m_darkening->SetVisible(IsVisibleInHierarchy());
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // The drawable is attached only in an active hierarchy; OnHierarchyActivated builds it again
    // once the hierarchy becomes active.
    if (hierarchy && hierarchy->IsActive())
        m_darkening->Attach();
    BuildGeometry(true);
    ApplyDrawableColour();
}

// A fresh build sends vertices and quads; an update sends only the same eight vertices again, in
// the same order, because the quads refer to them by index. Without a drawable the cast gives null
// and nothing happens.
void CHighLight::BuildGeometry(bool fresh) {
    auto* custom = dynamic_cast<IGfxCustom2D*>(m_darkening.get());
    if (!custom)
        return;
    const float w = GetWidth();
    const float h = GetHeight();
    const float r = m_radius;
    const vec2 c = WorldToLocal(GetSpotCentre(), true);
    struct SCorner {
        vec2 position;
        vec2 uv;
    };
    // Vertices 0, 1, 6 and 7 are the corners of the area, 2 to 5 those of the spot. The spot takes
    // 0.1 to 0.9 of the spot texture, and the surrounding bands stretch the thin strip from 0.05
    // to 0.1 at its edges.
    const SCorner corners[8] = {
        {{0.0f, 0.0f}, {0.05f, 0.05f}},     {{w, 0.0f}, {0.95f, 0.05f}},        {{c.x - r, c.y - r}, {0.1f, 0.1f}},
        {{c.x + r, c.y - r}, {0.9f, 0.1f}}, {{c.x - r, c.y + r}, {0.1f, 0.9f}}, {{c.x + r, c.y + r}, {0.9f, 0.9f}},
        {{0.0f, h}, {0.05f, 0.95f}},        {{w, h}, {0.95f, 0.95f}},
    };
    const float* window = m_backgroundWindow;
    if (fresh ? !custom->Begin(kTriangleList) : !custom->BeginUpdate())
        return;
    for (const SCorner& corner : corners) {
        custom->AddVertex(corner.position);
        custom->AddTexCoord(corner.uv);
        const float u = w != 0.0f ? corner.position.x / w : 0.0f;
        const float v = h != 0.0f ? corner.position.y / h : 0.0f;
        // With a width of 1000, a vertex at x = 400 has u = 0.4; a window from -0.25 to 2.31 turns
        // that into -0.25 + 0.4 * 2.56 = 0.774.
        custom->AddTexCoord2(vec2{window[0] + u * (window[2] - window[0]), window[1] + v * (window[3] - window[1])});
    }
    if (!fresh) {
        custom->EndUpdate();
        return;
    }
    // Four bands around the spot and then the spot itself, sharing edges so that no part of the
    // area is drawn twice while the spot lies inside it.
    custom->AddQuad(0, 1, 3, 2);
    custom->AddQuad(3, 1, 7, 5);
    custom->AddQuad(4, 5, 7, 6);
    custom->AddQuad(0, 2, 4, 6);
    custom->AddQuad(2, 3, 5, 4);
    custom->End();
}

void CHighLight::ApplyDrawableColour() {
    // The editor shows the highlight at full strength, since no run changes m_darkness there.
    if (m_darkening)
        m_darkening->SetColor(White(IsEditingHere() ? GetPeak() : m_darkness));
}

void CHighLight::ApplyAlpha() {
    ApplyOwnAlpha(*this, m_darkness, GetPeak(), m_active);
    ApplyDrawableColour();
}

// --- overrides ---------------------------------------------------------------------------------------

bool CHighLight::IsAnimating(float& remaining) {
    // A flashlight has no end of its own, so it is reported as an animation only once it fades;
    // otherwise anything waiting for animations would wait for the player.
    if (m_active && (!m_followCursor || m_fading)) {
        remaining = kLongStep;
        return true;
    }
    return CLogicObject::IsAnimating(remaining);
}

void CHighLight::FinishAnimations() {
    CLogicObject::FinishAnimations();
    if (!m_active || (m_followCursor && !m_fading))
        return;
    // LongStep does the work in the condition, moving the run on by about one phase per turn; the
    // limit keeps the loop finite.
    for (int i = 0; i < kMaxFinishSteps && LongStep(); ++i) {
    }
}

bool CHighLight::LongStep() {
    if (!IsReady())
        return false;
    // Longer than the show time, so one step is enough to use it up: a show time of 4 gives a step
    // of at least 5.
    Step(std::max(m_showTime + 1.0f, kLongStep));
    return IsReady();
}

void CHighLight::Finish() {
    if (!m_active)
        return;
    // Cuts short a fade that is still going after the long step. A run that is then in an earlier
    // phase simply goes on.
    if (LongStep() && m_fading)
        EndRun(true);
}

void CHighLight::Update(float timeStep) {
    CLogicObject::Update(timeStep);
    if (timeStep == 0.0f)
        return;
    const bool editing = IsEditingHere();
    if (!editing)
        Step(timeStep);
    // The vertices are refreshed each time because the target, and with it the spot's centre, may
    // have moved.
    if (m_active || editing)
        BuildGeometry(false);
    if (editing || !m_active || !m_followCursor || m_targetReached)
        return;
    // PlaceSpot tests the target only when the flashlight is placed; this also catches a target
    // that moves under a resting spot.
    if (m_flashlightSpot.lock() && m_target.lock())
        TestTargetAt(GetSpotCentre());
}

// Takes up text properties that are not registered as fields and keeps them until OnLoaded moves
// them into a label. Returning true marks the property as handled; grouped and unknown names go to
// the base class.
bool CHighLight::OnUnhandledProperty(const std::string& name, const std::string& group, const std::string& text) {
    if (!group.empty())
        return CLogicObject::OnUnhandledProperty(name, group, text);
    if (name == "Text") {
        m_oldText = text;
    } else if (name == "HL font") {
        m_oldFont = text;
    } else if (name == "Line spacing") {
        ParseFloat(text, m_oldLineSpacing);
    } else if (name == "Text position") {
        m_oldTextPosition = StringToVec2(text);
    } else if (name == "Text width") {
        ParseFloat(text, m_oldTextWidth);
    } else {
        return CLogicObject::OnUnhandledProperty(name, group, text);
    }
    return true;
}

void CHighLight::OnEnter() {
    CLogicObject::OnEnter();
    if (IsEditingHere())
        return;
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    auto inventory = std::dynamic_pointer_cast<IHierarchyObject>(IInventory::GetInstance());
    if (inventory && self)
        inventory->ConnectTriggerOnce(kItemPickTrigger, self, kItemPickMethod);
    // The scene is the location's, found before a start moves us.
    std::shared_ptr<CBaseScene2D> scene = FindScene();
    // m_active is a registered field, so a highlight loaded in the middle of a run begins that run
    // anew, delay included.
    if (m_active)
        Start();
    if (m_followCursor && scene)
        scene->AddFollower(self);
    const float measured = LocalToWorld(vec2{100.0f, 1.0f}, true).x;
    // MoveFlashlight divides by this value, so a zero measurement is replaced by 100.
    m_referenceScale = measured != 0.0f ? measured : 100.0f;
}

void CHighLight::OnLeave() {
    CLogicObject::OnLeave();
    // Uses the remembered scene, the one OnEnter registered with, and not the scene of the present
    // parent.
    if (std::shared_ptr<CBaseScene2D> scene = m_scene.lock())
        scene->RemoveFollower(GetSelfObject());
}

void CHighLight::OnHierarchyActivated() {
    SetForceColor(true);
    // The blend mode has to be set before BuildDrawable, which copies it to the new drawable.
    SetBlendMode(1);
    BuildDrawable();
    CLogicObject::OnHierarchyActivated();
}

void CHighLight::OnLoaded() {
    CLogicObject::OnLoaded();
    BuildDrawable();
    if (!IsEditingHere() && !m_active)
        Hide();
    if (m_oldText.empty())
        return;
    std::shared_ptr<CLabel> label = m_label.lock();
    // A label is created only if no reference was ever set. A reference that is set but cannot be
    // resolved leaves the old text unused instead of making a second label.
    if (!label && m_label.IsNull()) {
        std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        std::shared_ptr<IHierarchyObject> made =
            hierarchy ? hierarchy->CreateNamedObject(kOldLabelName, "CLabel", GetSelfObject()) : nullptr;
        label = std::dynamic_pointer_cast<CLabel>(made);
        if (label)
            m_label = label;
    }
    if (!label)
        return;
    label->SetPosition(m_oldTextPosition);
    label->SetCaption(m_oldText);
    label->SetFontName(m_oldFont);
    label->SetLineSpacing(m_oldLineSpacing);
    label->SetWidth(m_oldTextWidth);
}

void CHighLight::DetachFromHierarchy() {
    m_darkening.reset();
    CLogicObject::DetachFromHierarchy();
}

void CHighLight::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CLogicObject::OnPropertyChanged(property);
    if (!property || !IsEditingHere())
        return;
    const std::string& name = property->GetName();
    // Textures are handed over only in BuildDrawable, so a new one needs a new drawable; a changed
    // spot needs just new vertices.
    if (name == "Background texture" || name == "Spot texture")
        BuildDrawable();
    else if (name == "Radius" || name == "Offset" || name == "Alpha Blend Mode" || name == "Target")
        BuildGeometry(false);
}

void CHighLight::OnInputPointerMove(std::shared_ptr<CWidget>, const vec2& position, uint32_t) {
    m_flashTarget = position;
    m_pointerMoved = true;
}

void CHighLight::OnInputGestureBegan(std::shared_ptr<CWidget>, const SGestureEvent& gesture) {
    if (gesture.kind != GESTURE_FIRST_TOUCH)
        return;
    // A first touch ends direct following; the flashlight then glides to the touched point unless
    // nothing was picked there or the object belongs to the HUD's scene, so using the HUD does not
    // pull the light away.
    m_followDirectly = false;
    std::shared_ptr<IHierarchyObject> picked = PickAt(gesture.position);
    if (!picked)
        return;
    std::shared_ptr<CHUD> hud = CHUD::GetInstance();
    auto pickedObject = SceneCast<CHierarchyObject>(picked);
    const std::shared_ptr<CBaseScene2D> pickedScene = pickedObject ? pickedObject->GetScene2D() : nullptr;
    if (hud && pickedScene == hud->GetScene2D())
        return;
    m_flashTarget = gesture.position;
    m_gliding = true;
}

void CHighLight::OnInputGestureChanged(std::shared_ptr<CWidget>, const SGestureEvent& gesture) {
    m_flashTarget = gesture.position;
    // A pinch updates the target but does not by itself make the spot jump to it; other gestures
    // switch to direct following.
    if (gesture.kind != GESTURE_PINCH)
        m_followDirectly = true;
}

void CHighLight::OnInputGestureEnded(std::shared_ptr<CWidget>, const SGestureEvent& gesture) {
    m_flashTarget = gesture.position;
    m_followDirectly = false;
}

void CHighLight::OnInputGestureCancelled(std::shared_ptr<CWidget>, const SGestureEvent& gesture) {
    m_flashTarget = gesture.position;
    m_followDirectly = false;
}

void CHighLight::OnInputButtonDown(std::shared_ptr<CWidget> widget, const vec2& position, int32_t button,
                                   uint32_t modifiers) {
    CLogicObject::OnInputButtonDown(widget, position, button, modifiers);
    if (button == kRightButtonKey && IsReady() && m_followCursor)
        FireEventActions(kOnDropFlashlight);
}

void CHighLight::OnKeyDown(const SKeyEventRecord& event) {
    CLogicObject::OnKeyDown(event);
    if (event.key == kRightButtonKey && IsReady() && m_followCursor)
        FireEventActions(kOnDropFlashlight);
}

void CHighLight::UpdateGfxVisibility() {
    CLogicObject::UpdateGfxVisibility();
    // The base class may have touched the drawable's colour, so white with the current darkness is
    // set again after it. The two overrides below do the same.
    ApplyDrawableColour();
}

void CHighLight::OnTransformChanged() {
    CLogicObject::OnTransformChanged();
    ApplyDrawableColour();
}

void CHighLight::PushColorToGfx() {
    CLogicObject::PushColorToGfx();
    ApplyDrawableColour();
}

void CHighLight::OnMouseClick(int32_t kind, const vec2& position) {
    CLogicObject::OnMouseClick(kind, position);
    // Close decides what the click means: bring the text forward while it is typing, or begin
    // hiding.
    if ((kind == CLICK_LEFT || kind == CLICK_TOUCH) && m_active)
        Close();
}

} // namespace Orvex
