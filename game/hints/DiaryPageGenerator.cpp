/*
 * Keeps one entry per objective in m_entries and carries it through being added, completed,
 * clicked and saved. AddObjective builds an entry, tests it against the areas, lays it on the
 * pages and then lists it; CompleteObjective finds that entry again and restyles it. The title
 * labels call back into this object through triggers connected by name. A loaded record only
 * refills the list, so ReadCustomData has to run before OnLoaded, which collects the areas and
 * gives the entries their pages.
 */
#include "game/hints/DiaryPageGenerator.h"

#include "core/engine/ILocaleSystem.h"
#include "core/engine/ILorq.h"
#include "core/files/Streams.h"
#include "core/rtti/ChunkReader.h"
#include "core/rtti/ChunkWriter.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Log.h"
#include "game/hints/DiaryEntry.h"
#include "game/hints/DiaryObjective.h"
#include "game/hints/DiaryPage.h"
#include "game/hints/DiaryTab.h"
#include "game/objects/IHUD.h"
#include "gui/widgets/Label.h"
#include "input/Cursor.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/Hierarchy.h"

namespace Orvex {

namespace DiaryPageGeneratorFile {
namespace {

// These two values are handed to CDiaryObjective::SetState and travel in saved games, so the
// numbers have to stay as they are.
constexpr int32_t kAdded = 1;
constexpr int32_t kCompleted = 2;
// WriteCustomData writes this tag and ReadCustomData asks for it; both sides have to agree.
constexpr uint32_t kRecordTag = 2;
constexpr int32_t kStateImageBlendMode = 1;
// The cursor level of the title hint.
constexpr int32_t kHintCursorLevel = 3;
// The editor shows the cursor field as a choice of the cursor types.
constexpr uint32_t kChoiceFieldFlag = 0x40;
// Each name is used both to register the event and to fire it, which keeps the two from drifting
// apart.
constexpr const char* kObjectiveAdded = "OnObjectiveAdded";
constexpr const char* kObjectiveCompleted = "OnObjectiveCompleted";

// The font of the label the reference names; false when it names none.
template <class T>
bool LabelFont(const reference_ptr<T>& label, std::string& font) {
    // A null reference is not resolved at all. Whenever the result is false, the caller's string
    // is left untouched.
    std::shared_ptr<T> resolved = label.IsNull() ? nullptr : label.lock();
    if (!resolved)
        return false;
    font = resolved->GetFontName();
    return true;
}

// The text of the key in the current language; the key itself without a
// localisation or an entry.
std::string TranslateKey(const std::string& key) {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<ILocaleSystem> locale = root ? root->GetLocaleSystem() : nullptr;
    std::string text;
    if (!locale || !locale->Translate(key.c_str(), text))
        return key;
    return text;
}

// Does nothing without an engine interface or a cursor.
void SetHintCursor(const std::string& name) {
    ILorq* root = GetEngineInterface();
    if (std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr)
        cursor->SetNamedCursor(kHintCursorLevel, name);
}

} // namespace
} // namespace DiaryPageGeneratorFile

using namespace DiaryPageGeneratorFile;

ORVEX_REGISTER_CLASS(CDiaryPageGenerator, 0) {
    using C = CDiaryPageGenerator;
    b.Field("Active title font style", &C::m_activeTitleStyle);
    b.Field("Inactive title font style", &C::m_inactiveTitleStyle);
    b.Field("Active desc font style", &C::m_activeDescriptionStyle);
    b.Field("Inactive desc font style", &C::m_inactiveDescriptionStyle);
    b.Field("Completed objective label", &C::m_completedObjectiveLabel);
    // CollectUsedFonts compares against this name and the "Added objective label prefix" below as
    // plain text, so a rename has to be made there too.
    b.Field("Completed objective label prefix", &C::m_completedObjectivePrefix).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Added objective label", &C::m_addedObjectiveLabel);
    b.Field("Added objective label prefix", &C::m_addedObjectivePrefix).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Change to notes control", &C::m_changeToNotesControl);
    b.Field("Objective accomplished image", &C::m_accomplishedImage)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PanelImageFilter());
    b.Field("Objective not accomplished image", &C::m_notAccomplishedImage)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PanelImageFilter());
    b.Field("Objective title hint", &C::m_titleHint).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Objective title hint color", &C::m_titleHintColor);
    b.Field("Objective title hint background texture", &C::m_titleHintBackground)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PanelImageFilter());
    b.Field("Objective title cursor", &C::m_titleCursor).Flags(kChoiceFieldFlag);
    b.Event("Events", kObjectiveAdded);
    b.Event("Events", kObjectiveCompleted);
    // ConnectEntryEvents refers to these three methods by these names, as text.
    b.Method("OnObjectiveClicked", &C::OnObjectiveClickedAt);
    b.Method("OnHintHide", &C::OnHintHide);
    b.Method("OnHintShow", &C::OnHintShow);
}

