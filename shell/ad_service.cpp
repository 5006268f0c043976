/*
 * Records each public ad call by name and passes it to the backend's do_ method, and implements
 * the demo backend with pictures on the stage. In the demo a load sets `loading_`, a delay turns
 * that into `ready_`, and showing the interstitial uses `ready_` up. The banner and the
 * interstitial are held here as well as on the stage, so each must be both destroyed and reset
 * when it goes.
 */
#include "shell/ad_service.h"

#include "shell/art.h"

namespace shell {

// The name is logged before the backend runs, so the log also shows calls that the backend ignores
// or answers with an error.
bool AdService::is_supported() {
  log_.push_back("isSupported");
  return do_is_supported();
}
void AdService::initialise(const std::string& banner_unit_id) {
  log_.push_back("initialise");
  do_initialise(banner_unit_id);
}
void AdService::destroy_banner() {
  log_.push_back("destroyBanner");
  do_destroy_banner();
}
void AdService::refresh_banner() {
  log_.push_back("refreshBanner");
  do_refresh_banner();
}
void AdService::show_banner(BannerSize size, HAlign h, VAlign v) {
  log_.push_back("showBanner");
  do_show_banner(size, h, v);
}
std::optional<std::string> AdService::load_interstitial(const std::string& unit_id,
                                                        bool show_when_loaded) {
  log_.push_back("loadInterstitial");
  return do_load_interstitial(unit_id, show_when_loaded);
}
bool AdService::is_interstitial_ready() {
  log_.push_back("isInterstitialReady");
  return do_is_interstitial_ready();
}
void AdService::show_pending_interstitial() {
  log_.push_back("showPendingInterstitial");
  do_show_pending_interstitial();
}

std::vector<std::string> AdService::take_log() {
  std::vector<std::string> out;
  // The swap hands over the entries and leaves `log_` empty for the next call.
  out.swap(log_);
  return out;
}

DemoAdService::DemoAdService(runtime::Runtime& rt, std::string art_dir)
    : rt_(rt), art_(std::move(art_dir)), scope_(rt.scopes().create(runtime::kAppScope)) {}

DemoAdService::~DemoAdService() {
  if (banner_) banner_->destroy();
  if (interstitial_) interstitial_->destroy();
  // The load delay belongs to this scope and its callback holds `this`, so the scope must not
  // outlive the service.
  rt_.scopes().destroy(scope_);
}

void DemoAdService::do_destroy_banner() {
  if (banner_) banner_->destroy();
  banner_.reset();
}

void DemoAdService::do_show_banner(BannerSize, HAlign h, VAlign v) {
  // Calls the backend method directly, so replacing an old banner adds no destroyBanner entry to
  // the log.
  do_destroy_banner();
  constexpr double kW = 320, kH = 50;  // the standard banner
  // On the 800 by 480 stage this gives x = 0, 240 or 480 for left, centre and right; y is 0 at the
  // top and 430 at the bottom.
  double x = h == HAlign::Left    ? 0
             : h == HAlign::Right ? runtime::kStageWidth - kW
                                  : (runtime::kStageWidth - kW) / 2;
  double y = v == VAlign::Top ? 0 : runtime::kStageHeight - kH;
  banner_ = picture(rt_, "adBanner", art_ + "/ad_banner.svg", {0, 0, kW, kH});
  banner_->set_position({x, y});
  banner_->add_child(label(rt_, "adBannerText", {0, 13, kW - 30, 26}, 16, false,
                           runtime::Color::rgb(0x3a3f4b), runtime::Align::Centre,
                           "Demo ad banner"));
  rt_.stage().add_child(banner_);
}

std::optional<std::string> DemoAdService::do_load_interstitial(const std::string&, bool) {
  // One interstitial at a time is loaded or kept, and asking again is no error. One that is on
  // screen does not count, so the next can load behind it.
  if (ready_ || loading_) return std::nullopt;
  loading_ = true;
  rt_.delay(
      kLoadTime,
      [this] {
        loading_ = false;
        ready_ = true;
      },
      scope_);
  return std::nullopt;
}

void DemoAdService::do_show_pending_interstitial() {
  // While an interstitial is on screen, a second one that is ready stays ready for a later call.
  if (!ready_ || interstitial_) return;
  ready_ = false;
  interstitial_ = picture(rt_, "adInterstitial", art_ + "/ad_interstitial.svg",
                          {0, 0, runtime::kStageWidth, runtime::kStageHeight});
  interstitial_->add_child(label(rt_, "adInterstitialText", {0, 208, 800, 44}, 30, true,
                                 runtime::Color::rgb(0x3a3f4b), runtime::Align::Centre,
                                 "Demo interstitial ad"));
  auto close = picture(rt_, "adClose", art_ + "/ad_close.svg", {0, 0, 48, 48});
  // The 48 wide button ends at x = 784, 16 short of the stage's right edge, the same gap as at the
  // top.
  close->set_position({736, 16});
  close->set_hand_cursor(true);
  // Resetting the pointer is what lets do_show_pending_interstitial show another ad.
  close->on(runtime::EventType::Click, [this](runtime::Event&) {
    // Removing the ad from inside its own handler is safe: dispatch holds it.
    interstitial_->destroy();
    interstitial_.reset();
  });
  interstitial_->add_child(close);
  rt_.stage().add_child(interstitial_);
}

}  // namespace shell
