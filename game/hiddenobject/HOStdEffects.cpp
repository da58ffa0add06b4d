/*
 * Rebuilds the word list of a hidden-object inventory and sets its labels in columns.
 * UpdateItemList groups the live items by name, gives each group one label and notes which names
 * are complete or deactivated. The labels are measured with provisional texts, placed by
 * LayoutLabels, and then given their final texts; the scenarios play last, on labels already in
 * place. What carries over from one call to the next is the set of labels in the inventory's
 * container. The member LayoutLabels feeds the inventory's settings to the static one, which does
 * the arithmetic.
 */
#include "game/hiddenobject/HOStdEffects.h"

#include "core/engine/ILocaleSystem.h"
#include "core/engine/ILorq.h"
#include "game/hiddenobject/HOInventory.h"
#include "game/hiddenobject/HOItem.h"
#include "gui/widgets/Label.h"
#include "scene/hierarchy/Hierarchy.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace Orvex {

namespace HOStdEffectsFile {
namespace {

constexpr const char* kLabelName = "mojLabel";
// Stands in for an empty item name on screen. Grouping still goes by the empty name, so nameless
// items share one label like the items of any other name.
constexpr const char* kNoName = "HO NO NAME";
constexpr int32_t kAlignLeft = 0;
constexpr int32_t kAlignCentre = 2;

// Falls back to the untranslated name when there is no engine or no locale system, so the caller
// gets a text to append its counter to either way.
std::string TranslateName(const std::string& name) {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<ILocaleSystem> locale = root ? root->GetLocaleSystem() : nullptr;
    return locale ? locale->TranslateText(name.c_str()) : name;
}

// Half-up rounding of a non-negative coordinate.
float RoundHalfUp(float value) { return std::trunc(value + 0.5f); }

} // namespace
} // namespace HOStdEffectsFile

