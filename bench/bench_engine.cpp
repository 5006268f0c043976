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

using bench::GameHost;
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
  double virtual_ms = 0;
  int failed = 0;
  long after_first_hundred = 0;
  auto start = std::chrono::steady_clock::now();
  std::ostringstream sink;
  for (int i = 1; i <= plays; ++i) {
    auto root = rt.make<engine::GameRoot>(*package);
    rt.stage().add_child(root);
    GameHost host(rt, root);
    rt.sounds().take_started();  // each play hears its own sounds
    runtime::Millis before = rt.now();
    if (app::run_headless(parsed.script, host, {}, sink, sink) != 0) {
      if (failed++ == 0) std::fprintf(stderr, "play %d:\n%s", i, sink.str().c_str());
    }
    virtual_ms += static_cast<double>(rt.now() - before);
    root->destroy();
    sink.str("");
    if (i == 100) after_first_hundred = peak_kb();
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d plays, %d failed: %.0f virtual s in %.2f wall s = %.0f virtual s per wall s\n",
              plays, failed, virtual_ms / 1000, wall, virtual_ms / 1000 / wall);
  std::printf("peak memory: %ld KB after 100 plays, %ld KB after %d\n", after_first_hundred,
              peak_kb(), plays);
  return failed == 0 ? 0 : 1;
}
