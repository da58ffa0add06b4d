/*
 * Runs the pieces of a matching board: tiles, gems, shields, obstacles, explosives, pick items,
 * the flying ghost and two charging bars. A tile clones its templates when loaded and asks the
 * game for another gem whenever its gem reference is empty. A piece under destruction goes from
 * Delayed through Detaching to Vanishing, stepped by Update, and tells its tile, which tells the
 * game, before it moves out and is deleted. Gems add hovering, idle animations and a change of
 * kind, and the power-up and item generator fill up and then act through the game. A copy needs
 * its template set before Update will step it, and everything reaches the game through
 * GetMinigame, which can give null.
 */
#include "minigames/match/MatchManyPieces.h"

#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Guid.h"
#include "core/rtti/Geometry.h"
#include "core/rtti/Random.h"
#include "graphics/IGfxImage2D.h"
#include "minigames/framework/PieceMoves.h"
#include "core/engine/IPortingManager.h"
#include "core/engine/PlatformKinds.h"
#include "effects/ParticleEffect2D.h"
#include "game/hiddenobject/HOInventory.h"
#include "game/hiddenobject/HOItemBase.h"
#include "game/project/Project.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/NewInput.h"
#include "minigames/framework/MinigameEffects.h"
#include "minigames/framework/MinigameObject.h"
#include "platform/windows/ICursor.h"
#include "scene/scenarios/ScenarioKeys.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/match/MatchManyMinigame.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Group.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

const char* const kMMDestructionTypeNames[4] = {"PHYSICS1", "PHYSICS2", "CUSTOM_SCENARIO", "IMAGE_ANIMATION"};

