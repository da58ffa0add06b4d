/*
 * Lets the player turn one lever's picture at a time and finishes once every picture has reached
 * its final angle. SetUpGame fills two parallel lists, in which a lever and its picture share an
 * index, and wires the mouse triggers. A press stores the lever in m_held, Update turns its
 * picture while it is held, and losing focus springs the picture back. Docking and Solve only
 * start movements; the solved test at the head of Update is what notices their end and calls
 * Finish.
 */
#include "minigames/locks/DoorLockMinigame.h"

#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "input/IInputService.h"
#include "minigames/framework/MinigameObject.h"
#include "minigames/locks/LockFields.h"
#include "scene/hierarchy/Hierarchy.h"

namespace Orvex {

namespace DoorLockMinigameFile {
namespace {

const char* const kPressMethod = "SicklePressed";
const char* const kLostMethod = "SickleLostFocus";
// The place in this list is the index into m_finalAngles, and also the index of the lever the
// angle belongs to.
const char* const kFinalAngleNames[CLeverDrag::kLevers] = {"Sickle Final Angle 1", "Sickle Final Angle 2",
                                                           "Sickle Final Angle 3", "Sickle Final Angle 4",
                                                           "Sickle Final Angle 5", "Sickle Final Angle 6"};

} // namespace
} // namespace DoorLockMinigameFile

namespace DLF = DoorLockMinigameFile;

ORVEX_REGISTER_CLASS(CDoorLockMinigame, 0) {
    using C = CDoorLockMinigame;
    b.Field("Sickle MG objects", &C::m_leverObjects);
    b.Field("Sickle images", &C::m_leverImages);
    RegisterFieldArray(b, DLF::kFinalAngleNames, &C::m_finalAngles);
    b.Field("Minimum Angle factor", &C::m_minimumAngleFactor);
    b.Field("Dock sickle time", &C::m_dockTime);
    b.Method(DLF::kPressMethod, &C::SicklePressed);
    b.Method(DLF::kLostMethod, &C::SickleLostFocus);
}

CDoorLockMinigame::CDoorLockMinigame() { m_finalAngles.fill(kDefaultFinalAngle); }

CDoorLockMinigame::~CDoorLockMinigame() = default;

// --- queries -------------------------------------------------------------------------------------

int CDoorLockMinigame::IndexOfLever(const std::shared_ptr<IHierarchyObject>& lever) const {
    if (!lever)
        return -1;
    // Levers are matched by identity, so any other object, even one of the pictures, gives −1.
    for (size_t i = 0; i < m_levers.size(); ++i)
        if (m_levers[i].get() == lever.get())
            return static_cast<int>(i);
    return -1;
}

std::shared_ptr<CMinigameObject> CDoorLockMinigame::GetLeverImage(const std::shared_ptr<CMinigameObject>& lever) const {
    const int index = IndexOfLever(lever);
    // With fewer pictures than levers, the surplus levers get null, and TurnHeldLever then leaves
    // them alone.
    return index >= 0 && static_cast<size_t>(index) < m_images.size() ? m_images[static_cast<size_t>(index)] : nullptr;
}

float CDoorLockMinigame::GetGrabAngle(const std::shared_ptr<CMinigameObject>& lever) const {
    std::shared_ptr<CMinigameObject> image = GetLeverImage(lever);
    ILorq* root = GetEngineInterface();
    // A missing engine, input service or picture gives 0 rather than an error, so a caller cannot
    // tell that from a real angle of 0.
    auto input = root ? std::dynamic_pointer_cast<IInputService>(root->GetInput()) : nullptr;
    if (!image || !input)
        return 0.0f;
    return CLeverDrag::DragAngle(image->GetWorldPosition(), input->GetPointerPosition());
}

bool CDoorLockMinigame::IsSolved() const { return CLeverDrag::AllAtFinalAngle(m_images, m_finalAngles); }

// --- set-up and start ----------------------------------------------------------------------------

void CDoorLockMinigame::SetUpGame() {
    m_levers.clear();
    m_images.clear();
    CollectObjects(m_leverObjects.lock(), m_levers, nullptr, std::string());
    CollectObjects(m_leverImages.lock(), m_images, nullptr, std::string());
    if (!IsFirstTimeInitialized())
        return;
    const std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    for (const auto& lever : m_levers) {
        lever->ConnectTriggerOnce("OnMouseButtonDown", self, DLF::kPressMethod);
        lever->ConnectTriggerOnce("OnMouseButtonUp", self, DLF::kLostMethod);
        // Button up and leaving share one handler. Whichever comes second finds m_held empty and
        // is ignored, so the picture springs back once.
        lever->ConnectTriggerOnce("OnMouseLeave", self, DLF::kLostMethod);
    }
}

void CDoorLockMinigame::StartGame() { SetObjectsHover(m_levers, true); }

// --- the levers ----------------------------------------------------------------------------------

void CDoorLockMinigame::SicklePressed(const SEventCallInfo& info) {
    if (!m_active || m_held)
        return;
    auto lever = std::dynamic_pointer_cast<CMinigameObject>(info.sender);
    if (!lever)
        return;
    m_held = lever;
    // The pointer's angle at the press is handed over here, and Turn later gets the current one,
    // so the two calls belong together.
    m_lever.Press(GetGrabAngle(lever));
}

void CDoorLockMinigame::SickleLostFocus(const SEventCallInfo& info) {
    // Leaving a lever other than the held one must not release the held one, hence the comparison
    // with the sender.
    if (!m_active || !m_held || info.sender.get() != m_held.get())
        return;
    DropHoldObject();
}

void CDoorLockMinigame::DropHoldObject() {
    CBaseMinigame::DropHoldObject();
    if (!m_held)
        return;
    // The picture is looked up through m_held, so the spring back has to start before the reset.
    CLeverDrag::SpringBack(*this, GetLeverImage(m_held));
    m_held.reset();
}

// --- the frame -----------------------------------------------------------------------------------

void CDoorLockMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!m_active || m_finished || (hierarchy && hierarchy->IsEditorHierarchy()))
        return;
    // The test runs before the held lever is turned, so a lever that docks in this frame can
    // finish the lock in a later one at the earliest.
    if (IsSolved()) {
        SetObjectsHover(m_levers, false);
        Finish();
        return;
    }
    TurnHeldLever();
}

