// The engine's fixture game played by its walkthrough many times in one process, headless and
// without the shell: virtual seconds simulated per wall second, and peak memory after the first
// hundred plays and after the last (flat when nothing grows from play to play).
// Usage: bench_engine [PLAYS] (default 1000).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/script.h"
#include "app/script_run.h"
#include "app/shell_host.h"
#include "bench/game_host.h"
#include "engine/package.h"
#include "tests/fixture_game/fixture_game.h"

namespace {

using bench::peak_kb;

// The walkthrough from the game's title on: the launcher's lines, the home button and the
// screenshots left out.
std::string play_script() {
  std::ifstream in(ESCAPE_TRIO_SOURCE "/tests/scripts/game/walkthrough.script");
  std::ostringstream out;
  std::string line;
  bool started = false;
  while (std::getline(in, line)) {
    if (line == "tap b3") {
      started = true;
      continue;
    }
    if (!started || line.rfind("screenshot", 0) == 0 || line == "tap home") continue;
    out << line << "\n";
  }
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  const int plays = argc > 1 ? std::stoi(argv[1]) : 1000;
  std::string error;
  auto package = engine::load_game_package(
      fixture_game(),
      {ESCAPE_TRIO_SOURCE "/tests/fixture_game", ESCAPE_TRIO_SOURCE "/assets/engine/", ""}, &error);
  if (!package) {
    std::fprintf(stderr, "bench_engine: %s\n", error.c_str());
    return 2;
  }
  const app::ParsedScript parsed = app::parse_script("walkthrough", play_script());
  runtime::Runtime rt;
  bench::Plays tally;
  auto start = std::chrono::steady_clock::now();
  for (int i = 1; i <= plays; ++i) bench::play_once(rt, *package, parsed.script, i, tally);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d plays, %d failed: %.0f virtual s in %.2f wall s = %.0f virtual s per wall s\n",
              plays, tally.failed, tally.virtual_ms / 1000, wall, tally.virtual_ms / 1000 / wall);
  std::printf("peak memory: %ld KB after 100 plays, %ld KB after %d\n", tally.after_first_hundred,
              peak_kb(), plays);
  return tally.failed == 0 ? 0 : 1;
}
