// libFuzzer: a sound file as the package check and the mixer read it. What the check takes
// (`runtime::wav_duration`), the mixer's decoder (`platform::sdl::decode_wav`, what plays it)
// must play: a file the check takes and the mixer cannot play would be a sound silently gone at
// play time, and that is a finding.
#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sdl/mixer.h"
#include "runtime/sound.h"
#include "tests/fuzz/scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The mixer at the sounds' own rate, on a device that plays nothing.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024) != 0) {
    std::fprintf(stderr, "no mixer: %s\n", SDL_GetError());
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(fuzz::scratch_file("sound.wav"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // The mixer only ever reads what the check took.
  std::string why;
  if (!runtime::wav_duration(fuzz::scratch_file("sound.wav"), &why)) return 0;
  Mix_Chunk* chunk = platform::sdl::decode_wav(SDL_RWFromConstMem(data, static_cast<int>(size)));
  if (chunk == nullptr) {
    std::fprintf(stderr, "the check takes the sound, the mixer cannot play it: %s\n",
                 SDL_GetError());
    std::abort();
  }
  Mix_FreeChunk(chunk);
  return 0;
}
