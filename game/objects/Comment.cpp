/*
 * Shows texts on comment panels for a limited time. Panels enter a shared weak list when they
 * load; Show picks the first one of the wanted type, fills in the text with the preset's look,
 * starts the timer and plays the voice. Update counts the time down and hides the panel, while
 * CloseComment runs the hide events once for each showing. IComment reaches these functions
 * through queries installed during static initialisation.
 */
#include "game/objects/Comment.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/WeakList.h"
#include "game/objects/CommentPreset.h"
#include "gui/widgets/Label.h"
#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

namespace CommentFile {
namespace {

const char* const kOnShowComment = "OnShowComment";
const char* const kOnHideComment = "OnHideComment";

// Every comment panel loaded, in load order; gone ones are passed over.
// Panels join from their load, on whichever thread loads them.
TWeakList<CComment>& Panels() {
    // Built on first use, which the language guarantees to happen once even if two loading threads
    // arrive together.
    static TWeakList<CComment> panels;
    return panels;
}

bool PresetLook(const std::string& name, std::string& font, color& colour) {
    std::shared_ptr<CCommentPreset> preset = CProject_CommentPresets::FindPreset(name);
    if (!preset)
        return false;
    font = preset->m_fontName;
    colour = preset->m_fontColor;
    return true;
}

// The variable exists for its initialiser: the comma expression installs the queries before
// yielding true.
[[maybe_unused]] const bool s_queriesInstalled =
    (IComment::SetQueries({&CComment::Show, &PresetLook, &CollectCommentPresetFont}), true);

} // namespace
} // namespace CommentFile

ORVEX_REGISTER_CLASS(CComment, 0) {
    using C = CComment;
    b.Field("Comment Text Label", &C::m_textLabel).Desc("Select a Label object to display the comment text.");
    b.Field("Comment Type", &C::m_commentType);
    b.Field("Comment Background", &C::m_background);
    b.Field("Default Font Color", &C::m_defaultFontColor);
    b.Field("Default Font", &C::m_defaultFont).Flags(FIELDFLAG_FONT_NAME);
    b.Field("First Load", &C::m_firstLoad);
    b.Field("Background Size Add", &C::m_backgroundSizeAdd);
    b.Event("Events", CommentFile::kOnShowComment);
    b.Event("Events", CommentFile::kOnHideComment);
    b.Trigger<void()>(CommentFile::kOnShowComment);
    b.Trigger<void()>(CommentFile::kOnHideComment);
    b.Method("SetText", &C::SetText);
    b.Method("HideComment", &C::HideComment);
}

CComment::CComment() = default;

CComment::~CComment() = default;

