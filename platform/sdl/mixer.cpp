#include "platform/sdl/mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform::sdl {

namespace {
constexpr int kChannels = 32;
constexpr int kMaxChannels = 256;

// Sends stderr to nowhere for its lifetime (where the system allows it).
class QuietStderr {
 public:
  QuietStderr() {
#if defined(__unix__) || defined(__APPLE__)
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
#endif
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;
  ~QuietStderr() {
#if defined(__unix__) || defined(__APPLE__)
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
#endif
  }

 private:
  int saved_ = -1;
};

}  // namespace

MixerDevice::~MixerDevice() {
  close();
}

bool MixerDevice::open() {
  if (open_) return true;
  if (tried_) return false;
  tried_ = true;
  std::string why;
  {
    // Sound libraries below SDL print their own complaints when there is no card; the one line
    // below says it all.
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = SDL_GetError();
    } else {
      own_audio_ = true;
      // SDL_mixer decodes Ogg Vorbis only once its decoder is started (a package made smaller,
      // the web page's, has its sounds as Ogg); without it, WAVs play all the same.
      Mix_Init(MIX_INIT_OGG);
      // The games' sounds are mono at 22,050 Hz: mixed at that rate they stay as they are and
      // take a quarter of the memory they would as 44.1 kHz stereo (the same 23 ms a buffer).
      if (Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 1, 512) != 0) {
        why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        own_audio_ = false;
      }
    }
  }
  if (!own_audio_) {
    std::fprintf(stderr, "escape-trio: no audio device (%s); sounds are silent\n", why.c_str());
    return false;
  }
  int channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency_, &format, &channels);
  frame_bytes_ = std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8 * channels);
  channel_voice_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kChannels)), 0);
  open_ = true;
  return true;
}

void MixerDevice::close() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& [id, v] : voices_) {
      if (v.view != nullptr) Mix_FreeChunk(v.view);
    }
    voices_.clear();
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    open_ = false;
  }
  if (own_audio_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    own_audio_ = false;
  }
}

void MixerDevice::report(const std::string& message) {
  if (report_) {
    report_(message);
  } else {
    std::fprintf(stderr, "escape-trio: %s\n", message.c_str());
  }
}

namespace {

constexpr Uint32 kConvertPiece = 16384;  // bytes of the file's samples converted at a time

}  // namespace

// Converted piece by piece: Mix_LoadWAV_RW converts in one go and keeps its whole conversion
// buffer, several times the sound when the file's rate and channels differ from the device's.
Mix_Chunk* decode_wav(SDL_RWops* file) {
  SDL_AudioSpec in;
  Uint8* wav = nullptr;
  Uint32 wav_len = 0;
  if (SDL_LoadWAV_RW(file, 1, &in, &wav, &wav_len) == nullptr) return nullptr;
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  SDL_AudioStream* stream =
      SDL_NewAudioStream(in.format, in.channels, in.freq, format, channels, rate);
  bool ok = stream != nullptr;
  for (Uint32 at = 0; ok && at < wav_len; at += kConvertPiece) {
    ok = SDL_AudioStreamPut(stream, wav + at,
                            static_cast<int>(std::min(kConvertPiece, wav_len - at))) == 0;
  }
  ok = ok && SDL_AudioStreamFlush(stream) == 0;
  SDL_FreeWAV(wav);
  int len = ok ? SDL_AudioStreamAvailable(stream) : 0;
  auto* buf = static_cast<Uint8*>(len > 0 ? SDL_malloc(static_cast<std::size_t>(len)) : nullptr);
  if (buf != nullptr) len = SDL_AudioStreamGet(stream, buf, len);
  if (stream != nullptr) SDL_FreeAudioStream(stream);
  Mix_Chunk* chunk =
      buf != nullptr && len > 0 ? Mix_QuickLoad_RAW(buf, static_cast<Uint32>(len)) : nullptr;
  if (chunk == nullptr) {
    SDL_free(buf);
    if (ok) SDL_SetError("the sound holds no samples");
    return nullptr;
  }
  chunk->allocated = 1;  // Mix_FreeChunk frees the samples with the chunk
  return chunk;
}