namespace MatchPieces {
namespace {

// The editor's list for "Texture Stages", as for a physics object's bodies.
const SObjectListHook kTextureStagesHook{"CPhysicsBody2D"};

// An object that is in no hierarchy counts as running in the game, not in the editor, so OnLoaded
// then goes on with the full game setup.
bool InEditor(const CHierarchyObject& object) {
    std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// Without an engine root or a CNewInput the result is a default vec2, so callers need no check of
// their own.
vec2 PointerPosition() {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<CNewInput> input = std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
    return input ? input->GetPointerPosition() : vec2{};
}

// Does nothing for a null object or for one whose hierarchy is not a CHierarchy, so callers pass
// the result of GetChild or GetSelfObject straight in.
void Delete(const std::shared_ptr<IHierarchyObject>& object) {
    if (auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(object ? object->GetHierarchy() : nullptr))
        hierarchy->DeleteObject(object);
}

} // namespace
} // namespace MatchPieces

ORVEX_REGISTER_CLASS(CMMTile, 0) {
    using C = CMMTile;
    // OnPropertyChanged compares against this exact name to refresh the editor preview, so the two
    // strings have to change together.
    b.Field("Gem", &C::m_gemTemplate);
    b.Field("Shield", &C::m_shieldTemplate);
    b.Field("current gem", &C::m_currentGem).Flags(FIELDFLAG_MARKED);
    b.Field("current shield", &C::m_currentShield).Flags(FIELDFLAG_MARKED);
    b.Field("Is HO generation point", &C::m_isGenerationPoint);
    b.Field("HOPickItem generate at start", &C::m_pickItemAtStart);
    b.Field("Is Gem Drop Target", &C::m_isGemDropTarget)
        .Desc("When selected, new gems can be generated above and dropped on this tile.");
}

ORVEX_REGISTER_CLASS(CMMObject, 0) {
    using C = CMMObject;
    b.EditorEvent("", "Texture Stages")
        .Flags(FIELDFLAG_READ_ONLY)
        .Extra(ObjectListHookWord(MatchPieces::kTextureStagesHook));
    b.Field("current tex stage", &C::m_currentTexStage).Flags(FIELDFLAG_MARKED);
    b.Field("Destruction type", &C::m_destructionType).Flags(0x40).Extra(0);
    b.Field("Destroy scenario", &C::m_destroyScenario);
    b.Field("Idle scenario", &C::m_idleScenario);
    b.Field("Destruction texture", &C::m_destructionTexture)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter("LORQ image (*.lorqimage)");
    b.Field("Ghost target", &C::m_ghostTarget);
    b.Field("template_object", &C::m_template).Flags(FIELDFLAG_MARKED);
    b.Field("Ghost texture", &C::m_ghostTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("Destroy sound", &C::m_destroySound).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameSoundFilter);
    const char* const stages[4] = {"Texture stage 0", "Texture stage 1", "Texture stage 2", "Texture stage 3"};
    // The four names are registered one by one at their byte offsets inside the array: stage 2
    // lies at the array's offset plus 2 * sizeof(std::string). This needs m_textureStage to stay
    // one contiguous array of at least four strings, at an offset that fits 16 bits.
    for (int i = 0; i < 4; ++i)
        b.Add(FieldFactory<std::string>::Make(
                  "", stages[i], static_cast<uint16_t>(b.OffsetOf(&C::m_textureStage) + i * sizeof(std::string))))
            .Flags(FIELDFLAG_FILE_NAME)
            .Filter(kMinigameImageFilter);
    b.Field("state", &C::m_state).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CMMTexture, 0) {
    // CMMTexture::OnPropertyChanged looks for this name; with another one the owner would no
    // longer redraw when the picture is edited.
    b.Field("Texture", &CMMTexture::m_texture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
}
ORVEX_REGISTER_CLASS(CMMGem, 0) {
    using C = CMMGem;
    b.Field("Idle random interval", &C::m_idleInterval);
    b.Field("Idle animation", &C::m_idleAnimation).Flags(FIELDFLAG_FILE_NAME).Filter("LORQ image (*.lorqimage)");
    b.Field("Idle special animation", &C::m_idleSpecialAnimation)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter("LORQ image (*.lorqimage)");
}
ORVEX_REGISTER_CLASS(CMMShield, 0) {}
ORVEX_REGISTER_CLASS(CMMObstacle, 0) {}
ORVEX_REGISTER_CLASS(CMMExplosiveItem, 0) {
    using C = CMMExplosiveItem;
    b.Field("Explosion type", &C::m_explosionType).Flags(0x40).Extra(0);
    b.Field("Explosion size", &C::m_explosionSize);
    b.Field("Explosion particle effect", &C::m_explosionEffect);
}
ORVEX_REGISTER_CLASS(CMMHOPickItem, 0) {
    using C = CMMHOPickItem;
    b.Field("Time between barricades", &C::m_barricadeInterval);
    b.Field("Barricade particle effect", &C::m_barricadeEffect);
    b.Field("PickUp scenario", &C::m_pickUpScenario);
}
ORVEX_REGISTER_CLASS(CMMPowerExplosion, 0) {
    using C = CMMPowerExplosion;
    b.Field("Activation object count", &C::m_activationCount);
    b.Field("corrent_objects_count", &C::m_charge).Flags(FIELDFLAG_MARKED);
    b.Field("Object template", &C::m_objectTemplate);
    b.Field("Shake power", &C::m_shakePower);
    b.Field("Shake count", &C::m_shakeCount);
    b.Field("Shake interval", &C::m_shakeInterval);
    b.Field("Explosion type", &C::m_explosionType).Flags(0x40).Extra(0);
    b.Field("Explosion size", &C::m_explosionSize);
    b.Field("Explosion max offset", &C::m_explosionMaxOffset);
    b.Field("Explosion particle effect", &C::m_explosionEffect);
    b.Field("Center particle effect", &C::m_centerEffect);
    b.Field("OnFull scenario", &C::m_onFullScenario);
    b.Field("OnUse scenario", &C::m_onUseScenario);
    b.Field("Progress scenario", &C::m_progressScenario);
    b.Field("Set powerup to mouse height", &C::m_alignUseY);
    b.Field("Set powerup to mouse X", &C::m_alignUseX);
    b.Field("Delay to explosion", &C::m_explosionDelay);
    // CountDestroyedObject fires the event by this name.
    b.Event("Events", "OnPowerUpFull");
    // The trigger connection in ConnectDialogEvent finds the handler by this name, so it must
    // match the string used there and in OnLeave.
    b.Method("OnOpenDialog", &C::OnOpenDialog);
}
ORVEX_REGISTER_CLASS(CMMHOItemGenerator, 0) {
    using C = CMMHOItemGenerator;
    b.Field("Number to generate", &C::m_numberToGenerate);
    b.Field("Autofill scale", &C::m_autofillScale);
    b.Field("OnFull scenario", &C::m_onFullScenario);
    b.Field("Progress scenario", &C::m_progressScenario);
    b.Field("Emptying scenario", &C::m_emptyingScenario);
}
ORVEX_REGISTER_CLASS(CMMGhost, 0) {}

// --- tile ------------------------------------------------------------------------------------------

std::shared_ptr<IHierarchyObject> CloneTemplateObject(const std::shared_ptr<IHierarchyObject>& parent,
                                                      const std::shared_ptr<IHierarchyObject>& source) {
    // Gives null when either object is missing or the parent is not in a CHierarchy; callers have
    // to test the copy before setting it up.
    if (!parent || !source)
        return nullptr;
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(parent->GetHierarchy());
    return hierarchy ? hierarchy->CloneObject(source, parent) : nullptr;
}

CMMTile::CMMTile() = default;
CMMTile::~CMMTile() = default;

std::shared_ptr<CMMObject> CMMTile::GetCurrentGem() const { return m_currentGem.lock(); }

std::shared_ptr<CMMShield> CMMTile::GetCurrentShield() const { return m_currentShield.lock(); }

void CMMTile::SetCurrentGem(const std::shared_ptr<CMMObject>& gem) {
    if (gem)
        m_currentGem = gem;
    else
        m_currentGem = reference_ptr<CMMObject>();
}

// The parameter may be any board object, but only a CMMShield is kept. Null or another class
// empties the reference instead of leaving the old shield in it.
void CMMTile::SetCurrentShield(const std::shared_ptr<CMMObject>& shield) {
    if (std::shared_ptr<CMMShield> held = SceneCast<CMMShield>(shield))
        m_currentShield = held;
    else
        m_currentShield = reference_ptr<CMMShield>();
}

std::shared_ptr<CMatchManyMinigame> CMMTile::GetMinigame() { return m_minigame.Get(*this); }

// Asks about the template, not the gem now on the tile: a tile waiting for its refill still
// answers false.
bool CMMTile::HasNoGem() const { return !m_gemTemplate.lock(); }

void CMMTile::ClearCurrentObjects() {
    m_currentGem = reference_ptr<CMMObject>();
    m_currentShield = reference_ptr<CMMShield>();
}

// Children are deleted from the last to the first, because a deletion shifts the indices behind
// it. The shield template is dropped too, but the gem template stays, so Update can ask the game
// for a new gem afterwards.
void CMMTile::Clear() {
    for (int i = GetChildCount() - 1; i >= 0; --i)
        MatchPieces::Delete(GetChild(i));
    ClearCurrentObjects();
    m_shieldTemplate = reference_ptr<CMMShield>();
}

// Shows stage 0 of the gem template in the editor. A template without stages gives an empty
// texture name, while a tile without a template gets the special empty picture.
void CMMTile::ShowPreview() {
    if (std::shared_ptr<CMMObject> source = m_gemTemplate.lock())
        SetTexture(source->GetTextureStageCount() != 0 ? source->GetTextureStageName(0) : std::string());
    else
        SetTexture(kEmptyPreview);
}

void CMMTile::OnLoaded() {
    CPanel::OnLoaded();
    // The editor shows only the preview. Leaving here keeps m_prepared unset and creates no copies
    // among the edited objects.
    if (MatchPieces::InEditor(*this)) {
        ShowPreview();
        return;
    }
    // A repeated load must not clone a second gem or shield into the tile.
    if (m_prepared)
        return;
    SetTexture(std::string());
    SetPivot(vec2{GetWidth() / 2.0f, GetHeight() / 2.0f});
    std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    // A gem that is already referenced, for instance through the "current gem" field, is kept; the
    // template is cloned only into an empty place. The shield below follows the same rule.
    if (!m_currentGem.lock())
        if (std::shared_ptr<CMMObject> source = m_gemTemplate.lock()) {
            std::shared_ptr<CMMObject> copy = CloneTemplate<CMMObject>(self, source);
            SetCurrentGem(copy);
            if (copy)
                SetUpCopy(*copy, *source);
        }
    if (!m_currentShield.lock())
        if (std::shared_ptr<CMMShield> source = m_shieldTemplate.lock()) {
            std::shared_ptr<CMMShield> copy = CloneTemplate<CMMShield>(self, source);
            SetCurrentShield(copy);
            if (copy)
                SetUpCopy(*copy, *source);
        }
    m_prepared = true;
}

void CMMTile::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CPanel::OnPropertyChanged(property);
    if (property && property->GetName() == "Gem")
        ShowPreview();
}

void CMMTile::Update(float timeStep) {
    CPanel::Update(timeStep);
    std::shared_ptr<CMatchManyMinigame> game = GetMinigame();
    if (!game || !game->IsBoardActive() || game->IsPausedOrPlaying())
        return;
    // A tile without a gem template is a hole in the board and is never refilled. If the game
    // returns no gem, the reference stays empty and the next Update asks again.
    if (m_currentGem.lock() || !m_gemTemplate.lock())
        return;
    std::shared_ptr<CMMTile> self = SceneCast<CMMTile>(GetSelfObject());
    SetCurrentGem(game->SpawnGemForTile(self));
}

// Fits a copy to this tile: the tile's size, the pivot in the middle and local position 0, which
// is also the resting place StepFalling brings a piece back to. A tile of 64 by 48 gives a pivot
// of (32, 24).
void CMMTile::SetUpCopyLooks(CMMObject& copy, const CMMObject& source) {
    copy.SetTexture(source.GetTextureStageName(0));
    copy.SetWidth(GetWidth());
    copy.SetHeight(GetHeight());
    copy.SetPivot(vec2{GetWidth() / 2.0f, GetHeight() / 2.0f});
    copy.SetPosition(vec2{});
    // CMMObject::Update leaves early for a piece without a template, so without this link the copy
    // would neither fall, idle nor finish its destruction. The kind comparisons use the same link.
    copy.SetTemplate(SceneCast<CMMObject>(const_cast<CMMObject&>(source).GetSelfObject()));
    copy.m_destructionType = source.m_destructionType;
    copy.SetVisible(true);
}

namespace MatchPieces {
namespace {

// The copy's own scenario of the template scenario's name, aimed at the copy
// and set as its reference; a scenario the copy does not hold leaves the
// reference as it was.
void RetargetOwnScenario(CMMObject& copy, const std::shared_ptr<CScenario>& sourceScenario,
                         reference_ptr<CScenario>& reference) {
    if (!sourceScenario)
        return;
    std::shared_ptr<CScenario> own = SceneCast<CScenario>(copy.FindChild(sourceScenario->GetName()));
    if (!own)
        return;
    reference = own;
    // Tracks still aimed at the template would animate the template. Every track directly in the
    // scenario is redirected to the copy, whatever it was aimed at before; other children are
    // passed over.
    for (int i = 0; i < own->GetChildCount(); ++i)
        if (std::shared_ptr<CTrack> track = SceneCast<CTrack>(own->GetChild(i)))
            track->SetTargetByGuid(copy.GetId());
}

} // namespace
} // namespace MatchPieces

// The looks come first because they also copy m_destructionType, which decides here whether the
// destroy scenario is needed. The scenarios are looked up by name among the children that were
// cloned along with the piece.
void CMMTile::SetUpCopy(CMMObject& copy, const CMMObject& source) {
    SetUpCopyLooks(copy, source);
    if (copy.m_destructionType == CMMObject::CustomScenario)
        MatchPieces::RetargetOwnScenario(copy, source.GetDestroyScenario(), copy.m_destroyScenario);
    MatchPieces::RetargetOwnScenario(copy, source.GetIdleScenario(), copy.m_idleScenario);
}

// Takes the gem out of the tile and puts it under another parent, at the same place on screen.
// Null means nothing was moved: no parent, no gem, a piece of another class, or one that is in the
// middle of being destroyed, falling or transforming.
std::shared_ptr<CMMGem> CMMTile::HandOverGem(const std::shared_ptr<IHierarchyObject>& parent) {
    std::shared_ptr<CMMObject> current = m_currentGem.lock();
    if (!parent || !current)
        return nullptr;
    const int32_t state = current->GetState();
    if (state == CMMObject::Delayed || state == CMMObject::Detaching || state == CMMObject::Falling ||
        state == CMMObject::Transforming)
        return nullptr;
    std::shared_ptr<CMMGem> gem = SceneCast<CMMGem>(current);
    if (!gem)
        return nullptr;
    // The tile lets go before the move, so from now on it counts as empty and Update can request a
    // replacement.
    m_currentGem = reference_ptr<CMMObject>();
    // The local position means something else under the new parent, so the world position is read
    // before the move and written back after it.
    const vec2 at = gem->GetWorldPosition();
    if (std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
        hierarchy->MoveObject(gem, parent, false);
    gem->SetWorldPosition(at);
    // The game was looked up from the old place in the hierarchy; the reset makes the next
    // GetMinigame look again from the new one.
    gem->m_minigame.Reset();
    // MoveUp is repeated until it reports that there is no further step among the siblings.
    while (gem->MoveUp()) {
    }
    // The gem no longer takes part in the board's movement, so the game is told just as when a
    // piece lands.
    if (std::shared_ptr<CMatchManyMinigame> game = GetMinigame())
        game->NotifyObjectSettled();
    return gem;
}

// An obstacle occupies the gem's place, so it is put only on a tile whose gem reference is empty.
// Its scenarios are cloned through CloneFor with the copy as owner, unlike in SetUpCopy, which
// looks for scenarios already cloned with the piece.
void CMMTile::PlaceObstacle(const std::shared_ptr<CMMObject>& obstacle) {
    if (m_currentGem.lock() || !obstacle)
        return;
    std::shared_ptr<CMMObstacle> copy = CloneTemplate<CMMObstacle>(GetSelfObject(), obstacle);
    SetCurrentGem(copy);
    if (!copy)
        return;
    SetUpCopyLooks(*copy, *obstacle);
    if (obstacle->m_destructionType == CMMObject::CustomScenario)
        if (std::shared_ptr<CScenario> scenario = obstacle->GetDestroyScenario())
            if (std::shared_ptr<CScenario> own = scenario->CloneFor(copy, copy))
                copy->m_destroyScenario = own;
    if (std::shared_ptr<CScenario> scenario = obstacle->GetIdleScenario())
        if (std::shared_ptr<CScenario> own = scenario->CloneFor(copy, copy))
            copy->m_idleScenario = own;
}

// The game hears of it first, while the tile still refers to the object. Ids then decide which
// reference is emptied; an object that is neither the gem nor the shield changes nothing on the
// tile.
void CMMTile::OnObjectDestroyed(const std::shared_ptr<CMMObject>& object) {
    if (!object)
        return;
    if (std::shared_ptr<CMatchManyMinigame> game = GetMinigame())
        game->OnObjectDestroyed(object);
    if (std::shared_ptr<CMMObject> current = m_currentGem.lock(); current && current->GetId() == object->GetId()) {
        m_currentGem = reference_ptr<CMMObject>();
    } else if (std::shared_ptr<CMMShield> shield = m_currentShield.lock();
               shield && shield->GetId() == object->GetId()) {
        m_currentShield = reference_ptr<CMMShield>();
        // With the template gone as well, a later load of this tile does not bring the destroyed
        // shield back.
        m_shieldTemplate = reference_ptr<CMMShield>();
    }
}

// Only the template is dropped at once. The current shield stays referenced until it leaves the
// tile, so during the delay the gem below still counts as shielded and ignores clicks.
void CMMTile::DestroyShield(float delay) {
    if (std::shared_ptr<CMMShield> shield = m_currentShield.lock()) {
        shield->Destroy(delay);
        m_shieldTemplate = reference_ptr<CMMShield>();
    }
}

// --- texture stage ---------------------------------------------------------------------------------

CMMTexture::CMMTexture() = default;
CMMTexture::~CMMTexture() = default;

// A stage usually sits in a group below the piece, so the grandparent is tried first and the
// direct parent second. Null means the stage belongs to no board object.
std::shared_ptr<CMMObject> CMMTexture::GetOwnerObject() const {
    std::shared_ptr<IHierarchyObject> parent = GetParent();
    if (!parent)
        return nullptr;
    if (std::shared_ptr<CMMObject> owner = SceneCast<CMMObject>(parent->GetParent()))
        return owner;
    return SceneCast<CMMObject>(parent);
}

void CMMTexture::SetParent(const std::shared_ptr<IHierarchyObject>& parent) {
    // The base call has to come first, since GetOwnerObject finds the owner by walking up from the
    // new parent.
    CHierarchyObject::SetParent(parent);
    if (std::shared_ptr<CMMObject> owner = GetOwnerObject())
        owner->AddTextureStage(SceneCast<CMMTexture>(GetSelfObject()));
}

void CMMTexture::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CHierarchyObject::OnPropertyChanged(property);
    if (!property || property->GetName() != "Texture")
        return;
    if (std::shared_ptr<CMMObject> owner = GetOwnerObject())
        owner->OnTextureStageChanged(SceneCast<CMMTexture>(GetSelfObject()));
}

// --- board object ------------------------------------------------------------------------------------

CMMObject::CMMObject() : m_idleCountdown(OrvexRandUnit()) {}
CMMObject::~CMMObject() = default;

std::shared_ptr<CMatchManyMinigame> CMMObject::GetMinigame() { return m_minigame.Get(*this); }

// Null as soon as the piece has left its tile, because its parent is then another object; callers
// test for it.
std::shared_ptr<CMMTile> CMMObject::GetTile() const { return SceneCast<CMMTile>(GetParent()); }

std::shared_ptr<CHierarchyObject2D> CMMObject::GetGhostTarget() const { return m_ghostTarget.lock(); }

// In these states the piece counts as animating without a known end, and remaining is left as the
// caller set it.
bool CMMObject::IsAnimating(float& remaining) {
    if (m_state == Detaching || m_state == Vanishing || m_state == Falling)
        return true;
    return CPhysicsObject2D::IsAnimating(remaining);
}

void CMMObject::FinishAnimations() {
    CPhysicsObject2D::FinishAnimations();
    if (m_state == Detaching || m_state == Vanishing) {
        if (std::shared_ptr<CMMTile> tile = GetTile())
            tile->ClearCurrentObjects();
        DeleteSelf();
    } else if (m_state == Falling) {
        // A fall is cut short by putting the piece straight on its resting place. The game still
        // gets its notice, as after a fall that ran to its end.
        SetPosition(vec2{});
        m_state = Idle;
        if (std::shared_ptr<CMatchManyMinigame> game = GetMinigame())
            game->NotifyObjectSettled();
    }
}

void CMMObject::SetVisible(bool visible) { CPhysicsObject2D::SetVisible(visible); }

void CMMObject::RegisterGestureKinds(std::set<int32_t>& kinds) const { kinds.insert(GESTURE_TAP); }

void CMMObject::OnLoaded() {
    CPhysicsObject2D::OnLoaded();
    if (MatchPieces::InEditor(*this))
        return;
    AttachBody();
    if (GetTextureStageCount() != 0)
        SetTexture(GetTextureStageName(0));
    // The piece's own stage name wins over the one set just above, which may come from the
    // template or from the listed stages.
    if (!m_textureStage[0].empty())
        SetTexture(m_textureStage[0]);
}

// Only the two physics kinds of destruction need a body, and a body already set is kept. Group and
// body are looked up by name before they are created, so a copy whose template already had them
// reuses the cloned ones.
void CMMObject::AttachBody() {
    if (GetBody() || (m_destructionType != Physics1 && m_destructionType != Physics2))
        return;
    std::shared_ptr<IHierarchyObject> group = FindChild(kBodyGroup);
    if (!group)
        group = CreateChild(kBodyGroup, "CGroup");
    if (!group)
        return;
    std::shared_ptr<CPhysicsBody2D> body = SceneCast<CPhysicsBody2D>(group->FindChild(kBodyName));
    if (!body)
        body = SceneCast<CPhysicsBody2D>(group->CreateChild(kBodyName, "CPhysicsBodyPoint2D"));
    if (body)
        SetBody(body);
}

// --- texture stages --------------------------------------------------------------------------------

void CMMObject::OnTextureStageChanged(const std::shared_ptr<CMMTexture>& stage) {
    if (!stage)
        return;
    // Whichever stage was edited, the piece goes back to showing the first listed stage that still
    // exists. Editing the third stage therefore shows the first one.
    for (const std::weak_ptr<CMMTexture>& listed : m_textureStages)
        if (std::shared_ptr<CMMTexture> first = listed.lock()) {
            SetTexture(first->m_texture);
            return;
        }
}

void CMMObject::AddTextureStage(const std::shared_ptr<CMMTexture>& stage) {
    if (!stage)
        return;
    // A stage may be given to the same parent more than once; the comparison of ids keeps it from
    // being counted twice.
    for (const std::weak_ptr<CMMTexture>& listed : m_textureStages)
        if (std::shared_ptr<CMMTexture> other = listed.lock(); other && other->GetId() == stage->GetId())
            return;
    m_textureStages.push_back(stage);
}

// A copy answers with its template's count, but only one level up: a template that has a template
// itself is not asked. Own names go before listed stages and are counted up to the first gap, so
// names in places 0, 1 and 3 give 2.
int CMMObject::GetTextureStageCount() const {
    std::shared_ptr<CMMObject> source = GetTemplate();
    if (source && source.get() != this && !source->GetTemplate())
        return source->GetTextureStageCount();
    if (m_textureStage[0].empty())
        return static_cast<int>(m_textureStages.size());
    for (int i = 1; i < 4; ++i)
        if (m_textureStage[i].empty())
            return i;
    return 4;
}

std::string CMMObject::GetTextureStageName(unsigned index) const { return StageName(index, 0); }

std::string CMMObject::StageName(unsigned index, int depth) const {
    // A copy shows its template's pictures; a chain of templates that loops
    // ends at the bound.
    if (std::shared_ptr<CMMObject> source = GetTemplate(); source && depth < kTemplateDepth)
        return source->StageName(index, depth + 1);
    // With own names, an index outside 1 to 3 falls back to the first picture, so index 7 shows
    // stage 0. Without them the listed stages are used, and an index past the list or a stage that
    // is gone gives the fallback texture.
    if (!m_textureStage[0].empty())
        return index >= 1 && index <= 3 ? m_textureStage[index] : m_textureStage[0];
    if (index < m_textureStages.size())
        if (std::shared_ptr<CMMTexture> stage = m_textureStages[index].lock())
            return stage->m_texture;
    return m_fallbackTexture;
}

// --- states ------------------------------------------------------------------------------------------

void CMMObject::BeginDestruction() {
    m_flyAwayOrigin = MatchPieces::PointerPosition();
    SetNoInput(true);
}

// Only records the request: Update counts the delay down and starts the presentation. A repeated
// request during Delayed or Detaching keeps the first delay, and a gem that is changing its kind
// refuses.
void CMMObject::Destroy(float delay) {
    if (m_state == Delayed || m_state == Detaching || m_state == Transforming)
        return;
    m_state = Delayed;
    m_delay = delay;
    BeginDestruction();
}

void CMMObject::SetState(int32_t state) {
    if (state == m_state)
        return;
    m_state = state;
    // The sideways speed points towards x = 0, so the position must be set before the state. A
    // piece at x = -20 gets a positive speed, one at x = 20 a negative one.
    if (state == Falling)
        m_fallSpeed.x = GetPosition().x < 0.0f ? kFallAcross : -kFallAcross;
}

// Starts what the player sees of a destruction: the piece's scenario, a one-time image animation,
// or a throw off the screen. The Vanishing case of Update waits for the end of the same kind.
void CMMObject::StartPresentation() {
    if (m_destructionType == CustomScenario) {
        if (std::shared_ptr<CScenario> scenario = m_destroyScenario.lock())
            scenario->Play();
    } else if (m_destructionType == ImageAnimation) {
        if (!m_destructionTexture.empty()) {
            // SizeToImage and the new pivot would shift the piece, so its world position is saved
            // here and restored after them.
            const vec2 at = GetWorldPosition();
            SetTexture(m_destructionTexture);
            SizeToImage();
            SetPivot(vec2{GetWidth() / 2.0f, GetHeight() / 2.0f});
            SetWorldPosition(at);
            // Vanishing waits until the animation no longer plays; a looped one would keep the
            // piece forever.
            SetLooped(false);
            CreateImage();
            Play();
        }
    } else {
        AddConstantForce(vec2{0.0f, kThrowGravity});
        const float r1 = OrvexRandUnit();
        const float r2 = OrvexRandUnit();
        // The throw goes upwards, as y grows downwards on the screen, and away from the pointer: a
        // piece to the left of it has its x direction reversed.
        vec2 direction{r2, -r1};
        if (GetWorldPosition().x < m_flyAwayOrigin.x)
            direction.x = -direction.x;
        // Scaling to length 1 makes every throw equally strong whatever the random numbers. With
        // r2 = 0.3 and r1 = 0.4 the length is 0.5 and the direction (0.6, -0.8). Two zeros would
        // divide by zero, hence the test.
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
        if (length > 0.0f)
            direction = vec2{direction.x / length, direction.y / length};
        ApplyForce(vec2{direction.x * kThrowForce, direction.y * kThrowForce});
    }
}

void CMMObject::DeleteSelf() { MatchPieces::Delete(GetSelfObject()); }

// Takes the piece off the board so that its destruction can play out while the tile is refilled.
// True means the piece lives on and Vanishing has to watch for its end; false means it was deleted
// here.
bool CMMObject::LeaveTile() {
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    std::shared_ptr<CMMTile> tile = GetTile();
    // The tile is told while it is still the parent; after the move GetTile would find nothing.
    if (tile)
        tile->OnObjectDestroyed(SceneCast<CMMObject>(self));
    std::shared_ptr<CMatchManyMinigame> game = GetMinigame();
    std::shared_ptr<IHierarchyObject> target = game ? game->GetGarbage() : nullptr;
    if (!target) {
        // The ancestor three levels up (the game, for a piece of a tile in
        // the tile group).
        target = GetParent();
        for (int up = 0; up < 2 && target; ++up)
            target = target->GetParent();
    }
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!target || !hierarchy) {
        // Nowhere to wait for the end of its destruction: gone at once.
        DeleteSelf();
        return false;
    }
    // Pieces from different tiles gather under one parent, and the added id keeps their names
    // apart.
    SetName(GetName() + GuidToString(GetId()));
    const vec2 at = GetWorldPosition();
    hierarchy->MoveObject(self, target, false);
    SetWorldPosition(at);
    // Without a scenario or a texture there is nothing to wait for, so the piece goes at once.
    if ((m_destructionType == CustomScenario && !m_destroyScenario.lock()) ||
        (m_destructionType == ImageAnimation && m_destructionTexture.empty())) {
        DeleteSelf();
        return false;
    }
    return true;
}

