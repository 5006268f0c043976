/*
 * Loads game modules through a worker and takes them down again. ModuleLoader::load makes a
 * LoadJob and submits it once the package is here; run_job fills the job and sets done; poll, on a
 * Frame event, takes the package, and show builds it under a tag and scope of its own. The done
 * flag is the hand-over: the worker leaves the package alone after setting it, and poll does not
 * take it before. unload ends whatever stage the load has reached.
 */
#include "shell/modules.h"

#include <cstdio>

namespace shell {

const ModuleFactory* ModuleRegistry::find(const std::string& name) const {
  auto it = factories_.find(name);
  return it == factories_.end() ? nullptr : &it->second;
}

namespace {

// Gets pictures ready one by one, so that a cancel stops it between two of them.
void prepare_each(LoadJob& job, const std::vector<runtime::ArtUse>& uses) {
  for (const runtime::ArtUse& use : uses) {
    if (job.cancelled) return;
    job.preparer->prepare({use});
  }
}

// Reads the package and gets its first screen's pictures ready; once the module may show, the
// rest of its pictures follow while the player looks at that first screen.
void run_job(LoadJob& job) {
  // Filled before done is set, because the main thread may move the package away right after that;
  // the worker then needs only this list.
  std::vector<runtime::ArtUse> rest;
  if (!job.cancelled) {
    job.package = job.factory(&job.error);
    if (!job.package && job.error.empty()) job.error = "the package gave no module";
    if (job.package && job.preparer != nullptr) {
      prepare_each(job, job.package->first_art());
      if (!job.first_screen_only) rest = job.package->art();
    }
    if (job.first_screen_only) job.package.reset();
  }
  job.done = true;  // from here on the main thread owns the package
  if (!rest.empty()) prepare_each(job, rest);
}

}  // namespace

LoadWorker::LoadWorker(bool threaded) : threaded_(threaded) {
  if (threaded_) thread_ = std::thread([this] { loop(); });
}

LoadWorker::~LoadWorker() {
  if (!threaded_) return;
  {
    // The job on hand stops between two pictures: the app ends without waiting for the rest.
    std::lock_guard<std::mutex> lock(mutex_);
    // Jobs still queued are dropped unrun, as loop checks this flag before it takes one.
    stopping_ = true;
    if (running_) running_->cancelled = true;
  }
  wake_.notify_all();
  thread_.join();
}

void LoadWorker::submit(const std::shared_ptr<LoadJob>& job) {
  if (!threaded_) return run_job(*job);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(job);
  }
  wake_.notify_one();
}

void LoadWorker::drain() {
  if (!threaded_) return;
  std::unique_lock<std::mutex> lock(mutex_);
  // Both parts are needed, as the queue is already empty while the last job runs. busy_ is set
  // under the same lock as the pop, so no job slips between the two.
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void LoadWorker::loop() {
  for (;;) {
    std::shared_ptr<LoadJob> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      running_ = job;
    }
    run_job(*job);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      busy_ = false;
      running_.reset();
    }
    idle_.notify_all();
  }
}

void ModuleHost::warm_up(const std::string& name) {
  const ModuleFactory* factory = registry_.find(name);
  // An unthreaded worker would do the rasterising inside this call and hold the menu up. With a
  // thread, jobs run in the order submitted, so a load started right after warm-ups waits behind
  // them.
  if (preparer_ == nullptr || factory == nullptr || !worker_.threaded()) return;
  auto job = std::make_shared<LoadJob>();
  job->factory = *factory;
  job->preparer = preparer_;
  job->first_screen_only = true;
  worker_.submit(job);
}

runtime::LiveCount ModuleHost::orphans() {
  runtime::Tag loaded = loaded_;
  runtime::Tag last = last_tag_;
  // Tags start at 1. With last_tag_ and loaded_ both 3, this counts what is live under tags 1 and
  // 2; the sums below add what unload purged, which is no longer live.
  runtime::LiveCount c =
      rt_.live_where([loaded, last](runtime::Tag t) { return t != 0 && t != loaded && t <= last; });
  c.timers += forced_.timers;
  c.tweens += forced_.tweens;
  c.handlers += forced_.handlers;
  c.voices += forced_.voices;
  return c;
}

void ModuleHost::add_forced(const runtime::LiveCount& c) {
  forced_.timers += c.timers;
  forced_.tweens += c.tweens;
  forced_.handlers += c.handlers;
  forced_.voices += c.voices;
}

ModuleLoader::ModuleLoader(runtime::Runtime& rt, ModuleHost& host)
    : DisplayObject(rt, "loader"), host_(host) {}

