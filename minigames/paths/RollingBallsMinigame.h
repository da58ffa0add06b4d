// The rolling balls puzzle: a grid of walls (CRBObstacle), balls (CRBBall)
// and finish points (CRBFinishPoint), steered by four arrow buttons
// (CRBMoveButton). A click selects a ball and shows the arrows on its free
// neighbour cells; an arrow rolls the ball that way to the cell before the
// next wall or ball, or the board's edge (finish points do not stop it). It
// is solved when every finish point holds a ball whose "Pattern" is its
// "Correct Pattern".
//
// The pieces are generated from the text "Board description" whenever it
// changes (BuildBoard): "#" a wall, "@" a ball, "_" a finish point, any other
// byte an empty cell; then they are ordinary saved objects. A cell (x, y)
// lies at (x, y) x "Object size" in its group.
#pragma once

#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameHelpers.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

class CRBObstacle;
class CRBBall;
class CRBFinishPoint;
class CRBMoveButton;

class CRollingBallsMinigame : public CBaseMinigame {
    ORVEX_CLASS(CRollingBallsMinigame, CBaseMinigame)
public:
    enum EDirection : int32_t { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };

    CRollingBallsMinigame();
    ~CRollingBallsMinigame() override;

    // The pieces made afresh from "Board description".
    void BuildBoard();
    // Inside the board and neither a wall nor a ball stands there.
    bool IsCellFree(int32_t x, int32_t y) const;
    void ShowMoveButtons(int32_t x, int32_t y);
    void HideMoveButtons();
    std::pair<int32_t, int32_t> ComputeRollTarget(int32_t x, int32_t y, int32_t direction) const;
    void OnBallClicked(const std::shared_ptr<CRBBall>& ball);
    void OnMoveButtonClicked(const std::shared_ptr<CRBMoveButton>& button);
    void OnBallArrived(const std::shared_ptr<CRBBall>& ball);
    bool IsSolved() const;
    // Every ball back on its start cell (a roll is completed first), none
    // selected.
    void ResetBoard();

    bool IsRolling() const { return m_rolling; }
    std::shared_ptr<CRBBall> GetSelectedBall() const { return m_selected.lock(); }
    const std::vector<std::weak_ptr<CRBBall>>& GetBalls() const { return m_balls; }
    const std::vector<std::weak_ptr<CRBMoveButton>>& GetButtons() const { return m_buttons; }

    void SetUpGame() override;
    // The balls put on the finish points whose pattern they carry, then the
    // finish.
    void Solve() override;
    void DetachFromHierarchy() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    std::string m_boardDescription;
    std::string m_obstacleTexture;
    std::string m_ballTexture;
    std::string m_finishTexture;
    std::string m_buttonTexture;
    uint32_t m_boardWidth = 0;
    uint32_t m_boardHeight = 0;
    float m_objectSize = 30.0f;
    float m_ballSpeed = 100.0f;

private:
    vec2 CellPosition(int32_t x, int32_t y) const;

    bool m_rolling = false;
    std::vector<std::weak_ptr<CRBObstacle>> m_obstacles;
    std::vector<std::weak_ptr<CRBBall>> m_balls;
    std::vector<std::weak_ptr<CRBFinishPoint>> m_finishes;
    std::vector<std::weak_ptr<CRBMoveButton>> m_buttons;
    std::weak_ptr<CRBBall> m_selected;
};

class CRBObject : public CPanel {
    ORVEX_CLASS(CRBObject, CPanel)
public:
    CRBObject();
    ~CRBObject() override;
    // The owning mini-game (the nearest above, cached weakly).
    std::shared_ptr<CRollingBallsMinigame> GetMinigame() const { return m_owner.Get(*this); }

    int32_t m_column = 0;
    int32_t m_row = 0;

private:
    mutable TAncestorCache<CRollingBallsMinigame> m_owner;
};

class CRBObstacle : public CRBObject {
    ORVEX_CLASS(CRBObstacle, CRBObject)
public:
    CRBObstacle();
    ~CRBObstacle() override;
};

class CRBBall : public CRBObject {
    ORVEX_CLASS(CRBBall, CRBObject)
public:
    CRBBall();
    ~CRBBall() override;
    // The widget's click, then a left click or touch selects it.
    void OnMouseClick(int32_t kind, const vec2& position) override;
    // The pending cell becomes its cell, then the mini-game's arrival.
    void OnFlightFinishedHook() override;
    void SetPending(int32_t x, int32_t y) {
        m_pendingColumn = x;
        m_pendingRow = y;
    }

    std::string m_pattern;
    int32_t m_startColumn = 0;
    int32_t m_startRow = 0;

private:
    int32_t m_pendingColumn = 0;
    int32_t m_pendingRow = 0;
};

class CRBFinishPoint : public CRBObject {
    ORVEX_CLASS(CRBFinishPoint, CRBObject)
public:
    CRBFinishPoint();
    ~CRBFinishPoint() override;

    std::string m_correctPattern;
};

class CRBMoveButton : public CRBObject {
    ORVEX_CLASS(CRBMoveButton, CRBObject)
public:
    CRBMoveButton();
    ~CRBMoveButton() override;
    // The widget's click, then a left click or touch rolls the selected ball.
    void OnMouseClick(int32_t kind, const vec2& position) override;

    int32_t m_direction = 0;
};

} // namespace Orvex
