// What code below the diary asks of it: unlocking page content, opening
// and closing the diary through its button, bringing a tab to the front
// and turning its pages, adding and completing objectives through the page
// generator, and the diary's button. CDiaryPageContent, CDiaryButton,
// CDiaryTab, CDiaryPageGenerator and CDiary implement these; callers reach
// them by cross-casting a scene object whose class they have tested by name.
#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace Orvex {

class CWidget;
class IHierarchyObject;

class IDiaryPageContent {
public:
    virtual ~IDiaryPageContent() = default;

    // Sets "unlocked" and "Visible", then tells the page it lies on.
    virtual void Unlock() = 0;
};

class IDiaryButton {
public:
    virtual ~IDiaryButton() = default;

    // Run the button's "OnDiaryShow" or "OnDiaryHide" actions.
    virtual void OpenDiary() = 0;
    virtual void CloseDiary() = 0;
};

class IDiaryTab {
public:
    virtual ~IDiaryTab() = default;

    // Asks the diary above the tab to show it; nothing without one.
    virtual void ShowInDiary() = 0;
    // Keeps the current page within the pages and lays them out again.
    virtual void SwitchPages() = 0;
    virtual bool CanShowNextPage() const = 0;
    virtual bool CanShowPreviousPage() const = 0;
    virtual void ShowNextPage() = 0;
    virtual void ShowPreviousPage() = 0;
};

class IDiaryPageGenerator {
public:
    virtual ~IDiaryPageGenerator() = default;

    // The objective is a CDiaryObjective; others are ignored.
    virtual void AddObjective(const std::shared_ptr<IHierarchyObject>& objective) = 0;
    virtual void CompleteObjective(const std::shared_ptr<IHierarchyObject>& objective) = 0;

    // The font of a label style: false, leaving the text alone, when the
    // style's reference does not resolve.
    virtual bool GetActiveTitleFont(std::string& font) const = 0;
    virtual bool GetInactiveTitleFont(std::string& font) const = 0;
    virtual bool GetAddedObjectiveLabelFont(std::string& font) const = 0;
    virtual bool GetActiveDescriptionFont(std::string& font) const = 0;
    virtual bool GetInactiveDescriptionFont(std::string& font) const = 0;
};

class IDiary {
public:
    virtual ~IDiary() = default;

    // The button "Diary button" names; empty when unset or gone.
    virtual std::shared_ptr<CWidget> GetDiaryButton() const = 0;
    // On screen: visible and not faded out.
    virtual bool IsShown() = 0;

    // The diary loaded last (the 2D scenes keep the player's zoom and pan
    // while it is shown); empty when none is or it is gone.
    static std::shared_ptr<IDiary> GetCurrent() { return Current().load().lock(); }
    static void SetCurrent(const std::shared_ptr<IDiary>& diary) { Current() = diary; }

private:
    // Set by the diary's load, on whichever thread loads it.
    static std::atomic<std::weak_ptr<IDiary>>& Current() {
        static std::atomic<std::weak_ptr<IDiary>> current;
        return current;
    }
};

} // namespace Orvex
