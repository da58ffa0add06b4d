// CComment: a comment panel that shows one character comment at a time (a
// text label with an optional background) for a number of seconds, with
// its voice, and fires "OnShowComment" and "OnHideComment". Callers pick a
// panel by its "Comment Type" ("Minor" unless set); the panels register
// themselves in load order.
#pragma once

#include "core/rtti/Reference.h"
#include "game/objects/GameObject.h"
#include "game/objects/IComment.h"

#include <memory>
#include <string>

namespace Orvex {

class CLabel;

class CComment : public CGameObject, public IComment {
    ORVEX_CLASS(CComment, CGameObject)
public:
    static constexpr const char* kMinorType = "Minor";
    static constexpr const char* kDefaultPreset = "Default";

    CComment();
    ~CComment() override;

    // Styles the label (captured look, then the preset) and sets the text
    // key; the background's height follows the label's.
    virtual void SetTextWithPreset(const std::string& text, const std::string& preset);
    // With the preset "Default".
    virtual void SetText(const std::string& text);
    // A display still running closes at once; then "OnShowComment" and the
    // panel shows for that many seconds.
    virtual void ShowComment(float seconds);
    // Only while shown: "OnHideComment", then a fade-out or a hide at once.
    virtual void CloseComment(bool fade);
    void HideComment() override { CloseComment(true); }
    virtual const std::string& GetCommentType() const { return m_commentType; }

    // Shows the text on the first live panel of the type and plays its
    // voice; false when no panel has that type.
    static bool Show(const std::string& type, const std::string& preset, const std::string& key, float seconds);
    // Nothing for an empty text; else Show on a "Minor" panel with the
    // preset "Default".
    static void ShowMinorComment(const std::string& key, float seconds);
    // The preset's font, else the label's own; false without the label.
    bool GetFontForPreset(const std::string& preset, std::string& font);
    // The live comment panels, in load order.
    static std::vector<std::shared_ptr<CComment>> GetPanels();

    bool IsShown() const { return m_shown; }
    float GetRemainingTime() const { return m_remaining; }

    // Busy while display time remains.
    bool IsAnimating(float& remaining) override;
    // Closes a running display at once, without fade.
    void FinishAnimations() override;
    void Update(float timeStep) override;
    // Not shown, fully transparent and hidden; no event.
    void OnLeave() override;
    // Joins the list of comment panels; outside the editor a panel comes
    // back hidden (its display time is not saved).
    void OnLoaded() override;
    // A label added while the text label resolves becomes the text label.
    void AddChild(const std::shared_ptr<IHierarchyObject>& child) override;
    // Removing the text label clears the reference.
    void RemoveChildAt(int index) override;
    bool CanGlimmer() override { return false; }

    reference_ptr<CLabel> m_textLabel;
    std::string m_commentType = kMinorType;
    reference_ptr<IHierarchyObject> m_background;
    color m_defaultFontColor{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_defaultFont;
    bool m_firstLoad = true;
    float m_backgroundSizeAdd = 0.0f;

private:
    bool IsEditing() const;

    float m_remaining = 0.0f;
    bool m_shown = false;
};

// The font in which the first live panel of the type shows texts of the
// preset (CComment::GetFontForPreset); false when no panel has the type.
bool CollectCommentPresetFont(const std::string& type, const std::string& preset, std::string& font);
// The font of CComment::ShowMinorComment: type "Minor", preset "Default".
bool CollectCommentPresetFonts(std::string& font);

} // namespace Orvex
