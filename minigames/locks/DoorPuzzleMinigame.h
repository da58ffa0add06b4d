// The door handle with four lit panels: at every start the handle spins
// one and a half turns while the panels flicker; each click on the handle
// (bound as "HandleClicked") turns it a quarter turn over two seconds and
// swaps which panels are lit, by where the handle stood. It has no win
// test of its own: the actions around it decide, and a skip finishes it.
#pragma once

#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"

#include <map>
#include <memory>

namespace Orvex {

class CForwarder;
class CPanel;

class CDoorPuzzleMinigame : public CBaseMinigame {
    ORVEX_CLASS(CDoorPuzzleMinigame, CBaseMinigame)
public:
    // The start's spin: one and a half turns over 1.5 s.
    static constexpr float kStartSpinDegrees = 540.0f;
    static constexpr float kStartSpinSeconds = 1.5f;
    // A click: a quarter turn and the panels' fades over 2 s.
    static constexpr float kClickSeconds = 2.0f;

    CDoorPuzzleMinigame();
    ~CDoorPuzzleMinigame() override;

    // One quarter turn of the handle; one panel lit, one put out.
    void HandleClicked();

    void StartGame() override;

    reference_ptr<CPanel> m_handle;
    reference_ptr<CPanel> m_topLeft;
    reference_ptr<CPanel> m_topRight;
    reference_ptr<CPanel> m_bottomLeft;
    reference_ptr<CPanel> m_bottomRight;

private:
    struct SParts;
    // The handle and the four panels, or false when one does not resolve.
    bool Resolve(SParts& parts) const;
    // The panel lit (shown first, so a panel put out before can come back)
    // or put out over the seconds; its running fade, if any, stops there.
    void Fade(const std::shared_ptr<CPanel>& panel, bool in, float seconds);

    // The running fade of each panel.
    std::map<const CPanel*, std::weak_ptr<CForwarder>> m_fades;
};

} // namespace Orvex
