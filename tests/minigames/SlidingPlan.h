// The shortest way to put a sliding-block board in order, for tests that
// solve one by input: the board is a text of one-letter pieces row by row,
// rows split by '/', with '-' for the one free place.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <utility>

namespace SlidingPlan {

// The pieces to slide into the free place, one after the other, that turn
// the arrangement into the goal; "?" when none does.
inline std::string Plan(const std::string& from, const std::string& goal) {
    std::map<std::string, std::pair<std::string, char>> via{{from, {"", 0}}};
    std::deque<std::string> queue{from};
    const size_t slash = from.find('/');
    const long width = static_cast<long>(slash == std::string::npos ? from.size() : slash + 1);
    while (!queue.empty() && !via.count(goal)) {
        const std::string state = queue.front();
        queue.pop_front();
        const size_t gap = state.find('-');
        for (long step : {-1L, 1L, -width, width}) {
            const long at = static_cast<long>(gap) + step;
            if (at < 0 || at >= static_cast<long>(state.size()) || state[static_cast<size_t>(at)] == '/')
                continue;
            std::string next = state;
            std::swap(next[gap], next[static_cast<size_t>(at)]);
            if (via.emplace(next, std::make_pair(state, state[static_cast<size_t>(at)])).second)
                queue.push_back(next);
        }
    }
    if (!via.count(goal))
        return "?";
    std::string plan;
    for (std::string at = goal; at != from; at = via[at].first)
        plan.insert(plan.begin(), via[at].second);
    return plan;
}

} // namespace SlidingPlan
