// The explorer's solver for pieces that slide into the one empty place: each answer is checked
// by playing its presses under the puzzle's own rule (a pressed piece must have the empty place
// among its neighbours), and a puzzle with no answer says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/explorer/slide_solver.h"

namespace explorer {
namespace {

// Plays the presses; the cell of each piece after them, or nothing at an illegal press.
std::optional<std::vector<int>> play(const SlidePuzzle& p, const std::vector<int>& presses) {
  std::vector<int> at = p.at;
  for (int cell : presses) {
    auto piece = std::find(at.begin(), at.end(), cell);
    if (piece == at.end()) return std::nullopt;
    const auto& next = p.neighbours[static_cast<std::size_t>(cell)];
    int empty = -1;
    for (int c = 0; c < static_cast<int>(p.neighbours.size()); ++c) {
      if (std::find(at.begin(), at.end(), c) == at.end()) empty = c;
    }
    if (std::find(next.begin(), next.end(), empty) == next.end()) return std::nullopt;
    *piece = empty;
  }
  return at;
}

bool reaches_goals(const SlidePuzzle& p, const std::vector<int>& at) {
  for (std::size_t k = 0; k < p.goal.size(); ++k) {
    if (p.goal[k] != -1 && at[k] != p.goal[k]) return false;
  }
  return p.empty_goal == -1 || std::find(at.begin(), at.end(), p.empty_goal) == at.end();
}

// A ring of six round a middle cell next to all of them, as the ring machine's rings are.
std::vector<std::vector<int>> hub_ring() {
  std::vector<std::vector<int>> n;
  for (int c = 0; c < 6; ++c) n.push_back({(c + 5) % 6, (c + 1) % 6, 6});
  n.push_back({0, 1, 2, 3, 4, 5});
  return n;
}

// A 4 x 4 grid, cells along the rows.
std::vector<std::vector<int>> grid4() {
  std::vector<std::vector<int>> n(16);
  for (int c = 0; c < 16; ++c) {
    if (c % 4 > 0) n[c].push_back(c - 1);
    if (c % 4 < 3) n[c].push_back(c + 1);
    if (c >= 4) n[c].push_back(c - 4);
    if (c < 12) n[c].push_back(c + 4);
  }
  return n;
}

struct Case {
  std::string name;
  SlidePuzzle puzzle;
  bool solvable;
};

TEST(SlideSolver, AnswersPlayToTheGoalsOrThereIsNone) {
  std::vector<int> fifteen, some_goals(15, -1);
  for (int k = 0; k < 15; ++k) fifteen.push_back(k);
  some_goals[2] = 9, some_goals[8] = 5, some_goals[10] = 6, some_goals[12] = 10;
  const std::vector<Case> cases = {
      {"one step along a line", {{{1}, {0, 2}, {1}}, {0, 1}, {-1, 2}}, true},
      {"pieces in a line cannot pass", {{{1}, {0, 2}, {1}}, {0, 1}, {1, 0}}, false},
      {"a turn of a square", {{{1, 2}, {0, 3}, {0, 3}, {1, 2}}, {0, 1, 3}, {1, 3, 2}}, true},
      {"only the empty place to move",
       {{{1, 2}, {0, 3}, {0, 3}, {1, 2}}, {1, 2, 3}, {-1, -1, -1}, 3},
       true},
      {"six reversed round their middle",
       {hub_ring(), {5, 4, 3, 2, 1, 0}, {0, 1, 2, 3, 4, 5}, 6},
       true},
      {"four tiles of fifteen to marked cells, a corner left empty",
       {grid4(), fifteen, some_goals, 15},
       true},
      // Two pieces swapped on a square: an odd permutation no slide makes.
      {"an odd swap of a square",
       {{{1, 2}, {0, 3}, {0, 3}, {1, 2}}, {1, 0, 2}, {0, 1, 2}, 3},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto presses = solve_slides(c.puzzle, 200000);
    ASSERT_EQ(presses.has_value(), c.solvable);
    if (!presses) continue;
    auto at = play(c.puzzle, *presses);
    ASSERT_TRUE(at.has_value()) << "a press moved no piece into the empty place";
    EXPECT_TRUE(reaches_goals(c.puzzle, *at));
  }
}

}  // namespace
}  // namespace explorer
