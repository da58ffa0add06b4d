// A random shuffle may land on the solved board (moves undo one another, or
// every random angle falls within the snap tolerance), and the player would
// face a puzzle already done. ShuffleWhileSolved shuffles once and, while the
// board is left solved, again; a board that no shuffle can unsettle still
// sets up, as the rounds are bounded.
#pragma once

namespace Orvex {

// Rounds of shuffling at most, the first included.
inline constexpr int kMostShuffleRounds = 8;

// shuffle(round) for round 0, then for rounds 1, 2, ... while solved() holds
// and fewer than kMostShuffleRounds rounds have run.
template <class TShuffle, class TSolved>
void ShuffleWhileSolved(TShuffle shuffle, TSolved solved) {
    shuffle(0);
    for (int round = 1; round < kMostShuffleRounds && solved(); ++round)
        shuffle(round);
}

} // namespace Orvex