ModuleLoader::~ModuleLoader() {
  if (job_) job_->cancelled = true;
  if (preparing_) preparing_->cancelled = true;
}

void ModuleLoader::load(const std::string& name) {
  unload();
  name_ = name;
  const ModuleFactory* factory = host_.registry().find(name);
  if (factory == nullptr) {
    std::fprintf(stderr, "escape-trio: module %s cannot be found; its host area stays empty\n",
                 name.c_str());
    return;
  }
  job_ = std::make_shared<LoadJob>();
  job_->factory = *factory;
  job_->preparer = host_.art_preparer();
  not_before_ = runtime().now() + host_.load_delay();
  submitted_ = false;
  if (arrived()) {
    submitted_ = true;
    host_.worker().submit(job_);
  }
  // Without a thread the job is already done when submit returns, yet poll still picks it up, so
  // the module shows on a Frame event and not within load.
  poll_id_ = on(runtime::EventType::Frame, [this](runtime::Event&) { poll(); });
}

bool ModuleLoader::arrived() {
  if (!host_.arrival()) return true;
  switch (host_.arrival()(name_, &job_->error)) {
    case Arrival::Here:
      return true;
    case Arrival::Coming:
      return false;
    case Arrival::Failed:
      if (job_->error.empty()) job_->error = "its package did not arrive";
      // The worker has not been given this job, so done can be set here; poll then reports it like
      // a failed read.
      job_->done = true;
      return false;
  }
  return false;
}

void ModuleLoader::poll() {
  if (job_ && !submitted_ && !job_->done && arrived()) {
    submitted_ = true;
    host_.worker().submit(job_);
  }
  if (!job_ || !job_->done || runtime().now() < not_before_) return;
  // Emptying job_ first makes loading() false by the time on_change_ runs, so the launcher hides
  // its waiting line.
  std::shared_ptr<LoadJob> job = std::move(job_);
  if (job->preparer != nullptr) preparing_ = job;
  off(poll_id_);
  poll_id_ = 0;
  if (!job->package) {
    std::fprintf(stderr, "escape-trio: module %s cannot be loaded: %s\n", name_.c_str(),
                 job->error.c_str());
    if (on_change_) on_change_();
    return;
  }
  package_ = std::move(job->package);
  show(*package_);
}

void ModuleLoader::show(ModulePackage& package) {
  runtime::Runtime& rt = runtime();
  tag_ = host_.next_tag();
  module_scope_ = rt.scopes().create(runtime::kAppScope);
  host_.set_loaded_tag(tag_);
  runtime::ScopeId saved = rt.creation_scope();
  // What the module creates falls into its own scope. The earlier scope is put back afterwards, so
  // that later objects of the shell do not end with the module.
  rt.set_creation_scope(module_scope_);
  rt.run_as(tag_, [&] { root_ = package.create(rt); });
  rt.set_creation_scope(saved);
  if (root_) rt.run_as(tag_, [&] { add_child(root_); });
  if (on_change_) on_change_();
}

void ModuleLoader::unload() {
  runtime::Runtime& rt = runtime();
  if (job_) {
    job_->cancelled = true;
    job_.reset();
  }
  if (preparing_) {
    preparing_->cancelled = true;
    preparing_.reset();
  }
  if (poll_id_ != 0) off(poll_id_);
  poll_id_ = 0;
  // The root goes before the package, since the module's code may refer to it. Leftovers are
  // counted last, when the module's scope has already ended. Each step tests its own state, so a
  // second call finds nothing to end.
  if (root_) {
    root_->destroy();
    root_.reset();
  }
  if (module_scope_ != 0) rt.scopes().destroy(module_scope_);
  module_scope_ = 0;
  package_.reset();
  if (tag_ != 0) {
    runtime::Tag tag = tag_;
    runtime::LiveCount left = rt.live_for(tag);
    if (left.total() != 0) {
      // The module registered something outside its own scopes: end it here so nothing of it
      // runs on, and say so for whoever maintains the module.
      std::fprintf(stderr,
                   "escape-trio: module %s left %zu timers, %zu tweens, %zu handlers, %zu sounds "
                   "and %zu objects behind; the host removed them\n",
                   name_.c_str(), left.timers, left.tweens, left.handlers, left.voices,
                   left.objects);
      rt.purge_where([tag](runtime::Tag t) { return t == tag; });
      left.objects = 0;  // still on the stage: the orphan check counts them as they are
      host_.add_forced(left);
    }
    // Another loader may have shown its module since, and that tag must stay.
    if (host_.loaded_tag() == tag) host_.set_loaded_tag(0);
    tag_ = 0;
  }
  if (on_change_) on_change_();
}

}  // namespace shell
