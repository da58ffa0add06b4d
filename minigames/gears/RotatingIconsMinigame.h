// Rotating icons: icons (CRotatingIcon) stand on stop points
// (CRotationStopPoint, path points of no path); each button (CRotateButton)
// names four stop points, and a click moves their icons one place on, each
// flying to the next point for a second. The puzzle
// (CRotatingIconsMinigame) is solved when every stop point holds its
// "Correct Icon". An icon shows "Good Texture" while it stands on its
// correct point and "Bad Texture" otherwise, and while it flies.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/paths/Pathpoint.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CRotatingIconsMinigame;

class CRotatingIcon : public CPanel {
    ORVEX_CLASS(CRotatingIcon, CPanel)
public:
    CRotatingIcon();
    ~CRotatingIcon() override;

    // Its texture refreshed once it has landed.
    void MarkForRefresh(bool correct) {
        m_correct = correct;
        m_refreshPending = true;
    }
    bool IsCorrect() const { return m_correct; }

    // The panel's; then, once landed, the good or bad texture.
    void Update(float timeStep) override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    std::string m_goodTexture;
    std::string m_badTexture;

private:
    bool m_refreshPending = false;
    bool m_correct = false;
};

class CRotationStopPoint : public CPathpoint {
    ORVEX_CLASS(CRotationStopPoint, CPathpoint)
public:
    static constexpr float kFlightSeconds = 1.0f;

    CRotationStopPoint();
    ~CRotationStopPoint() override;

    std::shared_ptr<CRotatingIcon> GetIcon() const { return m_icon.lock(); }
    // The icon here is the correct one (both empty counts).
    bool IsCorrect() const;
    // The icon flies here (nothing for none).
    void SetIcon(const std::shared_ptr<CRotatingIcon>& icon);
    // The correct icon here at once.
    void PlaceCorrectIcon();

    // The path point's; then its icon placed here at once.
    void OnLoaded() override;

    reference_ptr<CRotatingIcon> m_icon;
    reference_ptr<CRotatingIcon> m_correctIcon;
};

class CRotateButton : public CButton {
    ORVEX_CLASS(CRotateButton, CButton)
public:
    static constexpr size_t kPoints = 4;

    CRotateButton();
    ~CRotateButton() override;

    void SetMinigame(const std::shared_ptr<CRotatingIconsMinigame>& game) { m_minigame = game; }
    // Replaces the button's click: while no icon flies, the icons of its
    // four points move one place on (the last one back to the first).
    void OnMouseClick(int32_t kind, const vec2& position) override;

    std::array<reference_ptr<CRotationStopPoint>, kPoints> m_points;

private:
    std::shared_ptr<CRotatingIconsMinigame> m_minigame;
};

class CRotatingIconsMinigame : public CBaseMinigame {
    ORVEX_CLASS(CRotatingIconsMinigame, CBaseMinigame)
public:
    CRotatingIconsMinigame();
    ~CRotatingIconsMinigame() override;

    bool IsAnyIconMoving() const;
    bool AreAllPointsCorrect() const;
    const std::vector<std::weak_ptr<CRotationStopPoint>>& GetPoints() const { return m_points; }

    // The hierarchy's stop points, icons and buttons; the buttons handed
    // the mini-game.
    void SetUpGame() override;
    // The framework's; with no icon flying, every point right finishes.
    void Update(float timeStep) override;
    // The buttons take no input, then the framework's finish.
    void Finish() override;
    // Flights ended, every point given its correct icon, the finish.
    void Solve() override;
    void DetachFromHierarchy() override;

private:
    std::vector<std::weak_ptr<CRotationStopPoint>> m_points;
    std::vector<std::weak_ptr<CRotatingIcon>> m_icons;
    std::vector<std::weak_ptr<CRotateButton>> m_buttons;
};

} // namespace Orvex