Mix_Chunk* decode_sound(SDL_RWops* file) {
  char magic[4] = {};
  const bool ogg = SDL_RWread(file, magic, 1, 4) == 4 && std::memcmp(magic, "OggS", 4) == 0;
  if (SDL_RWseek(file, 0, RW_SEEK_SET) != 0) {
    SDL_RWclose(file);
    return nullptr;
  }
  return ogg ? Mix_LoadWAV_RW(file, 1) : decode_wav(file);
}

Mix_Chunk* MixerDevice::load(const std::string& path) {
  if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
  if (failed_.count(path) != 0) return nullptr;
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  Mix_Chunk* chunk = file != nullptr ? decode_sound(file) : nullptr;
  if (chunk == nullptr) {
    failed_.insert(path);
    report("cannot load sound '" + path +
           "': " + (file == nullptr ? std::string("the file cannot be opened") : Mix_GetError()));
    return nullptr;
  }
  chunks_[path] = chunk;
  return chunk;
}

void MixerDevice::collect() {
  for (auto it = voices_.begin(); it != voices_.end();) {
    int ch = channel_of(it->first);
    if (ch >= 0 && Mix_Playing(ch) != 0) {
      ++it;
      continue;
    }
    if (ch >= 0) channel_voice_[static_cast<std::size_t>(ch)] = 0;
    if (it->second.view != nullptr) Mix_FreeChunk(it->second.view);
    it = voices_.erase(it);
  }
}

void MixerDevice::start(runtime::VoiceId voice, const runtime::SoundAsset& asset,
                        runtime::Millis offset, int repeats) {
  if (!open_) return;
  collect();
  Mix_Chunk* chunk = load(asset.path);
  if (chunk == nullptr) return;
  // SDL_mixer cannot start part-way, so the voice plays a chunk that begins at the offset,
  // on a whole sample frame, inside the loaded sound's buffer.
  Uint64 skip = static_cast<Uint64>(std::max<runtime::Millis>(offset, 0)) *
                static_cast<Uint64>(frequency_) / 1000 * static_cast<Uint64>(frame_bytes_);
  Mix_Chunk* view = nullptr;
  if (skip > 0) {
    if (skip >= chunk->alen) return;
    Uint32 len = chunk->alen - static_cast<Uint32>(skip);
    len -= len % static_cast<Uint32>(frame_bytes_);
    view = Mix_QuickLoad_RAW(chunk->abuf + skip, len);
    if (view == nullptr) return;
    view->volume = chunk->volume;
  }
  Mix_Chunk* play = view != nullptr ? view : chunk;
  int loops = std::max(repeats, 1) - 1;
  int ch = Mix_PlayChannel(-1, play, loops);
  if (ch < 0 && channel_voice_.size() < static_cast<std::size_t>(kMaxChannels)) {
    int more = std::min(kMaxChannels, static_cast<int>(channel_voice_.size()) * 2);
    channel_voice_.resize(static_cast<std::size_t>(Mix_AllocateChannels(more)), 0);
    ch = Mix_PlayChannel(-1, play, loops);
  }
  if (ch < 0) {
    if (view != nullptr) Mix_FreeChunk(view);
    return;
  }
  if (static_cast<std::size_t>(ch) >= channel_voice_.size()) {
    channel_voice_.resize(static_cast<std::size_t>(ch) + 1, 0);
  }
  channel_voice_[static_cast<std::size_t>(ch)] = voice;
  voices_[voice] = {ch, view};
  collect();  // a voice whose channel was just taken over has ended
}

int MixerDevice::channel_of(runtime::VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return -1;
  int ch = it->second.channel;
  bool mine = ch >= 0 && static_cast<std::size_t>(ch) < channel_voice_.size() &&
              channel_voice_[static_cast<std::size_t>(ch)] == voice;
  return mine ? ch : -1;
}

void MixerDevice::stop(runtime::VoiceId voice) {
  if (!open_) return;
  if (int ch = channel_of(voice); ch >= 0) Mix_HaltChannel(ch);
  collect();
}

void MixerDevice::pause(runtime::VoiceId voice) {
  if (!open_) return;
  // A paused channel still counts as playing, so `collect` keeps its voice.
  if (int ch = channel_of(voice); ch >= 0) Mix_Pause(ch);
}

void MixerDevice::resume(runtime::VoiceId voice) {
  if (!open_) return;
  if (int ch = channel_of(voice); ch >= 0) Mix_Resume(ch);
}

std::size_t MixerDevice::playing() {
  collect();
  return voices_.size();
}

}  // namespace platform::sdl