CDiaryPageGenerator::CDiaryPageGenerator() = default;

CDiaryPageGenerator::~CDiaryPageGenerator() = default;

// --- adding and completing ---------------------------------------------------------------------------

bool CDiaryPageGenerator::FitsSomeArea(CObjective& entry) const {
    // Areas that are gone are passed over. Without any area the answer is false, so AddObjective
    // refuses every objective until CollectAreas has found one.
    for (const reference_ptr<CDiaryPageGenerationArea>& reference : m_areas) {
        std::shared_ptr<CDiaryPageGenerationArea> area = reference.lock();
        if (!area)
            continue;
        // The width goes first, so the height compared is the one the entry has at this area's
        // width. The entry keeps the width of the last area tried.
        entry.SetWidth(area->GetWidth());
        // The comparison is strict: an area 200 high accepts an entry 199 high, but not one of
        // exactly 200.
        if (area->GetHeight() > entry.GetHeight())
            return true;
    }
    return false;
}

void CDiaryPageGenerator::RemoveEntryObjects(const CObjective& entry) {
    std::shared_ptr<CHierarchy> hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if (!hierarchy)
        return;
    // The state image lies under the title and goes with it.
    if (std::shared_ptr<CLabel> title = entry.GetTitleLabel())
        hierarchy->DeleteObject(title);
    if (std::shared_ptr<CLabel> description = entry.GetDescriptionLabel())
        hierarchy->DeleteObject(description);
}

void CDiaryPageGenerator::Announce(const reference_ptr<CLabel>& label, const std::string& prefix,
                                   const CObjective& entry) {
    // The two texts are translated separately and joined with nothing between them, so any space
    // has to be part of the prefix: "New: " and "Find the key" give "New: Find the key".
    if (std::shared_ptr<CLabel> resolved = label.lock())
        resolved->SetText(TranslateKey(prefix) + TranslateKey(entry.GetTitleText()));
}

void CDiaryPageGenerator::AddObjective(const std::shared_ptr<IHierarchyObject>& object) {
    std::shared_ptr<CDiaryObjective> objective = RttiCast<CDiaryObjective>(object);
    if (!objective)
        return;
    // An objective already listed ends the call here, before labels are made, so adding it twice
    // neither duplicates the entry nor fires the event again.
    for (const std::shared_ptr<CObjective>& entry : m_entries)
        if (entry->RefersTo(objective))
            return;
    // One file is enough to ask for the image object. With only the accomplished file set, the
    // object must already exist for CompleteObjective to have something to put that file on.
    const bool wantsImage = !m_notAccomplishedImage.empty() || !m_accomplishedImage.empty();
    auto entry = std::make_shared<CObjective>(objective, RttiCast<CDiaryPageGenerator>(GetSelfObject()), wantsImage);
    // The styles are applied before the fit test so that the entry is measured as it will be
    // shown.
    entry->ApplyTitleStyle(m_activeTitleStyle.lock());
    entry->ApplyDescriptionStyle(m_activeDescriptionStyle.lock());
    if (!FitsSomeArea(*entry)) {
        // Not added: nothing stays behind, so a later try starts afresh.
        RemoveEntryObjects(*entry);
        return;
    }
    // Placing comes before ShowPage because it may open a new page, and GetPageCount has to
    // include it. With three pages afterwards, index 2 is shown.
    PlaceEntry(entry);
    AppendEntry(entry);
    ConnectEntryEvents(*entry);
    ShowPage(GetPageCount() - 1);
    if (std::shared_ptr<CDiaryTab> tab = FindTab())
        tab->OnContentChanged(nullptr);
    Announce(m_addedObjectiveLabel, m_addedObjectivePrefix, *entry);
    // The state is set before the event fires, so the event's actions already read the objective
    // as added. CompleteObjective uses the opposite order.
    objective->SetState(kAdded);
    FireEventActions(kObjectiveAdded);
}