// The result tells the caller whether the callback has been handed to a scenario that plays. On
// false no scenario will report it, be it for a missing inventory, an empty callback or no
// completed name.
bool CHOStdEffects::UpdateItemList(const std::vector<std::weak_ptr<CHOItemBase>>& items,
                                   const std::shared_ptr<CHOItemBase>& collected, const SHOLabelSettings& settings,
                                   const std::string& callback) {
    namespace F = HOStdEffectsFile;
    std::shared_ptr<CHOInventory> inventory = GetOwner();
    if (!inventory)
        return false;
    // 1. A clean slate for the list's scenarios.
    ShowLabelBackground(false, nullptr);
    ClearTempObjects();
    // 2. The labels there are, reused in order.
    std::shared_ptr<CHierarchyObject2D> container = inventory->GetLabelsContainer();
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(inventory->GetHierarchy());
    // The background is already off and the temporary objects are gone when this returns, so a
    // failed update still ends the effects of the previous list.
    if (!container || !hierarchy)
        return false;
    // Gathered before the loops below create or delete labels, so the container does not change
    // while it is being walked.
    std::vector<std::shared_ptr<CLabel>> existing;
    for (CHierarchyObjectIterator it(container); std::shared_ptr<IHierarchyObject> object = it.Current(); it.Advance())
        if (std::shared_ptr<CLabel> label = SceneCast<CLabel>(object))
            existing.push_back(std::move(label));
    // Counts the old labels handed out again. Those from this index on are surplus and are deleted
    // in step 4.
    size_t taken = 0;

    // 3. One label per name.
    // The live items with their names, and the items of each name in list
    // order (the first of them gives the name its label).
    std::vector<std::shared_ptr<CHOItemBase>> alive(items.size());
    // Runs parallel to items, as alive does: an expired item leaves a null and an empty name at
    // its index, so the indexes stored in byName stay valid.
    std::vector<std::string> names(items.size());
    std::unordered_map<std::string, std::vector<size_t>> byName;
    for (size_t i = 0; i < items.size(); ++i) {
        // The lock is kept to the end of the update, so an item cannot vanish between the grouping
        // and the linking of its label.
        alive[i] = items[i].lock();
        if (!alive[i])
            continue;
        names[i] = alive[i]->GetItemName();
        byName[names[i]].push_back(i);
    }
    std::vector<std::shared_ptr<CLabel>> ordered;
    std::vector<std::string> finalTexts;
    // Whether a final text is a text key (a name) or already the shown text.
    std::vector<bool> finalIsKey;
    std::vector<std::shared_ptr<CLabel>> completed;
    std::vector<std::shared_ptr<CLabel>> deactivated;
    for (size_t i = 0; i < alive.size(); ++i) {
        if (!alive[i])
            continue;
        const std::string& name = names[i];
        const std::vector<size_t>& group = byName[name];
        // Handles a name once, at its first item. With the names lamp, key, lamp the groups are
        // lamp {0, 2} and key {1}; index 2 is skipped because lamp was dealt with at 0.
        if (group.front() != i)
            continue;
        std::shared_ptr<CLabel> label;
        if (taken < existing.size())
            label = existing[taken++];
        else
            label = SceneCast<CLabel>(hierarchy->CreateNamedObject(F::kLabelName, "CLabel", container));
        // A name without a label is left out of ordered, finalTexts and finalIsKey alike; the
        // three must keep matching indexes for step 5.
        if (!label)
            continue;
        // A reused label may still take input from its last use. It is switched off here, before
        // EnableLabelHover may switch it on again.
        label->SetNoInput(true);
        label->SetHorizontalAlign(F::kAlignLeft);
        int32_t count = 0;
        int32_t open = 0;
        bool isDeactivated = false;
        bool hoverable = false;
        for (size_t j : group) {
            std::shared_ptr<CHOItem> twin = SceneCast<CHOItem>(alive[j]);
            if (!twin)
                continue;
            ++count;
            twin->SetLinkedObject(label);
            // An item counts as done once it is both found and in the inventory. Of three items
            // with one done and one merely found, open is 2 and the label reads "1/3".
            if (!(twin->IsItemFound() && twin->IsItemInInventory()))
                ++open;
            if (!twin->IsItemActive() && !twin->IsItemFound())
                isDeactivated = true;
            if (!twin->IsItemFound())
                hoverable = true;
        }
        if (hoverable)
            EnableLabelHover(label);
        if (isDeactivated)
            deactivated.push_back(label);
        const std::string shown = name.empty() ? std::string(F::kNoName) : name;
        label->SetFontName(settings.font);
        // A single open item keeps the whole name in the not-found colour.
        if (open >= 1) {
            label->SetColor(settings.notFoundColor);
        } else {
            if (settings.changeFoundColor)
                label->SetColor(settings.foundColor);
            // Put in front because step 7 lets index 0 alone play and report the callback.
            if (collected && collected->GetItemName() == name)
                completed.insert(completed.begin(), label);
            else
                completed.push_back(label);
        }
        if (count < 2) {
            label->SetCaption(shown);
            finalTexts.push_back(shown);
            finalIsKey.push_back(true);
        } else {
            // The counter has to follow the translated word, so the translation is done here and
            // the result goes in through SetText. A name without a counter is passed on as a key
            // by SetCaption.
            const std::string translated = F::TranslateName(shown);
            finalTexts.push_back(translated + " " + std::to_string(count - open) + "/" + std::to_string(count));
            finalIsKey.push_back(false);
            // The width is measured with "0/0" whatever the real counts are. Going from "1/3" to
            // "2/3" therefore changes neither the widest-first order nor the columns.
            label->SetText(translated + " 0/0");
        }
        // Must come before LayoutLabels, which sorts and spaces the labels by their current width.
        label->FitWidthToText();
        ordered.push_back(label);
    }
    // 4. Labels no name needs any more.
    for (size_t i = taken; i < existing.size(); ++i)
        hierarchy->DeleteObject(existing[i]);
    // 5.–6. Placed, then given their final texts.
    LayoutLabels(ordered);
    for (size_t i = 0; i < ordered.size(); ++i)
        if (finalIsKey[i])
            ordered[i]->SetCaption(finalTexts[i]);
        else
            ordered[i]->SetText(finalTexts[i]);
    // 7. Names fully found: the first one the collected item completed
    // plays on and reports its end; the others show their end at once.
    bool arranged = false;
    for (size_t i = 0; i < completed.size(); ++i) {
        // Without a collected item, as in a plain refresh of the list, nothing reports and the
        // completed names go straight to their end state.
        const bool reporting = i == 0 && collected;
        const bool played = PlayScenarioOn(inventory->m_invItemFoundScenario, completed[i],
                                           reporting ? callback : std::string(), !reporting);
        arranged = arranged || (reporting && played && !callback.empty());
    }
    // Depends on the collected item alone: the sound also plays when other items of that name are
    // still open.
    if (collected)
        inventory->PlayMechanicsSound("HO_Erasing");
    // 8. Deactivated names show the end of their scenario.
    for (const std::shared_ptr<CLabel>& label : deactivated)
        PlayScenarioOn(inventory->m_itemDeactivatedScenario, label, std::string(), true);
    return arranged;
}

void CHOStdEffects::EnableLabelHover(const std::shared_ptr<CLabel>& label) {
    std::shared_ptr<CHOInventory> inventory = GetOwner();
    if (!label || !inventory || !inventory->CanHoverLabels())
        return;
    label->SetNoInput(false);
    inventory->ConnectLabelHover(label);
}

bool CHOStdEffects::LayoutLabels(const std::vector<std::shared_ptr<CLabel>>& labels) {
    std::shared_ptr<CHOInventory> inventory = GetOwner();
    if (!inventory)
        return false;
    SHOLabelLayout layout;
    layout.areaWidth = inventory->GetLabelsAreaWidth();
    layout.areaHeight = inventory->GetLabelsAreaHeight();
    layout.maxColumns = inventory->m_maxLabelColumns;
    layout.nameSpacing = inventory->m_itemNameSpacing;
    layout.minLineSpacing = inventory->m_minLineSpacing;
    layout.maxLineSpacing = inventory->m_maxLineSpacing;
    layout.centre = inventory->m_centerLabels;
    return LayoutLabels(labels, layout);
}

