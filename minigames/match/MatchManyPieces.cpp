#include "minigames/match/MatchManyPieces.h"

#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Guid.h"
#include "core/rtti/Random.h"
#include "input/NewInput.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/match/MatchManyMinigame.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Group.h"
#include "scene/scenarios/Scenario.h"

#include <cmath>

namespace Orvex {

const char* const kMMDestructionTypeNames[4] = {"PHYSICS1", "PHYSICS2", "CUSTOM_SCENARIO", "IMAGE_ANIMATION"};

namespace MatchPieces {
namespace {

// The editor's list for "Texture Stages", as for a physics object's bodies.
const SObjectListHook kTextureStagesHook{"CPhysicsBody2D"};

bool InEditor(const CHierarchyObject& object) {
    std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

vec2 PointerPosition() {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<CNewInput> input = std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
    return input ? input->GetPointerPosition() : vec2{};
}

void Delete(const std::shared_ptr<IHierarchyObject>& object) {
    if (auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(object ? object->GetHierarchy() : nullptr))
        hierarchy->DeleteObject(object);
}

} // namespace
} // namespace MatchPieces

ORVEX_REGISTER_CLASS(CMMTile, 0) {
    using C = CMMTile;
    b.Field("Is HO generation point", &C::m_isGenerationPoint);
    b.Field("HOPickItem generate at start", &C::m_pickItemAtStart);
}

ORVEX_REGISTER_CLASS(CMMObject, 0) {
    using C = CMMObject;
    b.EditorEvent("", "Texture Stages").Flags(FIELDFLAG_READ_ONLY).Extra(ObjectListHookWord(MatchPieces::kTextureStagesHook));
    b.Field("current tex stage", &C::m_currentTexStage).Flags(FIELDFLAG_MARKED);
    b.Field("Destruction type", &C::m_destructionType).Flags(0x40).Extra(0);
    b.Field("Destroy scenario", &C::m_destroyScenario);
    b.Field("Idle scenario", &C::m_idleScenario);
    b.Field("Destruction texture", &C::m_destructionTexture).Flags(FIELDFLAG_FILE_NAME).Filter("LORQ image (*.lorqimage)");
    b.Field("Ghost target", &C::m_ghostTarget);
    b.Field("template_object", &C::m_template).Flags(FIELDFLAG_MARKED);
    b.Field("Ghost texture", &C::m_ghostTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("Destroy sound", &C::m_destroySound).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameSoundFilter);
    const char* const stages[4] = {"Texture stage 0", "Texture stage 1", "Texture stage 2", "Texture stage 3"};
    for (int i = 0; i < 4; ++i)
        b.Add(FieldFactory<std::string>::Make("", stages[i], static_cast<uint16_t>(b.OffsetOf(&C::m_textureStage) + i * sizeof(std::string))))
            .Flags(FIELDFLAG_FILE_NAME)
            .Filter(kMinigameImageFilter);
    b.Field("state", &C::m_state).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CMMTexture, 0) { b.Field("Texture", &CMMTexture::m_texture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter); }
ORVEX_REGISTER_CLASS(CMMGem, 0) {}
ORVEX_REGISTER_CLASS(CMMShield, 0) {}
ORVEX_REGISTER_CLASS(CMMObstacle, 0) {}
ORVEX_REGISTER_CLASS(CMMExplosiveItem, 0) {}
ORVEX_REGISTER_CLASS(CMMHOPickItem, 0) {}
ORVEX_REGISTER_CLASS(CMMPowerExplosion, 0) {}
ORVEX_REGISTER_CLASS(CMMHOItemGenerator, 0) {}
ORVEX_REGISTER_CLASS(CMMGhost, 0) {}

// --- tile ------------------------------------------------------------------------------------------

CMMTile::CMMTile() = default;
CMMTile::~CMMTile() = default;

void CMMTile::ClearCurrentObjects() {
    m_currentGem.reset();
    m_currentShield.reset();
}

void CMMTile::Clear() {
    for (int i = GetChildCount() - 1; i >= 0; --i)
        MatchPieces::Delete(GetChild(i));
    ClearCurrentObjects();
}

void CMMTile::OnObjectDestroyed(const std::shared_ptr<CMMObject>& object) {
    if (!object)
        return;
    if (GetCurrentGem() == object)
        m_currentGem.reset();
    if (GetCurrentShield() == object)
        m_currentShield.reset();
    if (std::shared_ptr<CMatchManyMinigame> game = FindAncestorOfClass<CMatchManyMinigame>(*this))
        game->OnObjectDestroyed(object);
}

// --- board object ------------------------------------------------------------------------------------

CMMObject::CMMObject() : m_idleCountdown(OrvexRandUnit()) {}
CMMObject::~CMMObject() = default;

std::shared_ptr<CMatchManyMinigame> CMMObject::GetMinigame() { return m_minigame.Get(*this); }

std::shared_ptr<CMMTile> CMMObject::GetTile() const { return SceneCast<CMMTile>(GetParent()); }

std::shared_ptr<CHierarchyObject2D> CMMObject::GetGhostTarget() const { return m_ghostTarget.lock(); }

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
        SetPosition(vec2{});
        m_state = Idle;
        if (std::shared_ptr<CMatchManyMinigame> game = GetMinigame())
            game->NotifyObjectSettled();
    }
}

void CMMObject::SetVisible(bool visible) { CPhysicsObject2D::SetVisible(visible); }

