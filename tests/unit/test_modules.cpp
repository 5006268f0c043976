// Module loading: background loads shown at a frame boundary, cancelled loads that never show,
// and the host's clean-up after a module that left something behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <vector>

#include "shell/modules.h"

namespace shell {
namespace {

using runtime::Runtime;

// A package whose module is a bare clip; it notes when it is destroyed.
class NotePackage : public ModulePackage {
 public:
  explicit NotePackage(bool* gone) : gone_(gone) {}
  ~NotePackage() override { *gone_ = true; }
  runtime::ObjectPtr create(Runtime& rt) override { return rt.make<runtime::Clip>("Root", 1); }

 private:
  bool* gone_;
};

// A runtime with a module host, and a loader on its stage.
struct Fixture {
  explicit Fixture(bool threaded) : worker(threaded), host(rt, registry, worker) {
    loader = rt.make<ModuleLoader>(host);
    rt.stage().add_child(loader);
  }
  // Registers Game1 as a package whose reading waits until `release` is set.
  void add_gated_game(bool* gone) {
    std::shared_future<void> gate = release.get_future().share();
    registry.add("Game1", [gate, gone](std::string*) {
      gate.wait();
      return std::make_unique<NotePackage>(gone);
    });
  }
  Runtime rt;
  ModuleRegistry registry;
  LoadWorker worker;
  ModuleHost host;
  std::shared_ptr<ModuleLoader> loader;
  std::promise<void> release;
};

TEST(ModuleLoader, ABackgroundLoadShowsAtTheFirstFrameAfterItIsReady) {
  Fixture f(true);
  bool gone = false;
  f.add_gated_game(&gone);
  auto& loader = f.loader;
  loader->load("Game1");
  f.rt.step_frames(5);
  EXPECT_EQ(loader->module_root(), nullptr);  // still reading its package
  f.release.set_value();
  f.worker.drain();
  EXPECT_EQ(loader->module_root(), nullptr);  // ready, but shown only at a frame
  f.rt.step_frames(1);
  ASSERT_NE(loader->module_root(), nullptr);
  EXPECT_TRUE(loader->module_root()->on_stage());
  loader->unload();
  EXPECT_TRUE(gone);
  EXPECT_EQ(f.host.orphans().total(), 0u);
}

TEST(ModuleLoader, AnUnloadMidLoadMeansNothingOfItEverShows) {
  Fixture f(true);
  bool gone = false;
  f.add_gated_game(&gone);
  auto& loader = f.loader;
  loader->load("Game1");
  loader->unload();
  f.release.set_value();
  f.worker.drain();
  f.rt.step_frames(10);
  EXPECT_EQ(loader->module_root(), nullptr);
  EXPECT_TRUE(loader->children().empty());
  EXPECT_EQ(f.host.orphans().total(), 0u);
}

// A module that subscribes to the stage in the app's scope instead of its own.
class CarelessPackage : public ModulePackage {
 public:
  runtime::ObjectPtr create(Runtime& rt) override {
    rt.stage().on(
        runtime::EventType::Press, [](runtime::Event&) { ++presses; }, runtime::kAppScope);
    rt.interval(
        10, [] { ++presses; }, runtime::kAppScope);
    return rt.make<runtime::Clip>("Root", 1);
  }
  static inline int presses = 0;
};

TEST(ModuleLoader, WhatAModuleLeftOutsideItsScopesIsEndedAndCounted) {
  Fixture f(false);
  f.registry.add("Game1", [](std::string*) { return std::make_unique<CarelessPackage>(); });
  auto& loader = f.loader;
  loader->load("Game1");
  f.rt.step_frames(1);
  ASSERT_NE(loader->module_root(), nullptr);
  EXPECT_EQ(f.host.orphans().total(), 0u);  // loaded now: nothing of it is an orphan yet
  loader->unload();
  CarelessPackage::presses = 0;
  f.rt.stage().pointer_down({10, 10});
  f.rt.advance(100);
  EXPECT_EQ(CarelessPackage::presses, 0);  // the host ended both
  runtime::LiveCount left = f.host.orphans();
  EXPECT_EQ(left.handlers, 1u);  // and the orphan check still tells of them
  EXPECT_EQ(left.timers, 1u);
}

TEST(ModuleLoader, AMissingOrBrokenPackageLeavesTheAreaEmpty) {
  Fixture f(false);
  f.registry.add("Game2", [](std::string* error) -> std::unique_ptr<ModulePackage> {
    *error = "scenes.txt:4: a scene without a label";
    return nullptr;
  });
  auto& loader = f.loader;
  for (const char* name : {"Game2", "Game7"}) {
    loader->load(name);
    f.rt.step_frames(2);
    EXPECT_EQ(loader->module_root(), nullptr) << name;
    EXPECT_FALSE(loader->loading()) << name;
  }
}

// A package with a first screen of one picture and three more pictures in all.
class PicturedPackage : public NotePackage {
 public:
  using NotePackage::NotePackage;
  std::vector<runtime::ArtUse> first_art() const override { return {{"title.svg", 800, 480}}; }
  std::vector<runtime::ArtUse> art() const override {
    return {{"a.svg", 10, 10}, {"b.svg", 10, 10}, {"c.svg", 10, 10}};
  }
};

// Notes the pictures it is asked to get ready; "b.svg" waits until `release_b` is set.
class NotingPreparer : public runtime::ArtPreparer {
 public:
  void prepare(const std::vector<runtime::ArtUse>& uses) override {
    for (const runtime::ArtUse& use : uses) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        paths_.push_back(use.path);
      }
      if (use.path == "b.svg") {
        at_b_.set_value();
        release_b_.get_future().wait();
      }
    }
  }
  std::vector<std::string> paths() {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_;
  }
  void wait_at_b() { at_b_future_.wait(); }
  void release_b() { release_b_.set_value(); }

