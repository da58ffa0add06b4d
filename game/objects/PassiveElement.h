// CPassiveElement: a thing of a painted location that only opens a
// close-up. A click (left or touch) hides the character comments, runs
// "OnCloseUp" and plays "Close_up", before the widget's click events; an
// item dropped on it only hides the comments. It never glimmers for the hint
// system, but glows while hovered (group "PasiveElement"); with "Close up
// cursor" it shows the cursor "Cursor type" (an index into the cursor
// names) at priority 4 while hovered, and "Cursor Context" as the HUD's
// hover text.
#pragma once

#include "game/objects/GameObject.h"
#include "game/objects/Glimmer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvex {

class CPassiveElement : public CGameObject {
    ORVEX_CLASS(CPassiveElement, CGameObject)
public:
    // "Close up cursor" in the flags word.
    static constexpr uint32_t kCloseUpCursorBit = 0x08000000u;
    // The cursor layer of a hovered element.
    static constexpr int32_t kCursorLayer = 4;
    // "Close Up" among the cursor names.
    static constexpr int32_t kCloseUpCursorType = 7;

    CPassiveElement();
    ~CPassiveElement() override;

    void UpdateCursor(bool hovered);
    bool IsCloseUpCursor() const { return (GetCustomWord() & kCloseUpCursorBit) != 0; }
    const CHoverGlimmer& GetGlimmer() const { return m_glimmer; }

    void HandleClick() override;
    void UseOnObject(std::shared_ptr<CHierarchyObject> item) override;
    bool CanGlimmer() override { return false; }
    void Update(float timeStep) override;
    bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                          const std::string& extra) override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;
    void RefreshGraphics() override;
    void PushColorToGfx() override;
    void OnTransformChanged() override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void OnMouseClick(int32_t kind, const vec2& position) override { ClickWithReaction(kind, position); }

    int32_t m_cursorType = kCloseUpCursorType;
    std::string m_cursorContext;

private:
    void DeclareSounds();

    CHoverGlimmer m_glimmer{GLIMMER_PASSIVE_ELEMENT};
};

} // namespace Orvex