void CDiaryPageGenerator::CompleteObjective(const std::shared_ptr<IHierarchyObject>& object) {
    std::shared_ptr<CDiaryObjective> objective = RttiCast<CDiaryObjective>(object);
    if (!objective)
        return;
    // Only a listed objective can be completed. For one without an entry the loop finds nothing,
    // the state stays unchanged and no event fires.
    for (const std::shared_ptr<CObjective>& entry : m_entries) {
        if (!entry->RefersTo(objective))
            continue;
        entry->ApplyTitleStyle(m_inactiveTitleStyle.lock());
        entry->ApplyDescriptionStyle(m_inactiveDescriptionStyle.lock());
        Announce(m_completedObjectiveLabel, m_completedObjectivePrefix, *entry);
        // Passing false leaves the image's blend mode as it is; only the file, size, pivot and
        // position are set again.
        SetUpStateImage(*entry, m_accomplishedImage, false);
        // The event's actions still read the objective as added.
        FireEventActions(kObjectiveCompleted);
        objective->SetState(kCompleted);
        return;
    }
}

void CDiaryPageGenerator::SetUpStateImage(const CObjective& entry, const std::string& file, bool placing) {
    std::shared_ptr<CPanel> image = entry.GetStateImage();
    if (!image)
        return;
    // The texture has to be set before SizeToImage, and the size taken before it is read, because
    // the pivot and position below are worked out from the new file's measurements.
    image->SetTexture(file);
    image->SizeToImage();
    const float width = image->GetWidth();
    image->SetPivot(vec2{width / 2.0f, image->GetHeight() / 2.0f});
    std::shared_ptr<CLabel> title = entry.GetTitleLabel();
    const auto imageWidth = static_cast<int32_t>(width);
    const auto titleHeight = static_cast<int32_t>(title ? title->GetHeight() : 0.0f);
    // Whole-number halves keep the position free of fractions, while the pivot keeps them. An
    // image 33 wide beside a title 25 high gets the position (-16, 12) and a horizontal pivot of
    // 16.5. Without a title the height counts as 0.
    image->SetPosition(vec2{static_cast<float>(-(imageWidth / 2)), static_cast<float>(titleHeight / 2)});
    if (placing)
        image->SetBlendMode(kStateImageBlendMode);
}

// --- clicks and hover --------------------------------------------------------------------------------

void CDiaryPageGenerator::ConnectEntryEvents(const CObjective& entry) {
    std::shared_ptr<CLabel> title = entry.GetTitleLabel();
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    if (!title || !self)
        return;
    // AddObjective and ReadCustomData each make these connections right after AppendEntry, so new
    // and loaded entries answer the pointer alike.
    title->ConnectTrigger("OnClick", self, "OnObjectiveClicked");
    title->ConnectTrigger("OnMouseEnter", self, "OnHintShow");
    title->ConnectTrigger("OnMouseLeave", self, "OnHintHide");
}