// The same steps as the delayed way, in the same order and within one call. Vanishing is set
// beforehand, so later updates only have to wait for the end of the presentation.
void CMMObject::DestroyNow() {
    m_delay = 0.0f;
    m_state = Vanishing;
    BeginDestruction();
    StartPresentation();
    LeaveTile();
}

// Moves the piece towards (0, 0) in its tile, each axis on its own. An axis that passes 0 is held
// there and counted, and the count starts anew each step. At (-2, 4) with a speed to the right, y
// is set to 0 but x is still short, so the piece goes on sliding from (-2, 0).
void CMMObject::StepFalling(float timeStep) {
    vec2 at = GetPosition();
    IntegrateEuler(kFallGravity, timeStep, at.y, m_fallSpeed.y);
    IntegrateEuler(0.0f, timeStep, at.x, m_fallSpeed.x);
    int arrived = 0;
    if (at.y > 0.0f) {
        at.y = 0.0f;
        ++arrived;
    }
    if ((m_fallSpeed.x >= 0.0f && at.x >= 0.0f) || (m_fallSpeed.x < 0.0f && at.x < 0.0f)) {
        at.x = 0.0f;
        ++arrived;
    }
    SetPosition(at);
    if (arrived == 2) {
        m_state = Idle;
        // A fresh random wait keeps pieces that land together from starting their idle scenarios
        // together.
        m_idleCountdown = OrvexRandUnit();
        if (std::shared_ptr<CMatchManyMinigame> game = GetMinigame())
            game->NotifyObjectSettled();
    }
}

