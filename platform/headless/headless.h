// The headless backend: device services that only keep a record, and stage snapshots drawn in
// software. Opens no window and no audio device.
#pragma once

#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace platform::headless {

// Records the idle mode and every address the app asks to open; opens nothing.
class HeadlessServices : public runtime::SystemServices {
 public:
  void set_idle_mode(runtime::IdleMode mode) override { idle_ = mode; }
  bool open_url(const std::string& url) override {
    opened_.push_back(url);
    return true;
  }
  runtime::IdleMode idle_mode() const { return idle_; }
  // Every address asked for, oldest first.
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  runtime::IdleMode idle_ = runtime::IdleMode::Normal;
  std::vector<std::string> opened_;
};

// Draws the stage at 800 x 480 in software (the painter drawing straight into a surface) and
// writes it as a PNG. False, with a message naming the file, when it cannot be written. An empty
// `font_dir` means the system's DejaVu folder.
bool write_snapshot(runtime::Stage& stage, const std::string& png_path, const std::string& font_dir,
                    std::string* error);

}  // namespace platform::headless