 private:
  std::mutex mutex_;
  std::vector<std::string> paths_;
  std::promise<void> at_b_;
  std::future<void> at_b_future_ = at_b_.get_future();
  std::promise<void> release_b_;
};

TEST(ModuleLoader, TheFirstScreenIsReadyBeforeTheModuleShowsAndTheRestFollowsUntilUnloaded) {
  Fixture f(true);
  NotingPreparer preparer;
  f.host.set_art_preparer(&preparer);
  bool gone = false;
  f.registry.add("Game1",
                 [&gone](std::string*) { return std::make_unique<PicturedPackage>(&gone); });
  f.loader->load("Game1");
  preparer.wait_at_b();
  f.rt.step_frames(1);
  ASSERT_NE(f.loader->module_root(), nullptr);  // shown while its other pictures are made
  EXPECT_EQ(preparer.paths(), (std::vector<std::string>{"title.svg", "a.svg", "b.svg"}));
  f.loader->unload();
  EXPECT_TRUE(gone);
  preparer.release_b();
  f.worker.drain();
  EXPECT_EQ(preparer.paths(), (std::vector<std::string>{"title.svg", "a.svg", "b.svg"}));
}

// A package that arrives on demand: the loader waits for it, reads it only once it is here, and
// ends the load when it cannot come; a load cancelled while it waits never reads it.
TEST(ModuleLoader, ALoadWaitsForItsPackageToArrive) {
  struct Case {
    const char* what;
    Arrival then;
    bool cancel;
    bool shows;
  };
  const Case cases[] = {
      {"arrives", Arrival::Here, false, true},
      {"cannot come", Arrival::Failed, false, false},
      {"cancelled while coming", Arrival::Here, true, false},
  };
  for (const Case& c : cases) {
    Fixture f(false);
    bool gone = false;
    int reads = 0;
    f.registry.add("Game1", [&](std::string*) {
      ++reads;
      return std::make_unique<NotePackage>(&gone);
    });
    Arrival state = Arrival::Coming;
    std::vector<std::string> asked;
    f.host.set_arrival([&](const std::string& name, std::string* error) {
      asked.push_back(name);
      if (state == Arrival::Failed) *error = "game1.pack: 404 Not Found";
      return state;
    });
    int changes = 0;
    f.loader->set_on_change([&] { ++changes; });
    f.loader->load("Game1");
    f.rt.step_frames(3);
    EXPECT_EQ(reads, 0) << c.what;
    EXPECT_TRUE(f.loader->loading()) << c.what;  // the launcher's wait shows meanwhile
    EXPECT_EQ(f.loader->module_root(), nullptr) << c.what;
    if (c.cancel) f.loader->unload();
    const int changes_before = changes;
    state = c.then;
    f.rt.step_frames(2);
    EXPECT_EQ(f.loader->module_root() != nullptr, c.shows) << c.what;
    EXPECT_EQ(reads, c.shows ? 1 : 0) << c.what;
    EXPECT_FALSE(f.loader->loading()) << c.what;
    if (!c.cancel) {
      EXPECT_GT(changes, changes_before) << c.what;  // the wait is put away
    }
    EXPECT_EQ(asked.front(), "Game1") << c.what;
  }
}

TEST(ModuleHost, AWarmUpReadsAPackageForItsFirstScreenOnly) {
  Fixture f(true);
  bool gone = false;
  int reads = 0;
  f.registry.add("Game1", [&](std::string*) {
    ++reads;
    return std::make_unique<PicturedPackage>(&gone);
  });
  f.host.warm_up("Game1");  // no preparer: nothing to get ready, nothing read
  f.worker.drain();
  EXPECT_EQ(reads, 0);
  NotingPreparer preparer;
  f.host.set_art_preparer(&preparer);
  f.host.warm_up("Game1");
  f.host.warm_up("Game9");  // not in the registry
  f.worker.drain();
  EXPECT_EQ(reads, 1);
  EXPECT_TRUE(gone);
  EXPECT_EQ(preparer.paths(), std::vector<std::string>{"title.svg"});
  EXPECT_EQ(f.loader->module_root(), nullptr);
}

}  // namespace
}  // namespace shell