void CMMObject::Update(float timeStep) {
    CPhysicsObject2D::Update(timeStep);
    if (timeStep == 0.0f)
        return;
    std::shared_ptr<CMatchManyMinigame> game = GetMinigame();
    if (!game || !game->IsBoardActive())
        return;
    // Pieces stand still while the game is paused or plays a scenario, except the win scenario,
    // during which the last destructions must still run.
    if (game->IsPausedOrPlaying() && !game->IsWinScenarioPlaying())
        return;
    // A template has no template of its own, so the originals are never stepped; only copies are.
    if (!m_template.lock())
        return;
    // Holds the piece alive until the end of this step: DeleteSelf may drop the last other
    // reference while member code is still running.
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    switch (m_state) {
    case Delayed:
        // The presentation starts only once the delay is below 0. A delay of 0.5 with steps of
        // 0.25 goes to 0.25, 0 and -0.25, so it starts in the third update.
        m_delay -= timeStep;
        if (m_delay >= 0.0f)
            return;
        StartPresentation();
        m_state = Detaching;
        return;
    case Detaching:
        // The piece leaves its tile one update after its presentation began. If LeaveTile has
        // deleted it, the state is left alone.
        if (LeaveTile())
            m_state = Vanishing;
        return;
    case Vanishing: {
        bool over = false;
        if (m_destructionType == CustomScenario) {
            std::shared_ptr<CScenario> scenario = m_destroyScenario.lock();
            over = !scenario || !scenario->IsPlaying();
        } else if (m_destructionType == ImageAnimation) {
            over = !IsPlaying();
        } else {
            // The bounds are taken from the pivot. A piece 50 wide with its pivot at 25 and world
            // x = -30 has its left edge at -55 and its right edge at -5, so it is gone; at x = -20
            // the right edge is at 5 and it stays.
            const vec2 world = GetWorldPosition();
            const vec2 pivot = GetPivot();
            const float left = world.x - pivot.x;
            const float top = world.y - pivot.y;
            // Gone once wholly off the screen.
            over = left + GetWidth() < 0.0f || left > kScreenWidth || top + GetHeight() < 0.0f || top > kScreenHeight;
        }
        if (over)
            DeleteSelf();
        return;
    }
    case Falling:
        StepFalling(timeStep);
        return;
    case Idle: {
        // The next fall has to start from rest, not with the speed left over from the last one.
        m_fallSpeed = vec2{};
        if (m_idleCountdown > 0.0f)
            m_idleCountdown -= timeStep;
        std::shared_ptr<CScenario> idle = m_idleScenario.lock();
        // Once the countdown is below 0 it stays there, so the idle scenario starts again on the
        // first update after it has ended.
        if (idle && !idle->IsPlaying() && m_idleCountdown < 0.0f)
            idle->Play();
        return;
    }
    default:
        return;
    }
}

