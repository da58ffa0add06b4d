// The intersecting circles: circles of small round pieces
// (CCirclesMinigameElement) that the player turns by dragging along their
// rings; the pieces follow the pointer and settle slot by slot. Where two
// circles cross, a slot of each lies on the same point: the mini-game
// (CIntersectingCirclesMinigame) keeps the two slots' types equal whenever a
// circle turns, and the circle last taken shows its pieces there. A circle
// is solved when every slot not listed in its "Excluded Pieces" holds its
// own "PieceType"; the game finishes when every circle is.
//
// A circle's slot i lies at the angle 2πi/n clockwise from the top, on the
// ring of "Circle Radius" around its pivot. Its slot types and piece images
// are two double-ended queues turned together, one entry per step. The
// crossings are not stored: every query finds them anew from the slots'
// positions.
//
// A circle whose "Number of pieces" is 0 or beyond kMaxPieces, or whose
// "Circle Radius" is not a positive number, builds no pieces and takes no
// drags; an "Excluded Pieces" number outside its slots is left out with a
// log line.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvex {

class CIntersectingCirclesMinigame;
class IGfxObject2D;

class CCirclesMinigameElement : public CPanel {
    ORVEX_CLASS(CCirclesMinigameElement, CPanel)
public:
    // The most slots a circle builds.
    static constexpr uint32_t kMaxPieces = 1024;
    // The largest turn of one drag step; more is the wrap of the angle.
    static constexpr float kMaxDragStep = 0.5f;

    CCirclesMinigameElement();
    ~CCirclesMinigameElement() override;

    // --- new operations --------------------------------------------------------------------
    virtual float GetCircleRadius() const { return m_circleRadius; }
    virtual const std::vector<vec2>& GetSlotPositions(bool recompute);
    virtual vec2 GetSlotPosition(uint32_t index, bool compute);
    virtual vec2 Lerp(const vec2& a, const vec2& b, float t) const;
    // The point of the ring at the angle, clockwise from the top, from the
    // pivot.
    virtual vec2 PointAtAngle(float angle) const;
    // Every piece shown, then the crossings given to this circle's pieces.
    virtual void OnGrab();
    virtual bool IsSolved() const;
    virtual void FillWithOwnType();
    virtual void RestoreStartingTypes();

    void SetMinigame(const std::shared_ptr<CIntersectingCirclesMinigame>& game) { m_minigame = game; }
    std::shared_ptr<CIntersectingCirclesMinigame> GetMinigame() const { return m_minigame.lock(); }
    void SetPieceRadius(float radius);
    float GetPieceRadius() const { return m_pieceRadius; }
    void BuildPieces();
    void SetPieceType(int32_t slot, int32_t type);
    // |k| one-slot steps, clockwise for k > 0; then the crossings take the
    // new types.
    void Shift(int32_t k);
    void AddExcludedPiece(int32_t slot);
    void PruneExcludedPieces();
    void SnapAngle();
    // "Number of pieces" and "Circle Radius" a circle can be built from.
    bool HasValidShape() const;

    bool IsBuilt() const { return m_built; }
    const std::deque<int32_t>& GetSlotTypes() const { return m_slotTypes; }
    const std::deque<std::shared_ptr<IGfxObject2D>>& GetPieceImages() const { return m_images; }
    float GetTargetAngle() const { return m_targetAngle; }
    float GetDisplayedAngle() const { return m_displayedAngle; }
    bool IsTurning() const { return m_targetAngle != 0.0f || m_displayedAngle != 0.0f; }

    // --- overrides -------------------------------------------------------------------------
    // Outside the editor: the displayed angle chases the target, whole
    // steps shift the slots, the pieces are placed.
    void Update(float timeStep) override;
    // The panel's; in the editor the pieces built and previewed.
    void RefreshGraphics() override;
    // The panel's; in the editor the size follows the ring.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override { DoDragEnd(record); }
    // In play only the band of the pieces' ring.
    bool HitTest(float x, float y) override;

