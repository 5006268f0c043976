// Game modules: a registry by name, background loading, and the loader that shows a module in
// its host area and unloads it with everything that it runs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/art.h"
#include "runtime/runtime.h"

namespace shell {

// A module read from its package and ready to be built on the main thread.
class ModulePackage {
 public:
  virtual ~ModulePackage() = default;
  // Builds the module's root display object; runs on the main thread, as the module.
  virtual runtime::ObjectPtr create(runtime::Runtime& rt) = 0;
  // The pictures of the module's first screen, at their laid-out sizes: got ready before the
  // module shows.
  virtual std::vector<runtime::ArtUse> first_art() const { return {}; }
  // Every picture the module shows: got ready on the worker after it shows, so that later
  // screens draw without rasterising.
  virtual std::vector<runtime::ArtUse> art() const { return {}; }
};

// Reads a module's package (files, art) away from the main thread; it must not touch the
// runtime. Returns null with `error` set when the package is missing or broken.
using ModuleFactory = std::function<std::unique_ptr<ModulePackage>(std::string* error)>;

// Whether a module's package is here to be read: a web page fetches each game's package when the
// game is first asked for, and a desktop has every package from the start.
enum class Arrival { Here, Coming, Failed };
// Asked each frame while a load waits for its package: the first ask may start its download.
// `error` says why when the package cannot arrive.
using PackageArrival = std::function<Arrival(const std::string& name, std::string* error)>;

// Modules by name (`Game1` ... `Game10`).
class ModuleRegistry {
 public:
  void add(const std::string& name, ModuleFactory factory) {
    factories_[name] = std::move(factory);
  }
  const ModuleFactory* find(const std::string& name) const;

 private:
  std::map<std::string, ModuleFactory> factories_;
};

// One load's work and its result, shared between the main thread and the worker.
struct LoadJob {
  ModuleFactory factory;
  runtime::ArtPreparer* preparer = nullptr;  // gets the package's pictures ready, if set
  std::unique_ptr<ModulePackage> package;
  std::string error;
  std::atomic<bool> done{false};       // the package may be taken: the module can show
  std::atomic<bool> cancelled{false};  // also ends the pictures' preparation after the show
  bool first_screen_only = false;      // a warm-up: the package is read for its pictures only
};

// Runs load jobs. Threaded, one worker reads packages in the background; otherwise each job runs
// at once when it is submitted, so a headless run stays the same from run to run.
class LoadWorker {
 public:
  explicit LoadWorker(bool threaded);
  ~LoadWorker();
  LoadWorker(const LoadWorker&) = delete;
  LoadWorker& operator=(const LoadWorker&) = delete;
  void submit(const std::shared_ptr<LoadJob>& job);
  bool threaded() const { return threaded_; }
  // Waits until every submitted job is done.
  void drain();

 private:
  void loop();
  bool threaded_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<LoadJob>> queue_;
  std::shared_ptr<LoadJob> running_;  // the job the worker is on, cancelled when the app stops
  std::condition_variable idle_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

// What the module host shares with its loaders: the registry, the worker, the load delay of
// scripts, and the tags of the modules loaded so far.
class ModuleHost {
 public:
  ModuleHost(runtime::Runtime& rt, const ModuleRegistry& registry, LoadWorker& worker)
      : rt_(rt), registry_(registry), worker_(worker) {}

  runtime::Runtime& runtime() { return rt_; }
  const ModuleRegistry& registry() const { return registry_; }
  LoadWorker& worker() { return worker_; }
  // Every load started from now on shows its module no sooner than this after it started.
  void set_load_delay(runtime::Millis ms) { load_delay_ = ms; }
  runtime::Millis load_delay() const { return load_delay_; }
  // Rasterises each loaded package's pictures on the worker (the window's painter sets this).
  void set_art_preparer(runtime::ArtPreparer* p) { preparer_ = p; }
  runtime::ArtPreparer* art_preparer() const { return preparer_; }
  // Loads wait until their package is here (the web page sets this); unset, every package is.
  void set_arrival(PackageArrival arrival) { arrival_ = std::move(arrival); }
  const PackageArrival& arrival() const { return arrival_; }
  // Gets the first screen's pictures of module `name` ready on the worker, while the menu that
  // offers it shows, so that its load need not rasterise them; nothing without a preparer.
  void warm_up(const std::string& name);
  // A tag for the next module: each load gets its own, never reused.
  runtime::Tag next_tag() { return ++last_tag_; }
  // The tag of the module loaded now, or 0.
  runtime::Tag loaded_tag() const { return loaded_; }
  void set_loaded_tag(runtime::Tag t) { loaded_ = t; }
  // What is left of every module that has been unloaded, with what the host had to end by force
  // because a module left it outside its own scopes.
  runtime::LiveCount orphans();
  void add_forced(const runtime::LiveCount& c);

 private:
  runtime::Runtime& rt_;
  const ModuleRegistry& registry_;
  LoadWorker& worker_;
  runtime::Millis load_delay_ = 0;
  runtime::ArtPreparer* preparer_ = nullptr;
  PackageArrival arrival_;
  runtime::Tag last_tag_ = 0;
  runtime::Tag loaded_ = 0;
  runtime::LiveCount forced_;
};

// A slot's loader: a display object that loads one module and, once it is loaded, holds the
// module's root as its child.
class ModuleLoader : public runtime::DisplayObject {
 public:
  ModuleLoader(runtime::Runtime& rt, ModuleHost& host);
  ~ModuleLoader() override;
  const char* kind() const override { return "loader"; }

  // Starts loading `name`; the module shows at the first frame after it is ready (after its
  // package has arrived, where packages come on demand).
  void load(const std::string& name);
  // Cancels a load under way, or unloads the module with everything that it runs.
  void unload();
  const std::string& module_name() const { return name_; }
  runtime::ObjectPtr module_root() const { return root_; }
  bool loading() const { return job_ != nullptr; }
  // Called after the module shows, after a load ends without it and after it is unloaded (the
  // launcher's backdrop and its line saying a game is coming follow).
  void set_on_change(std::function<void()> fn) { on_change_ = std::move(fn); }

 private:
  void poll();
  void show(ModulePackage& package);
  // Whether the package of the load under way is here; a package that cannot come ends the load.
  bool arrived();

  ModuleHost& host_;
  std::string name_;
  std::shared_ptr<LoadJob> job_;
  bool submitted_ = false;              // job_ is with the worker (its package is here)
  std::shared_ptr<LoadJob> preparing_;  // the shown module's pictures still being got ready
  std::function<void()> on_change_;
  runtime::Millis not_before_ = 0;
  runtime::ResourceId poll_id_ = 0;
  runtime::Tag tag_ = 0;
  runtime::ScopeId module_scope_ = 0;
  std::unique_ptr<ModulePackage> package_;  // what the module's code may refer to
  runtime::ObjectPtr root_;
};

}  // namespace shell