// --- gem -------------------------------------------------------------------------------------------

namespace MatchPieces {
namespace {

// The transformation's scale curve: from 0 to 1 with a slight overshoot at
// both ends.
float TransformCurve(float u) { return CatmullRomInterpolate(-0.1f, 0.0f, 1.0f, 1.1f, u); }

// The turn of a transformation at progress t; the value was authored in
// degrees.
constexpr float kTransformTurnDegrees = 6.2831855f;
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

} // namespace
} // namespace MatchPieces

CMMGem::CMMGem() = default;
CMMGem::~CMMGem() = default;

// Adds Transforming to the states of a plain piece, so that a gem changing its kind is waited for
// as well.
bool CMMGem::IsAnimating(float& remaining) {
    if (m_state == Detaching || m_state == Vanishing || m_state == Falling || m_state == Transforming)
        return true;
    return CPanel::IsAnimating(remaining);
}

// Ends a running transformation at once in its final form. The new kind is applied only if the
// half-way point had not been reached; after it the pending template is already empty.
void CMMGem::FinishAnimations() {
    CMMObject::FinishAnimations();
    if (m_state != Transforming)
        return;
    SetScale(vec2{1.0f, 1.0f});
    SetRotation(0.0f);
    m_state = Idle;
    if (std::shared_ptr<CMMGem> kind = m_pendingTemplate.lock())
        ApplyTemplate(kind);
    m_pendingTemplate.reset();
}

void CMMGem::OnLoaded() {
    CMMObject::OnLoaded();
    // Must follow the base call, which sets the stage picture; the idle animation then replaces
    // it.
    StartIdle();
    OnHoverEnd();
}

void CMMGem::ShowAnimation(const std::string& animation) {
    SetTexture(animation);
    SetLooped(true);
    if (!IsPlaying())
        Play();
}

void CMMGem::StartIdle() {
    // Starting at a random part of the interval spreads the special animations over the gems. With
    // an interval of 4 and a random 0.25 the timer starts at 1, leaving 3 to go.
    m_idleTimer = m_idleInterval * Random01();
    if (!m_idleAnimation.empty())
        ShowAnimation(m_idleAnimation);
}

// Only notes the new kind; StepTransform does the work from the next Update on and swaps the looks
// half-way. Should the kind be gone by then, the gem turns but keeps its old kind.
bool CMMGem::StartTransform(const std::shared_ptr<CMMGem>& kind) {
    if (!kind)
        return false;
    m_pendingTemplate = kind;
    m_transformProgress = 0.0f;
    m_state = Transforming;
    return true;
}

// Turns this gem into another kind in place: same object, same id and same tile, but the template,
// pictures, sounds and children of the new kind. The new template link is what later kind
// comparisons see.
void CMMGem::ApplyTemplate(const std::shared_ptr<CMMGem>& kind) {
    if (!kind)
        return;
    SetTexture(kind->GetTextureStageName(0));
    SetTemplate(kind);
    m_destructionType = kind->m_destructionType;
    std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    // Backwards, since each deletion shortens the list of children; the copies of the new kind's
    // children are added only after the old ones are gone.
    for (int i = GetChildCount() - 1; i >= 0; --i)
        MatchPieces::Delete(GetChild(i));
    for (int i = 0; i < kind->GetChildCount(); ++i)
        CloneTemplateObject(self, kind->GetChild(i));
    // The body went with the old children: the copied one serves.
    SetBody(nullptr);
    AttachBody();
    if (m_destructionType == CustomScenario && kind->GetDestroyScenario())
        if (std::shared_ptr<CScenario> own = m_destroyScenario.lock())
            for (int i = 0; i < own->GetChildCount(); ++i)
                if (std::shared_ptr<CTrack> track = SceneCast<CTrack>(own->GetChild(i)))
                    track->SetTargetByGuid(GetId());
    if (kind->GetIdleScenario())
        if (std::shared_ptr<CScenario> own = m_idleScenario.lock())
            for (int i = 0; i < own->GetChildCount(); ++i)
                if (std::shared_ptr<CTrack> track = SceneCast<CTrack>(own->GetChild(i)))
                    track->SetTargetByGuid(GetId());
    for (int i = 0; i < 4; ++i)
        m_textureStage[i] = kind->m_textureStage[i];
    m_destructionTexture = kind->m_destructionTexture;
    m_ghostTexture = kind->m_ghostTexture;
    m_destroySound = kind->m_destroySound;
    m_idleAnimation = kind->m_idleAnimation;
    m_idleSpecialAnimation = kind->m_idleSpecialAnimation;
    m_ghostTarget = kind->m_ghostTarget;
    // Comes last because it plays the idle animation copied just above.
    StartIdle();
}

void CMMGem::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CMMObject::OnMouseEnter(previous, position);
    std::shared_ptr<CMMTile> tile = GetTile();
    // A shielded gem cannot be clicked, so it is not highlighted either, and neither is one that
    // is falling, transforming or being destroyed.
    if (m_state == Idle && tile && !tile->GetCurrentShield())
        OnHoverStart();
}

void CMMGem::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CMMObject::OnMouseLeave(next, position);
    OnHoverEnd();
}

// Passes a click on to the game only when the board takes moves, the click is a left click or a
// touch, the engine cursor is shown and no shield covers the gem. The gem changes nothing itself;
// the game decides what the click does.
void CMMGem::OnMouseClick(int32_t kind, const vec2& position) {
    CMMObject::OnMouseClick(kind, position);
    std::shared_ptr<CMatchManyMinigame> game = GetMinigame();
    if (!game || !game->IsBoardActive() || game->IsPausedOrPlaying() || game->IsHintScreenShown())
        return;
    if (kind != CLICK_LEFT && kind != CLICK_TOUCH)
        return;
    if (!IsEngineCursorShown())
        return;
    if (std::shared_ptr<CMMTile> tile = GetTile(); tile && tile->GetCurrentShield())
        return;
    game->OnGemClicked(SceneCast<CMMGem>(GetSelfObject()));
}

// A shield over a destroyed gem goes with it, after the same delay.
void CMMGem::Destroy(float delay) {
    CMMObject::Destroy(delay);
    if (std::shared_ptr<CMMTile> tile = GetTile(); tile && tile->GetCurrentShield())
        tile->DestroyShield(delay);
}

