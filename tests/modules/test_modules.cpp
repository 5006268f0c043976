/*
 * Builds two module factories for driving the shell: one yields a working package, the other
 * reports an error and yields none. The working package's root starts timers, a tween, a press
 * handler and a sound from its frame 1 script, so unloading it has live work to end. Its counters
 * sit in fields on the root clip.
 */
#include "tests/modules/test_modules.h"

#include <memory>

namespace fixtures {

namespace {

using runtime::Clip;
using runtime::EventType;
using runtime::Runtime;

class BusyPackage : public shell::ModulePackage {
 public:
  explicit BusyPackage(std::string sound_path) {
    // A file whose duration can't be read is entered as 500 ms.
    sounds_.add({"hum", sound_path, runtime::wav_duration(sound_path).value_or(500)});
  }

  runtime::ObjectPtr create(Runtime& rt) override {
    auto root = rt.make<Clip>("TestRoot", 2);
    root->add_label("t1", 1);
    root->add_label("t2", 2);
    root->place({[](Runtime& r) {
                   auto spinner = r.make<runtime::DisplayObject>("spinner");
                   spinner->set_paint(runtime::Paint::box({-40, -40, 80, 80},
                                                          runtime::Color::rgb(0x66a182),
                                                          runtime::Color::rgb(0x1b2a38), 3, 12));
                   // The box is centred on its own origin, so it turns in place, covering 360 to
                   // 440 by 200 to 280 when unrotated.
                   spinner->set_position({400, 240});
                   return spinner;
                 },
                 1,
                 2,
                 {}});
    // The script captures this to reach sounds_, so the package must outlive the root.
    root->set_frame_script(1, [this](Clip& c) {
      c.stop();
      Runtime& r = c.runtime();
      auto spinner = c.find("spinner");
      runtime::ScopeId scope = c.scope();
      c.set_field("ticks", 0);
      r.interval(
          100, [&c] { c.set_field("ticks", c.field("ticks") + 1); }, scope);
      r.delay(
          5000, [&c] { c.goto_and_stop(2); }, scope);
      // The tween's 60 s far outlast the 5 s delay, so it is still unfinished when the clip is
      // sent to frame 2.
      r.tween(spinner).to(runtime::Prop::Rotation, 3600).during(60000).via(runtime::Ease::Linear);
      r.stage().on(
          EventType::Press,
          [&c](runtime::Event&) { c.set_field("presses", c.field("presses") + 1); }, scope);
      c.set_field("presses", 0);
      r.play_sound(sounds_, "hum", 1, 10000, scope);
    });
    return root;
  }

 private:
  runtime::SoundLibrary sounds_;
};

}  // namespace

shell::ModuleFactory busy_module(std::string sound_path) {
  return [sound_path](std::string*) -> std::unique_ptr<shell::ModulePackage> {
    return std::make_unique<BusyPackage>(sound_path);
  };
}

shell::ModuleFactory broken_module() {
  // Writes through error unconditionally, so callers must pass a valid string.
  return [](std::string* error) -> std::unique_ptr<shell::ModulePackage> {
    *error = "tests/modules/broken/package.txt:3: the scene list is cut short";
    return nullptr;
  };
}

}  // namespace fixtures
