// The pieces of the match-three board (CMatchManyMinigame).
//
// CMMObject is everything that stands in a board cell: a panel with an
// optional point-mass body (CPhysicsObject2D), the child of one CMMTile.
// Pieces on the board are copies of template objects kept elsewhere in the
// game ("template_object"); only copies take part in the states below, and a
// copy shows its template's pictures (its texture stages: four image names,
// or the CMMTexture children that registered with it).
//
//   Idle --Destroy(delay)--> Delayed --delay over--> Detaching --> Vanishing --> deleted
//   any  --SetState(Falling)--> Falling --at the tile centre--> Idle (the game told)
//
// Detaching tells the tile, then moves the piece (renamed unique) under the
// game's "Garbage" while its destruction plays: a scenario, an animated
// image, or (the two physical kinds) a throw of its point body off screen.
//
// The other classes are declared here with their bases and registrations;
// the play rules fill them in.
#pragma once

#include "core/rtti/Reference.h"
#include "effects/PhysicsObject2D.h"
#include "gui/widgets/Panel.h"
#include "gui/widgets/ProgressBar.h"
#include "minigames/framework/MinigameHelpers.h"
#include "platform/windows/GestureEventInfo.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvex {

class CHierarchyObject2D;
class CMatchManyMinigame;
class CParticleEffect2D;
class CMMGem;
class CMMObject;
class CMMShield;
class CMMTexture;
class CMMTile;
class CScenario;

// The value names of "Destruction type".
extern const char* const kMMDestructionTypeNames[4];

class CMMObject : public CPhysicsObject2D {
    ORVEX_CLASS(CMMObject, CPhysicsObject2D)
public:
    enum EState : int32_t { Idle = 0, Delayed = 1, Detaching = 2, Vanishing = 3, Falling = 4, Transforming = 5 };
    enum EDestruction : int32_t { Physics1 = 0, Physics2 = 1, CustomScenario = 2, ImageAnimation = 3 };

    // Falling: pixels per second across, pixels per second squared down.
    static constexpr float kFallAcross = 200.0f;
    static constexpr float kFallGravity = 400.0f;
    // The physical destruction: the constant pull and the throw.
    static constexpr float kThrowGravity = 2000.0f;
    static constexpr float kThrowForce = 22000.0f;
    // The screen a thrown piece leaves.
    static constexpr float kScreenWidth = 1280.0f;
    static constexpr float kScreenHeight = 768.0f;
    // The group and body a physical piece gets when loaded without a body.
    static constexpr const char* kBodyGroup = "bodies_dynamic";
    static constexpr const char* kBodyName = "body";

    CMMObject();
    ~CMMObject() override;

    // Busy while Detaching, Vanishing or Falling, else the panel's answer.
    bool IsAnimating(float& remaining) override;
    // The panel's; a leaving piece is deleted (its tile forgets it), a
    // falling one lands at once.
    void FinishAnimations() override;
    void Update(float timeStep) override;
    void OnLoaded() override;
    void SetVisible(bool visible) override;
    // A piece is clicked, never carried: it keeps to its tile, so a drag
    // across the board moves nothing.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    // --- texture stages ---------------------------------------------------------------------
    virtual void OnTextureStageChanged(const std::shared_ptr<CMMTexture>& stage);
    // Listed once per identity.
    virtual void AddTextureStage(const std::shared_ptr<CMMTexture>& stage);
    virtual int GetTextureStageCount() const;
    virtual std::string GetTextureStageName(unsigned index) const;

    virtual std::shared_ptr<CMMObject> GetTemplate() const { return m_template.lock(); }
    virtual void SetTemplate(const std::shared_ptr<CMMObject>& object) { m_template = object; }
    // The parent when it is a tile.
    virtual std::shared_ptr<CMMTile> GetTile() const;
    // Starts the destruction after the delay; nothing while Delayed,
    // Detaching or Transforming.
    virtual void Destroy(float delay);
    // Entering Falling picks the side the piece slides from.
    virtual void SetState(int32_t state);
    virtual void OnHoverStart() {}
    virtual void OnHoverEnd() {}
    virtual void OnBoardSettled() {}