    uint32_t m_numberOfPieces = 6;
    float m_circleRadius = 0.0f;
    std::vector<int32_t> m_excludedPieces;
    int32_t m_pieceType = 0;
    std::vector<int32_t> m_startingPieceTypes;
    // The slot types as play left them, slot 0 first, saved with the game:
    // a circle built again after a load takes them (when they are one per
    // slot), so a saved puzzle comes back as it was. Never kept in the
    // editor.
    std::vector<int32_t> m_playedPieceTypes;

private:
    bool InEditor() const;
    bool AcceptsDrag() const;
    // The slot types noted into "Played Piece Types" (not in the editor).
    void NotePlayedTypes();
    float Step() const;
    // The pointer as a local point from the pivot.
    vec2 LocalPoint(const vec2& world);
    // The excluded slot numbers that lie on the ring.
    std::vector<int32_t> ValidExcluded() const;
    void PlacePieces(float displayed);
    void PaintPiece(size_t slot, int32_t type);
    void DrawWireframe();

    float m_pieceRadius = 20.0f;
    std::deque<int32_t> m_slotTypes;
    std::deque<std::shared_ptr<IGfxObject2D>> m_images;
    std::vector<vec2> m_slotCache;
    std::weak_ptr<CIntersectingCirclesMinigame> m_minigame;
    float m_targetAngle = 0.0f;
    float m_displayedAngle = 0.0f;
    bool m_built = false;
    vec2 m_lastDragPoint;
};

// One pair of coinciding slots of two circles (indexes into "Connected
// Elements"; -1 while not filled in).
struct SCircleConnection {
    int32_t firstCircle = -1;
    int32_t firstSlot = 0;
    int32_t secondCircle = -1;
    int32_t secondSlot = 0;
    float x = 0.0f;
    float y = 0.0f;
};

class CIntersectingCirclesMinigame : public CBaseMinigame {
    ORVEX_CLASS(CIntersectingCirclesMinigame, CBaseMinigame)
public:
    using Circle = std::shared_ptr<CCirclesMinigameElement>;

    static constexpr int32_t kShuffleTurns = 30;
    static constexpr int32_t kShuffleMaxSteps = 15;

    CIntersectingCirclesMinigame();
    ~CIntersectingCirclesMinigame() override;

    virtual bool CirclesIntersect(const Circle& a, const Circle& b) const;
    virtual std::vector<SCircleConnection> FindSharedSlots(const Circle& a, const Circle& b);
    virtual std::vector<SCircleConnection> GetConnectionsOf(const Circle& circle);
    virtual std::vector<SCircleConnection> GetAllConnections();
    virtual std::string GetPieceTexture(uint32_t type) const;
    virtual bool IsTexturedView() const { return m_showTextures; }
    virtual bool IsRandomizeOnStart() const { return m_randomizeOnStart; }
    // The circle's types copied into the slots other circles share with it.
    virtual void PropagateFrom(const Circle& circle);
    // The other circles' pieces at this circle's crossings hidden.
    virtual void HideCoveredPieces(const Circle& circle);
    virtual void AutoExcludeSharedSlots();
    virtual void LinkElements();
    virtual void PlayMoveSound();
    virtual void SetUpCircles();
    // kShuffleTurns turns of random circles by random steps, and further
    // rounds while they leave every circle solved.
    virtual void Shuffle();
    virtual void FillAllWithOwnTypes();
    // Finishes when every circle is solved.
    virtual void CheckSolved();
    // Every listed circle that resolves holds only its own type.
    bool IsEveryCircleSolved() const;

    // The listed circle at the index, empty when it does not resolve.
    Circle CircleAt(size_t index) const;
    bool IsSetUpDone() const { return m_setUpDone; }

    // --- overrides -------------------------------------------------------------------------
    void RefreshGraphics() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // While active: every circle filled with its own type, then the finish.
    void Finish() override;
    // The circles set up (after every load too, so a resumed game is built
    // before its first frame).
    void SetUpGame() override;
    // The circles set up, and shuffled when "Randomize On Start".
    void StartGame() override;
    void Solve() override;
    // While active: every circle back to its "Starting Piece Types".
    void Reset() override;

    float m_pieceRadius = 20.0f;
    bool m_randomizeOnStart = true;
    bool m_showTextures = false;
    std::string m_moveSound;
    std::vector<std::string> m_pieceTypeTextures;
    std::vector<reference_ptr<CCirclesMinigameElement>> m_connectedElements;

private:
    bool InEditor() const;
    int32_t IndexOf(const Circle& circle) const;
    // The turns, each of a random circle by a random number of steps.
    void ShiftAtRandom(int32_t turns);

    bool m_setUpDone = false;
};

} // namespace Orvex
