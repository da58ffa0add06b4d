// Gears and story: the player clicks gears (CGearGAS); a clicked gear turns
// by its own angle, passes the turn on to the gears connected to it and
// makes the picture strip connected to it (CStoryPartGAS) roll on to its
// next picture. Gear buttons (CGearButtonGAS) switch their gear off, or
// back on, and every other gear on. The mini-game (CGearsAndStoryMinigame)
// finishes when every strip shows its correct picture.
//
// A strip holds up to four pictures drawn as two images of its own, front
// and back, whose texture coordinates roll: the current picture slides up
// out of the strip while the next slides in from below, over a second.
//
// A strip takes its next picture only when its roll ends, and the roll is
// not kept in a saved game: a game saved mid-turn comes back with the
// strips on the pictures they had before the turn, so the gears, which
// keep the part of their turn still to go, go back to where it began.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IGfxObject2D;

class CStoryPartGAS : public CWidget {
    ORVEX_CLASS(CStoryPartGAS, CWidget)
public:
    static constexpr int32_t kPictures = 4;
    enum ESlot : int32_t { kFront = 0, kBack = 1 };

    CStoryPartGAS();
    ~CStoryPartGAS() override;

    // The slot shows the texture: made when missing, removed for an empty
    // name.
    void SetSlotImage(ESlot slot, const std::string& texture);
    // The picture of the number; empty outside 0 to 3.
    const std::string& Picture(int32_t number) const;
    // A roll to the next picture begins unless one runs.
    void StartRoll();
    bool IsRolling() const { return m_transition > 0.0f; }
    float GetTransition() const { return m_transition; }
    // The correct picture at once, the roll dropped.
    void ShowCorrect();
    const std::shared_ptr<IGfxObject2D>& GetSlot(ESlot slot) const { return m_slots[slot]; }

    bool IsAnimating(float& remaining) override;
    void Update(float timeStep) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void UpdateGfxVisibility() override;
    // The images take "Image Color" times the strip's colour.
    void PushColorToGfx() override;

    int32_t m_blendMode = 0;
    color m_imageColor{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_startTexture = 0;
    int32_t m_correctTexture = 0;
    std::array<std::string, kPictures> m_textures;

private:
    // Both slots the picture of the number, whole.
    void ShowPicture(int32_t number);

    std::array<std::shared_ptr<IGfxObject2D>, 2> m_slots;
    float m_transition = 0.0f;
};

class CGearGAS : public CPanel {
    ORVEX_CLASS(CGearGAS, CPanel)
public:
    CGearGAS();
    ~CGearGAS() override;

    // A turn by "Rotation angle", the strip's roll and the connected gears'
    // turns; a gear visited before in the same chain stops it.
    void StartTurn();
    bool IsTurning() const { return m_remainingTurn > 0.0f; }
    // "Active State" and the texture that goes with it.
    void SetActiveState(bool active);

    bool IsAnimating(float& remaining) override;
    // Turns the running turn on; it does not run the panel's update.
    void Update(float timeStep) override;
    // The panel's and the look of "Active State"; then a turn that was
    // running when the game was saved undone: the gear back by the part
    // already turned. A part still to go larger than a turn, of the other
    // sign or not finite is damaged: logged and dropped.
    void OnLoaded() override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    // Ignored whole while inactive; otherwise the widget's click, then a
    // left click or a touch starts a turn.
    void OnMouseClick(int32_t kind, const vec2& position) override;

    std::string m_activeTexture;
    std::string m_activeOverTexture;
    std::string m_inactiveTexture;
    int32_t m_cursor = 0;
    float m_rotationAngle = 120.0f;
    std::vector<reference_ptr<CGearGAS>> m_connectedGears;
    reference_ptr<CStoryPartGAS> m_storyPart;
    bool m_activeState = true;
    // Radians of the running turn still to go; 0 at rest.
    float m_remainingTurn = 0.0f;

private:
    void StartTurn(std::vector<const CGearGAS*>& visited);
};

class CGearButtonGAS : public CButton {
    ORVEX_CLASS(CGearButtonGAS, CButton)
public:
    CGearButtonGAS();
    ~CGearButtonGAS() override;

    // The button's click; then a left click switches its gear off (or back
    // on) and every other gear of the hierarchy on.
    void OnMouseClick(int32_t kind, const vec2& position) override;

    reference_ptr<CGearGAS> m_gear;
};

class CGearsAndStoryMinigame : public CBaseMinigame {
    ORVEX_CLASS(CGearsAndStoryMinigame, CBaseMinigame)
public:
    CGearsAndStoryMinigame();
    ~CGearsAndStoryMinigame() override;

    const std::vector<std::weak_ptr<CStoryPartGAS>>& GetStoryParts() const { return m_storyParts; }
    // Every listed strip shows its correct picture (none listed: false).
    bool IsSolved() const;

    // Every strip of the hierarchy listed.
    void SetUpGame() override;
    // The framework's; a running game whose strips are all right finishes.
    void Update(float timeStep) override;
    // Every strip to its correct picture, then the finish.
    void Solve() override;
    void DetachFromHierarchy() override;

private:
    std::vector<std::weak_ptr<CStoryPartGAS>> m_storyParts;
};

} // namespace Orvex