    // The whole destruction at once.
    void DestroyNow();
    // The owning game, cached.
    std::shared_ptr<CMatchManyMinigame> GetMinigame();
    std::shared_ptr<CScenario> GetDestroyScenario() const { return m_destroyScenario.lock(); }
    std::shared_ptr<CScenario> GetIdleScenario() const { return m_idleScenario.lock(); }
    std::shared_ptr<CHierarchyObject2D> GetGhostTarget() const;

    int32_t GetState() const { return m_state; }
    // A physical piece without a body gets its point body (found in its
    // body group, or made there).
    void AttachBody();
    const vec2& GetFallSpeed() const { return m_fallSpeed; }
    float GetIdleCountdown() const { return m_idleCountdown; }

    vec2 m_fallSpeed;
    int32_t m_currentTexStage = 0;
    std::vector<std::weak_ptr<CMMTexture>> m_textureStages;
    reference_ptr<CMMObject> m_template;
    std::string m_fallbackTexture;
    TAncestorCache<CMatchManyMinigame> m_minigame;
    float m_delay = 0.0f;
    float m_idleCountdown = 0.0f;
    int32_t m_state = Idle;
    reference_ptr<CScenario> m_destroyScenario;
    reference_ptr<CScenario> m_idleScenario;
    int32_t m_destructionType = Physics1;
    vec2 m_flyAwayOrigin;
    std::string m_destructionTexture;
    reference_ptr<CHierarchyObject2D> m_ghostTarget;
    std::string m_ghostTexture;
    std::string m_destroySound;
    std::string m_textureStage[4];

private:
    // How many templates of templates a picture look-up follows.
    static constexpr int kTemplateDepth = 8;
    std::string StageName(unsigned index, int depth) const;
    // Destroy's bookkeeping: the pointer position kept, input off.
    void BeginDestruction();
    // The presentation of the destruction kind starts.
    void StartPresentation();
    // The tile told, the move under "Garbage"; false when the piece was
    // deleted (nothing to show, or nowhere to go).
    bool LeaveTile();
    void DeleteSelf();
    void StepFalling(float timeStep);
};

// A picture stage of the piece it sits under (directly, or one level
// deeper, in a group): attached there, it becomes that piece's next stage.
class CMMTexture : public CHierarchyObject {
    ORVEX_CLASS(CMMTexture, CHierarchyObject)
public:
    CMMTexture();
    ~CMMTexture() override;
    void SetParent(const std::shared_ptr<IHierarchyObject>& parent) override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // The grandparent when it is a piece, else the parent when it is one.
    std::shared_ptr<CMMObject> GetOwnerObject() const;
    const std::string& GetTextureName() const { return m_texture; }
    std::string m_texture;
};

// The ordinary piece: its kind is its template. It alternates two idle
// animations, enlarges its group while the pointer is over it, asks the
// game to clear its group when clicked, takes its tile's shield with it
// when destroyed, and can turn into another kind:
//
//   Idle --StartTransform(kind)--> Transforming (shrinks, turns, the new
//   kind at the midpoint, grows back) --1 s--> Idle
class CMMGem : public CMMObject {
    ORVEX_CLASS(CMMGem, CMMObject)
public:
    // The enlarged scale of a hovered group.
    static constexpr float kHighlightScale = 1.15f;

    CMMGem();
    ~CMMGem() override;

    // Busy while Detaching, Vanishing, Falling or Transforming, else the
    // panel's answer.
    bool IsAnimating(float& remaining) override;
    void FinishAnimations() override;
    void Update(float timeStep) override;
    void OnLoaded() override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;
    void Destroy(float delay) override;
    void OnHoverStart() override;
    void OnHoverEnd() override;
    void OnBoardSettled() override;

    // Starts turning into the template's kind; false for no template.
    virtual bool StartTransform(const std::shared_ptr<CMMGem>& kind);
    // The idle timer at a random point of its interval, the idle animation
    // shown.
    void StartIdle();
    // Makes this gem a copy of the template's kind.
    void ApplyTemplate(const std::shared_ptr<CMMGem>& kind);
    bool IsHighlighted() const { return m_highlighted; }
    float GetIdleTimer() const { return m_idleTimer; }
    float GetTransformProgress() const { return m_transformProgress; }

