// The snow dome: faces seen from the top, the right or the left ("Part
// type" 0, 1, 2) that trade designs. A design is a texture set
// (CSnowdomeTextureSet): one image per orientation and the orientation it
// belongs to ("Solution for"). Each element (CSnowdomeElement) shows one
// design drawn for its own orientation; its image name says which. The
// player clicks an element (its neighbours light up as candidates), then a
// candidate: the two trade designs, each drawing the one it receives in its
// own orientation. The dome is solved when every element shows a design
// that belongs to its orientation.
//
// Neighbours come from the path points (CPathpoint) of the scene: an
// element stands for the path point nearest to it, and the elements nearest
// to that point's links are its neighbours. The elements, sets and path
// points are every one of the whole hierarchy, in pre-order.
//
// The first set-up of a fresh game mixes the dome with 250 exchanges
// between neighbours, so it can always be played back, and mixes on while
// that left it solved; a saved game keeps its images. An element whose image belongs to no set of its orientation
// counts as incorrect and trades nothing. Reset keeps the framework's
// comment.
#pragma once

#include "minigames/framework/BaseMinigame.h"
#include "gui/widgets/Panel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CPathpoint;
class CSnowdomeMinigame;

class CSnowdomeTextureSet : public CHierarchyObject {
    ORVEX_CLASS(CSnowdomeTextureSet, CHierarchyObject)
public:
    // The image for the orientation (1 right, 2 left, else top).
    const std::string& TextureFor(int32_t orientation) const;

    std::string m_topTexture;
    std::string m_leftTexture;
    std::string m_rightTexture;
    int32_t m_solutionFor = 0;
};

class CSnowdomeElement : public CPanel {
    ORVEX_CLASS(CSnowdomeElement, CPanel)
public:
    static constexpr color kNormal{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr color kHovered{0.7f, 0.7f, 0.7f, 1.0f};
    static constexpr color kSelected{1.0f, 0.5f, 0.5f, 1.0f};
    static constexpr color kCandidate{0.5f, 1.0f, 0.5f, 1.0f};

    // The nearest snow dome above the element, kept weakly.
    std::shared_ptr<CSnowdomeMinigame> GetMinigame();
    // Its image belongs to a set whose "Solution for" is its orientation.
    bool IsCorrect();
    // The image of the first set that belongs to its orientation.
    void ShowSolution();
    // Normal colour (hovered colour under the pointer), no marks.
    void ClearHighlight();
    bool IsHighlighted() const { return m_selected || m_candidate; }
    bool IsSelected() const { return m_selected; }
    bool IsCandidate() const { return m_candidate; }
    bool IsHovered() const { return m_hovered; }
    void MarkSelected();
    void MarkCandidate();

    void OnLoaded() override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;

    int32_t m_partType = 0;

private:
    TAncestorCache<CSnowdomeMinigame> m_minigame;
    bool m_hovered = false;
    bool m_selected = false;
    bool m_candidate = false;
};

class CSnowdomeMinigame : public CBaseMinigame {
    ORVEX_CLASS(CSnowdomeMinigame, CBaseMinigame)
public:
    static constexpr int kShuffleSteps = 250;

    // The elements, sets and path points of the hierarchy, appended.
    void CollectObjects();
    // The first set whose image for the orientation is the name.
    std::shared_ptr<CSnowdomeTextureSet> FindTextureSet(const std::string& image, int32_t orientation) const;
    // The orientation's image of the first set that belongs to it; empty
    // when none does.
    std::string GetSolutionTexture(int32_t orientation) const;
    std::shared_ptr<CPathpoint> FindNearestPathpoint(CHierarchyObject2D& object) const;
    std::shared_ptr<CSnowdomeElement> FindNearestElement(CHierarchyObject2D& object) const;
    // The elements nearest to the links of the element's nearest path point
    // (duplicates and the element itself possible).
    void GetNeighbours(CSnowdomeElement& element, std::vector<std::shared_ptr<CSnowdomeElement>>& out) const;
    // The two trade designs, each drawn in its own orientation; nothing when
    // either image belongs to no set of its orientation.
    void SwitchElements(CSnowdomeElement& a, CSnowdomeElement& b, bool check);
    // Every element shows a design of its orientation.
    bool IsEveryElementCorrect() const;
    // Finishes when every element is correct.
    void CheckSolved();
    // kShuffleSteps exchanges of a random element with a random neighbour,
    // then further rounds while the dome is left solved.
    void Shuffle();
    void SelectElement(const std::shared_ptr<CSnowdomeElement>& element);
    void SwitchWithSelected(const std::shared_ptr<CSnowdomeElement>& element);
    void Deselect();

    std::shared_ptr<CSnowdomeElement> GetSelected() const { return m_selected.lock(); }
    std::vector<std::shared_ptr<CSnowdomeElement>> GetElements() const;

    void SetUpGame() override;
    void Solve() override;
    void DetachFromHierarchy() override;

    std::string m_switchSound;

private:
    // The given number of exchanges of a random element with a random
    // neighbour.
    void Exchange(int steps);
    void ClearAround(const std::shared_ptr<CSnowdomeElement>& element);

    std::vector<std::weak_ptr<CPathpoint>> m_pathpoints;
    std::vector<std::weak_ptr<CSnowdomeTextureSet>> m_textureSets;
    std::vector<std::weak_ptr<CSnowdomeElement>> m_elements;
    std::weak_ptr<CSnowdomeElement> m_selected;
};

} // namespace Orvex
