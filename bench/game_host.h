// What the benchmarks that play a game without the shell share: the script's view of one game
// root on the stage, and the process's peak memory.
#pragma once

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/script_run.h"
#include "app/shell_host.h"
#include "engine/game_root.h"

namespace bench {

// The script's view of one game root on the stage.
class GameHost : public app::ScriptHost {
 public:
  GameHost(runtime::Runtime& rt, std::shared_ptr<engine::GameRoot> root) : rt_(rt), root_(root) {}
  runtime::Runtime& runtime() override { return rt_; }
  app::Answer<runtime::ObjectPtr> game_root() override {
    return app::Answer<runtime::ObjectPtr>::of(root_);
  }
  app::Answer<std::string> scene() override {
    return app::Answer<std::string>::of(root_->scene_label());
  }
  app::Answer<app::ScriptValue> var(const std::string& name) override {
    return app::game_var(*root_, name);
  }
  app::Answer<std::vector<std::string>> inventory() override {
    return app::Answer<std::vector<std::string>>::of(root_->inventory_names());
  }

 private:
  runtime::Runtime& rt_;
  std::shared_ptr<engine::GameRoot> root_;
};

// The process's peak resident memory so far, in KB.
inline long peak_kb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// What a run of many plays adds up: virtual time played, failed plays, memory after a hundred.
struct Plays {
  double virtual_ms = 0;
  int failed = 0;
  long after_first_hundred = 0;
};

// Play number `i` of `script` on a fresh game root of `package`, counted into `plays`; the first
// failed play prints what its checks said.
inline void play_once(runtime::Runtime& rt, const engine::GamePackage& package,
                      const app::Script& script, int i, Plays& plays) {
  std::ostringstream sink;
  auto root = rt.make<engine::GameRoot>(package);
  rt.stage().add_child(root);
  GameHost host(rt, root);
  rt.sounds().take_started();  // each play hears its own sounds
  runtime::Millis before = rt.now();
  if (app::run_headless(script, host, {}, sink, sink) != 0) {
    if (plays.failed++ == 0) std::fprintf(stderr, "play %d:\n%s", i, sink.str().c_str());
  }
  plays.virtual_ms += static_cast<double>(rt.now() - before);
  root->destroy();
  if (i == 100) plays.after_first_hundred = peak_kb();
}

}  // namespace bench