    float m_idleInterval = -1.0f;
    float m_idleTimer = 0.0f;
    std::vector<std::weak_ptr<CMMGem>> m_highlightedGems;
    std::string m_idleAnimation;
    std::string m_idleSpecialAnimation;
    bool m_highlighted = false;
    std::weak_ptr<CMMGem> m_pendingTemplate;
    float m_transformProgress = 0.0f;

private:
    // The panel shows the animation from its start, looping.
    void ShowAnimation(const std::string& animation);
    void StepIdle(float timeStep);
    void StepTransform(float timeStep);
};

// Covers its tile's gem; takes no input itself (clicks and hover reach the
// gem, which ignores them while shielded). It goes with the gem.
class CMMShield : public CMMObject {
    ORVEX_CLASS(CMMShield, CMMObject)
public:
    CMMShield();
    ~CMMShield() override;
    void OnLoaded() override;
};

// A piece of several hits: each destruction request but the last shows its
// next texture stage; the one at its last stage (or any while the game's
// win scenario plays) destroys it. Without stages the first hit does.
class CMMObstacle : public CMMObject {
    ORVEX_CLASS(CMMObstacle, CMMObject)
public:
    CMMObstacle();
    ~CMMObstacle() override;
    // A restored obstacle shows the stage it had reached.
    void OnLoaded() override;
    void Destroy(float delay) override;
};

// Explodes at its first destruction request, in its shape around its tile
// (the game's ExplodeObjects), itself left out; explosives reached explode
// in turn, each once.
class CMMExplosiveItem : public CMMObject {
    ORVEX_CLASS(CMMExplosiveItem, CMMObject)
public:
    CMMExplosiveItem();
    ~CMMExplosiveItem() override;
    void Destroy(float delay) override;
    bool HasExploded() const { return m_exploded; }

    int32_t m_explosionType = 1;
    int32_t m_explosionSize = 1;
    reference_ptr<CParticleEffect2D> m_explosionEffect;
    bool m_exploded = false;
};

// A piece that stands for an item of the hidden-object round. On the board
// (a copy, in an active and idle game) it walls itself in every "Time
// between barricades" to 1.2 times that seconds: the game turns its
// neighbours into obstacles, and "Barricade particle effect" plays at it.
// The request that starts its destruction has the active HO inventory find
// one item of the round, and "PickUp scenario" flies from the piece to it.
class CMMHOPickItem : public CMMObject {
    ORVEX_CLASS(CMMHOPickItem, CMMObject)
public:
    CMMHOPickItem();
    ~CMMHOPickItem() override;
    void Update(float timeStep) override;
    void Destroy(float delay) override;

    // Barricades around its tile at once; the timer starts again.
    virtual void SpawnBarricadesNow();
    float GetBarricadeTimer() const { return m_barricadeTimer; }

    float m_barricadeTimer = 0.0f;
    float m_barricadeInterval = 5.0f;
    reference_ptr<CParticleEffect2D> m_barricadeEffect;
    reference_ptr<CScenario> m_pickUpScenario;

private:
    // The round finds an item; the pick-up flies to it.
    void PickUpItem();
};

// The power-up: a progress bar beside the board charged by the destroyed
// pieces of its "Object template" kind. Full, it may be carried (grabbed on
// desktops, dragged on mobiles) with the cursor hidden and the input kept
// to the board; dropped within 50 px of a piece it goes home, empties and
// explodes at the drop (at once or after its delay), shaking the board.
//
//   charging --full--> carried --drop near a piece--> used (home, empty)
//                              --drop elsewhere / cancel / dialog / game
//                                busy--> home, still full
class CMMPowerExplosion : public CProgressBar {
    ORVEX_CLASS(CMMPowerExplosion, CProgressBar)
public:
    // A drop must come nearer to a piece than this.
    static constexpr float kUseDistance = 50.0f;
    // The level of the input filter held while it is carried.
    static constexpr int32_t kFilterKey = 5;

    CMMPowerExplosion();
    ~CMMPowerExplosion() override;

