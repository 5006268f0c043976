// The script runner: runs a parsed script against the app, one command after another, and stops
// at each `wait` and `frames` so that the caller decides how fast virtual time moves (at once when
// headless, at real speed in the window).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "app/script.h"
#include "app/script_host.h"

namespace app {

struct ScriptSettings {
  std::string screenshot_dir = ".";  // where relative `screenshot` names go
};

// Where a run stands after `resume`.
struct ScriptStatus {
  bool done = false;
  // While not done: the virtual time that the clock must reach before the next `resume`.
  runtime::Millis until = 0;
  // Once done: 0 when every check passed, 1 when one failed.
  int exit_status = 0;
};

// One run of one script. Check failures and the output of print, dump and echo go to `out`,
// the closing `N passed, M failed` last; notes that are no result go to `err`.
class ScriptRun {
 public:
  ScriptRun(Script script, ScriptHost& host, ScriptSettings settings, std::ostream& out,
            std::ostream& err);

  // Runs commands until the script ends or a `wait` or `frames` needs time to pass. While it
  // waits, the caller moves the clock with `runtime().advance_to(t)` for t up to `until`
  // (never past it), and calls `resume` again; a call before the clock got there waits on.
  ScriptStatus resume();

  int passed() const { return passed_; }
  int failed() const { return failed_; }

 private:
  struct Found {
    runtime::ObjectPtr object;
    std::string missing;  // why there is no object, when there is none
  };

  // Runs one line; a time command only sets `until_`.
  void execute(const ScriptCommand& c);
  // Pointer and foreground commands.
  void run_input(const ScriptCommand& c);
  // `expect` lines: each passes or prints its failure.
  void run_check(const ScriptCommand& c);
  // loaddelay, screenshot, print, dump, echo.
  void run_other(const ScriptCommand& c);
  // Resolves a path from the stage or a host's root.
  Found find(const ScriptPath& path);
  // Counts a passed check.
  void pass() { ++passed_; }
  // Counts a failed check and prints its line.
  void fail(const ScriptCommand& c, const std::string& expected, const std::string& got);
  // Passes or fails one check.
  void check(const ScriptCommand& c, bool ok, const std::string& expected, const std::string& got);
  // Prints the closing line, once.
  void finish();

  Script script_;
  ScriptHost& host_;
  ScriptSettings settings_;
  std::ostream& out_;
  std::ostream& err_;
  std::size_t next_ = 0;
  std::optional<runtime::Millis> until_;
  int passed_ = 0;
  int failed_ = 0;
  bool done_ = false;
};

// Runs the whole script with virtual time jumping ahead at once; returns 0 or 1 as a run ends.
int run_headless(Script script, ScriptHost& host, const ScriptSettings& settings, std::ostream& out,
                 std::ostream& err);

}  // namespace app