void CMMGem::OnHoverStart() {
    // Set before any test, so a gem under the pointer stays marked even when its group is too
    // small, and OnBoardSettled can try again after the board has changed.
    m_highlighted = true;
    m_highlightedGems.clear();
    std::shared_ptr<CMatchManyMinigame> game = GetMinigame();
    if (!game)
        return;
    std::vector<std::shared_ptr<CMMObject>> group;
    game->CollectGroup(SceneCast<CMMGem>(GetSelfObject()), group);
    // The group may hold other pieces. Comparing the exact class name keeps them out and is what
    // permits the static cast.
    for (const std::shared_ptr<CMMObject>& member : group)
        if (member->GetClassName() == "CMMGem")
            m_highlightedGems.push_back(std::static_pointer_cast<CMMGem>(member));
    // At least three gems are needed: two gems and an explosive item give a list of two, and
    // nothing is enlarged.
    if (m_highlightedGems.size() < 3) {
        m_highlightedGems.clear();
        return;
    }
    for (const std::weak_ptr<CMMGem>& listed : m_highlightedGems)
        if (std::shared_ptr<CMMGem> gem = listed.lock())
            gem->SetScale(vec2{kHighlightScale, kHighlightScale});
}

void CMMGem::OnHoverEnd() {
    m_highlighted = false;
    // Highlighted gems may have been deleted meanwhile, so each entry is locked before use.
    for (const std::weak_ptr<CMMGem>& listed : m_highlightedGems)
        if (std::shared_ptr<CMMGem> gem = listed.lock())
            gem->SetScale(vec2{1.0f, 1.0f});
    m_highlightedGems.clear();
}

void CMMGem::OnBoardSettled() {
    if (m_highlighted)
        OnHoverStart();
}

// Changes animations only when the current one has finished or wrapped round, so none is cut off.
// With an interval of 5 and a timer at 5.2 the special animation starts and the timer returns to
// 0; at its end the timer is below 5 again and the normal one comes back. An interval of 0 never
// reaches the special one.
void CMMGem::StepIdle(float timeStep) {
    if (m_idleInterval > 0.0f)
        m_idleTimer += timeStep;
    const std::shared_ptr<IGfxImage2D>& image = GetImage();
    if (!image || !(image->HasAnimationFinished() || image->HasAnimationWrapped()))
        return;
    std::string next;
    if (m_idleInterval < m_idleTimer)
        next = m_idleSpecialAnimation;
    else if (!m_idleAnimation.empty() && GetTextureName() == m_idleSpecialAnimation)
        next = m_idleAnimation;
    if (next.empty())
        return;
    m_idleTimer = 0.0f;
    SetTexture(next);
    SetLooped(true);
    Play();
}

// Progress runs from 0 to 1 with the time step. In the first half the gem shrinks, in the second
// it grows back: t = 0.25 and t = 0.75 both give a scale of 0.5. The new kind is applied in the
// first step at or past 0.5, when the gem is near its smallest and the change does not show.
void CMMGem::StepTransform(float timeStep) {
    float t = m_transformProgress + timeStep;
    if (t > 1.0f) {
        m_transformProgress = 1.0f;
        SetScale(vec2{1.0f, 1.0f});
        SetRotation(0.0f);
        m_state = Idle;
        return;
    }
    m_transformProgress = t;
    const float turn = t * MatchPieces::kTransformTurnDegrees * MatchPieces::kDegreesToRadians;
    if (t < 0.5f) {
        const float scale = 1.0f - MatchPieces::TransformCurve(2.0f * t);
        SetScale(vec2{scale, scale});
        SetRotation(turn);
        return;
    }
    const float scale = MatchPieces::TransformCurve(2.0f * (t - 0.5f));
    SetScale(vec2{scale, scale});
    SetRotation(turn);
    if (std::shared_ptr<CMMGem> kind = m_pendingTemplate.lock()) {
        // Emptied before the change, so the kind is applied once and later steps only go on
        // growing.
        m_pendingTemplate.reset();
        ApplyTemplate(kind);
    }
}

// The gem's own step comes before the checks in CMMObject::Update, so idle animations and
// transformations go on even while the game is paused or plays a scenario.
void CMMGem::Update(float timeStep) {
    if (m_state == Idle)
        StepIdle(timeStep);
    else if (m_state == Transforming)
        StepTransform(timeStep);
    CMMObject::Update(timeStep);
}

// --- shield, obstacle, explosive ---------------------------------------------------------------------

CMMShield::CMMShield() = default;
CMMShield::~CMMShield() = default;

void CMMShield::OnLoaded() {
    CMMObject::OnLoaded();
    // A shield takes no input itself; the gem's handlers look for it on the tile and refuse.
    SetNoInput(true);
}

CMMObstacle::CMMObstacle() = default;
CMMObstacle::~CMMObstacle() = default;

void CMMObstacle::OnLoaded() {
    CMMObject::OnLoaded();
    // The base call has shown stage 0, so a loaded obstacle that was already hit gets its later
    // picture back. A stage outside the list is ignored.
    if (m_currentTexStage > 0 && m_currentTexStage < GetTextureStageCount())
        SetTexture(GetTextureStageName(static_cast<unsigned>(m_currentTexStage)));
}

// Each hit shows the next stage, and a hit on the last stage destroys. With 3 stages the first two
// hits show stages 1 and 2 and the third destroys. During the win scenario one hit is enough. The
// delay matters only for the real destruction.
void CMMObstacle::Destroy(float delay) {
    const int stages = GetTextureStageCount();
    std::shared_ptr<CMatchManyMinigame> game = GetMinigame();
    // An obstacle without stages has nothing more to show: its first hit
    // destroys it.
    if (stages <= 0 || m_currentTexStage >= stages - 1 || (game && game->IsWinScenarioPlaying())) {
        CMMObject::Destroy(delay);
        return;
    }
    m_currentTexStage = std::max(0, m_currentTexStage + 1);
    SetTexture(GetTextureStageName(static_cast<unsigned>(m_currentTexStage)));
}

CMMExplosiveItem::CMMExplosiveItem() = default;
CMMExplosiveItem::~CMMExplosiveItem() = default;

void CMMExplosiveItem::Destroy(float delay) {
    CMMObject::Destroy(delay);
    std::shared_ptr<CMatchManyMinigame> game = GetMinigame();
    if (!game || m_exploded)
        return;
    // Set before the blast, because the explosion may hit this piece again or set off a neighbour
    // that does; the flag ends such a circle.
    m_exploded = true;
    if (std::shared_ptr<CMMTile> tile = GetTile(); tile && tile->GetCurrentShield())
        tile->DestroyShield(delay);
    game->ExplodeObjects(m_explosionType, SceneCast<CMMObject>(GetSelfObject()), m_explosionSize, true);
    // A copy of the effect plays where the effect stands, so explosions
    // close together each show their own.
    if (std::shared_ptr<CParticleEffect2D> effect = m_explosionEffect.lock())
        PlayParticleEffectCopyAt(effect, effect->GetWorldPosition());
}

// --- power-up ------------------------------------------------------------------------------------------

