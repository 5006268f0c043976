/*
 * Works out a list of cells to press in two stages that share one board, a vector giving the
 * occupant of each cell. solve_slides first brings the pieces with goals home one at a time, each
 * by a breadth-first search with the finished cells locked, and then moves the empty place. When a
 * piece or the empty place can't get there past the locks, a best-first search over whole boards
 * carries on from the board reached so far, with no locks. Presses from both stages are joined in
 * order, so every press found must be applied to the board before the next search starts.
 */
#include "tests/explorer/slide_solver.h"

#include <algorithm>
#include <deque>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <unordered_map>

namespace explorer {

namespace {

constexpr int kNone = -1;

// Whether a piece in cell `from` can slide into cell `to`.
bool slides(const SlidePuzzle& p, int from, int to) {
  // The table is read at the piece's own cell, so an entry listed in one direction only allows the
  // slide in that direction.
  const auto& n = p.neighbours[static_cast<std::size_t>(from)];
  return std::find(n.begin(), n.end(), to) != n.end();
}

// Moves a piece needs from each cell to each other one, over the slides alone.
std::vector<std::vector<int>> distances(const SlidePuzzle& p) {
  const int cells = static_cast<int>(p.neighbours.size());
  // 1000 stays where no chain of slides leads from one cell to the other, which makes such a piece
  // weigh heavily in the estimate of search.
  std::vector<std::vector<int>> d(static_cast<std::size_t>(cells),
                                  std::vector<int>(static_cast<std::size_t>(cells), 1000));
  for (int s = 0; s < cells; ++s) {
    std::deque<int> todo{s};
    d[s][s] = 0;
    while (!todo.empty()) {
      int c = todo.front();
      todo.pop_front();
      for (int n : p.neighbours[static_cast<std::size_t>(c)]) {
        // Each slide costs one and cells leave the queue in order of distance, so the first value
        // written is already the shortest.
        if (d[s][n] > d[s][c] + 1) {
          d[s][n] = d[s][c] + 1;
          todo.push_back(n);
        }
      }
    }
  }
  return d;
}

// The occupant of each cell (a piece's number, or kNone).
std::vector<int> board_of(const SlidePuzzle& p) {
  // Cells that no piece names keep kNone, and that is how the empty place is found later.
  std::vector<int> board(p.neighbours.size(), kNone);
  for (std::size_t k = 0; k < p.at.size(); ++k)
    board[static_cast<std::size_t>(p.at[k])] = static_cast<int>(k);
  return board;
}

int empty_of(const std::vector<int>& board) {
  auto e = std::find(board.begin(), board.end(), kNone);
  return e == board.end() ? kNone : static_cast<int>(e - board.begin());
}

bool solved(const SlidePuzzle& p, const std::vector<int>& board) {
  for (std::size_t k = 0; k < p.goal.size(); ++k) {
    if (p.goal[k] != kNone && board[static_cast<std::size_t>(p.goal[k])] != static_cast<int>(k)) {
      return false;
    }
  }
  return p.empty_goal == kNone || board[static_cast<std::size_t>(p.empty_goal)] == kNone;
}

// One piece to its goal with the locked cells left alone: a search over where that piece and
// the empty place are. The presses, or nothing.
std::optional<std::vector<int>> place_one(const SlidePuzzle& p, const std::vector<int>& board,
                                          int piece, int goal, const std::vector<bool>& locked) {
  const int cells = static_cast<int>(board.size());
  int start_piece = 0;
  for (int c = 0; c < cells; ++c) {
    if (board[static_cast<std::size_t>(c)] == piece) start_piece = c;
  }
  const int start_empty = empty_of(board);
  // Packs the piece's cell and the empty cell into one index: with 9 cells, piece in 4 and empty
  // in 2 give 4 * 9 + 2 = 38. Other pieces are not told apart, which keeps the search to at most
  // cells * cells states.
  auto key = [cells](int a, int e) { return a * cells + e; };
  // In came, -2 marks a state not reached yet, -1 the start, and other values the state before;
  // press holds the cell pressed to get there.
  std::vector<int> came(static_cast<std::size_t>(cells * cells), -2), press(came.size(), 0);
  std::deque<std::pair<int, int>> todo{{start_piece, start_empty}};
  came[static_cast<std::size_t>(key(start_piece, start_empty))] = -1;
  while (!todo.empty()) {
    auto [a, e] = todo.front();
    todo.pop_front();
    if (a == goal) {
      std::vector<int> presses;
      for (int k = key(a, e); came[static_cast<std::size_t>(k)] != -1;
           k = came[static_cast<std::size_t>(k)]) {
        presses.push_back(press[static_cast<std::size_t>(k)]);
      }
      std::reverse(presses.begin(), presses.end());
      return presses;
    }
    for (int c = 0; c < cells; ++c) {
      // A locked cell is never pressed, so the piece held in it stays put.
      if (c == e || locked[static_cast<std::size_t>(c)] || !slides(p, c, e)) continue;
      // Pressing the tracked piece's own cell moves it into e; any other press leaves it where it
      // is. Either way the empty place moves to c.
      int na = a == c ? e : a;
      int k = key(na, c);
      if (came[static_cast<std::size_t>(k)] != -2) continue;
      came[static_cast<std::size_t>(k)] = key(a, e);
      press[static_cast<std::size_t>(k)] = c;
      todo.emplace_back(na, c);
    }
  }
  return std::nullopt;
}

// The empty place to `goal` with the locked cells left alone.
std::optional<std::vector<int>> move_empty(const SlidePuzzle& p, int from, int goal,
                                           const std::vector<bool>& locked) {
  const int cells = static_cast<int>(p.neighbours.size());
  std::vector<int> came(static_cast<std::size_t>(cells), -2);
  std::deque<int> todo{from};
  came[static_cast<std::size_t>(from)] = -1;
  while (!todo.empty()) {
    int e = todo.front();
    todo.pop_front();
    if (e == goal) {
      std::vector<int> presses;
      for (int c = e; came[static_cast<std::size_t>(c)] != -1;
           c = came[static_cast<std::size_t>(c)]) {
        // The empty place moves to each pressed cell, so its path without the starting cell is the
        // list of presses.
        presses.push_back(c);
      }
      std::reverse(presses.begin(), presses.end());
      return presses;
    }
    for (int c = 0; c < cells; ++c) {
      if (c == e || locked[static_cast<std::size_t>(c)] || !slides(p, c, e)) continue;
      if (came[static_cast<std::size_t>(c)] != -2) continue;
      came[static_cast<std::size_t>(c)] = e;
      todo.push_back(c);
    }
  }
  return std::nullopt;
}

void apply(std::vector<int>& board, int press) {
  // The board must have an empty cell, which solve_slides checks before anything is applied.
  // Whether the pressed cell is next to it is left to the caller.
  int e = empty_of(board);
  board[static_cast<std::size_t>(e)] = board[static_cast<std::size_t>(press)];
  board[static_cast<std::size_t>(press)] = kNone;
}

// A best-first search over whole boards, by the moves the goals still need.
std::optional<std::vector<int>> search(const SlidePuzzle& p, const std::vector<int>& start,
                                       std::size_t budget) {
  const auto d = distances(p);
  // A piece three slides from its goal adds 6, and an empty place off its goal adds 1. The queue
  // is ordered by this value alone, without the presses made so far, so the answer need not be the
  // shortest.
  auto estimate = [&](const std::vector<int>& board) {
    int h = 0;
    for (std::size_t c = 0; c < board.size(); ++c) {
      int k = board[c];
      if (k == kNone) {
        if (p.empty_goal != kNone) h += d[static_cast<std::size_t>(p.empty_goal)][c] > 0 ? 1 : 0;
      } else if (p.goal[static_cast<std::size_t>(k)] != kNone) {
        h += 2 * d[c][static_cast<std::size_t>(p.goal[static_cast<std::size_t>(k)])];
      }
    }
    return h;
  };
  std::string key0(start.begin(), start.end());
  std::unordered_map<std::string, std::pair<std::string, int>> came;  // board -> (before, press)
  using Entry = std::pair<int, std::string>;
  // std::greater puts the lowest estimate on top.
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  came[key0] = {std::string(), -1};
  open.emplace(estimate(start), key0);
  // The budget counts boards reached, the start included, not boards expanded. It is tested
  // between expansions, so the last one can go slightly past it.
  while (!open.empty() && came.size() < budget) {
    std::string at = open.top().second;
    open.pop();
    std::vector<int> board(at.begin(), at.end());
    if (solved(p, board)) {
      std::vector<int> presses;
      for (std::string k = at; came[k].second != -1; k = came[k].first)
        presses.push_back(came[k].second);
      std::reverse(presses.begin(), presses.end());
      return presses;
    }
    const int e = empty_of(board);
    for (int c = 0; c < static_cast<int>(board.size()); ++c) {
      if (c == e || !slides(p, c, e)) continue;
      std::vector<int> next = board;
      apply(next, c);
      std::string k(next.begin(), next.end());
      // A board keeps the link from when it was first reached, so the links always lead back to
      // the start, whose press is -1.
      if (came.count(k) != 0) continue;
      came[k] = {at, c};
      open.emplace(estimate(next), k);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<int>> solve_slides(const SlidePuzzle& puzzle, std::size_t budget) {
  std::vector<int> board = board_of(puzzle);
  if (empty_of(board) == kNone) return std::nullopt;
  std::vector<int> presses;
  std::vector<bool> locked(board.size(), false);
  // Piece by piece, each into its cell and held there; the empty place last.
  bool placed_all = true;
  for (std::size_t k = 0; k < puzzle.goal.size() && placed_all; ++k) {
    const int goal = puzzle.goal[k];
    if (goal == kNone) continue;
    auto more = place_one(puzzle, board, static_cast<int>(k), goal, locked);
    if (!more) {
      placed_all = false;
      break;
    }
    // The presses shift other pieces too, so the next search must see the updated board.
    for (int c : *more) apply(board, c);
    presses.insert(presses.end(), more->begin(), more->end());
    // Locked only now, because the piece had to enter this cell first.
    locked[static_cast<std::size_t>(goal)] = true;
  }
  if (placed_all && puzzle.empty_goal != kNone) {
    auto more = move_empty(puzzle, empty_of(board), puzzle.empty_goal, locked);
    if (more) {
      for (int c : *more) apply(board, c);
      presses.insert(presses.end(), more->begin(), more->end());
    } else {
      placed_all = false;
    }
  }
  if (placed_all && solved(puzzle, board)) return presses;
  // The last pieces need the held ones moved again: a search over whole boards from here.
  auto rest = search(puzzle, board, budget);
  // Presses already gathered are dropped as well, since they don't reach the goals on their own.
  if (!rest) return std::nullopt;
  presses.insert(presses.end(), rest->begin(), rest->end());
  return presses;
}

}  // namespace explorer
