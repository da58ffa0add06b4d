// The grid collection of the boards whose pieces are authored in rows:
// objects are grouped into lines (an object joins the first line whose
// first object lies less than kGridLineTolerance pixels away in y, else it
// opens a new line at the end), then the lines are put into grid order
// (GridOrder.h): by their first object's y, each line by x. The board is
// then addressed as (row, column) = (line, entry).
#pragma once

#include "minigames/framework/GridOrder.h"
#include "minigames/framework/MinigameHelpers.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace Orvex {

inline constexpr float kGridLineTolerance = 20.0f;

template <class T>
using GridLines = std::vector<std::vector<std::shared_ptr<T>>>;

// The objects in lines, in the order they are given; yOf gives the y each
// object is grouped by.
template <class T>
GridLines<T> GroupIntoLines(const std::vector<std::shared_ptr<T>>& objects, const std::function<float(T&)>& yOf) {
    GridLines<T> lines;
    for (const std::shared_ptr<T>& object : objects) {
        const float y = yOf(*object);
        bool joined = false;
        for (std::vector<std::shared_ptr<T>>& line : lines) {
            if (std::fabs(yOf(*line.front()) - y) < kGridLineTolerance) {
                line.push_back(object);
                joined = true;
                break;
            }
        }
        if (!joined)
            lines.push_back({object});
    }
    return lines;
}

// Every T of the root's subtree (pre-order), grouped by its own "Position"
// y and put into grid order by own positions. No root: no lines.
template <class T>
GridLines<T> CollectGridLines(const std::shared_ptr<IHierarchyObject>& root) {
    std::vector<std::shared_ptr<T>> objects;
    CollectSubtreeOfClass<T>(root, objects);
    GridLines<T> lines = GroupIntoLines<T>(objects, [](T& object) { return object.GetPosition().y; });
    SortIntoGridOrder(lines, CGridOrderComparator(false));
    return lines;
}

} // namespace Orvex
