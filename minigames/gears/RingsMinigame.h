// The rings: concentric rings (CMinigameObject pieces, the direct children
// of "Rings Parent" or of the mini-game) that the player turns by dragging
// them round their centres. A ring may carry partners that turn with it by
// a factor ("Partners description": entries "A;B;F" between the two
// characters backslash and n, ring numbers counted from 1, widest ring
// first). A fresh game turns every ring to a random angle; a shuffle never
// leaves every ring within the tolerance. Once every ring stands within
// "Ring Angle Tolerance" degrees of its entry of "Desired Degrees"
// (compared as radians with the rings' own "Rotation"), the rings turn the
// short way onto their exact angles over a second, and the first frame in
// which all lie within half a degree finishes the game.
#pragma once

#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

class CMinigameObject;
struct SEventCallInfo;

class CRingsMinigame : public CBaseMinigame {
    ORVEX_CLASS(CRingsMinigame, CBaseMinigame)
public:
    using Ring = std::shared_ptr<CMinigameObject>;

    struct PartnerLink {
        Ring partner;
        float factor = 0.0f;
    };
    struct RingRecord {
        Ring ring;
        std::vector<PartnerLink> partners;
    };

    // The tolerance of the finish test, in degrees.
    static constexpr float kFinishTolerance = 0.5f;
    // Seconds of the snap onto the exact angles and of a reset's shuffle.
    static constexpr float kSnapSeconds = 1.0f;
    static constexpr float kResetShuffleSeconds = 1.0f;

    CRingsMinigame();
    ~CRingsMinigame() override;

    // The links of "Partners description" added to the rings; false at the
    // first faulty entry (the links before it stay).
    bool ParsePartners();
    // Every ring (and its partners) turned by a random angle over the
    // seconds; the solution tests wait that long. A draw that would leave
    // every ring within the tolerance is drawn again.
    void Shuffle(float duration);
    // A random turn of every ring, its partners' turns by their factors
    // added to theirs: one sum for each ring turned.
    std::vector<std::pair<Ring, float>> DrawTurns() const;
    // The ring turned, and each of its partners by its factor.
    void RotateRing(const Ring& ring, float angle, float duration);
    // At once without a positive duration, else as a delayed turn.
    void RotateSingle(const std::shared_ptr<CHierarchyObject2D>& object, float angle, float duration);
    // Every ring within the tolerance (degrees) of its desired angle.
    bool CheckAngles(float toleranceDegrees) const;
    // The same for the angles the rings would stand at after the turns.
    bool CheckAnglesAfter(const std::vector<std::pair<Ring, float>>& turns, float toleranceDegrees) const;
    // Every ring turned the short way onto its desired angle over a second.
    void SnapToSolution();
    // The bound "OnRingClick": the ring that sent the event is taken.
    void OnRingClick(const SEventCallInfo& info);

    const std::vector<RingRecord>& GetRings() const { return m_rings; }
    const Ring& GetHeldRing() const { return m_held; }
    bool IsSnapping() const { return m_snapping; }
    float GetShuffleTimeLeft() const { return m_shuffleLeft; }

    // --- overrides -------------------------------------------------------------------------
    void DetachFromHierarchy() override;
    void Update(float timeStep) override;
    // The framework's, then no ring is held.
    void DropHoldObject() override;
    // The framework's, then the rings' hover cursor off.
    void Finish() override;
    // The rings listed (widest first), set to turn by drags, their partners
    // read; a fresh game shuffled at once.
    void SetUpGame() override;
    // The rings' hover cursor on.
    void StartGame() override;
    void Solve() override { SnapToSolution(); }
    // A shuffle over a second, unless finished or already snapping.
    void Reset() override;

    reference_ptr<CHierarchyObject> m_ringsParent;
    std::string m_partnersDescription;
    float m_ringAngleTolerance = 10.0f;
    std::vector<float> m_desiredDegrees;
    std::string m_soundOnRotate;
    float m_timeToFireSound = 0.0f;

private:
    float DesiredAngle(size_t index) const;
    void SetRingsHover(bool on);

    std::vector<RingRecord> m_rings;
    Ring m_held;
    vec2 m_lastDragPoint;
    bool m_snapping = false;
    float m_soundTimer = 0.0f;
    float m_shuffleLeft = 0.0f;
};

} // namespace Orvex
