// The headless backend: device services that only keep a record, stage snapshots drawn in
// software, and text measured as they draw it. Opens no window and no audio device.
#pragma once

#include <memory>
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

// Measures text as snapshots draw it: in the painter's faces at the stage's own size. An empty
// `font_dir` means the system's DejaVu folder.
std::unique_ptr<runtime::TextMeasure> snapshot_text_measure(const std::string& font_dir);

}  // namespace platform::headless
