// A process-wide list of objects of one kind held weakly, in the order they
// joined: the live comment panels, item boxes or hidden-object rounds.
// Objects join it from their load, which runs on the loader thread as well
// as on the main thread, so every change and look holds the list's lock.
// The objects are asked nothing while it is held, and a handle taken under
// it is let go only after it, so an object that dies there may leave the
// list again.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace Orvex {

template <class T>
class TWeakList {
public:
    // Appends the object (unless once is set and it is listed already).
    // The gone entries are forgotten first, unless a walk by index is
    // under way.
    void Add(const std::shared_ptr<T>& object, bool once = true) {
        if (!object)
            return;
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_walking == 0)
            std::erase_if(m_entries, [](const std::weak_ptr<T>& entry) { return entry.expired(); });
        if (once)
            for (const std::weak_ptr<T>& entry : m_entries)
                if (!entry.owner_before(object) && !object.owner_before(entry))
                    return;
        m_entries.push_back(object);
    }
    // Takes the object (the first entry of it) off the list.
    void Remove(const T* object) {
        std::vector<std::shared_ptr<T>> held;
        std::lock_guard<std::mutex> guard(m_lock);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            held.push_back(it->lock());
            if (held.back().get() == object) {
                m_entries.erase(it);
                return;
            }
        }
    }
    // The live objects, in order; the gone entries are forgotten.
    std::vector<std::shared_ptr<T>> Live() {
        std::vector<std::shared_ptr<T>> live;
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_walking == 0)
            std::erase_if(m_entries, [](const std::weak_ptr<T>& entry) { return entry.expired(); });
        live.reserve(m_entries.size());
        for (const std::weak_ptr<T>& entry : m_entries)
            if (std::shared_ptr<T> object = entry.lock())
                live.push_back(std::move(object));
        return live;
    }
    // Every entry, live or gone, in order.
    std::vector<std::weak_ptr<T>> Entries() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_entries;
    }
    // The entry at the index (empty when it is gone); false past the end.
    bool At(size_t index, std::shared_ptr<T>& object) const {
        std::shared_ptr<T> found;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (index >= m_entries.size())
                return false;
            found = m_entries[index].lock();
        }
        object = std::move(found);
        return true;
    }
    void Clear() {
        std::vector<std::weak_ptr<T>> entries;
        std::lock_guard<std::mutex> guard(m_lock);
        entries.swap(m_entries);
    }

    // While one lives, entries keep their indexes (nothing is forgotten),
    // so a walk by index with At sees every entry, those added meanwhile
    // too.
    class Walk {
    public:
        explicit Walk(TWeakList& list) : m_list(list) {
            std::lock_guard<std::mutex> guard(m_list.m_lock);
            ++m_list.m_walking;
        }
        ~Walk() {
            std::lock_guard<std::mutex> guard(m_list.m_lock);
            --m_list.m_walking;
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        TWeakList& m_list;
    };

private:
    mutable std::mutex m_lock;
    std::vector<std::weak_ptr<T>> m_entries;
    int m_walking = 0;
};

} // namespace Orvex