    void Update(float timeStep) override;
    void OnEnter() override;
    void OnLeave() override;
    void OnLoaded() override;
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoGrabStart(SGrabGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoGrabUpdate(SGrabGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoGrabEnd(SGrabGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override;
    void DoGrabCancel(SGrabGestureEventInfo& record) override;

    // A destroyed piece of its kind charges it by one, up to full.
    void CountDestroyedObject(const std::shared_ptr<CMMObject>& piece);
    // Whether the piece is of its kind (both have a kind, the same one).
    bool AcceptsObject(const std::shared_ptr<CMMObject>& piece) const;
    // Scripts: a dialog opens; a carried power-up goes home.
    void OnOpenDialog();
    // Empty: charge 0, bar 0, the progress scenario at its start.
    void Reset();
    // The drop at the world point: false when refused (no piece within
    // 50 px; it stays carried).
    bool TryUseAt(const vec2& point);
    void Explode();
    void ReturnHome();
    bool IsFull() const { return m_activationCount > 0 && m_charge == m_activationCount; }
    bool IsDragging() const { return m_dragging; }
    bool IsWaitingToExplode() const { return m_delayTimer >= 0.0f; }
    std::shared_ptr<CMatchManyMinigame> GetMinigame();

    reference_ptr<CMMObject> m_objectTemplate;
    int32_t m_activationCount = 50;
    int32_t m_charge = 0;
    reference_ptr<CParticleEffect2D> m_explosionEffect;
    bool m_centerEffect = true;
    float m_shakePower = 15000.0f;
    int32_t m_shakeCount = 1;
    float m_shakeInterval = 0.1f;
    int32_t m_explosionMaxOffset = 3;
    bool m_dragging = false;
    vec2 m_home;
    TAncestorCache<CMatchManyMinigame> m_minigame;
    vec2 m_usePoint;
    float m_explosionDelay = 0.0f;
    float m_delayTimer = -1.0f;
    bool m_connected = false;
    bool m_connectPending = true;
    int32_t m_explosionType = 0;
    int32_t m_explosionSize = 3;
    reference_ptr<CScenario> m_onFullScenario;
    reference_ptr<CScenario> m_onUseScenario;
    reference_ptr<CScenario> m_progressScenario;
    bool m_alignUseY = false;
    bool m_alignUseX = false;

private:
    void BeginCarry();
    void RestrictInput();
    void ClearInputRestriction();
    // The bar and the progress scenario show the charge.
    void ShowCharge();
    void ConnectDialogEvent();
};

// The pick-item generator: a bar beside the board that fills by "Autofill
// scale" units per second while its game is active and idle, and by one for
// every destroyed piece no power-up takes. Full ("Number to generate"), it
// asks the game for a new pick item when the board has room for one (fewer
// free or pick-item generation points than items left to find, under "Max
// HO pick items"), empties and plays "OnFull scenario" and "Emptying
// scenario"; without room it stays full and asks again every frame.
// "Progress scenario" shows the fill except while "Emptying scenario"
// plays. The fill is not saved.
class CMMHOItemGenerator : public CProgressBar {
    ORVEX_CLASS(CMMHOItemGenerator, CProgressBar)
public:
    CMMHOItemGenerator();
    ~CMMHOItemGenerator() override;
    void Update(float timeStep) override;
    // A destroyed piece that no power-up took: one unit more.
    virtual void AddOne(const std::shared_ptr<CMMObject>& piece);
    // Empty again: fill 0, bar 0.
    virtual void ResetFill();
    // The nearest ancestor game, cached.
    std::shared_ptr<CMatchManyMinigame> GetMinigame();
    float GetFill() const { return m_fill; }

    int32_t m_numberToGenerate = 500;
    float m_fill = 0.0f;
    TAncestorCache<CMatchManyMinigame> m_minigame;
    float m_autofillScale = 2.0f;
    reference_ptr<CScenario> m_onFullScenario;
    reference_ptr<CScenario> m_progressScenario;
    reference_ptr<CScenario> m_emptyingScenario;

private:
    // The fill grown by the amount, then the generation test and the bar.
    void Fill(float amount);
    void ShowFill();
};

// A picture flying in a straight line from a destroyed piece to its
// target, fading in over its first 0.1 s; on arrival it hides and goes back
// to its game's pool under "Garbage".
class CMMGhost : public CPanel {
    ORVEX_CLASS(CMMGhost, CPanel)
public:
    static constexpr float kFadeIn = 0.1f;

    CMMGhost();
    ~CMMGhost() override;
    void Update(float timeStep) override;
    void OnLoaded() override;
    // Flies from start to target (world points) in the seconds.
    void StartFlight(const vec2& start, const vec2& target, float duration);
    bool IsFlying() const { return m_flying; }
    std::shared_ptr<CMatchManyMinigame> GetMinigame();

    vec2 m_start;
    vec2 m_target;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
    bool m_flying = false;
    TAncestorCache<CMatchManyMinigame> m_minigame;
};

// A board cell: a panel (drawn only in the editor, as a preview of its
// piece) whose children are the pieces standing in it. Its "Gem" and
// "Shield" templates become copies when it is first loaded in play; an
// empty tile of an active, idle game asks the game for a piece every frame.
class CMMTile : public CPanel {
    ORVEX_CLASS(CMMTile, CPanel)
public:
    // The preview of a tile without a "Gem" template.
    static constexpr const char* kEmptyPreview = "tile_template.png";

    CMMTile();
    ~CMMTile() override;

    void Update(float timeStep) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    virtual std::shared_ptr<CMMObject> GetCurrentGem() const;
    virtual std::shared_ptr<CMMShield> GetCurrentShield() const;
    // The shield's destruction after the delay; the tile gets no new shield.
    virtual void DestroyShield(float delay);
    // A piece of the tile has left it: the game told, then the piece or the
    // shield forgotten (a shield for good).
    virtual void OnObjectDestroyed(const std::shared_ptr<CMMObject>& object);
    virtual bool IsGemDropTarget() const { return m_isGemDropTarget; }

    void SetCurrentGem(const std::shared_ptr<CMMObject>& gem);
    void SetCurrentShield(const std::shared_ptr<CMMObject>& shield);
    // The owning game, cached.
    std::shared_ptr<CMatchManyMinigame> GetMinigame();
    // Forgets the piece and the shield.
    virtual void ClearCurrentObjects();
    // Its children deleted, the piece and the shield forgotten, no shield
    // template left.
    virtual void Clear();
    // No "Gem" template: the tile is no playing cell.
    bool HasNoGem() const;
    // The idle gem moved under the new parent (keeping its place on the
    // screen, in front of its new siblings); empty for a piece that is not
    // an idle gem. The caller makes it fall.
    std::shared_ptr<CMMGem> HandOverGem(const std::shared_ptr<IHierarchyObject>& parent);
    // A copy of the obstacle template as the tile's piece, when it has none.
    void PlaceObstacle(const std::shared_ptr<CMMObject>& obstacle);
    // What tutorials point at: the current piece.
    bool HasContent() const { return GetCurrentGem() != nullptr; }
    std::shared_ptr<CMMObject> GetContent() const { return GetCurrentGem(); }
    // The copy set-up of a piece made from a template for this tile:
    // picture, size, centred pivot, place, template, destruction kind,
    // shown, and its own copies of the template's scenarios aimed at it.
    void SetUpCopy(CMMObject& copy, const CMMObject& source);
    // The same without the scenarios (the refill's new gems and obstacles
    // take theirs their own way).
    void SetUpCopyLooks(CMMObject& copy, const CMMObject& source);
    bool IsPrepared() const { return m_prepared; }

    reference_ptr<CMMObject> m_gemTemplate;
    reference_ptr<CMMShield> m_shieldTemplate;
    reference_ptr<CMMObject> m_currentGem;
    reference_ptr<CMMShield> m_currentShield;
    TAncestorCache<CMatchManyMinigame> m_minigame;
    bool m_isGenerationPoint = false;
    bool m_pickItemAtStart = false;
    bool m_prepared = false;
    bool m_isGemDropTarget = true;

private:
    void ShowPreview();
};

// A copy of the template and its subtree made under the parent by the
// parent's hierarchy, as a T; empty when either is missing or the copy is
// no T.
template <class T>
std::shared_ptr<T> CloneTemplate(const std::shared_ptr<IHierarchyObject>& parent,
                                 const std::shared_ptr<IHierarchyObject>& source);
std::shared_ptr<IHierarchyObject> CloneTemplateObject(const std::shared_ptr<IHierarchyObject>& parent,
                                                      const std::shared_ptr<IHierarchyObject>& source);
template <class T>
std::shared_ptr<T> CloneTemplate(const std::shared_ptr<IHierarchyObject>& parent,
                                 const std::shared_ptr<IHierarchyObject>& source) {
    return SceneCast<T>(CloneTemplateObject(parent, source));
}

} // namespace Orvex
