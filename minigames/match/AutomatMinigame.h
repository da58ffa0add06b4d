// CAutomatMinigame: a claw crane. The claw ("Claw Reference") moves over a
// grid of cells drawn in perspective: rows 0 … "Horizontal Lines" run from
// the far (top) edge of the mini-game to the near (bottom) edge, columns
// 0 … "Vertical Lines" across, each row shifted right by the skew of the
// grid's sides. The player steers it cell by cell with the joystick
// ("Joystick Reference") or with text commands sent to "ReceiveCustomValue"
// ("moveup", "movedown", "moveleft", "moveright", "release"); it travels at
// 100 pixels per second in screen space and takes "Far Scale" on the far row
// and its own size on the near one.
//
// A release lowers the claw: the release scenario plays ("OnOverTarget"
// runs at once over "Target Pos"), at its end the grab scenario plays and
// the claw holds the prize when it is over "Target Pos" ("OnGrab"); the end
// of the grab lets the claw move again. Released again while holding, the
// drop scenario plays: over "Drop Pos" the game finishes, elsewhere the
// prize is lost ("OnDrop"). A release while the claw travels is carried out
// when it arrives; moves while it travels are ignored. The claw's cell and
// its three flags are saved; after a load the claw heads for its saved
// cell.
#pragma once

#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CAutomatJoystick;
class CScenario;
class CWidget;

class CAutomatMinigame : public CBaseMinigame {
    ORVEX_CLASS(CAutomatMinigame, CBaseMinigame)
public:
    // Screen pixels per second of the claw's travel.
    static constexpr float kClawSpeed = 100.0f;
    // The busy answer's value while the claw travels.
    static constexpr float kBusyWhileMoving = 10000.0f;
    // Bounds of "Horizontal Lines" and "Vertical Lines" set by hand.
    static constexpr int32_t kMinLines = 1;
    static constexpr int32_t kMaxLines = 1000;
    // Half the reach of a guide's cross.
    static constexpr float kCrossReach = 20.0f;

    CAutomatMinigame();
    ~CAutomatMinigame() override;

    // A command of an authored button (exact, case-sensitive); others and
    // any command while the game is not running do nothing. A move while
    // the claw travels or animates is ignored; a release while it travels
    // waits for its arrival.
    virtual void ReceiveCustomValue(const std::string& command);
    // The end of the release scenario: the grab scenario, the prize taken
    // over "Target Pos" ("OnGrab").
    void OnClawDown();
    // The end of the grab or drop scenario: the claw may move again.
    void OnClawAnimEnd();
    // Lowers the claw (nothing while it travels or animates).
    void Release();

    // The grid point of the cell (column, row), relative to the mini-game's
    // position; (0, 0) while either line count is 0.
    vec2 GetGridPoint(int32_t column, int32_t row) const;
    // The point the claw heads for: the mini-game's position plus the
    // claw offset.
    vec2 GetClawTarget();
    const vec2& GetClawOffset() const { return m_clawOffset; }

    // The frame: the joystick's step when the claw is idle, the travel, the
    // depth scale.
    void Update(float timeStep) override;
    // Busy (10000) while the claw travels.
    bool IsAnimating(float& remaining) override;
    // The base's; a travelling claw arrives at once.
    void FinishAnimations() override;
    // The grid in the editor.
    void RefreshGraphics() override;
    // The line counts kept within 1 … 1000.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // The saved lines bounded and the saved claw cell checked, as set-up
    // does.
    void OnLoaded() override;
    // "Horizontal Lines" and "Vertical Lines" within kMinLines to kMaxLines
    // and the claw on a cell of that grid (else on (0, 0)), each change
    // with a log line.
    void BoundGrid();
    // The scenario ends wired (once) and the claw's offset taken from its
    // saved cell, also after a load.
    void SetUpGame() override;
    // The claw put on its cell; the scenario ends wired (once).
    void StartGame() override;
    // Only while running: the claw back on cell (0, 0), its flags cleared.
    void Reset() override;

    int32_t m_horizontalLines = 2;
    int32_t m_verticalLines = 2;
    float m_skewAngle1 = 0.5235988f;
    float m_skewAngle2 = 0.5235988f;
    int32_t m_clawPosX = 0;
    int32_t m_clawPosY = 0;
    bool m_moving = false;
    bool m_animating = false;
    bool m_picked = false;
    std::string m_clawMoveSound;
    vec2 m_farScale{1.0f, 1.0f};
    vec2 m_dropPos{1.0f, 1.0f};
    vec2 m_targetPos{0.0f, 0.0f};
    reference_ptr<CWidget> m_claw;
    reference_ptr<CScenario> m_releaseScenario;
    reference_ptr<CScenario> m_grabScenario;
    reference_ptr<CScenario> m_dropScenario;
    reference_ptr<CAutomatJoystick> m_joystick;

private:
    // Starts a move by whole cells; nothing when the clamped cell is the
    // current one.
    void StepClaw(int32_t columns, int32_t rows);
    bool IsClawOver(const vec2& cell) const;
    void WireScenarios();
    void PlaceClawNow();
    // The claw's scale by its height on the grid (screen space).
    void ScaleByDepth(CWidget& claw, const vec2& clawScreen, const vec2& gameScreen);

    vec2 m_clawOffset;
    // A release received while the claw glides, carried out when it stops;
    // not saved (a save finishes the glide first).
    bool m_releaseOnArrival = false;
};

} // namespace Orvex