void CDoorLockMinigame::TurnHeldLever() {
    std::shared_ptr<CMinigameObject> image = m_held ? GetLeverImage(m_held) : nullptr;
    const int index = IndexOfLever(m_held);
    // There are only kLevers final angles; a lever listed beyond them can be pressed but its
    // picture does not turn.
    if (!image || index < 0 || static_cast<size_t>(index) >= CLeverDrag::kLevers)
        return;
    const float finalAngle = CLeverDrag::FinalAngle(m_finalAngles, static_cast<size_t>(index));
    const float turn = m_lever.Turn(GetGrabAngle(m_held), finalAngle);
    image->SetWorldRotation(turn);
    // With the default values the lever docks past 0.8 × 120 = 96 degrees.
    if (!CLeverDrag::Docks(turn, finalAngle, m_minimumAngleFactor))
        return;
    m_held->SetNoInput(true);
    CLeverDrag::Dock(*this, image, turn, finalAngle, m_dockTime);
    // The lever is let go directly and not through DropHoldObject, which would spring the picture
    // back against the glide just started.
    m_held.reset();
}

// --- solve and tear-down -------------------------------------------------------------------------

void CDoorLockMinigame::Solve() {
    // Forgetting the held lever without springing it back keeps the next Update from turning its
    // picture against the movement home.
    m_held.reset();
    CLeverDrag::TurnAllHome(*this, m_images, m_finalAngles, kSolveSeconds);
}

void CDoorLockMinigame::DetachFromHierarchy() {
    m_levers.clear();
    m_images.clear();
    m_held.reset();
    CBaseMinigame::DetachFromHierarchy();
}

} // namespace Orvex
