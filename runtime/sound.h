// Named sounds: a module's library, the voices playing now in virtual time, and the device
// interface that a platform backend implements.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/scope.h"
#include "runtime/types.h"

namespace runtime {

// One sound of a library: its id (class name), its file and its length.
struct SoundAsset {
  std::string id;
  std::string path;
  Millis duration = 0;
};

// The sounds of one module (or of the app), by id.
class SoundLibrary {
 public:
  void add(SoundAsset asset) { assets_[asset.id] = std::move(asset); }
  const SoundAsset* find(const std::string& id) const;
  const std::map<std::string, SoundAsset>& assets() const { return assets_; }

 private:
  std::map<std::string, SoundAsset> assets_;
};

// Reads the length of a PCM WAV file from its header; nullopt when it is not one, with `fault`
// (when given) saying what is wrong: no PCM format, a sample rate no device plays, a byte rate
// or block size that does not follow from the format, or no data to play.
std::optional<Millis> wav_duration(const std::string& path, std::string* fault = nullptr);

// Reads the length of an Ogg Vorbis file from its first and last pages (its identification
// header's sample rate, its last page's sample count); nullopt when it is not one, with `fault`
// saying what is wrong.
std::optional<Millis> ogg_vorbis_duration(const std::string& path, std::string* fault = nullptr);

// The length of a sound file, a PCM WAV or an Ogg Vorbis one, told apart by their first bytes.
std::optional<Millis> sound_duration(const std::string& path, std::string* fault = nullptr);

using VoiceId = ResourceId;

// The most records the sound log holds: far more than a script starts between two checks.
inline constexpr std::size_t kSoundLogLimit = 100'000;

// Where voices are heard; the headless backend hears nothing.
class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // Starts `asset` from `offset` ms, played `repeats` times in a row (each from the offset).
  virtual void start(VoiceId voice, const SoundAsset& asset, Millis offset, int repeats) = 0;
  virtual void stop(VoiceId voice) = 0;
  // Holds a voice where it is, silent, until `resume` lets it go on from there.
  virtual void pause(VoiceId voice) = 0;
  virtual void resume(VoiceId voice) = 0;
};

// A sound started or stopped, as the sound log keeps it.
struct SoundRecord {
  Millis time = 0;
  std::string id;
  bool started = true;
};

// The voices playing now. A voice ends by itself when its length in virtual time has passed.
// While the sounds are paused every voice is held: none is heard and none ends; each goes on from
// where it was held once they resume.
class Sounds : public ResourceOwner {
 public:
  explicit Sounds(Scopes& scopes) : scopes_(scopes) {}
  void set_device(SoundDevice* device) { device_ = device; }

  // Plays `id` from `library`; 0 (and nothing heard) when the library lacks it.
  VoiceId play(const SoundLibrary& library, const std::string& id, Millis offset, int repeats,
               ScopeId scope, Tag tag, Millis now);
  void stop(VoiceId voice);
  void stop_all();
  // Holds every voice, and every voice started until `resume`; pausing again does nothing more.
  // Nothing is logged: a held voice has not stopped.
  void pause(Millis now);
  // Lets every held voice go on, each ending as much later as it was held; nothing when the
  // sounds are not paused.
  void resume(Millis now);
  bool paused() const { return paused_; }
  void cancel(ResourceId id) override { stop(id); }
  bool alive(ResourceId id) const override { return voices_.count(id) != 0; }

  // Ends the voices whose time is up (none while paused).
  void update(Millis now);
  // Whether a voice of `id` is heard now: a held voice is not.
  bool playing(const std::string& id) const;
  // The voices, held ones too: they still belong to whoever started them.
  std::size_t playing_count() const { return voices_.size(); }
  std::size_t playing_where(const TagFilter& made_by) const;
  void stop_where(const TagFilter& made_by);
  std::vector<std::string> playing_ids() const;

  // Starts and stops since the previous `take_started`, the newest kSoundLogLimit of them: an
  // app that runs for days without a check keeps no more.
  const std::deque<SoundRecord>& log() const { return log_; }
  // How many starts the log has let go since the previous `take_started`.
  std::size_t lost_starts() const { return lost_starts_; }
  // The ids started since the previous call, oldest first, of those the log still holds; the log
  // then starts afresh.
  std::vector<std::string> take_started();

 private:
  struct Voice {
    std::string id;
    Millis end = 0;  // 0: never ends by itself (an asset of unknown length)
    Tag tag = 0;
  };
  void end_voice(VoiceId voice, Millis now, bool tell_device);
  // Adds to the log, letting the oldest record go when it is full.
  void record(SoundRecord r);

  Scopes& scopes_;
  SoundDevice* device_ = nullptr;
  std::map<VoiceId, Voice> voices_;
  std::deque<SoundRecord> log_;
  std::size_t lost_starts_ = 0;
  VoiceId next_id_ = 1;
  Millis last_now_ = 0;
  bool paused_ = false;
  // While paused: when the sounds were paused. A voice started since then ends as if it had
  // started at that moment, so that resuming moves every end by the same time held.
  Millis paused_at_ = 0;
};

}  // namespace runtime
