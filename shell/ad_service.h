// The ad service layer: the operations the shell asks of a mobile ad service, a log of the calls,
// and the desktop backends (none, a demo placeholder, and one whose loads always fail).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace shell {

enum class BannerSize { Standard };
enum class HAlign { Left, Centre, Right };
enum class VAlign { Top, Bottom };

// A mobile ad service. The public calls log themselves and forward to the backend's own.
class AdService {
 public:
  virtual ~AdService() = default;

  bool is_supported();
  void initialise(const std::string& banner_unit_id);
  void destroy_banner();
  void refresh_banner();
  void show_banner(BannerSize size, HAlign h, VAlign v);
  // Starts loading an interstitial in the background; an error the service raises comes back.
  std::optional<std::string> load_interstitial(const std::string& unit_id, bool show_when_loaded);
  bool is_interstitial_ready();
  void show_pending_interstitial();

  // The calls made since the previous `take_log`, oldest first, by their names in the log.
  std::vector<std::string> take_log();

 protected:
  virtual bool do_is_supported() = 0;
  virtual void do_initialise(const std::string&) {}
  virtual void do_destroy_banner() {}
  virtual void do_refresh_banner() {}
  virtual void do_show_banner(BannerSize, HAlign, VAlign) {}
  virtual std::optional<std::string> do_load_interstitial(const std::string&, bool) {
    return "the ad service is not available";
  }
  virtual bool do_is_interstitial_ready() { return false; }
  virtual void do_show_pending_interstitial() {}

 private:
  std::vector<std::string> log_;
};

// The desktop: no ad service at all.
class NoAdService : public AdService {
 protected:
  bool do_is_supported() override { return false; }
};

// A stand-in service for trying the ad schedule: a placeholder banner `adBanner` at the top
// centre, interstitials that are ready 2000 ms after they are asked for, and a shown
// interstitial `adInterstitial` that covers the stage until its `adClose` is tapped.
class DemoAdService : public AdService {
 public:
  DemoAdService(runtime::Runtime& rt, std::string art_dir);
  ~DemoAdService() override;

  static constexpr runtime::Millis kLoadTime = 2000;

 protected:
  bool do_is_supported() override { return true; }
  void do_destroy_banner() override;
  void do_show_banner(BannerSize size, HAlign h, VAlign v) override;
  std::optional<std::string> do_load_interstitial(const std::string& unit_id,
                                                  bool show_when_loaded) override;
  bool do_is_interstitial_ready() override { return ready_; }
  void do_show_pending_interstitial() override;

 private:
  runtime::Runtime& rt_;
  std::string art_;
  runtime::ScopeId scope_;
  runtime::ObjectPtr banner_;
  runtime::ObjectPtr interstitial_;
  bool ready_ = false;
  bool loading_ = false;
};

// A service that runs but never delivers an interstitial: every load raises an error.
class FailingAdService : public AdService {
 protected:
  bool do_is_supported() override { return true; }
  std::optional<std::string> do_load_interstitial(const std::string&, bool) override {
    return "no ad to show (the failing ad service never has one)";
  }
};

}  // namespace shell
