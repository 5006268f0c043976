/*
 * Paces the ads around the launcher from a one-second clock. Each tick goes through timerfun to
 * schedule_step, which either asks for an interstitial or plays the wait clip. That clip calls
 * back into the document on frame 42 to show the ad and on frame 49 to raise the overlay. The
 * overlay's frame is shared state: while it stands on 2 the clock does not count, and a click on
 * back_btn sends it back to 1 and resumes the sounds.
 */
#include "shell/document.h"

#include "shell/art.h"

namespace shell {

using runtime::Clip;
using runtime::Color;
using runtime::EventType;
using runtime::Keyframe;
using runtime::ObjectPtr;
using runtime::Runtime;

namespace {

constexpr Color kCream = Color::rgb(0xefe2c6);
constexpr Color kNight = Color::rgb(0x1d2433);

}  // namespace

PauseOverlay::PauseOverlay(Runtime& rt, const std::string& art) : Clip(rt, "pauseMclip", 2) {
  place({[](Runtime& r) {
           auto dim = box(r, "dim", {0, 0, 800, 480}, Color{10, 12, 20, 170});
           dim->set_mouse_enabled(true);  // nothing below takes a press while paused
           return dim;
         },
         2,
         2,
         {}});
  place({[art](Runtime& r) {
           auto panel = picture(r, "panel", art + "/pause_panel.svg", {0, 0, 380, 240});
           panel->set_position({210, 110});
           panel->add_child(label(r, "paused_txt", {0, 34, 380, 60}, 44, true, kNight,
                                  runtime::Align::Centre, "Paused"));
           panel->add_child(label(r, "hint_txt", {20, 108, 340, 30}, 18, false,
                                  Color::rgb(0x3a3f4b), runtime::Align::Centre,
                                  "Press Continue when you are ready."));
           return panel;
         },
         2,
         2,
         {}});
  place({[art](Runtime& r) {
           auto back = picture(r, "back_btn", art + "/back_btn.svg", {0, 0, 220, 70});
           back->set_position({290, 262});
           back->set_hand_cursor(true);
           back->add_child(label(r, "back_txt", {50, 16, 160, 40}, 26, true, kCream,
                                 runtime::Align::Centre, "Continue"));
           return back;
         },
         2,
         2,
         {}});
  set_frame_script(1, [](Clip& c) { c.stop(); });
  set_frame_script(2, [](Clip& c) {
    c.stop();
    if (auto back = c.find("back_btn")) {
      back->on(EventType::Click, [&c](runtime::Event&) {
        c.goto_and_stop(1);
        // What the app held when it went to the background goes on from where it was.
        runtime::Runtime& r = c.runtime();
        r.sounds().resume(r.now());
      });
    }
  });
}

WaitClip::WaitClip(Runtime& rt, AdMobPushExample& shell, const std::string& art)
    : Clip(rt, "waitMc", 50) {
  // The banner slides down from above, the hourglass turns while the break comes.
  place({[art](Runtime& r) {
           auto panel = picture(r, "wait_panel", art + "/wait_panel.svg", {0, 0, 460, 130});
           panel->add_child(label(r, "wait_txt", {118, 36, 336, 30}, 21, true, kCream,
                                  runtime::Align::Left, "A short ad break is coming"));
           panel->add_child(label(r, "wait_hint_txt", {118, 72, 336, 26}, 17, false,
                                  Color::rgb(0xc9d3e6), runtime::Align::Left,
                                  "Then press Continue to play on."));
           panel->set_mouse_enabled(false);
           return panel;
         },
         2,
         50,
         {{2, 170, -140, 1, 1, 0, 1, true}, {9, 170, 175, 1, 1, 0, 1, false}}});
  // The picture is centred on its own origin, so it turns about its middle. It drops in step with
  // the panel: its y goes from -75 to 240 and the panel's from -140 to 175, 315 each, which keeps
  // the glass 65 right of and 65 below the panel's corner.
  place({[art](Runtime& r) {
           auto glass = picture(r, "hourglass", art + "/hourglass.svg", {-32, -32, 64, 64});
           glass->set_mouse_enabled(false);
           return glass;
         },
         2,
         50,
         {{2, 235, -75, 1, 1, 0, 1, true},
          {9, 235, 240, 1, 1, 0, 1, true},
          {50, 235, 240, 1, 1, 540, 1, false}}});
  set_frame_script(1, [](Clip& c) { c.stop(); });
  set_frame_script(42, [&shell](Clip&) { shell.showPendingInterstitial(); });
  // The overlay goes up whether or not an ad was ready on frame 42. It is looked up when the frame
  // runs, because the document makes it after this clip.
  set_frame_script(49, [&shell](Clip&) { shell.pauseMclip()->goto_and_stop(2); });
  set_frame_script(50, [](Clip& c) {
    c.stop();
    c.goto_and_stop(1);
  });
}

AdMobPushExample::AdMobPushExample(Runtime& rt, ModuleHost& host, AdService& ads,
                                   ShellSettings settings)
    : Clip(rt, "shell", 1), host_(host), ads_(ads), settings_(std::move(settings)) {
  // The three clips are made once and kept. The placing functions below hand back those same
  // objects, so a call through wait_ or pause_ acts on the clip that was placed.
  launcher_ = rt.make<GameLauncher>(host_, settings_.art_dir, settings_.card_titles);
  wait_ = rt.make<WaitClip>(*this, settings_.art_dir);
  pause_ = rt.make<PauseOverlay>(settings_.art_dir);
  place({[l = launcher_](Runtime&) { return l; }, 1, 1, {}});
  place({[w = wait_](Runtime&) { return w; }, 1, 1, {}});
  place({[p = pause_](Runtime&) { return p; }, 1, 1, {}});
  set_frame_script(1, [this](Clip&) { first_frame(); });
  rt.set_idle_mode(runtime::IdleMode::KeepAwake);
  rt.stage().lock_landscape();
  on(EventType::Activate, [this](runtime::Event&) { actfun(); });
  on(EventType::Deactivate, [this](runtime::Event&) { deactfun(); });
  // Sets admobVar_ ahead of the first frame's work, since mainpageadscallfun shows no banner
  // without it.
  AdMobExample1();
}

void AdMobPushExample::first_frame() {
  stop();
  runtime().stage().set_scale_mode(runtime::ScaleMode::ExactFit);
  runtime().interval(
      kTick, [this] { timerfun(); }, scope());
  // Asking now gives the first interstitial 40 counted seconds to load before the first break.
  preloadInterstitialAd();
  mainpageadscallfun();
  AdMobExample1();
}

void AdMobPushExample::deactfun() {
  // Held, not stopped: the overlay's Continue lets them go on, the game's music among them.
  runtime().sounds().pause(runtime().now());
  pause_->goto_and_stop(2);
  runtime().set_idle_mode(runtime::IdleMode::Normal);
}

void AdMobPushExample::actfun() {
  runtime().set_idle_mode(runtime::IdleMode::KeepAwake);
}

void AdMobPushExample::timerfun() {
  // Seconds under the overlay do not count: if it goes up at 299, the count stays there, and the
  // first tick after Continue makes it 300 and starts a break.
  if (pause_->up()) return;
  data_.timeCount += 1;
  // The tick leaves sounds alone: silencing them here would cut a game's music within a
  // second while its sound toggle still shows sound on.
  schedule_step(data_.timeCount);
}

// The 300 test comes first because 300 is also a multiple of 100 and would otherwise only preload.
// Counts 40, 300 and 600 start a break; 100, 200, 400 and 500 load an ad. timerfun adds one before
// it calls, so the clock does not pass in 0, which would start a break.
void AdMobPushExample::schedule_step(std::int32_t t) {
  if (t % 300 == 0) {
    start_ad_break();
  } else if (t % 100 == 0) {
    preloadInterstitialAd();
  } else if (t == 40) {
    start_ad_break();
  }
}

void AdMobPushExample::start_ad_break() {
  wait_->goto_and_play(2);
}

void AdMobPushExample::AdMobExample1() {
  // Without support admobVar_ stays false, so no banner is asked for and failed interstitial loads
  // go unreported.
  if (!ads_.is_supported()) return;
  admobVar_ = true;
  ads_.initialise(settings_.banner_unit_id);
}

void AdMobPushExample::mainpageadscallfun() {
  if (!admobVar_) return;
  ads_.destroy_banner();
  ads_.refresh_banner();
  ads_.show_banner(BannerSize::Standard, HAlign::Centre, VAlign::Top);
}

void AdMobPushExample::preloadInterstitialAd() {
  auto error = ads_.load_interstitial(settings_.interstitial_unit_id, false);
  // Ignored, as the schedule goes on without it; where the service runs, the maintainer hears.
  if (error && admobVar_) runtime().report("interstitial ad not loaded: " + *error);
}

void AdMobPushExample::showPendingInterstitial() {
  if (ads_.is_interstitial_ready()) ads_.show_pending_interstitial();
}

}  // namespace shell
