// A widget that covers its rectangle with a picture ("Texture Name") cut
// into "Rows count" × "Columns count" cells (each kept within 1 to 20), and
// that wipes itself away: "StartAnimation" hides the cells in a diagonal
// sweep from the top-left corner towards the bottom-right over "Anim time"
// seconds, after which the mask hides itself. Busy while the wipe runs;
// finishing the animations ends it at once. The wipe is not saved. A
// rebuild with fewer rows or columns removes the surplus cell images.
#pragma once

#include "gui/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IGfxObject2D;

class CDigitMask : public CWidget {
    ORVEX_CLASS(CDigitMask, CWidget)
public:
    static constexpr uint32_t kMaxCells = 20;

    CDigitMask();
    ~CDigitMask() override;

    void StartAnimation() { m_wipeTimeLeft = m_animTime; }
    // Makes (or removes) and lays out the cells.
    void RebuildCells();
    void ClearCells();
    // Each cell shown or hidden for the wipe's progress; the mask hides
    // itself when the wipe is over.
    void UpdateReveal();
    void SetCellsVisible(bool visible);
    bool IsWiping() const { return m_wipeTimeLeft > 0.0f; }
    const std::vector<std::shared_ptr<IGfxObject2D>>& GetCells() const { return m_cells; }

    // --- overrides -------------------------------------------------------------------------------
    bool IsAnimating(float& remaining) override;
    void FinishAnimations() override;
    void Update(float timeStep) override;
    void DetachFromHierarchy() override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void UpdateGfxVisibility() override;

    int32_t m_blendMode = 0;
    float m_animTime = 1.0f;
    uint32_t m_rows = 10;
    uint32_t m_columns = 10;
    std::string m_textureName;

private:
    void KeepGridInRange();

    float m_wipeTimeLeft = 0.0f;
    std::vector<std::shared_ptr<IGfxObject2D>> m_cells;
};

} // namespace Orvex
