// WAV files written for tests: a short mono PCM sound, or one with any part of it wrong.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace test_wav {

// The parts of a WAV file that a broken one gets wrong; as given, 200 bytes of 16-bit mono
// silence at 22050 Hz.
struct WavParts {
  std::uint16_t format = 1;
  std::uint16_t channels = 1;
  std::uint32_t rate = 22050;
  std::uint32_t byte_rate = 44100;
  std::uint16_t block = 2;
  std::uint16_t bits = 16;
  bool fmt = true;
  bool data = true;
  std::uint32_t data_says = 200;  // the size the data chunk gives
  std::uint32_t data_has = 200;   // the bytes that follow it
  // With `format` 0xfffe, the extensible format's sub-format: its code and the rest of its
  // GUID (PCM's is 1 and the tail below).
  std::uint16_t sub_format = 1;
  const char* sub_format_tail = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71";
};

// Writes the file, with a chunk of another kind between the format and the data.
inline void write_wav(const std::string& path, const WavParts& w = {}) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  const bool extensible = w.format == 0xfffe;
  const std::uint32_t fmt_size = extensible ? 40 : 16;
  u32(4 + (w.fmt ? 8 + fmt_size : 0) + 12 + (w.data ? 8 + w.data_has : 0));
  out.write("WAVE", 4);
  if (w.fmt) {
    out.write("fmt ", 4);
    u32(fmt_size);
    u16(w.format);
    u16(w.channels);
    u32(w.rate);
    u32(w.byte_rate);
    u16(w.block);
    u16(w.bits);
    if (extensible) {
      u16(22);      // the bytes that follow
      u16(w.bits);  // valid bits
      u32(0x4);     // channel mask: the front centre
      u16(w.sub_format);
      out.write(w.sub_format_tail, 14);
    }
  }
  out.write("LIST", 4);
  u32(3);
  out.write("abc\0", 4);
  if (w.data) {
    out.write("data", 4);
    u32(w.data_says);
    out.write(std::string(w.data_has, '\0').data(), w.data_has);
  }
}

}  // namespace test_wav
