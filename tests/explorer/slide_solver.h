// Solves puzzles of pieces that slide into the one empty place next to them (the sliding tiles and
// the ring machine's discs): cells with a neighbour table, a piece in each cell but one, and a goal
// cell for some of the pieces (and, where it matters, for the empty place). A move presses the
// cell of a piece whose neighbours hold the empty place; that piece slides into it.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace explorer {

struct SlidePuzzle {
  // For each cell 0, 1, ... the cells next to it (0-based).
  std::vector<std::vector<int>> neighbours;
  // The cell of each piece (0-based); every cell holds at most one, and exactly one is empty.
  std::vector<int> at;
  // The cell each piece must end in, or -1 where any cell will do.
  std::vector<int> goal;
  // The cell that must end empty, or -1.
  int empty_goal = -1;
};

// The cells to press, in order, that bring every piece with a goal to it (and the empty place to
// its goal); nothing when the search finds none within `budget` states.
std::optional<std::vector<int>> solve_slides(const SlidePuzzle& puzzle,
                                             std::size_t budget = 2000000);

}  // namespace explorer
