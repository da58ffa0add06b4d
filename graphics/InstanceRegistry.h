// A process-wide set of every live object of one kind, holding no
// ownership. Loading jobs make and drop objects on their worker while the
// frame does on the main thread, so every change and look holds the set's
// lock. Walks (a renderer switch, a device reset) run on the main thread.
//
// Adding and removing take constant time and allocate nothing per object:
// the set is a list of pointers, and each object keeps its own place in it
// (the CInstanceRegistrySlot base), so a removal moves the last entry into
// the hole. Loads make and drop thousands of drawables at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace Orvex {

template <typename T>
class TInstanceRegistry {
public:
    static void Add(T* object) {
        State& state = Get();
        std::lock_guard<std::mutex> lock(state.mutex);
        Slot(object) = state.objects.size();
        state.objects.push_back(object);
        // An object made at the address of one that died during a walk is
        // live again.
        if (state.walking > 0)
            state.gone.erase(object);
    }
    static void Remove(T* object) {
        State& state = Get();
        std::lock_guard<std::mutex> lock(state.mutex);
        const size_t slot = Slot(object);
        if (slot >= state.objects.size() || state.objects[slot] != object)
            return;
        T* last = state.objects.back();
        state.objects[slot] = last;
        Slot(last) = slot;
        state.objects.pop_back();
        if (state.walking > 0)
            state.gone.insert(object);
    }
    static size_t Count() {
        State& state = Get();
        std::lock_guard<std::mutex> lock(state.mutex);
        return state.objects.size();
    }
    // Visits a copy of the set, so a visit may create or destroy objects;
    // objects destroyed meanwhile are skipped. The visits run outside the
    // lock, so a visitor may take other locks in any order.
    static void ForEach(const std::function<void(T&)>& visit) {
        State& state = Get();
        std::vector<T*> objects;
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            objects = state.objects;
            ++state.walking;
        }
        struct Walk {
            State& state;
            ~Walk() {
                std::lock_guard<std::mutex> lock(state.mutex);
                if (--state.walking == 0)
                    state.gone.clear();
            }
        } walk{state};
        for (T* object : objects) {
            bool gone;
            {
                std::lock_guard<std::mutex> lock(state.mutex);
                gone = state.gone.count(object) != 0;
            }
            if (!gone)
                visit(*object);
        }
    }

private:
    struct State {
        std::mutex mutex;
        std::vector<T*> objects;
        // Objects removed while a walk runs (only then is it filled).
        std::unordered_set<T*> gone;
        int walking = 0;
    };
    static size_t& Slot(T* object) { return object->m_registrySlot; }
    // Never destroyed: objects that die during the program's exit (held by
    // other statics) still find it.
    static State& Get() {
        static State* state = new State;
        return *state;
    }
};

} // namespace Orvex