void CDiaryPageGenerator::OnObjectiveClicked(const SEventCallInfo& info) {
    if (!info.sender)
        return;
    const LORQ_GUID& sender = info.sender->GetId();
    for (const std::shared_ptr<CObjective>& entry : m_entries) {
        std::shared_ptr<CLabel> title = entry->GetTitleLabel();
        std::shared_ptr<CLabel> description = entry->GetDescriptionLabel();
        // Labels are matched by id, and a label that no longer exists simply does not match. The
        // first matching entry ends the search, whether or not it leads to a page.
        if (!(title && title->GetId() == sender) && !(description && description->GetId() == sender))
            continue;
        std::shared_ptr<CDiaryObjective> objective = entry->GetObjective();
        std::shared_ptr<CDiaryPage> page = objective ? objective->GetAssociatedPage() : nullptr;
        // If the objective is gone or names no page, the click ends here and the notes control's
        // actions do not run either.
        if (!page)
            return;
        // The tab is turned first, so the control's "OnClick" actions run with the associated page
        // already requested.
        page->ShowInTab();
        if (std::shared_ptr<CWidget> notes = m_changeToNotesControl.lock())
            notes->FireEventActions("OnClick");
        return;
    }
}

void CDiaryPageGenerator::OnObjectiveClickedAt(const SEventCallInfo& info, vec2) { OnObjectiveClicked(info); }

// The hint and the cursor are independent: an empty hint leaves the HUD alone, and cursor type 0
// leaves the cursor level alone.
void CDiaryPageGenerator::OnHintShow() {
    std::shared_ptr<IHUD> hud = IHUD::GetInstance();
    if (!m_titleHint.empty() && hud)
        hud->ShowHoverText(m_titleHint, m_titleHintColor, m_titleHintBackground);
    if (m_titleCursor != 0)
        SetHintCursor(GetCursorTypeName(m_titleCursor));
}

// Uses the same two conditions as OnHintShow, so hover text or a cursor that this generator does
// not set is not touched here.
void CDiaryPageGenerator::OnHintHide() {
    std::shared_ptr<IHUD> hud = IHUD::GetInstance();
    if (!m_titleHint.empty() && hud)
        hud->HideHoverText();
    if (m_titleCursor != 0)
        SetHintCursor(std::string());
}

// --- fonts -------------------------------------------------------------------------------------------

bool CDiaryPageGenerator::GetActiveTitleFont(std::string& font) const { return LabelFont(m_activeTitleStyle, font); }

bool CDiaryPageGenerator::GetInactiveTitleFont(std::string& font) const {
    return LabelFont(m_inactiveTitleStyle, font);
}

bool CDiaryPageGenerator::GetAddedObjectiveLabelFont(std::string& font) const {
    return LabelFont(m_addedObjectiveLabel, font);
}

bool CDiaryPageGenerator::GetCompletedObjectiveLabelFont(std::string& font) const {
    return LabelFont(m_completedObjectiveLabel, font);
}

bool CDiaryPageGenerator::GetActiveDescriptionFont(std::string& font) const {
    return LabelFont(m_activeDescriptionStyle, font);
}

bool CDiaryPageGenerator::GetInactiveDescriptionFont(std::string& font) const {
    return LabelFont(m_inactiveDescriptionStyle, font);
}

bool CDiaryPageGenerator::CollectUsedFonts(const std::string& property, int contentType,
                                           std::vector<std::string>& fonts, const std::string& extra) {
    using FontQuery = bool (CDiaryPageGenerator::*)(std::string&) const;
    // Picks the getter whose label displays the given prefix. Properties other than the two
    // prefixes have no getter and go to the panel.
    FontQuery query = property == "Completed objective label prefix"
                          ? &CDiaryPageGenerator::GetCompletedObjectiveLabelFont
                      : property == "Added objective label prefix" ? &CDiaryPageGenerator::GetAddedObjectiveLabelFont
                                                                   : nullptr;
    if (!query)
        return CPanel::CollectUsedFonts(property, contentType, fonts, extra);
    std::string font;
    // A prefix whose label is missing gives false with nothing added; the panel is not asked in
    // that case.
    if (!(this->*query)(font))
        return false;
    fonts.push_back(font);
    return true;
}

// Pairs each font with the text key drawn in it, not with the translation. A prefix whose label is
// missing is left out, since there is no font to pair it with.
void CDiaryPageGenerator::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CPanel::CollectFontTexts(texts);
    std::string font;
    if (GetCompletedObjectiveLabelFont(font))
        texts.emplace_back(font, m_completedObjectivePrefix);
    if (GetAddedObjectiveLabelFont(font))
        texts.emplace_back(font, m_addedObjectivePrefix);
    // The title hint is drawn by the HUD, so its font comes from there. Only the first font
    // reported is used, and the emptiness check must precede front().
    std::vector<std::string> hoverFonts;
    if (std::shared_ptr<IHUD> hud = IHUD::GetInstance();
        hud && hud->CollectLabelFont(hoverFonts) && !hoverFonts.empty())
        texts.emplace_back(hoverFonts.front(), m_titleHint);
}

