// Grid order of 2-D scene objects, as the tile boards put their pieces and
// labels: the objects are grouped into rows, the rows sorted by the y of
// their first object and the objects of each row by x. One comparator serves
// both sorts; its flag takes the positions in scene-root coordinates (true)
// or the objects' own "Position" (false). Keys compare exactly as floats: no
// tolerance, and a comparison with a NaN answers false. An empty row's key
// is 0.
//
// SortIntoGridOrder sorts stably: objects of equal keys (a row's pieces at
// one x, rows at one y) keep the order they were collected in, so the grid
// order does not change from one sort to the next.
#pragma once

#include "scene/hierarchy/HierarchyObject2D.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Orvex {

class CGridOrderComparator {
public:
    explicit CGridOrderComparator(bool sceneRootPositions) : m_sceneRoot(sceneRootPositions) {}

    bool UsesSceneRootPositions() const { return m_sceneRoot; }

    // A before B: the y of A's first object is less than that of B's.
    template <class T>
    bool CompareRowsByY(const std::vector<std::shared_ptr<T>>& a, const std::vector<std::shared_ptr<T>>& b) const {
        return RowKey(a) < RowKey(b);
    }
    // A before B: A's x is less than B's.
    template <class T>
    bool CompareObjectsByX(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) const {
        const float keyA = PositionOf(*a).x;
        return keyA < PositionOf(*b).x;
    }

    // The two call forms, so one comparator goes to both sorts.
    template <class T>
    bool operator()(const std::vector<std::shared_ptr<T>>& a, const std::vector<std::shared_ptr<T>>& b) const {
        return CompareRowsByY(a, b);
    }
    template <class T>
    bool operator()(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) const {
        return CompareObjectsByX(a, b);
    }

    // The object's position as the flag takes it.
    vec2 PositionOf(CHierarchyObject2D& object) const {
        return m_sceneRoot ? object.GetWorldPosition() : object.GetPosition();
    }

private:
    template <class T>
    float RowKey(const std::vector<std::shared_ptr<T>>& row) const {
        return row.empty() ? 0.0f : PositionOf(*row.front()).y;
    }

    bool m_sceneRoot;
};

// Sorts the rows by their first object's y, then the objects of every row
// by x, with one comparator.
template <class T>
void SortIntoGridOrder(std::vector<std::vector<std::shared_ptr<T>>>& rows, const CGridOrderComparator& order) {
    std::stable_sort(rows.begin(), rows.end(), order);
    for (std::vector<std::shared_ptr<T>>& row : rows)
        std::stable_sort(row.begin(), row.end(), order);
}

} // namespace Orvex