namespace MatchPieces {
namespace {

int32_t DeviceClass() {
    CLorq* root = GetEngineRoot();
    return root ? root->GetDeviceClass() : DEVICE_CLASS_NONE;
}

bool IsMobileDevice(int32_t device) { return device == 2 || device == 3 || device == 4; }

// Two pieces are of one kind when they were copied from the same template. A piece without a
// template, or a missing kind, never matches.
bool SameKind(const std::shared_ptr<CMMObject>& piece, const std::shared_ptr<CMMObject>& kind) {
    std::shared_ptr<CMMObject> source = piece ? piece->GetTemplate() : nullptr;
    return source && kind && source->GetId() == kind->GetId();
}

float Distance(const vec2& a, const vec2& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

} // namespace
} // namespace MatchPieces

CMMPowerExplosion::CMMPowerExplosion() = default;
CMMPowerExplosion::~CMMPowerExplosion() = default;

std::shared_ptr<CMatchManyMinigame> CMMPowerExplosion::GetMinigame() { return m_minigame.Get(*this); }

// The progress scenario serves as a gauge: it is moved to a time, not played. A charge of 3 out of
// 12 gives 0.25, which is time 1 in a scenario of length 4. A needed count of 0 or less shows an
// empty bar.
void CMMPowerExplosion::ShowCharge() {
    const float share =
        m_activationCount > 0 ? static_cast<float>(m_charge) / static_cast<float>(m_activationCount) : 0.0f;
    SetValue(share);
    if (std::shared_ptr<CScenario> progress = m_progressScenario.lock())
        progress->SetTime(progress->GetDuration() * share);
}

void CMMPowerExplosion::CountDestroyedObject(const std::shared_ptr<CMMObject>& piece) {
    if (MatchPieces::SameKind(piece, m_objectTemplate.lock())) {
        // True only for the piece that completes the charge. With a count of 10 it holds at a
        // charge of 9; at 10 the sum is 11, and the cap below brings the charge back to 10, so
        // further pieces do not trigger it again.
        if (m_charge + 1 == m_activationCount)
            if (std::shared_ptr<CScenario> full = m_onFullScenario.lock()) {
                full->Play();
                FireEventActions("OnPowerUpFull");
            }
        ++m_charge;
    }
    m_charge = std::min(m_charge, m_activationCount);
    ShowCharge();
}

bool CMMPowerExplosion::AcceptsObject(const std::shared_ptr<CMMObject>& piece) const {
    return MatchPieces::SameKind(piece, m_objectTemplate.lock());
}

void CMMPowerExplosion::Reset() {
    m_charge = 0;
    SetValue(0.0f);
    if (std::shared_ptr<CScenario> progress = m_progressScenario.lock())
        progress->SetTime(0.0f);
}

// A dialog that opens while the power-up is being carried would take over the pointer, so the
// power-up goes back first.
void CMMPowerExplosion::OnOpenDialog() {
    if (m_dragging)
        ReturnHome();
}

void CMMPowerExplosion::RestrictInput() {
    CActiveWidgetsFilter* filter = GetEngineWidgetsFilter();
    if (!filter)
        return;
    // Clearing first avoids doubled entries. Everything is filed under one key, so a single
    // ClearEntry lifts the whole restriction, and ClearInputRestriction must follow on every way
    // the carrying can end.
    filter->ClearEntry(kFilterKey);
    filter->AddBlockedClass("CWidget", kFilterKey);
    for (const char* admitted : {"CMMGem", "CMMShield", "CMMObject", "CMMPowerExplosion"})
        filter->AddAllowedClass(admitted, kFilterKey);
}

void CMMPowerExplosion::ClearInputRestriction() {
    if (CActiveWidgetsFilter* filter = GetEngineWidgetsFilter())
        filter->ClearEntry(kFilterKey);
}

// Undoes BeginCarry completely: position, cursor layer and input filter. The charge is untouched,
// so a refused power-up can be picked up again.
void CMMPowerExplosion::ReturnHome() {
    m_dragging = false;
    SetPosition(m_home);
    if (std::shared_ptr<ICursor> cursor = GetEngineCursor())
        cursor->RemoveLayer(CMinigameObject::kGrabCursorKey);
    ClearInputRestriction();
}

void CMMPowerExplosion::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    std::shared_ptr<CMatchManyMinigame> game = const_cast<CMMPowerExplosion*>(this)->GetMinigame();
    // Only a fully charged power-up can be lifted, and not while the hint screen is open. Desktops
    // then grab, mobile devices drag, and other devices get no gesture.
    if ((game && game->IsHintScreenShown()) || m_charge != m_activationCount)
        return;
    const int32_t device = MatchPieces::DeviceClass();
    if (IsDesktopPlatform(device))
        kinds.insert(GESTURE_GRAB);
    else if (MatchPieces::IsMobileDevice(device))
        kinds.insert(GESTURE_DRAG);
}

void CMMPowerExplosion::BeginCarry() {
    // Read afresh at each start, so the power-up returns to where it was lifted from.
    m_home = GetPosition();
    if (std::shared_ptr<ICursor> cursor = GetEngineCursor())
        cursor->SetLayerEnabled(CMinigameObject::kGrabCursorKey, false);
    RestrictInput();
    m_dragging = true;
}

void CMMPowerExplosion::DoDragStart(SDragGestureEventInfo&) { BeginCarry(); }
void CMMPowerExplosion::DoGrabStart(SGrabGestureEventInfo&) { BeginCarry(); }

void CMMPowerExplosion::DoDragUpdate(SDragGestureEventInfo& record) {
    // Moves that still arrive after the power-up was sent home, by a dialog or a pause, are
    // ignored.
    if (m_dragging)
        SetWorldPosition(vec2{record.position.x + record.offset.x, record.position.y + record.offset.y});
}

void CMMPowerExplosion::DoGrabUpdate(SGrabGestureEventInfo& record) {
    if (m_dragging)
        SetWorldPosition(vec2{record.position.x + record.offset.x, record.position.y + record.offset.y});
}

void CMMPowerExplosion::DoDragEnd(SDragGestureEventInfo& record) {
    m_dragging = false;
    if (!TryUseAt(vec2{record.position.x + record.offset.x, record.position.y + record.offset.y}))
        ReturnHome();
}

void CMMPowerExplosion::DoGrabEnd(SGrabGestureEventInfo& record) {
    // The right button ends the grab: home again.
    if (record.button == 1) {
        ReturnHome();
        return;
    }
    m_dragging = false;
    // Refused: home again, still full, as after a drag (a grab kept raised
    // past its end would stay blocked to the pointer for good).
    if (!TryUseAt(vec2{record.position.x + record.offset.x, record.position.y + record.offset.y}))
        ReturnHome();
}

void CMMPowerExplosion::DoDragCancel(SDragGestureEventInfo&) { ReturnHome(); }
void CMMPowerExplosion::DoGrabCancel(SGrabGestureEventInfo&) { ReturnHome(); }

// Uses the power-up if a piece lies closer than kUseDistance to the point. On refusal nothing is
// spent, m_dragging is raised again and the caller's ReturnHome brings it back. On success the
// carrying ends here: home position, filter, cursor layer and charge are all reset.
bool CMMPowerExplosion::TryUseAt(const vec2& point) {
    // Kept in a member because a delayed explosion needs the point after this call has returned.
    m_usePoint = point;
    std::shared_ptr<CMatchManyMinigame> game = GetMinigame();
    vec2 nearest;
    // A board without pieces has nothing to use it on.
    if (!game || !game->FindNearestObjectPosition(point, nearest) ||
        MatchPieces::Distance(nearest, point) >= kUseDistance) {
        m_dragging = true;
        return false;
    }
    // The scenario's path is shifted to the nearest piece before it is played further down; axis 0
    // is x and axis 1 is y.
    if (std::shared_ptr<CScenario> use = m_onUseScenario.lock()) {
        if (m_alignUseY)
            AlignScenarioAxis(*use, 1, nearest.y);
        if (m_alignUseX)
            AlignScenarioAxis(*use, 0, nearest.x);
    }
    SetPosition(m_home);
    ClearInputRestriction();
    if (std::shared_ptr<CParticleEffect2D> effect = m_explosionEffect.lock()) {
        if (m_centerEffect)
            effect->SetWorldPosition(point);
        effect->Play();
    }
    if (std::shared_ptr<CScenario> use = m_onUseScenario.lock())
        use->Play();
    if (std::shared_ptr<ICursor> cursor = GetEngineCursor())
        cursor->RemoveLayer(CMinigameObject::kGrabCursorKey);
    Reset();
    // Setting the timer to 0 makes Update count the delay; without a delay the explosion happens
    // at once.
    if (m_explosionDelay > 0.0f)
        m_delayTimer = 0.0f;
    else
        Explode();
    return true;
}

void CMMPowerExplosion::Explode() {
    std::shared_ptr<CMatchManyMinigame> game = GetMinigame();
    if (!game)
        return;
    // The blast is centred on the point of release, not on the nearest piece that permitted the
    // use.
    game->ExplodeAt(m_explosionType, m_usePoint, m_explosionSize);
    game->ShakeBoard(m_shakePower);
}

void CMMPowerExplosion::ConnectDialogEvent() {
    if (std::shared_ptr<CProject> project = GetProject())
        project->ConnectTriggerOnce("OnOpenDialog", GetSelfObject(), "OnOpenDialog");
}

void CMMPowerExplosion::Update(float timeStep) {
    CProgressBar::Update(timeStep);
    if (m_dragging) {
        std::shared_ptr<CMatchManyMinigame> game = GetMinigame();
        // A board that stops taking moves during the carrying sends the power-up home, as if the
        // gesture had been cancelled.
        if (!game || !game->IsBoardActive() || game->IsPausedOrPlaying() || timeStep == 0.0f) {
            ReturnHome();
            return;
        }
    }
    // Connects to the dialog trigger later if OnEnter has not done so; m_connected keeps it to one
    // time.
    if (!m_connected && m_connectPending) {
        m_connected = true;
        ConnectDialogEvent();
    }
    // A negative timer means that no explosion is waiting. With a delay of 0.5 and steps of 0.2
    // the timer reaches 0.2, 0.4 and 0.6, and the third update explodes. The timer goes back to -1
    // before that, so it happens once.
    if (m_delayTimer >= 0.0f) {
        m_delayTimer += timeStep;
        if (m_delayTimer > m_explosionDelay) {
            m_delayTimer = -1.0f;
            Explode();
        }
    }
}

