// What the benchmarks that play a game without the shell share: the script's view of one game
// root on the stage, and the process's peak memory.
#pragma once

#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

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

}  // namespace bench
