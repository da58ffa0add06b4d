// The upkeep of two-way link lists between scene objects of one class (path
// points, harbours): a list holds each linked object once, and whatever one
// object links to links back to it. Entries are stored references; those
// that do not resolve are left where they are.
//
// The classes differ only in what a link of an object to itself means: a
// path point may name itself (a walker may stay), so its self link is kept,
// once; a harbour may not (a ship cannot sail to where it lies), so its self
// links are dropped.
#pragma once

#include "core/rtti/Reference.h"

#include <functional>
#include <memory>
#include <vector>

namespace Orvex {

enum class ESelfLink { kKeepOnce, kDrop };

// Whether an entry of the list resolves to the object.
template <class T>
bool HoldsLinkTo(const std::vector<reference_ptr<T>>& links, const T* target) {
    for (const reference_ptr<T>& entry : links)
        if (std::shared_ptr<T> linked = entry.lock(); linked && linked.get() == target)
            return true;
    return false;
}

// Appends a link to the object unless an entry resolves to it already; true
// when it was appended.
template <class T>
bool AppendLinkOnce(std::vector<reference_ptr<T>>& links, const std::shared_ptr<T>& target) {
    if (!target || HoldsLinkTo(links, target.get()))
        return false;
    links.emplace_back(target);
    return true;
}

// Of the entries that resolve to one object only the first stays, and by the
// rule the links to the owner itself stay once or go; the rest keep their
// order. True when an entry went.
template <class T>
bool CleanLinks(std::vector<reference_ptr<T>>& links, const T* owner, ESelfLink selfLinks) {
    std::vector<const T*> seen;
    std::vector<reference_ptr<T>> kept;
    kept.reserve(links.size());
    for (const reference_ptr<T>& entry : links) {
        const std::shared_ptr<T> linked = entry.lock();
        if (linked) {
            if (linked.get() == owner && selfLinks == ESelfLink::kDrop)
                continue;
            bool twice = false;
            for (const T* earlier : seen)
                twice = twice || earlier == linked.get();
            if (twice)
                continue;
            seen.push_back(linked.get());
        }
        kept.push_back(entry);
    }
    if (kept.size() == links.size())
        return false;
    links.swap(kept);
    return true;
}

// How one class keeps its links two-way: which list of an object holds them,
// what an object does after its list changed (a notice; may be empty), and
// its self-link rule.
template <class T>
struct SLinkUpkeep {
    std::function<std::vector<reference_ptr<T>>&(T&)> links;
    std::function<void(T&)> changed;
    ESelfLink selfLinks = ESelfLink::kDrop;
};

// Cleans the owner's list, then gives every object it links to a link back
// (once) and cleans that object's list; each object whose list changed gets
// the change call, the owner last.
template <class T>
void KeepLinksMutual(const std::shared_ptr<T>& owner, const SLinkUpkeep<T>& upkeep) {
    if (!owner || !upkeep.links)
        return;
    std::vector<reference_ptr<T>>& own = upkeep.links(*owner);
    const bool ownChanged = CleanLinks(own, owner.get(), upkeep.selfLinks);
    // A copy: a change call may edit the owner's list.
    const std::vector<reference_ptr<T>> linked = own;
    for (const reference_ptr<T>& entry : linked) {
        const std::shared_ptr<T> other = entry.lock();
        if (!other || other == owner)
            continue;
        std::vector<reference_ptr<T>>& theirs = upkeep.links(*other);
        bool changed = AppendLinkOnce(theirs, owner);
        changed = CleanLinks(theirs, other.get(), upkeep.selfLinks) || changed;
        if (changed && upkeep.changed)
            upkeep.changed(*other);
    }
    if (ownChanged && upkeep.changed)
        upkeep.changed(*owner);
}

} // namespace Orvex