void CMMObject::OnLoaded() {
    CPhysicsObject2D::OnLoaded();
    if (MatchPieces::InEditor(*this))
        return;
    if (!GetBody() && (m_destructionType == Physics1 || m_destructionType == Physics2)) {
        std::shared_ptr<IHierarchyObject> group = FindChild(kBodyGroup);
        if (!group)
            group = CreateChild(kBodyGroup, "CGroup");
        if (group) {
            std::shared_ptr<CPhysicsBody2D> body = SceneCast<CPhysicsBody2D>(group->FindChild(kBodyName));
            if (!body)
                body = SceneCast<CPhysicsBody2D>(group->CreateChild(kBodyName, "CPhysicsBodyPoint2D"));
            if (body)
                SetBody(body);
        }
    }
    if (GetTextureStageCount() != 0)
        SetTexture(GetTextureStageName(0));
    if (!m_textureStage[0].empty())
        SetTexture(m_textureStage[0]);
}

// --- texture stages --------------------------------------------------------------------------------

void CMMObject::OnTextureStageChanged(const std::shared_ptr<CMMTexture>& stage) {
    if (!stage)
        return;
    for (const std::weak_ptr<CMMTexture>& listed : m_textureStages)
        if (std::shared_ptr<CMMTexture> first = listed.lock()) {
            SetTexture(first->m_texture);
            return;
        }
}

void CMMObject::AddTextureStage(const std::shared_ptr<CMMTexture>& stage) {
    if (!stage)
        return;
    for (const std::weak_ptr<CMMTexture>& listed : m_textureStages)
        if (std::shared_ptr<CMMTexture> other = listed.lock(); other && other->GetId() == stage->GetId())
            return;
    m_textureStages.push_back(stage);
}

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
    if (state == Falling)
        m_fallSpeed.x = GetPosition().x < 0.0f ? kFallAcross : -kFallAcross;
}

void CMMObject::StartPresentation() {
    if (m_destructionType == CustomScenario) {
        if (std::shared_ptr<CScenario> scenario = m_destroyScenario.lock())
            scenario->Play();
    } else if (m_destructionType == ImageAnimation) {
        if (!m_destructionTexture.empty()) {
            const vec2 at = GetWorldPosition();
            SetTexture(m_destructionTexture);
            SizeToImage();
            SetPivot(vec2{GetWidth() / 2.0f, GetHeight() / 2.0f});
            SetWorldPosition(at);
            SetLooped(false);
            CreateImage();
            Play();
        }
    } else {
        AddConstantForce(vec2{0.0f, kThrowGravity});
        const float r1 = OrvexRandUnit();
        const float r2 = OrvexRandUnit();
        vec2 direction{r2, -r1};
        if (GetWorldPosition().x < m_flyAwayOrigin.x)
            direction.x = -direction.x;
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
        if (length > 0.0f)
            direction = vec2{direction.x / length, direction.y / length};
        ApplyForce(vec2{direction.x * kThrowForce, direction.y * kThrowForce});
    }
}

void CMMObject::DeleteSelf() { MatchPieces::Delete(GetSelfObject()); }

bool CMMObject::LeaveTile() {
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    std::shared_ptr<CMMTile> tile = GetTile();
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
    SetName(GetName() + GuidToString(GetId()));
    const vec2 at = GetWorldPosition();
    hierarchy->MoveObject(self, target, false);
    SetWorldPosition(at);
    if ((m_destructionType == CustomScenario && !m_destroyScenario.lock()) ||
        (m_destructionType == ImageAnimation && m_destructionTexture.empty())) {
        DeleteSelf();
        return false;
    }
    return true;
}

void CMMObject::DestroyNow() {
    m_delay = 0.0f;
    m_state = Vanishing;
    BeginDestruction();
    StartPresentation();
    LeaveTile();
}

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
    if (game->IsPausedOrPlaying() && !game->IsWinScenarioPlaying())
        return;
    if (!m_template.lock())
        return;
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    switch (m_state) {
    case Delayed:
        m_delay -= timeStep;
        if (m_delay >= 0.0f)
            return;
        StartPresentation();
        m_state = Detaching;
        return;
    case Detaching:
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
        m_fallSpeed = vec2{};
        if (m_idleCountdown > 0.0f)
            m_idleCountdown -= timeStep;
        std::shared_ptr<CScenario> idle = m_idleScenario.lock();
        if (idle && !idle->IsPlaying() && m_idleCountdown < 0.0f)
            idle->Play();
        return;
    }
    default:
        return;
    }
}

CMMTexture::CMMTexture() = default;
CMMTexture::~CMMTexture() = default;
CMMGem::CMMGem() = default;
CMMGem::~CMMGem() = default;
CMMShield::CMMShield() = default;
CMMShield::~CMMShield() = default;
CMMObstacle::CMMObstacle() = default;
CMMObstacle::~CMMObstacle() = default;
CMMExplosiveItem::CMMExplosiveItem() = default;
CMMExplosiveItem::~CMMExplosiveItem() = default;
CMMHOPickItem::CMMHOPickItem() = default;
CMMHOPickItem::~CMMHOPickItem() = default;
CMMPowerExplosion::CMMPowerExplosion() = default;
CMMPowerExplosion::~CMMPowerExplosion() = default;
CMMHOItemGenerator::CMMHOItemGenerator() = default;
CMMHOItemGenerator::~CMMHOItemGenerator() = default;
CMMGhost::CMMGhost() = default;
CMMGhost::~CMMGhost() = default;

} // namespace Orvex