bool CComment::IsEditing() const {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

std::vector<std::shared_ptr<CComment>> CComment::GetPanels() { return CommentFile::Panels().Live(); }

bool CComment::Show(const std::string& type, const std::string& preset, const std::string& key, float seconds) {
    for (const auto& panel : GetPanels()) {
        if (panel->GetCommentType() != type)
            continue;
        // The text is set before the panel is shown, so actions on "OnShowComment" already find
        // the new caption. Later panels of the same type are not touched.
        panel->SetTextWithPreset(key, preset);
        panel->ShowComment(seconds);
        PlayVoice(key);
        return true;
    }
    return false;
}

void CComment::ShowMinorComment(const std::string& key, float seconds) {
    if (!key.empty())
        Show(kMinorType, kDefaultPreset, key, seconds);
}

bool CComment::GetFontForPreset(const std::string& preset, std::string& font) {
    std::shared_ptr<CLabel> label = m_textLabel.lock();
    if (!label)
        return false;
    std::shared_ptr<CCommentPreset> found = CProject_CommentPresets::FindPreset(preset);
    // A missing preset and a preset without a font name both fall back on the font the label has
    // now.
    font = found && !found->m_fontName.empty() ? found->m_fontName : label->GetFontName();
    return true;
}

bool CollectCommentPresetFont(const std::string& type, const std::string& preset, std::string& font) {
    for (const auto& panel : CComment::GetPanels())
        if (panel->GetCommentType() == type)
            return panel->GetFontForPreset(preset, font);
    return false;
}

bool CollectCommentPresetFonts(std::string& font) {
    return CollectCommentPresetFont(CComment::kMinorType, CComment::kDefaultPreset, font);
}

void CComment::SetTextWithPreset(const std::string& text, const std::string& preset) {
    std::shared_ptr<CLabel> label = m_textLabel.lock();
    if (!label)
        return;
    std::shared_ptr<CWidget> background = SceneCast<CWidget>(m_background.lock());
    // The label's own look is recorded once, before a preset can change it; later it might already
    // carry a preset's font. The height difference is the margin around the text: a background of
    // 100 over a label of 60 gives 40, so a text 90 high later gets a background of 130.
    if (m_firstLoad) {
        m_defaultFont = label->GetFontName();
        m_defaultFontColor = label->GetColor();
        if (background)
            m_backgroundSizeAdd = background->GetHeight() - label->GetHeight();
        m_firstLoad = false;
    }
    // Going back to the defaults first keeps the previous comment's look from staying on when the
    // new preset lacks a font or colour.
    label->SetFontName(m_defaultFont);
    label->SetColor(m_defaultFontColor);
    if (std::shared_ptr<CCommentPreset> found = CProject_CommentPresets::FindPreset(preset)) {
        if (!found->m_fontName.empty())
            label->SetFontName(found->m_fontName);
        if (found->HasColor())
            label->SetColor(found->m_fontColor);
    }
    label->SetCaption(text);
    if (background) {
        // The layout must be updated before the height is read, so that it reflects the new
        // caption.
        label->UpdateLayout();
        background->SetHeight(label->GetHeight() + m_backgroundSizeAdd);
    }
}

void CComment::SetText(const std::string& text) { SetTextWithPreset(text, kDefaultPreset); }

void CComment::ShowComment(float seconds) {
    // Closes a comment still on display, so its hide events run before the new show events. After
    // m_remaining is set below, this call would close the new comment instead.
    FinishAnimations();
    FireTrigger(CommentFile::kOnShowComment);
    FireEventActions(CommentFile::kOnShowComment);
    m_remaining = seconds;
    m_shown = true;
    // An earlier fade or OnLeave may have left the panel fully transparent.
    SetAlpha(1.0f);
    SetVisible(true);
    SetEnabled(true);
}

void CComment::CloseComment(bool fade) {
    // Keeps the hide events from running again for a panel already closed.
    if (!m_shown)
        return;
    FireTrigger(CommentFile::kOnHideComment);
    FireEventActions(CommentFile::kOnHideComment);
    m_remaining = 0.0f;
    m_shown = false;
    if (fade)
        FadeOutDefault();
    else
        SetVisible(false);
}

bool CComment::IsAnimating(float& remaining) {
    // Display time counts as animation time, so a panel that merely stands there still reports
    // itself as animating.
    if (m_remaining > 0.0f) {
        remaining = m_remaining;
        return true;
    }
    return CGameObject::IsAnimating(remaining);
}

void CComment::FinishAnimations() {
    CGameObject::FinishAnimations();
    if (m_remaining > 0.0f) {
        CloseComment(false);
        // CloseComment returns early for a panel not marked as shown, so the time is cleared here
        // too.
        m_remaining = 0.0f;
    }
}

void CComment::Update(float timeStep) {
    CGameObject::Update(timeStep);
    if (!m_shown || IsEditing())
        return;
    // With 2 seconds and steps of 0.5 the fourth update hides the panel; a time of 0 lasts until
    // the next update.
    m_remaining -= timeStep;
    if (m_remaining <= 0.0f)
        HideComment();
}

void CComment::OnLeave() {
    CGameObject::OnLeave();
    // The state is reset directly and not through CloseComment, so leaving does not run the
    // "OnHideComment" events.
    m_shown = false;
    m_remaining = 0.0f;
    StopFade();
    SetAlpha(0.0f);
    // Transparency alone leaves the text and background drawn unless the
    // panel forces its colour on them; a comment left behind is hidden
    // whole, so it neither stays on screen nor is saved as shown.
    SetVisible(false);
}

void CComment::OnLoaded() {
    CGameObject::OnLoaded();
    // The display time is not saved: a panel stored while shown could
    // never time out, so it comes back hidden.
    if (!IsEditing()) {
        m_shown = false;
        m_remaining = 0.0f;
        SetVisible(false);
    }
    std::shared_ptr<CComment> self = std::static_pointer_cast<CComment>(GetSelfObject());
    // From here on Show can find the panel; the order of joining decides between panels of the
    // same type.
    CommentFile::Panels().Add(self, false);
    IComment::Register(self);
}

void CComment::AddChild(const std::shared_ptr<IHierarchyObject>& child) {
    CGameObject::AddChild(child);
    if (!m_textLabel.lock())
        return;
    if (std::shared_ptr<CLabel> label = SceneCast<CLabel>(child))
        m_textLabel = label;
}

void CComment::RemoveChildAt(int index) {
    // The child is fetched before the base class removes it, since afterwards the index may name
    // another child. Dropping the reference keeps later texts from going to a label that left the
    // panel.
    std::shared_ptr<IHierarchyObject> child = GetChild(index);
    if (child && child == std::static_pointer_cast<IHierarchyObject>(m_textLabel.lock()))
        m_textLabel.Reset();
    CGameObject::RemoveChildAt(index);
}

} // namespace Orvex
