// The sound device of the windowed app: voices played through SDL_mixer.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/sound.h"

struct Mix_Chunk;
struct SDL_RWops;

namespace platform::sdl {

// A WAV file's sound (the file is closed here) converted to the open mixer's format, holding
// exactly its samples; null on failure, with SDL's error set. The mixer must be open.
Mix_Chunk* decode_wav(SDL_RWops* file);

// A sound file's sound: a WAV as decode_wav does it, an Ogg Vorbis file through SDL_mixer's own
// decoder (the web page's smaller packages have them).
Mix_Chunk* decode_sound(SDL_RWops* file);

// Plays the runtime's voices: one mixer channel per voice, sound files decoded once per path.
// Without an audio device it says so once on stderr and stays silent. Use from the main thread.
class MixerDevice : public runtime::SoundDevice {
 public:
  MixerDevice() = default;
  MixerDevice(const MixerDevice&) = delete;
  MixerDevice& operator=(const MixerDevice&) = delete;
  ~MixerDevice() override;

  // Opens the audio device (44100 Hz, stereo); false, after one line on stderr, when there is
  // none. Calling it again after success does nothing.
  bool open();
  // Stops every voice, frees every sound and closes the device.
  void close();
  bool is_open() const { return open_; }

  void start(runtime::VoiceId voice, const runtime::SoundAsset& asset, runtime::Millis offset,
             int repeats) override;
  void stop(runtime::VoiceId voice) override;
  void pause(runtime::VoiceId voice) override;
  void resume(runtime::VoiceId voice) override;

  // Where a sound that cannot be loaded is reported (default: one line on stderr per file).
  void set_reporter(std::function<void(const std::string&)> report) { report_ = std::move(report); }
  // Voices that the mixer still plays.
  std::size_t playing();

 private:
  // Where a voice plays.
  struct Voice {
    int channel = -1;
    Mix_Chunk* view = nullptr;  // a chunk over part of a loaded sound, owned here; or none
  };
  // The decoded sound of a WAV file, loaded once; nullptr (reported once) when it cannot be.
  Mix_Chunk* load(const std::string& path);
  // Frees the views of voices that have ended; their channels no longer read them.
  void collect();
  // The channel that plays `voice` now, or -1.
  int channel_of(runtime::VoiceId voice) const;
  // Says what went wrong, through the reporter or on stderr.
  void report(const std::string& message);

  bool open_ = false;
  bool tried_ = false;
  bool own_audio_ = false;
  int frame_bytes_ = 4;
  int frequency_ = 44100;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::set<std::string> failed_;
  std::unordered_map<runtime::VoiceId, Voice> voices_;
  std::vector<runtime::VoiceId> channel_voice_;
  std::function<void(const std::string&)> report_;
};

}  // namespace platform::sdl
