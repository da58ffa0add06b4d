// The found-item effects of a hidden-object inventory, the third strategy
// it owns (HOMechanics.h has the other two): the list of items to find and
// what happens to a found item. CHOEffects holds what the word list
// (CHOStdEffects, HOStdEffects.h) and the frog pictures (CHOFrogEffects)
// share: the found-item visuals (an effect at the item's list entry, a copy
// of the item that plays "Item found scenario" and may fly to its entry,
// particles), the two containers "TempObjectsParent" and "FoundItemsParent"
// under the inventory, playing a scenario on a list entry with a method
// call at its end, finishing every running effect at once, and the image
// hint ("Sonar") shown while the pointer rests on a list entry.
//
// Plain classes, not reflected; the inventory creates them when it loads
// and releases them when it detaches.
#pragma once

#include "core/rtti/Reference.h"
#include "core/rtti/RttiTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CHierarchyObject;
class CHierarchyObject2D;
class CHOInventory;
class CWidget;
class CHOItemBase;
class CScenario;
class IHierarchyObject;
struct SEventCallInfo;
struct SHOLabelSettings;

class CHOEffects {
public:
    static constexpr const char* kTempObjectsParent = "TempObjectsParent";
    static constexpr const char* kFoundItemsParent = "FoundItemsParent";

    explicit CHOEffects(std::weak_ptr<CHOInventory> owner) : m_owner(std::move(owner)) {}
    virtual ~CHOEffects() = default;

    // Rebuilds and redraws the list: at a round start and on an item's
    // activation (no item, no callback), and when an item has been collected.
    // True when the end of an effect it started will call the callback
    // method for the collected item; false when nothing will.
    virtual bool UpdateItemList(const std::vector<std::weak_ptr<CHOItemBase>>& items,
                                const std::shared_ptr<CHOItemBase>& collected, const SHOLabelSettings& settings,
                                const std::string& callback) = 0;
    // Plays the visuals of a find. True when a scenario was started whose
    // end calls the callback method on the callback target; false when
    // nothing will, and the caller calls it itself.
    virtual bool PlayFoundItemVisuals(const std::shared_ptr<CHOItemBase>& item,
                                      const std::shared_ptr<IHierarchyObject>& callbackTarget,
                                      const std::string& callback, bool particlesOnHitmap);
    virtual void OnRoundFinished(const std::vector<std::weak_ptr<CHOItemBase>>& items) {}

    // Counts the hint timer down; the image hint hides when it runs out.
    void Update(float timeStep);
    float GetHintTimer() const { return m_hintTimer; }
    void SetHintTimer(float seconds) { m_hintTimer = seconds; }

    // The inventory's child of that name, created when missing; empty in an
    // editor hierarchy (one loaded only to be looked at).
    std::shared_ptr<CHierarchyObject> GetHelperParent(const std::string& name);
    std::shared_ptr<CHierarchyObject> GetTempObjectsParent() { return GetHelperParent(kTempObjectsParent); }
    std::shared_ptr<CHierarchyObject> GetFoundItemsParent() { return GetHelperParent(kFoundItemsParent); }

    // A copy of the template under "TempObjectsParent" played on the target
    // (track 0 animates it, the others are centred on it); its end calls
    // the inventory's method when one is given; finished at once when asked.
    bool PlayScenarioOn(const reference_ptr<CScenario>& scenario, const std::shared_ptr<CHierarchyObject2D>& target,
                        const std::string& callback, bool finishNow);
    // Plays the copy on the target (every track animates it), its end
    // calling the callback target's method when both are given.
    bool StartScenarioOn(const std::shared_ptr<CScenario>& copy, const std::shared_ptr<CHierarchyObject2D>& target,
                         const std::shared_ptr<IHierarchyObject>& callbackTarget, const std::string& callback);
    // The widget's fade in or out over the seconds (a fade of no time ends
    // at once). A fade in from hidden starts at alpha 0. With a callback the
    // fade's end event ("OnFadeInFinished" / "OnFadeOutFinished") calls that
    // method of the inventory; true when that connection was made. A fade
    // that runs on the widget ends first, and the connections that earlier
    // fades made on it are dropped, so one fade's end reports once.
    bool FadeWidget(const std::shared_ptr<CWidget>& widget, bool fadeIn, float seconds, const std::string& callback);

    // Finishes and deletes everything under "TempObjectsParent".
    void ClearTempObjects();
    // Finishes every scenario of the container (itself first); whether any
    // was playing.
    bool FinishScenariosUnder(const std::shared_ptr<IHierarchyObject>& container);
    // Completes every running find at once (their callbacks run now).
    void FinishAllEffects();

    // The image hint: the item's silhouette in "Image Hint Panel".
    void ShowImageHint(bool show, const std::shared_ptr<CHOItemBase>& item,
                       const std::shared_ptr<CHierarchyObject2D>& entry);
    void ShowLabelBackground(bool show, const std::shared_ptr<CHierarchyObject2D>& entry);
    void OnLabelMouseEnter(const SEventCallInfo& info);

protected:
    std::shared_ptr<CHOInventory> GetOwner() const { return m_owner.lock(); }
    // The target's centre in the inventory's local coordinates.
    vec2 CentreInInventory(CHOInventory& inventory, CHierarchyObject2D& target);

private:
    // The owner is held weakly: the inventory owns the effects and releases
    // them when it detaches, and nothing else keeps them.
    std::weak_ptr<CHOInventory> m_owner;
    float m_hintTimer = 0.0f;
    // The end events FadeWidget connected: widget, event, method.
    struct SFadeConnection {
        std::weak_ptr<CWidget> widget;
        std::string trigger;
        std::string method;
    };
    std::vector<SFadeConnection> m_fadeConnections;
};

} // namespace Orvex
