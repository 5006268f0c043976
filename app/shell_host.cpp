#include "app/shell_host.h"

#include <sstream>

#include "platform/headless/headless.h"

namespace app {

runtime::ObjectPtr ShellHost::shown_module() const {
  auto launcher = shell_.launcher();
  auto loader = launcher->slot(launcher->shown_slot());
  return loader ? loader->module_root() : nullptr;
}

Answer<runtime::ObjectPtr> ShellHost::game_root() {
  return Answer<runtime::ObjectPtr>::of(shown_module());
}

Answer<runtime::ObjectPtr> ShellHost::shell_root() {
  return Answer<runtime::ObjectPtr>::of(shell_.shared_from_this());
}

Answer<std::string> ShellHost::scene() {
  if (auto root = shown_module()) {
    if (auto clip = std::dynamic_pointer_cast<runtime::Clip>(root)) {
      std::string label = clip->current_label();
      return Answer<std::string>::of(label.empty() ? "#" + std::to_string(clip->current_frame())
                                                   : label);
    }
    return Answer<std::string>::none("the module shown now has no scenes");
  }
  return launcher();
}

Answer<std::string> ShellHost::launcher() {
  return Answer<std::string>::of(shell_.launcher()->scene_name());
}

Answer<ScriptValue> ShellHost::data(const std::string& name) {
  if (name == "timeCount")
    return Answer<ScriptValue>::of(static_cast<double>(shell_.data().timeCount));
  return Answer<ScriptValue>::none("the shell's Data has no field '" + name + "'");
}

Answer<bool> ShellHost::overlay() {
  return Answer<bool>::of(shell_.pauseMclip()->up());
}

Answer<std::vector<std::string>> ShellHost::take_adlog() {
  return Answer<std::vector<std::string>>::of(shell_.ads().take_log());
}

Answer<runtime::LiveCount> ShellHost::orphans() {
  return Answer<runtime::LiveCount>::of(shell_.module_host().orphans());
}

bool ShellHost::set_load_delay(runtime::Millis ms, std::string*) {
  shell_.module_host().set_load_delay(ms);
  return true;
}

bool ShellHost::screenshot(const std::string& path, std::string* why) {
  return platform::headless::write_snapshot(rt_.stage(), path, font_dir_, why);
}

std::string ShellHost::dump_state() {
  std::ostringstream out;
  out << "Data.timeCount " << shell_.data().timeCount << "\n";
  out << "admobVar " << (shell_.admob_ready() ? "true" : "false") << "\n";
  out << "overlay " << (shell_.pauseMclip()->up() ? "up" : "down") << "\n";
  out << "launcher " << shell_.launcher()->scene_name() << "\n";
  return out.str();
}

}  // namespace app
