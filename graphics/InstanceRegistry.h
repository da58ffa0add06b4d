// A process-wide set of every live object of one kind, ordered by address,
// holding no ownership. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <vector>

namespace Orvex {

template <typename T>
class TInstanceRegistry {
public:
    static void Add(T* object) { Objects().insert(object); }
    static void Remove(T* object) { Objects().erase(object); }
    static size_t Count() { return Objects().size(); }
    // Visits a copy of the set, so a visit may create or destroy objects;
    // objects destroyed meanwhile are skipped.
    static void ForEach(const std::function<void(T&)>& visit)
    {
        const std::vector<T*> objects(Objects().begin(), Objects().end());
        for (T* object : objects)
            if (Objects().count(object))
                visit(*object);
    }

private:
    // Never destroyed: objects that die during the program's exit (held by
    // other statics) still find it.
    static std::set<T*>& Objects()
    {
        static std::set<T*>* objects = new std::set<T*>;
        return *objects;
    }
};

} // namespace Orvex
