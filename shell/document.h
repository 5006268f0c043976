// The shell's document object: start-up, the running clock, the pause overlay, the wait clip of
// ad breaks and the ad schedule. It holds the launcher and lives as long as the app.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/runtime.h"
#include "shell/ad_service.h"
#include "shell/launcher.h"
#include "shell/modules.h"

namespace shell {

// The shell's own record: the seconds its running clock has counted since the app started.
struct Data {
  std::int32_t timeCount = 0;
};

// The settings the shell reads.
struct ShellSettings {
  std::string banner_unit_id;
  std::string interstitial_unit_id;
  std::string art_dir;
  CardTitles card_titles;  // the menu cards' titles, from the games of the build
};

// The pause screen: frame 1 shows nothing; frame 2 dims the app and waits for `back_btn`, whose
// click takes it down and lets the sounds held since the app went to the background go on.
class PauseOverlay : public runtime::Clip {
 public:
  PauseOverlay(runtime::Runtime& rt, const std::string& art_dir);
  bool up() const { return current_frame() == 2; }
};

class AdMobPushExample;

// The ad break: 50 frames that tell the player an ad is coming, show a ready interstitial on
// frame 42, put the pause overlay up on frame 49 and go back to rest on frame 50.
class WaitClip : public runtime::Clip {
 public:
  WaitClip(runtime::Runtime& rt, AdMobPushExample& shell, const std::string& art_dir);
};

class AdMobPushExample : public runtime::Clip {
 public:
  static constexpr runtime::Millis kTick = 1000;

  AdMobPushExample(runtime::Runtime& rt, ModuleHost& host, AdService& ads, ShellSettings settings);

  // The app goes to the background: every sound is held, the overlay goes up, the screen may
  // sleep.
  void deactfun();
  // The app comes back: keep the screen awake; the overlay stays until the player lowers it.
  void actfun();
  // The running clock's tick.
  void timerfun();
  // Sets the ad service up when the device supports it.
  void AdMobExample1();
  // Shows the start banner.
  void mainpageadscallfun();
  void preloadInterstitialAd();
  void showPendingInterstitial();
  // Runs the ad schedule for the clock's new count `t`.
  void schedule_step(std::int32_t t);
  // Plays the wait clip from its frame 2.
  void start_ad_break();

  const Data& data() const { return data_; }
  bool admob_ready() const { return admobVar_; }
  std::shared_ptr<PauseOverlay> pauseMclip() const { return pause_; }
  std::shared_ptr<WaitClip> waitMc() const { return wait_; }
  std::shared_ptr<GameLauncher> launcher() const { return launcher_; }
  ModuleHost& module_host() { return host_; }
  AdService& ads() { return ads_; }

 private:
  void first_frame();

  ModuleHost& host_;
  AdService& ads_;
  ShellSettings settings_;
  Data data_;
  bool admobVar_ = false;
  std::shared_ptr<GameLauncher> launcher_;
  std::shared_ptr<PauseOverlay> pause_;
  std::shared_ptr<WaitClip> wait_;
};

}  // namespace shell
