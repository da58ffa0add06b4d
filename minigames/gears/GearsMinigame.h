// The gears with a ball: the player steers a ball (the "Ball" widget)
// through a network of path points with the pointer, and turns gears
// (CGear) through their bound methods to change the way. The ball lies on
// one segment between two linked points, slides towards the point of the
// segment nearest the pointer, and at a point takes the linked segment
// that points most nearly towards the pointer; a "Blocked" point stops it.
// The game finishes when the ball comes within 5 % of a segment's length of
// a point marked "End pathpoint".
//
// A gear turns in steps of 45 or 90 degrees over half a second, blocking
// its "Pathpoint to block" meanwhile, and reports after each turn through
// "On solved" or "On not solved" whether it stands at one of its two
// solution settings; what a solved gear opens lies in the authored lists.
// The part of a running turn still to go is kept with the gear's setting,
// so a game saved mid-turn comes back with the gear at the end of the turn
// (the setting it already holds) and ends the turn in its first frame.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/gears/PathSegment.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CPathpoint;

class CGear : public CPanel {
    ORVEX_CLASS(CGear, CPanel)
public:
    static constexpr float kTurnSeconds = 0.5f;

    CGear();
    ~CGear() override;

    virtual void RotateLeft90() { StartTurn(90); }
    virtual void RotateLeft45() { StartTurn(45); }
    virtual void RotateRight90() { StartTurn(-90); }
    virtual void RotateRight45() { StartTurn(-45); }
    // "On solved" at a solution setting, else "On not solved".
    void CheckSolved();
    // To "Solution 1" at once.
    void Solve();
    bool IsTurning() const { return m_turning; }

    bool IsAnimating(float& remaining) override;
    void FinishAnimations() override;
    void Update(float timeStep) override;
    // The panel's; then a turn that was running when the game was saved
    // (its part still to go, kept with the gear) put at its end at once and
    // left to end in the next frame, which unblocks the path point and
    // tests the setting. A part still to go beyond a quarter turn or not
    // finite is damaged: logged and dropped.
    void OnLoaded() override;

    int32_t m_solution1 = 0;
    int32_t m_solution2 = 0;
    reference_ptr<CPathpoint> m_blockedPoint;
    int32_t m_setting = 0;
    // Radians of the running turn's 2D rotation still to go; 0 at rest.
    float m_remainingTurn = 0.0f;

private:
    // The setting moved by the degrees (a left turn raises it and lowers
    // the rotation), once into 0 to 359.
    void StartTurn(int32_t degrees);
    void EndTurn();

    bool m_turning = false;
    float m_elapsed = 0.0f;
    float m_turnAngle = 0.0f;
    float m_startRotation = 0.0f;
};

class CGearsMinigame : public CBaseMinigame {
    ORVEX_CLASS(CGearsMinigame, CBaseMinigame)
public:
    // The ball's acceleration, top speed and the distance within which it
    // slows down under the pointer.
    static constexpr float kAcceleration = 400.0f;
    static constexpr float kTopSpeed = 150.0f;
    static constexpr float kSlowDistance = 20.0f;

    CGearsMinigame();
    ~CGearsMinigame() override;

    // Every path point of the hierarchy, the start and end points marked.
    void CollectPathpoints();
    void BuildSegments();
    // The ball placed at t on the segment.
    void PlaceBall(const SSegment& segment, float t);
    // The ball moved along the segment for dt; the time left over once it
    // reached an end (0 while it stays inside).
    float StepBall(const SSegment& segment, float dt);
    // At the end reached, the way on that points most nearly towards the
    // pointer, and the point's passing events.
    void ChooseNextSegment(float t);

    const std::vector<std::weak_ptr<CPathpoint>>& GetPathpoints() const { return m_points; }
    const SegmentList& GetSegments() const { return m_segments; }
    std::shared_ptr<SSegment> GetCurrentSegment() const { return m_current.lock(); }
    float GetBallSpeed() const { return m_speed; }

    // The framework's; then the ball's step towards the pointer and the end
    // test.
    void Update(float timeStep) override;
    // The network built anew, the ball on the start point.
    void StartGame() override;
    // Every gear to its solution, the ball to the end point, the finish.
    void Solve() override;

    reference_ptr<CWidget> m_ball;
    // The ends of the segment the ball rolls on, saved with the game: a
    // game that comes back finds the ball's way again and leaves the ball
    // where it was (on which side of a closed gate, too).
    reference_ptr<CPathpoint> m_ballFrom;
    reference_ptr<CPathpoint> m_ballTo;

private:
    // The network built from the path points; the ball on the start point,
    // or, when resuming and the saved way is one of the network's, left
    // where it is on that way.
    void SetUpNetwork(bool resume);
    // The segment the ball rolls on, its ends noted for the save.
    void SetCurrentSegment(const std::shared_ptr<SSegment>& segment);
    vec2 Pointer() const;

    std::vector<std::weak_ptr<CPathpoint>> m_points;
    SegmentList m_segments;
    std::weak_ptr<CPathpoint> m_start;
    std::weak_ptr<CPathpoint> m_end;
    std::weak_ptr<SSegment> m_current;
    float m_speed = 0.0f;
    bool m_setUpDone = false;
};

} // namespace Orvex
