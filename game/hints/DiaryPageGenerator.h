// CDiaryPageGenerator: the diary's list of objectives, a panel placed as a
// direct child of a diary tab (DiaryTab.h), with its objectives
// (CDiaryObjective, DiaryObjective.h) and its generation areas below it.
// The objective actions add and complete objectives here.
//
// Adding an objective makes its entry (CObjective, DiaryEntry.h: a title
// and a description label under the generator, and a state image when
// either image field is set), styles it as active, places it on the
// generated pages, turns to the last page, tells the tab, names the
// objective in the "added" label, sets state 1 and fires
// "OnObjectiveAdded". An objective no area can hold is not added, and the
// objects made for it are removed again. Completing restyles the entry as
// inactive, names it in the "completed" label, shows the accomplished
// image, fires "OnObjectiveCompleted" and then sets state 2 (the event's
// actions still read 1). A click on an entry's title (or on its description,
// when connected so in data) turns the diary to the objective's "Associated
// page" and runs the "Change to notes control"'s "OnClick" actions; the
// pointer over a title shows the hover hint in the HUD and the cursor.
//
// Saved games keep the entry list as the generator's own record after the
// panel's: {size = 4 + 80 x count, tag 2}, the count, then each entry's
// 80-byte form; the record's claims are bounded by the bytes left.
//
// Layout: every entry (CObjective, DiaryEntry.h) is placed on pages the
// generator builds itself. Each generation area (CDiaryPageGenerationArea,
// a rectangle below the generator) holds one column per page; entries stack
// from the top of a column with no gap, a full column opens the next area's
// column on the same page and, once every area of the page is used, a new
// page begins. A column only ever takes entries at its end: a later, shorter
// entry never fills a gap of an earlier column. All pages share the area
// widgets, so showing a page shows its entries and hides every other page's.
// The tab above turns the pages (its requested page, applied through
// ShowPage) and the generator fires the tab's "OnFirstPageReached",
// "OnFirstPageLeaved", "OnLastPageReached" and "OnLastPageLeaved".
#pragma once

#include "core/rtti/Reference.h"
#include "game/hints/IDiary.h"
#include "gui/widgets/Panel.h"
#include "gui/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CBaseLabel;
class CDiaryObjective;
class CDiaryObjectiveStyle;
class CDiaryTab;
class CLabel;
class CObjective;
struct SEventCallInfo;

// A rectangle of generated diary pages: only its width, height and place in
// the hierarchy matter; entries are positioned from its top-left corner.
class CDiaryPageGenerationArea : public CWidget {
    ORVEX_CLASS(CDiaryPageGenerationArea, CWidget)
public:
    CDiaryPageGenerationArea();
    ~CDiaryPageGenerationArea() override;
};

class CDiaryPageGenerator : public CPanel, public IDiaryPageGenerator {
    ORVEX_CLASS(CDiaryPageGenerator, CPanel)
public:
    using Areas = std::vector<reference_ptr<CDiaryPageGenerationArea>>;

    // One column of a page: the entries stacked in one area.
    class page_column {
    public:
        explicit page_column(reference_ptr<CDiaryPageGenerationArea> area) : m_area(std::move(area)) {}
        // Places the entry below the column's entries when the space left
        // holds it (an equal height fits); the entry keeps the area's width
        // either way. A column whose area is gone refuses every entry.
        bool TryAdd(const std::shared_ptr<CObjective>& entry);
        void Show(bool shown);
        const std::vector<std::shared_ptr<CObjective>>& GetEntries() const { return m_entries; }

    private:
        reference_ptr<CDiaryPageGenerationArea> m_area;
        std::vector<std::shared_ptr<CObjective>> m_entries;
    };

    // One generated page: its columns, column i in area i.
    class single_page {
    public:
        // Offers the entry to the last column, then to a new column in the
        // next unused area; false when neither takes it.
        bool TryAdd(const std::shared_ptr<CObjective>& entry, const Areas& areas);
        void Show(bool shown);
        const std::vector<page_column>& GetColumns() const { return m_columns; }

    private:
        std::vector<page_column> m_columns;
    };

    CDiaryPageGenerator();
    ~CDiaryPageGenerator() override;

    // --- IDiaryPageGenerator ------------------------------------------------------------------
    void AddObjective(const std::shared_ptr<IHierarchyObject>& objective) override;
    void CompleteObjective(const std::shared_ptr<IHierarchyObject>& objective) override;
    bool GetActiveTitleFont(std::string& font) const override;
    bool GetInactiveTitleFont(std::string& font) const override;
    bool GetAddedObjectiveLabelFont(std::string& font) const override;
    bool GetActiveDescriptionFont(std::string& font) const override;
    bool GetInactiveDescriptionFont(std::string& font) const override;