// --- the saved record --------------------------------------------------------------------------------

bool CDiaryPageGenerator::WriteCustomData(IStreamWriter& stream) {
    CPanel::WriteCustomData(stream);
    // An empty list writes no record, which ReadCustomData accepts as a size of 0.
    if (m_entries.empty())
        return true;
    const int32_t head = WriteTaggedValue(stream, kRecordTag);
    stream.WriteInt(static_cast<int32_t>(m_entries.size()));
    for (const std::shared_ptr<CObjective>& entry : m_entries)
        entry->Write(stream);
    // The size is filled in at the head once the entries are written. Three entries give 4 + 80 x
    // 3 = 244. The formula relies on each entry writing exactly kPersistedSize bytes, so a change
    // to the entry's form has to change that constant too.
    WriteInt32At(stream, head, static_cast<uint32_t>(4 + CObjective::kPersistedSize * m_entries.size()));
    return true;
}

bool CDiaryPageGenerator::ReadCustomData(IStreamReader& stream, const GuidRemap& remap) {
    CPanel::ReadCustomData(stream, remap);
    const uint32_t size = ReadTaggedValue(stream, kRecordTag);
    if (size == 0)
        return true;
    int32_t count = 0;
    // ReadInt returns the bytes it read, and fewer than four means there is no usable count. Like
    // the other early exits, this one returns true with no entries loaded.
    if (stream.ReadInt(count) != 4) {
        LogWarning("CDiaryPageGenerator: the objectives of %s are cut short", GetName().c_str());
        return true;
    }
    // The count is trusted only as far as the bytes left hold its entries.
    const int32_t position = stream.Tell();
    const uint32_t total = stream.GetSize();
    // A position that is negative or past the end counts as 0 bytes left, which keeps the unsigned
    // subtraction from wrapping to a huge number.
    const uint32_t left =
        position >= 0 && static_cast<uint32_t>(position) <= total ? total - static_cast<uint32_t>(position) : 0;
    // The negative test comes first because the cast would turn such a count into a large one.
    // Dividing the bytes, not multiplying the count, avoids overflow: 250 bytes left hold 3
    // entries, so a count of 3 passes and 4 is refused.
    if (count < 0 || static_cast<uint32_t>(count) > left / CObjective::kPersistedSize) {
        LogWarning("CDiaryPageGenerator: %s claims %d objectives in %u bytes; none are loaded", GetName().c_str(),
                   count, left);
        return true;
    }
    const uint32_t tag = GetPropertyTag();
    for (int32_t i = 0; i < count; ++i) {
        std::shared_ptr<CObjective> entry = CObjective::Read(stream);
        // The first entry that cannot be read ends the loop; those read before it stay in the
        // list.
        if (!entry)
            break;
        // References are remapped before the entry is listed and connected, so its labels are
        // looked up under their new ids.
        entry->RemapReferences(remap, tag);
        AppendEntry(entry);
        ConnectEntryEvents(*entry);
    }
    return true;
}

// --- the hierarchy -----------------------------------------------------------------------------------

void CDiaryPageGenerator::OnLoaded() {
    CPanel::OnLoaded();
    // The order matters: the pages are laid out in the collected areas, and the last page is known
    // only once they are built. Without pages, ShowPage receives -1.
    CollectAreas();
    RebuildPages();
    ShowPage(GetPageCount() - 1);
}

void CDiaryPageGenerator::DetachFromHierarchy() {
    CPanel::DetachFromHierarchy();
    // The columns of the pages share ownership of the entries, so both lists have to be cleared
    // for this object to let go of them.
    m_entries.clear();
    m_pages.clear();
    m_tab.reset();
}

} // namespace Orvex
