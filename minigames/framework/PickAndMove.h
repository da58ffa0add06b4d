// The pick-and-move shuffle of the boards that deal their pieces: for d from
// the list's length down to 1, the entry at OrvexRand() mod d is taken out
// and appended at the end. Every entry is moved once; the result may equal
// the input.
#pragma once

#include "core/rtti/Random.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Orvex {

template <class T>
void PickAndMoveShuffle(std::vector<T>& list) {
    for (size_t d = list.size(); d >= 1; --d) {
        const size_t pick = static_cast<size_t>(OrvexRand()) % d;
        T taken = std::move(list[pick]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(pick));
        list.push_back(std::move(taken));
    }
}

} // namespace Orvex
