// The script runner's view of the running app: the shell, its launcher and the module shown.
#pragma once

#include <string>

#include "app/script_host.h"
#include "shell/document.h"

namespace engine {
class GameRoot;
}

namespace app {

// A field of a game's state store as scripts compare it.
Answer<ScriptValue> game_var(engine::GameRoot& game, const std::string& name);

class ShellHost : public ScriptHost {
 public:
  ShellHost(runtime::Runtime& rt, shell::AdMobPushExample& shell, std::string font_dir)
      : rt_(rt), shell_(shell), font_dir_(std::move(font_dir)) {}

  runtime::Runtime& runtime() override { return rt_; }
  Answer<runtime::ObjectPtr> game_root() override;
  Answer<runtime::ObjectPtr> shell_root() override;
  Answer<std::string> scene() override;
  Answer<std::string> launcher() override;
  Answer<ScriptValue> data(const std::string& name) override;
  Answer<ScriptValue> var(const std::string& name) override;
  Answer<std::vector<std::string>> inventory() override;
  Answer<bool> overlay() override;
  Answer<std::vector<std::string>> take_adlog() override;
  Answer<runtime::LiveCount> orphans() override;
  bool set_load_delay(runtime::Millis ms, std::string* why) override;
  bool screenshot(const std::string& path, std::string* why) override;
  std::string dump_state() override;

 private:
  // The root of the module shown now, or null.
  runtime::ObjectPtr shown_module() const;

  runtime::Runtime& rt_;
  shell::AdMobPushExample& shell_;
  std::string font_dir_;
};

}  // namespace app
