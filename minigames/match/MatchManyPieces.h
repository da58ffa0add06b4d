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

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CHierarchyObject2D;
class CMatchManyMinigame;
class CMMObject;
class CMMTexture;
class CScenario;

// The value names of "Destruction type".
extern const char* const kMMDestructionTypeNames[4];

// A board cell. It knows its current piece and shield.
class CMMTile : public CPanel {
    ORVEX_CLASS(CMMTile, CPanel)
public:
    CMMTile();
    ~CMMTile() override;

    std::shared_ptr<CMMObject> GetCurrentGem() const { return m_currentGem.lock(); }
    std::shared_ptr<CMMObject> GetCurrentShield() const { return m_currentShield.lock(); }
    void SetCurrentGem(const std::shared_ptr<CMMObject>& gem) { m_currentGem = gem; }
    void SetCurrentShield(const std::shared_ptr<CMMObject>& shield) { m_currentShield = shield; }
    // Forgets the piece and the shield.
    virtual void ClearCurrentObjects();
    // Its children deleted, the piece and the shield forgotten.
    virtual void Clear();
    // A piece of the tile has left it: forgotten when it is the piece or the
    // shield, and the game told.
    virtual void OnObjectDestroyed(const std::shared_ptr<CMMObject>& object);

    bool m_isGenerationPoint = false;
    bool m_pickItemAtStart = false;

private:
    std::weak_ptr<CMMObject> m_currentGem;
    std::weak_ptr<CMMObject> m_currentShield;
};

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

// A picture stage of its parent piece.
class CMMTexture : public CHierarchyObject {
    ORVEX_CLASS(CMMTexture, CHierarchyObject)
public:
    CMMTexture();
    ~CMMTexture() override;
    std::string m_texture;
};

class CMMGem : public CMMObject {
    ORVEX_CLASS(CMMGem, CMMObject)
public:
    CMMGem();
    ~CMMGem() override;
};

class CMMShield : public CMMObject {
    ORVEX_CLASS(CMMShield, CMMObject)
public:
    CMMShield();
    ~CMMShield() override;
};

class CMMObstacle : public CMMObject {
    ORVEX_CLASS(CMMObstacle, CMMObject)
public:
    CMMObstacle();
    ~CMMObstacle() override;
};

class CMMExplosiveItem : public CMMObject {
    ORVEX_CLASS(CMMExplosiveItem, CMMObject)
public:
    CMMExplosiveItem();
    ~CMMExplosiveItem() override;
};

class CMMHOPickItem : public CMMObject {
    ORVEX_CLASS(CMMHOPickItem, CMMObject)
public:
    CMMHOPickItem();
    ~CMMHOPickItem() override;
};

class CMMPowerExplosion : public CProgressBar {
    ORVEX_CLASS(CMMPowerExplosion, CProgressBar)
public:
    CMMPowerExplosion();
    ~CMMPowerExplosion() override;
};

class CMMHOItemGenerator : public CProgressBar {
    ORVEX_CLASS(CMMHOItemGenerator, CProgressBar)
public:
    CMMHOItemGenerator();
    ~CMMHOItemGenerator() override;
};

class CMMGhost : public CPanel {
    ORVEX_CLASS(CMMGhost, CPanel)
public:
    CMMGhost();
    ~CMMGhost() override;
};

} // namespace Orvex