void CMMPowerExplosion::OnEnter() {
    CProgressBar::OnEnter();
    ConnectDialogEvent();
    m_connected = true;
    m_connectPending = false;
}

void CMMPowerExplosion::OnLeave() {
    CProgressBar::OnLeave();
    // Removes the same trigger, object and handler that ConnectDialogEvent set up; both flags are
    // cleared so that Update does not connect again after leaving.
    if (std::shared_ptr<CProject> project = GetProject())
        project->DisconnectTrigger("OnOpenDialog", GetSelfObject(), "OnOpenDialog");
    m_connected = false;
    m_connectPending = false;
}

void CMMPowerExplosion::OnLoaded() {
    CProgressBar::OnLoaded();
    m_home = GetPosition();
}

// --- ghost ---------------------------------------------------------------------------------------------

CMMGhost::CMMGhost() = default;
CMMGhost::~CMMGhost() = default;

std::shared_ptr<CMatchManyMinigame> CMMGhost::GetMinigame() { return m_minigame.Get(*this); }

void CMMGhost::OnLoaded() {
    CPanel::OnLoaded();
    // Transparent until the flight starts, where Update fades it in.
    SetAlpha(0.0f);
}

// The elapsed time is not set here; it was returned to 0 when the previous flight ended.
void CMMGhost::StartFlight(const vec2& start, const vec2& target, float duration) {
    m_start = start;
    m_target = target;
    m_duration = duration;
    CreateImage();
    m_flying = true;
}

void CMMGhost::Update(float timeStep) {
    CPanel::Update(timeStep);
    if (!m_flying)
        return;
    m_elapsed += timeStep;
    // Everything is reset before the game is told, so the game may start another flight from its
    // handler.
    if (m_duration < m_elapsed) {
        SetVisible(false);
        m_elapsed = 0.0f;
        m_flying = false;
        // A ghost whose target lies outside its game stays hidden there.
        if (std::shared_ptr<CMatchManyMinigame> game = GetMinigame())
            game->OnGhostArrived(SceneCast<CMMGhost>(GetSelfObject()));
        return;
    }
    // A straight flight at even speed: from x = 100 to 300 in 2, the ghost is at 150 after 0.5. A
    // duration of 0 counts as arrived and avoids the division.
    const float share = m_duration > 0.0f ? m_elapsed / m_duration : 1.0f;
    SetWorldPosition(vec2{m_start.x + (m_target.x - m_start.x) * share, m_start.y + (m_target.y - m_start.y) * share});
    SetAlpha(std::clamp(m_elapsed / kFadeIn, 0.0f, 1.0f));
}

// --- pick item -----------------------------------------------------------------------------------------

CMMHOPickItem::CMMHOPickItem() = default;
CMMHOPickItem::~CMMHOPickItem() = default;

void CMMHOPickItem::Update(float timeStep) {
    // Keeps the item alive until the end of Update, even if the base step deletes it.
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    // Only copies on the board wall themselves in, and only while the game
    // is active and idle; the template among the game's templates never.
    std::shared_ptr<CMatchManyMinigame> game = GetMinigame();
    if (game && game->IsBoardActive() && !game->IsPausedOrPlaying() && GetTemplate()) {
        m_barricadeTimer -= timeStep;
        if (m_barricadeTimer < 0.0f) {
            SpawnBarricadesNow();
            if (std::shared_ptr<CParticleEffect2D> effect = m_barricadeEffect.lock()) {
                effect->SetWorldPosition(GetWorldPosition());
                effect->Play();
            }
        }
    }
    CMMObject::Update(timeStep);
}

void CMMHOPickItem::SpawnBarricadesNow() {
    // The next wait is up to a fifth longer than the interval, between 10 and 12 for an interval
    // of 10, so several items do not act in step. It is set here so that a direct call also
    // restarts the wait.
    m_barricadeTimer = m_barricadeInterval + m_barricadeInterval * 0.2f * Random01();
    if (std::shared_ptr<CMatchManyMinigame> game = GetMinigame())
        game->SpawnBarricades(GetTile());
}

void CMMHOPickItem::Destroy(float delay) {
    // A piece hit twice in one move (its group and an explosion) gets a
    // second request while its destruction runs: only the request that
    // starts it finds an item.
    const int32_t before = m_state;
    CMMObject::Destroy(delay);
    if (before == Delayed || before == Detaching || before == Vanishing || before == Transforming || m_state != Delayed)
        return;
    PickUpItem();
}

// Sends a random item from the inventory's search. Without an active inventory or an item left,
// nothing is played and the game's last found item stays as it was.
void CMMHOPickItem::PickUpItem() {
    std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActive();
    std::shared_ptr<CHOItemBase> item = inventory ? inventory->FindRandomItem() : nullptr;
    if (!item)
        return;
    if (std::shared_ptr<CScenario> pickUp = m_pickUpScenario.lock()) {
        // The scenario has to run from this piece to the item's anchor, so both ends are set
        // before it is played.
        SetScenarioStartPoint(*pickUp, GetWorldPosition());
        SetScenarioEndPoint(*pickUp, item->GetAnchorPoint());
        pickUp->Play();
    }
    if (std::shared_ptr<CMatchManyMinigame> game = GetMinigame()) {
        game->SetLastFoundHOItem(item);
        game->SetLastPickTile(GetTile());
    }
}

// --- item generator ------------------------------------------------------------------------------------

CMMHOItemGenerator::CMMHOItemGenerator() = default;
CMMHOItemGenerator::~CMMHOItemGenerator() = default;

std::shared_ptr<CMatchManyMinigame> CMMHOItemGenerator::GetMinigame() { return m_minigame.Get(*this); }

void CMMHOItemGenerator::Update(float timeStep) {
    CProgressBar::Update(timeStep);
    std::shared_ptr<CMatchManyMinigame> game = GetMinigame();
    if (!game || !game->IsActive() || game->IsPausedOrPlaying())
        return;
    // The bar also fills by itself. With a scale of 0.1 and 5 to generate, time alone fills it in
    // 50.
    Fill(timeStep * m_autofillScale);
}

// One piece counts as one unit, whatever its kind.
void CMMHOItemGenerator::AddOne(const std::shared_ptr<CMMObject>&) { Fill(1.0f); }

void CMMHOItemGenerator::Fill(float amount) {
    // Holds the generator alive while the game and the scenarios are called.
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    m_fill += amount;
    const float full = static_cast<float>(m_numberToGenerate);
    if (m_fill >= full) {
        // A new pick item only while fewer generation points are free or
        // hold one than items remain to be found; else the bar stays full.
        std::shared_ptr<CMatchManyMinigame> game = GetMinigame();
        if (game && game->CountFreeOrPickItemTiles() < game->GetRemainingHOItemCount() && game->CanAddHOPickItem()) {
            // Anything above the full mark is lost: 9.5 plus 1 against 10 starts again at 0, not
            // at 0.5.
            m_fill = 0.0f;
            game->ChooseHOPickItemTile();
            if (std::shared_ptr<CScenario> onFull = m_onFullScenario.lock())
                onFull->Play();
            if (std::shared_ptr<CScenario> emptying = m_emptyingScenario.lock())
                emptying->Play();
        } else {
            // Held exactly at full, so each later call tries again and the item appears as soon as
            // the game has room for it.
            m_fill = full;
        }
    }
    ShowFill();
}

void CMMHOItemGenerator::ShowFill() {
    // A capacity of 0 or less is always full.
    const float share = m_numberToGenerate > 0 ? m_fill / static_cast<float>(m_numberToGenerate) : 1.0f;
    SetValue(share);
    std::shared_ptr<CScenario> progress = m_progressScenario.lock();
    std::shared_ptr<CScenario> emptying = m_emptyingScenario.lock();
    // The emptying scenario shows the bar running down; setting the progress scenario's time
    // meanwhile would work against it, so it waits until that has ended.
    if (progress && !(emptying && emptying->IsPlaying()))
        progress->SetTime(progress->GetDuration() * share);
}

// Resets the count and the bar only; the progress scenario follows at the next ShowFill.
void CMMHOItemGenerator::ResetFill() {
    m_fill = 0.0f;
    SetValue(0.0f);
}

} // namespace Orvex
