// What the tools that play the games headless share: a seeded generator that gives the same
// numbers on every machine, and small helpers over the display list.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "runtime/display.h"

namespace play_support {

// A small generator whose numbers are the same on every machine and library (splitmix64).
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number from 0 to n - 1 (n > 0).
  std::uint64_t below(std::uint64_t n) { return next() % n; }
  // A whole number from a to b.
  std::int64_t between(std::int64_t a, std::int64_t b) {
    return a + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(b - a + 1)));
  }
  // True `per_mille` times in a thousand.
  bool chance(int per_mille) { return static_cast<int>(below(1000)) < per_mille; }
  // A coordinate from a to b in quarters, which scripts write exactly.
  double quarter(double a, double b) {
    return a + static_cast<double>(below(static_cast<std::uint64_t>((b - a) * 4) + 1)) / 4;
  }

 private:
  std::uint64_t state_;
};

// A point to a quarter of a design unit, as scripts write it.
inline runtime::Point on_quarters(runtime::Point p) {
  return {std::round(p.x * 4) / 4, std::round(p.y * 4) / 4};
}

inline std::string coords(runtime::Point p) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f %.2f", p.x, p.y);
  return buffer;
}

// Whether the object and every ancestor is visible.
inline bool shown(const runtime::DisplayObject& o) {
  for (const runtime::DisplayObject* at = &o; at != nullptr; at = at->parent()) {
    if (!at->visible()) return false;
  }
  return true;
}

}  // namespace play_support