    // --- entries ------------------------------------------------------------------------------
    // Connects the title label's "OnClick", "OnMouseEnter" and
    // "OnMouseLeave" to "OnObjectiveClicked", "OnHintShow" and "OnHintHide".
    void ConnectEntryEvents(const CObjective& entry);
    // The state image takes the file at its own size, centred on the
    // title's left edge and vertical middle; placing also sets its blend
    // mode. Nothing without a state image.
    static void SetUpStateImage(const CObjective& entry, const std::string& file, bool placing);
    // "OnObjectiveClicked": the entry whose title or description label sent
    // the click turns the diary to its objective's associated page.
    void OnObjectiveClicked(const SEventCallInfo& info);
    // The same as bound to the name "OnObjectiveClicked": a widget's
    // "OnClick" also hands over the point, which plays no part.
    void OnObjectiveClickedAt(const SEventCallInfo& info, vec2 point);
    // "OnHintShow" / "OnHintHide": the title hint in the HUD and the title
    // cursor (level 3), shown and taken back.
    void OnHintShow();
    void OnHintHide();
    // The font of the "Completed objective label"; false when it names none.
    bool GetCompletedObjectiveLabelFont(std::string& font) const;

    // --- scene object -------------------------------------------------------------------------
    // The prefixes' fonts are those of their labels.
    bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                          const std::string& extra) override;
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;
    bool WriteCustomData(IStreamWriter& stream) override;
    bool ReadCustomData(IStreamReader& stream, const GuidRemap& remap) override;
    // Collects the areas, lays the entries out and shows the last page.
    void OnLoaded() override;
    // Drops the entries, the pages and the tab; the areas stay.
    void DetachFromHierarchy() override;

    // --- layout -------------------------------------------------------------------------------
    // Takes every generation area below the generator, depth first, as the
    // areas (the list is replaced).
    void CollectAreas();
    // Places a new entry on the last page, or on a new one when the last
    // refuses it, and sets its state image up with the not-accomplished
    // image; nothing without an entry or without areas.
    void PlaceEntry(const std::shared_ptr<CObjective>& entry);
    // Lays every entry of the list out again, in list order, after the
    // existing pages.
    void RebuildPages();
    // Shows the page (hiding the others) and fires the tab's page events;
    // an index outside the pages changes nothing. With no page at all the
    // tab hears "OnFirstPageReached" and "OnLastPageReached".
    void ShowPage(int32_t page);
    // The nearest tab above the generator, found once and held.
    std::shared_ptr<CDiaryTab> FindTab();

    // --- paging, as the tab turns it ----------------------------------------------------------
    // The page on display (-1 before the first), the page the tab asks for
    // and the number of pages built.
    int32_t GetCurrentPage() const { return m_currentPage; }
    int32_t GetRequestedPage() const { return m_requestedPage; }
    void SetRequestedPage(int32_t page) { m_requestedPage = page; }
    int32_t GetPageCount() const { return static_cast<int32_t>(m_pages.size()); }
    const std::vector<std::shared_ptr<single_page>>& GetPages() const { return m_pages; }
    const Areas& GetAreas() const { return m_areas; }
    // The entries in the order their objectives were added.
    const std::vector<std::shared_ptr<CObjective>>& GetEntries() const { return m_entries; }
    void AppendEntry(const std::shared_ptr<CObjective>& entry) { m_entries.push_back(entry); }

    reference_ptr<CDiaryObjectiveStyle> m_activeTitleStyle;
    reference_ptr<CDiaryObjectiveStyle> m_inactiveTitleStyle;
    reference_ptr<CDiaryObjectiveStyle> m_activeDescriptionStyle;
    reference_ptr<CDiaryObjectiveStyle> m_inactiveDescriptionStyle;
    reference_ptr<CLabel> m_completedObjectiveLabel;
    std::string m_completedObjectivePrefix;
    reference_ptr<CLabel> m_addedObjectiveLabel;
    std::string m_addedObjectivePrefix;
    reference_ptr<CWidget> m_changeToNotesControl;
    std::string m_accomplishedImage;
    std::string m_notAccomplishedImage;
    std::string m_titleHint;
    color m_titleHintColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string m_titleHintBackground;
    int32_t m_titleCursor = 0;

private:
    // Whether some area is taller than the entry once the entry takes its
    // width.
    bool FitsSomeArea(CObjective& entry) const;
    // The label shows the prefix's translation followed by the title's.
    static void Announce(const reference_ptr<CLabel>& label, const std::string& prefix, const CObjective& entry);
    // Deletes the labels (and with them the state image) made for an entry
    // that was not added.
    void RemoveEntryObjects(const CObjective& entry);
    // Offers the entry to the last page and, when it refuses, to a new one.
    void PlaceOnPages(const std::shared_ptr<CObjective>& entry);

    Areas m_areas;
    std::vector<std::shared_ptr<single_page>> m_pages;
    std::vector<std::shared_ptr<CObjective>> m_entries;
    int32_t m_currentPage = -1;
    int32_t m_requestedPage = 0;
    // Held weakly: the tab owns the generator.
    std::weak_ptr<CDiaryTab> m_tab;
};

} // namespace Orvex
