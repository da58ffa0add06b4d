// CProject_MechanicsSounds: the project part that lists the mechanics sounds
// ("Button_Click", "Item_Wrong_Use", ...) by name. The current part is held
// in a process-wide weak reference; Play and RegisterSound reach it there.
#pragma once

#include "scene/hierarchy/HierarchyObject.h"

#include <memory>
#include <string>

namespace Orvex {

class CProject_MechanicsSounds : public CHierarchyObject {
public:
    // Plays the current part's sound of exactly that name; false without a
    // part or such a sound.
    static bool Play(const std::string& name) {
        std::shared_ptr<CProject_MechanicsSounds> current = s_current.lock();
        return current ? current->PlaySound(name) : false;
    }
    // Editor support: makes sure the current part lists a sound of that name.
    static void RegisterSound(const std::string& name) {
        if (std::shared_ptr<CProject_MechanicsSounds> current = s_current.lock())
            current->AddSound(name);
    }
    static std::shared_ptr<CProject_MechanicsSounds> GetCurrent() { return s_current.lock(); }
    // Makes the part the current one (empty: none) and answers the previous.
    static std::shared_ptr<CProject_MechanicsSounds> SetCurrent(const std::shared_ptr<CProject_MechanicsSounds>& part) {
        std::shared_ptr<CProject_MechanicsSounds> previous = s_current.lock();
        s_current = part;
        return previous;
    }

    virtual bool PlaySound(const std::string& name) { return false; }
    virtual void AddSound(const std::string& name) {}

private:
    static inline std::weak_ptr<CProject_MechanicsSounds> s_current;
};

} // namespace Orvex
