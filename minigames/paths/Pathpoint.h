// CPathpoint: a node of a mini-game board's path network. The designer
// links each point to its successors ("Next pathpoints"); once the hierarchy
// is loaded every point also holds the points that name it, so the network
// is undirected, and each neighbour is held once (a point that names itself
// holds itself once). Walkers read the neighbours (GetLinkCount, GetLink),
// the markers, "Blocked" and "Progress"; leaving a point they fire its
// passing events (FirePassingEvents): forward towards a neighbour of greater
// or equal "Progress", backward otherwise, then "OnPathpointPassed"; a
// blocked point lets no walker leave and fires nothing.
//
// The point knows nothing of the rules of the mini-games that walk it (find
// path, the snow dome, gears and blocks, the rotation stop points derive from
// it). In the game it is invisible; in the editor it shows as a small white
// square with white lines to its successors.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CPathpoint : public CPanel {
    ORVEX_CLASS(CPathpoint, CPanel)
public:
    static constexpr float kMarkerSize = 10.0f;
    static constexpr const char* kMarkerTexture = "_whitetex.png";

    CPathpoint();
    ~CPathpoint() override;

    // --- overrides -----------------------------------------------------------------------------
    // The panel's; in the editor, white lines to the successors.
    void Update(float timeStep) override;
    // The panel's, then the editor marker.
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    // The panel's, then the links built and made two-way; the editor marker,
    // or invisible in the game.
    void OnLoaded() override;
    // A change of "Next pathpoints" rebuilds the links from the successors
    // (the links other points added come back with the next load).
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    // --- queries ----------------------------------------------------------------------------------
    void Block() { m_blocked = true; }
    void Unblock() { m_blocked = false; }
    bool IsStart() const { return m_start; }
    bool IsEnd() const { return m_end; }
    bool IsSpecial() const { return m_special; }
    bool IsCheckpoint() const { return m_checkpoint; }
    bool IsBlocked() const { return m_blocked; }
    float GetProgress() const { return m_progress; }
    int32_t GetLinkCount() const { return static_cast<int32_t>(m_links.size()); }
    // The neighbour at the index; empty outside the list or when it is gone.
    std::shared_ptr<CPathpoint> GetLink(int32_t index) const;
    // Appends the point unless a link already resolves to it.
    void AddLink(const std::shared_ptr<CPathpoint>& point);
    // Whether the point is among the neighbours.
    bool IsLinkedTo(const CPathpoint& point) const;

    // --- walking ----------------------------------------------------------------------------------
    // A walker leaves this point for the neighbour: unless blocked, fires
    // "OnPathpointPassedForward" (the neighbour's "Progress" not lower) or
    // "OnPathpointPassedBackward", then "OnPathpointPassed"; false (nothing
    // fired) at a blocked point.
    bool FirePassingEvents(const CPathpoint& next);

    std::vector<reference_ptr<CPathpoint>> m_successors;
    bool m_start = false;
    bool m_end = false;
    bool m_special = false;
    bool m_checkpoint = false;
    bool m_blocked = false;
    float m_progress = 0.0f;

private:
    void ApplyEditorMarker();

    std::vector<reference_ptr<CPathpoint>> m_links;
};

} // namespace Orvex
