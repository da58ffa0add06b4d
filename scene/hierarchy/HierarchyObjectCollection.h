// The ordered list of scene objects that queries answer.
//
// Producers make a CHierarchyObjectCollection and append to it; consumers
// hold it as an IHierarchyObjectCollection and read it by index.
#pragma once

#include <memory>
#include <vector>

namespace Orvex {

class IHierarchyObject;

class IHierarchyObjectCollection {
public:
    virtual ~IHierarchyObjectCollection() = default;
    virtual int GetCount() const = 0;
    // The object at index; callers stay below GetCount.
    virtual std::shared_ptr<IHierarchyObject> GetAt(int index) const = 0;
};

class CHierarchyObjectCollection : public IHierarchyObjectCollection {
public:
    int GetCount() const override { return static_cast<int>(items.size()); }
    std::shared_ptr<IHierarchyObject> GetAt(int index) const override { return items[static_cast<size_t>(index)]; }
    void Add(const std::shared_ptr<IHierarchyObject>& object) { items.push_back(object); }

    // In insertion order.
    std::vector<std::shared_ptr<IHierarchyObject>> items;
};

} // namespace Orvex
