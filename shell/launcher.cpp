#include "shell/launcher.h"

#include "shell/art.h"

namespace shell {

using runtime::Color;
using runtime::EventType;
using runtime::ObjectPtr;
using runtime::Placement;
using runtime::Rect;
using runtime::Runtime;

namespace {

constexpr Color kCream = Color::rgb(0xefe2c6);
constexpr Color kInk = Color::rgb(0x2a2118);

// A menu card: its picture, and the title it shows while the build has no game titled for it.
struct Card {
  const char* picture;
  const char* fallback_title;
};

// A card without a game shows its number; the later cards keep the names of the rooms planned
// for them.
const Card kCards[kMenuButtons] = {
    {"card_game1.svg", "Room 1"},
    {"card_game2.svg", "The Workshop"},
    {"card_game3.svg", "The Cellar"},
};

// A button: its picture with its word over it, pressable with a hand cursor.
ObjectPtr button(Runtime& rt, const std::string& name, const std::string& path, Rect r,
                 const std::string& word, Rect word_rect, double size, Color colour) {
  auto b = picture(rt, name, path, {0, 0, r.w, r.h});
  b->set_position({r.x, r.y});
  b->set_hand_cursor(true);
  // A warm glow while the pointer rests on it: the player sees what a press will take.
  b->on(EventType::RollOver, [raw = b.get()](runtime::Event&) {
    runtime::Glow glow;
    glow.color = Color::rgb(0xedae49);
    glow.inner = false;
    glow.blur_x = glow.blur_y = 10;
    glow.strength = 2;
    raw->set_glow(glow);
  });
  b->on(EventType::RollOut, [raw = b.get()](runtime::Event&) { raw->set_glow(std::nullopt); });
  if (!word.empty()) {
    b->add_child(
        label(rt, name + "_txt", word_rect, size, true, colour, runtime::Align::Centre, word));
  }
  return b;
}

}  // namespace

std::string menu_module(int n) {
  return "Game" + std::to_string(n);
}

GameLauncher::GameLauncher(Runtime& rt, ModuleHost& host, std::string art_dir, CardTitles titles)
    : Clip(rt, "launcher", kHostFirstFrame + kSlots - 1),
      host_(host),
      art_(std::move(art_dir)),
      titles_(std::move(titles)) {
  add_label("start", 2);
  for (int n = 1; n <= kSlots; ++n) add_label("s" + std::to_string(n), kHostFirstFrame + n - 1);
  layout();
  set_frame_script(1, [this](Clip&) { show_title(); });
  set_frame_script(2, [this](Clip&) { show_menu(); });
  for (int n = 1; n <= kSlots; ++n) {
    set_frame_script(kHostFirstFrame + n - 1, [this, n](Clip&) { show_host(n); });
  }
}

void GameLauncher::layout() {
  const std::string& a = art_;
  const int last = total_frames();
  // The title.
  place(runtime::frames(1, 1, [a](Runtime& rt) {
    return picture(rt, "title_bg", a + "/title_bg.svg", {0, 0, 800, 480});
  }));
  place(runtime::frames(1, 1, [](Runtime& rt) {
    return label(rt, "title_txt", {0, 52, 800, 80}, 64, true, kCream, runtime::Align::Centre,
                 "Escape Trio");
  }));
  place(runtime::frames(1, 1, [](Runtime& rt) {
    return label(rt, "tagline_txt", {0, 128, 800, 30}, 22, false, Color::rgb(0xc9d3e6),
                 runtime::Align::Centre, "Three rooms. One way out of each.");
  }));
  place(runtime::frames(1, 1, [a](Runtime& rt) {
    return button(rt, "nextbtn", a + "/next_btn.svg", {290, 360, 220, 70}, "Play", {0, 15, 200, 40},
                  28, kInk);
  }));
  // The menu.
  place(runtime::frames(2, 2, [a](Runtime& rt) {
    return picture(rt, "menu_bg", a + "/menu_bg.svg", {0, 0, 800, 480});
  }));
  place(runtime::frames(2, 2, [](Runtime& rt) {
    // Below the banner's band at the top.
    return label(rt, "menu_txt", {0, 52, 800, 40}, 28, true, kCream, runtime::Align::Centre,
                 "Choose a room");
  }));
  for (int i = 0; i < kMenuButtons; ++i) {
    auto titled = titles_.find(menu_module(i + 1));
    std::string title = titled != titles_.end() ? titled->second : kCards[i].fallback_title;
    place(runtime::frames(2, 2, [a, i, title](Runtime& rt) {
      return button(rt, "b" + std::to_string(i + 1), a + "/" + kCards[i].picture,
                    {45.0 + 245 * i, 110, 220, 280}, title, {0, 215, 220, 44}, 24, kCream);
    }));
  }
  place(runtime::frames(2, 2, [](Runtime& rt) {
    return label(rt, "menu_hint_txt", {0, 410, 800, 30}, 18, false, Color::rgb(0xc9d3e6),
                 runtime::Align::Centre,
                 "Tap a room to see its title; the clock starts when you press Play there.");
  }));
  // The host scenes: the area where a module shows, with the home button above it.
  place(runtime::frames(kHostFirstFrame, last, [a](Runtime& rt) {
    auto bg = picture(rt, "host_bg", a + "/host_bg.svg", {0, 0, 800, 480});
    bg->set_mouse_enabled(false);
    return bg;
  }));
  place(runtime::frames(kHostFirstFrame, last, [](Runtime& rt) {
    auto waiting = label(rt, "loading_txt", {0, 220, 800, 40}, 24, true, Color::rgb(0xc9d3e6),
                         runtime::Align::Centre, "Opening the room...");
    waiting->set_visible(false);
    return waiting;
  }));
  place(runtime::frames(kHostFirstFrame, last,
                        [](Runtime& rt) { return rt.make<runtime::DisplayObject>("m1"); }));
  place(runtime::frames(kHostFirstFrame, last, [a](Runtime& rt) {
    auto home = button(rt, "home", a + "/home_btn.svg", {8, 8, 64, 64}, "", {}, 0, kCream);
    return home;
  }));
}

std::string GameLauncher::scene_name() const {
  std::string l = current_label();
  return l.empty() ? "#" + std::to_string(current_frame()) : l;
}

std::shared_ptr<ModuleLoader> GameLauncher::slot(int n) const {
  return n >= 1 && n <= kSlots ? slots_[static_cast<std::size_t>(n)] : nullptr;
}

void GameLauncher::show_title() {
  stop();
  auto next = find("nextbtn");
  if (!next) return;
  auto id = std::make_shared<runtime::ResourceId>(0);
  *id = next->on(EventType::Click, [this, next, id](runtime::Event&) {
    next->off(*id);  // a second press does nothing
    runtime().delay(
        10, [this] { goto_and_stop("start"); }, scope());
  });
}

void GameLauncher::show_menu() {
  stop();
  for (int n = 1; n <= kSlots; ++n) {
    if (auto old = slots_[static_cast<std::size_t>(n)]) old->unload();
    slots_[static_cast<std::size_t>(n)] = runtime().make<ModuleLoader>(host_);
  }
  for (int n = 1; n <= kMenuButtons; ++n) {
    if (auto b = find("b" + std::to_string(n))) {
      b->on(EventType::Click, [this, n](runtime::Event&) { launch(n); });
    }
    host_.warm_up(menu_module(n));
  }
}

void GameLauncher::launch(int n) {
  auto loader = runtime().make<ModuleLoader>(host_);
  if (auto old = slots_[static_cast<std::size_t>(n)]) old->unload();
  slots_[static_cast<std::size_t>(n)] = loader;
  loader->load(menu_module(n));
  goto_and_stop("s" + std::to_string(n));
}

void GameLauncher::show_host(int n) {
  if (auto home = find("home")) {
    home->on(EventType::Click, [this, n](runtime::Event&) { go_home(n); });
  }
  auto area = find("m1");
  auto loader = slot(n);
  if (area && loader) area->add_child(loader);
  // While a module loads in the background the player reads that it is coming; a module that
  // cannot be loaded leaves the area empty.
  // The area's backdrop shows only while no module covers it, so it costs nothing under one.
  if (!loader) return;
  auto follow = [this, loader = loader.get()] {
    if (auto bg = find("host_bg")) bg->set_visible(loader->module_root() == nullptr);
    if (auto waiting = find("loading_txt")) waiting->set_visible(loader->loading());
  };
  follow();
  loader->set_on_change(follow);
}

void GameLauncher::go_home(int n) {
  if (auto loader = slot(n)) {
    loader->remove_from_parent();
    loader->unload();
  }
  slots_[static_cast<std::size_t>(n)].reset();
  goto_and_stop(2);
}

}  // namespace shell
