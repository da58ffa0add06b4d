// The pairs game: face-down pieces turned two at a time; equal pictures are
// collected (their "End" scenario plays, an effect flies off, the trigger
// and action list "OnPairCollected" fire), unequal ones turn back.
//
// At start every widget under "Objects Root" is a placeholder: they are
// dealt in random order, each replaced by a copy of "Piece Template" that
// keeps its name, position and rotation, shows the picture of its pair in
// its child panel "GFX" and carries "Type <k>" in its Tag. Pieces turn by
// their child scenario "Select" (backwards turns them down). A collected
// piece has an empty Tag and takes no further part.
//
// Saved: the pairs still to find and both selections.
#pragma once

#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CHierarchyObject2D;
class CWidget;

class CMemoMinigame : public CBaseMinigame {
    ORVEX_CLASS(CMemoMinigame, CBaseMinigame)
public:
    static constexpr float kFlightSeconds = 1.5f;
    static constexpr float kFlightAmplitude = 100.0f;
    static constexpr float kEffectLifeSeconds = 10.0f;

    // A piece's click: the first or second selection.
    void ObjectSelected(const SEventCallInfo& info);
    // Judges the two selected pieces.
    void CheckSelected();
    // The sender is a collected piece's ended "End" scenario: an effect
    // copy flies from the piece to the destination.
    void DoCollectEffect(const SEventCallInfo& info);

    void StartGame() override;
    void Update(float timeStep) override;
    // Selected pieces lie face down again and the selection is cleared.
    void OnLeave() override;

    struct SEffect {
        float remaining = 0.0f;
        std::shared_ptr<IHierarchyObject> object;
    };
    const std::vector<SEffect>& GetEffects() const { return m_effects; }

    reference_ptr<CHierarchyObject> m_objectsRoot;
    reference_ptr<CWidget> m_pieceTemplate;
    std::vector<std::string> m_textures;
    std::string m_selectSound;
    std::string m_properSelectSound;
    std::string m_wrongSelectSound;
    reference_ptr<CHierarchyObject2D> m_collectEffect;
    reference_ptr<CHierarchyObject2D> m_flightDestination;
    int32_t m_pairs = 0;
    reference_ptr<CWidget> m_selected1;
    reference_ptr<CWidget> m_selected2;

private:
    std::vector<SEffect> m_effects;
};

} // namespace Orvex