// Sorts the labels by width, searches for the largest column count that fits, and fills the
// columns from top to bottom. No label is touched before a count has been found, so a false result
// leaves the old positions standing.
bool CHOStdEffects::LayoutLabels(const std::vector<std::shared_ptr<CLabel>>& labels, const SHOLabelLayout& layout) {
    namespace F = HOStdEffectsFile;
    const int64_t n = static_cast<int64_t>(labels.size());
    if (n == 0)
        return false;
    // Widest first; equal widths keep their list order.
    std::vector<std::shared_ptr<CLabel>> sorted;
    std::vector<float> widths;
    for (const std::shared_ptr<CLabel>& label : labels)
        if (label)
            sorted.push_back(label);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a->GetWidth() > b->GetWidth(); });
    // Null labels were left out above so that the sort could read the widths. If there was one,
    // the counts differ and the layout is refused as a whole.
    if (static_cast<int64_t>(sorted.size()) != n)
        return false;
    float total = 0.0f;
    for (const std::shared_ptr<CLabel>& label : sorted) {
        widths.push_back(label->GetWidth());
        total += std::trunc(widths.back());
    }
    const float average = total / static_cast<float>(n);
    // Labels without width (no font) would divide by zero: the label count
    // is then the only limit besides the setting.
    int64_t maxCols = average > 0.0f ? static_cast<int64_t>(std::trunc(layout.areaWidth / average)) : n;
    // With an area 800 wide and an average of 150, at most 5 columns are tried. If this comes to
    // 0, the inner loop never runs and the second pass returns false.
    maxCols = std::min<int64_t>({maxCols, n, static_cast<int64_t>(layout.maxColumns)});
    // The height of the widest label stands for that of every row.
    const float h = sorted.front()->GetHeight();

    int64_t cols = 0;
    int64_t rows = 0;
    float colW = 0.0f;
    float avgColW = 0.0f;
    for (int64_t pass = 0; cols == 0; ++pass) {
        for (int64_t c = maxCols; c >= 1; --c) {
            // Pass 0 takes just the counts that divide n evenly; each later pass accepts a last
            // row with more gaps. For 7 labels, 4 columns leave a remainder of 3 and are tried in
            // pass 1 (3 >= 3), while 3 columns leave 1 and wait until pass 2 (1 >= 1).
            const bool tried = n % c == 0 || (pass > 0 && n % c >= (c - pass) % c);
            if (!tried)
                continue;
            const int64_t r = (n + c - 1) / c;
            float width = 0.0f;
            // The labels are sorted widest first and each column takes r in a row, so the first
            // label of a column gives its width.
            for (int64_t first = 0; first < n; first += r)
                width += widths[static_cast<size_t>(first)];
            const float avg = width / static_cast<float>(c);
            const bool fits = layout.areaWidth > width &&
                              layout.nameSpacing * avg * static_cast<float>(c - 1) + width < layout.areaWidth &&
                              (h + h * layout.minLineSpacing) * static_cast<float>(r) <= layout.areaHeight;
            if (fits) {
                cols = c;
                rows = r;
                colW = width;
                avgColW = avg;
                break;
            }
        }
        if (cols == 0 && pass > maxCols)
            return false;
    }
    // Spare width is shared out unless the minimum spacing is larger. Columns of 120, 100 and 80
    // in an area of 600 leave 300, so the gap is max(0.5 * 100, 300 / 3) = 100 and x starts at 50.
    const float colGap = std::max(layout.nameSpacing * avgColW, (layout.areaWidth - colW) / static_cast<float>(cols));
    const float rowsF = static_cast<float>(rows);
    // Rows that do not fit with the widest gap share the height evenly. Ten rows of height 20 with
    // a factor of 0.3 need 260; in 250 the gap becomes 25 - 20 = 5. The fit test keeps it from
    // falling below the minimum spacing.
    const float rowGap = (h + h * layout.maxLineSpacing) * rowsF <= layout.areaHeight ? h * layout.maxLineSpacing
                                                                                      : layout.areaHeight / rowsF - h;
    float x = (layout.areaWidth - (static_cast<float>(cols - 1) * colGap + colW)) * 0.5f;
    const float y0 = (layout.areaHeight - ((rowsF - 1.0f) * rowGap + rowsF * h)) * 0.5f;
    for (int64_t first = 0; first < n; first += rows) {
        const float columnWidth = widths[static_cast<size_t>(first)];
        for (int64_t r = 0; r < rows && first + r < n; ++r) {
            CLabel& label = *sorted[static_cast<size_t>(first + r)];
            if (layout.centre) {
                // Centring works within the label's own width, so each label is widened to its
                // column.
                label.SetWidth(columnWidth);
                label.SetHorizontalAlign(F::kAlignCentre);
            } else {
                label.SetHorizontalAlign(F::kAlignLeft);
            }
            label.SetPosition(vec2{F::RoundHalfUp(x), F::RoundHalfUp(y0 + static_cast<float>(r) * (h + rowGap))});
        }
        // x stays fractional and just the positions are rounded, so rounding errors do not add up
        // from column to column.
        x += columnWidth + colGap;
    }
    return true;
}

} // namespace Orvex
