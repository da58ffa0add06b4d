// CProject_MechanicsSounds: the project part that lists the mechanics sounds
// ("Button_Click", "Item_Wrong_Use", ...) by name under "Mechanics Sounds".
// The first part attached to a hierarchy while no live one is registered
// becomes the current part (a process-wide weak reference); Play and
// RegisterSound reach it there.
#pragma once

#include "scene/hierarchy/HierarchyObject.h"

#include <atomic>
#include <memory>
#include <string>

namespace Orvex {

class CProject_MechanicsSounds : public CHierarchyObject {
    ORVEX_CLASS(CProject_MechanicsSounds, CHierarchyObject)
public:
    // The name of the list and of the group that holds its entries.
    static constexpr const char* kListName = "Mechanics Sounds";

    // Plays the current part's sound of exactly that name; false without a
    // part or such a sound.
    static bool Play(const std::string& name) {
        std::shared_ptr<CProject_MechanicsSounds> current = s_current.load().lock();
        return current ? current->PlaySound(name) : false;
    }
    // Editor support: makes sure the current part lists a sound of that name.
    static void RegisterSound(const std::string& name) {
        if (std::shared_ptr<CProject_MechanicsSounds> current = s_current.load().lock())
            current->EnsureSound(name);
    }
    static std::shared_ptr<CProject_MechanicsSounds> GetCurrent() { return s_current.load().lock(); }
    // Makes the part the current one (empty: none) and answers the previous.
    static std::shared_ptr<CProject_MechanicsSounds> SetCurrent(const std::shared_ptr<CProject_MechanicsSounds>& part) {
        return s_current.exchange(part).lock();
    }

    // Plays the first listed CMechanicsSound named exactly so; true when one
    // was found, whatever it played.
    virtual bool PlaySound(const std::string& name);
    // Makes sure the "Mechanics Sounds" group exists and holds a
    // CMechanicsSound of that name, creating what is missing.
    virtual void EnsureSound(const std::string& name);

    // Becomes the current part when none is live.
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;

private:
    // Set when a part attaches, on whichever thread loads it.
    static inline std::atomic<std::weak_ptr<CProject_MechanicsSounds>> s_current;
};

} // namespace Orvex
