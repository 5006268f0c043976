// Voices in virtual time: offsets, repeats, stop of every sound, the sound log.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "runtime/runtime.h"
#include "tests/unit/wav_file.h"

namespace runtime {
namespace {

// A device that remembers what it was asked.
struct FakeDevice : SoundDevice {
  void start(VoiceId, const SoundAsset& a, Millis offset, int repeats) override {
    // Flattens each start into id, offset and repeats, so "click" from 1 ms played once reads
    // "click@1x1" and a test can compare the whole history in order.
    started.push_back(a.id + "@" + std::to_string(offset) + "x" + std::to_string(repeats));
  }
  void stop(VoiceId) override { ++stops; }
  std::vector<std::string> started;
  int stops = 0;
};

TEST(Sound, VoicesEndAfterTheirLengthFromTheOffsetTimesRepeats) {
  Runtime rt;
  FakeDevice dev;
  rt.sounds().set_device(&dev);
  SoundLibrary lib;
  // The expected end is (length - offset) * repeats. "click" lasts (101 - 1) * 1 = 100 ms and
  // "bgsnd" (20001 - 1) * 3 = 60000 ms, so the offset is skipped on every pass, not just the
  // first. The advances stop 1 ms short of each end and then step onto it: 99 + 1 = 100, then 100
  // + 59899 + 1 = 60000.
  lib.add({"click", "", 101});
  lib.add({"bgsnd", "", 20001});
  rt.play_sound(lib, "click", 1, 1, kAppScope);
  rt.play_sound(lib, "bgsnd", 1, 3, kAppScope);
  rt.advance(99);
  EXPECT_TRUE(rt.sounds().playing("click"));
  rt.advance(1);
  EXPECT_FALSE(rt.sounds().playing("click"));
  rt.advance(59'899);
  EXPECT_TRUE(rt.sounds().playing("bgsnd"));
  rt.advance(1);
  EXPECT_FALSE(rt.sounds().playing("bgsnd"));
  EXPECT_EQ(dev.started, (std::vector<std::string>{"click@1x1", "bgsnd@1x3"}));
  EXPECT_EQ(dev.stops, 0);  // they ended by themselves
  // Locals are destroyed in reverse order, so the device goes before the runtime; detaching it
  // keeps the runtime from holding a dangling pointer.
  rt.sounds().set_device(nullptr);
}

TEST(Sound, StopAllSilencesEveryVoiceAndTheLogStartsAfresh) {
  Runtime rt;
  SoundLibrary lib;
  lib.add({"a", "", 1000});
  lib.add({"b", "", 1000});
  rt.play_sound(lib, "a", 0, 1, kAppScope);
  rt.play_sound(lib, "b", 0, 1, kAppScope);
  // Taking the starts also empties them, which is why the second call finds none.
  EXPECT_EQ(rt.sounds().take_started(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(rt.sounds().take_started().empty());
  rt.sounds().stop_all();
  EXPECT_EQ(rt.sounds().playing_count(), 0u);
}

TEST(Sound, TheLogKeepsTheNewestRecordsAndCountsTheStartsItLetGo) {
  Runtime rt;
  SoundLibrary lib;
  lib.add({"a", "", 1000});
  lib.add({"b", "", 1000});
  const std::size_t plays = kSoundLogLimit / 2 + 3;  // a start and a stop each: 6 too many
  for (std::size_t i = 0; i < plays; ++i) {
    // Stopping at once writes each play's start and stop side by side, so the 6 records dropped
    // are the first three whole pairs, plays 0 to 2. Play 3 is odd, hence "b" at the front.
    rt.sounds().stop(rt.play_sound(lib, i % 2 == 0 ? "a" : "b", 0, 1, kAppScope));
  }
  EXPECT_EQ(rt.sounds().log().size(), kSoundLogLimit);
  EXPECT_EQ(rt.sounds().lost_starts(), 3u);
  EXPECT_EQ(rt.sounds().log().front().id, "b");  // the fourth play's start comes first
  EXPECT_TRUE(rt.sounds().log().front().started);
  std::vector<std::string> started = rt.sounds().take_started();
  EXPECT_EQ(started.size(), plays - 3);
  // The last index is plays - 1, so an odd number of plays ends on an even index, which is "a".
  EXPECT_EQ(started.back(), plays % 2 == 1 ? "a" : "b");
  EXPECT_EQ(rt.sounds().lost_starts(), 0u);  // afresh
  rt.play_sound(lib, "a", 0, 1, kAppScope);
  EXPECT_EQ(rt.sounds().take_started(), std::vector<std::string>{"a"});
}

TEST(Sound, AMissingIdIsAContentErrorAndPlaysNothing) {
  Runtime rt;
  SoundLibrary lib;
  // The returned voice id 0 means that nothing was started.
  EXPECT_EQ(rt.play_sound(lib, "nope", 1, 1, kAppScope), 0u);
  EXPECT_EQ(rt.reports(), 1u);
  EXPECT_TRUE(rt.sounds().take_started().empty());
}

TEST(Sound, WavDurationFromTheHeader) {
  std::string path = ::testing::TempDir() + "/tone.wav";
  {
    // The inner block closes the stream, flushing the file before its duration is read.
    std::ofstream out(path, std::ios::binary);
    // Both helpers copy the integer's bytes as they lie in memory, which gives WAV's byte order on
    // a little-endian host.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // One second is 44100 * 2 * 2 = 176400 bytes, so a quarter of it is 44100 bytes.
    std::uint32_t data = 44100 * 2 * 2 / 4;  // 250 ms of 16-bit stereo
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36.
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(data);
    std::string zeros(data, '\0');
    out.write(zeros.data(), data);
  }
  EXPECT_EQ(wav_duration(path), 250);
  EXPECT_EQ(wav_duration(path + ".missing"), std::nullopt);
  std::remove(path.c_str());
}

// Each way a WAV file can be no sound to play: refused, saying what is wrong, where it was once
// taken as a sound that never ends or lasts for days.
TEST(Sound, WavFilesThatAreNoPlayableSoundAreRefusedSayingWhy) {
  using test_wav::WavParts;
  std::string path = ::testing::TempDir() + "/broken.wav";
  struct Case {
    const char* what;
    WavParts wav;
    // An empty string marks the case that must be accepted.
    const char* fault;
  } cases[] = {
      {"whole", {}, ""},
      {"empty data", {.data_says = 0, .data_has = 0}, "its data chunk is empty"},
      {"no data bytes", {.data_has = 0}, "its data chunk says 200 bytes, but 0 follow"},
      {"no data chunk", {.data = false}, "it has no data chunk"},
      {"no format", {.fmt = false}, "its data comes before its format"},
      {"rate 0", {.rate = 0, .byte_rate = 0}, "its sample rate is 0 (8000 to 192000)"},
      {"byte rate 1", {.byte_rate = 1}, "its byte rate is 1, not 44100 for its sample rate"},
      {"float",
       {.format = 3, .byte_rate = 88200, .block = 4, .bits = 32},
       "its format is 3, not PCM (1)"},
      {"no channels", {.channels = 0}, "it has 0 channels"},
      {"12 bits", {.bits = 12}, "its samples are 12 bits (8, 16, 24 or 32)"},
      {"block", {.block = 3}, "its block size is 3, not 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_wav::write_wav(path, c.wav);
    // A new string for each case keeps one case's fault from showing up in the next.
    std::string fault;
    auto duration = wav_duration(path, &fault);
    EXPECT_EQ(fault, c.fault);
    EXPECT_EQ(duration.has_value(), fault.empty());
  }
  std::string fault;
  EXPECT_EQ(wav_duration(path + ".missing", &fault), std::nullopt);
  EXPECT_EQ(fault, "it cannot be opened");
  // The temporary stream closes at the end of this statement, so the text is on disk for the next
  // call.
  std::ofstream(path) << "not a sound";
  // The string still holds the previous fault, so this also checks that a new one replaces it.
  EXPECT_EQ(wav_duration(path, &fault), std::nullopt);
  EXPECT_EQ(fault, "it has no RIFF WAVE header");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace runtime
