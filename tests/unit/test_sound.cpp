// Voices in virtual time: offsets, repeats, pause and resume, stop of every sound, the sound log.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/runtime.h"
#include "tests/unit/ogg_file.h"
#include "tests/unit/wav_file.h"

namespace runtime {
namespace {

// A device that remembers what it was asked.
struct FakeDevice : SoundDevice {
  // Each start is kept as one string, id@offsetxrepeats, so "click" from offset 1 played once
  // reads "click@1x1". The voice's number is left out, which keeps the expected strings free of
  // how voices are numbered.
  void start(VoiceId, const SoundAsset& a, Millis offset, int repeats) override {
    started.push_back(a.id + "@" + std::to_string(offset) + "x" + std::to_string(repeats));
  }
  // Counts only the stops asked of the device; a voice that runs out by itself must not add to it.
  void stop(VoiceId) override { ++stops; }
  // Pauses and resumes go into one list, so a test can check their order against each other as
  // well as their voices.
  void pause(VoiceId v) override { held.push_back("pause " + std::to_string(v)); }
  void resume(VoiceId v) override { held.push_back("resume " + std::to_string(v)); }
  std::vector<std::string> started;
  int stops = 0;
  std::vector<std::string> held;  // pauses and resumes, by voice
};

// Every repeat begins again at the offset: "click" lasts 101 - 1 = 100 ms and "bgsnd" (20001 - 1)
// x 3 = 60'000 ms. The advances stop 1 ms short of each end and then land on it, at 99 and 100,
// then at 59'999 and 60'000.
TEST(Sound, VoicesEndAfterTheirLengthFromTheOffsetTimesRepeats) {
  Runtime rt;
  FakeDevice dev;
  rt.sounds().set_device(&dev);
  SoundLibrary lib;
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
  // The device is declared after the runtime and so is destroyed first; it has to be detached
  // here, or the runtime would be left with a pointer to a dead object as it ends.
  rt.sounds().set_device(nullptr);
}

TEST(Sound, StopAllSilencesEveryVoiceAndTheLogStartsAfresh) {
  Runtime rt;
  SoundLibrary lib;
  lib.add({"a", "", 1000});
  lib.add({"b", "", 1000});
  rt.play_sound(lib, "a", 0, 1, kAppScope);
  rt.play_sound(lib, "b", 0, 1, kAppScope);
  // Taking the starts gives them in play order and empties them, so a second call straight after
  // finds none. This works with no device set.
  EXPECT_EQ(rt.sounds().take_started(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(rt.sounds().take_started().empty());
  rt.sounds().stop_all();
  EXPECT_EQ(rt.sounds().playing_count(), 0u);
}

// A runtime that plays into a FakeDevice, for the voices held while the sounds are paused.
class HeldSound : public ::testing::Test {
 protected:
  HeldSound() { rt.sounds().set_device(&dev); }
  // Pausing and resuming are told the runtime's virtual time, so the length of a hold follows from
  // the advances between the two calls.
  void pause() { rt.sounds().pause(rt.now()); }
  void resume() { rt.sounds().resume(rt.now()); }

  FakeDevice dev;  // outlives the runtime, which stops its voices as it ends
  Runtime rt;
  SoundLibrary lib;
};

// The hold runs from 40 to 10'040, so both ends move by 10'000 ms: "click" has 60 ms left and ends
// at 10'100, "bgsnd" ends at 70'000 instead of 60'000.
TEST_F(HeldSound, PausedVoicesAreHeldAndEndAsMuchLaterAsTheyWereHeld) {
  lib.add({"click", "", 101});
  lib.add({"bgsnd", "", 20001});
  VoiceId click = rt.play_sound(lib, "click", 1, 1, kAppScope);  // ends at 100
  VoiceId music = rt.play_sound(lib, "bgsnd", 1, 3, kAppScope);  // ends at 60'000
  rt.advance(40);
  pause();
  // A held voice does not count as playing by its id, yet playing_count() still includes it.
  EXPECT_FALSE(rt.sounds().playing("click"));
  rt.advance(10'000);
  EXPECT_EQ(rt.sounds().playing_count(), 2u);  // held, not ended
  resume();
  EXPECT_TRUE(rt.sounds().playing("click"));
  rt.advance(59);
  EXPECT_TRUE(rt.sounds().playing("click"));
  rt.advance(1);
  EXPECT_FALSE(rt.sounds().playing("click"));
  // Moves to an absolute time, 1 ms before the music's shifted end, whatever the steps before
  // added up to.
  rt.advance(69'999 - rt.now());
  EXPECT_TRUE(rt.sounds().playing("bgsnd"));
  rt.advance(1);
  EXPECT_FALSE(rt.sounds().playing("bgsnd"));
  auto id = [](VoiceId v) { return std::to_string(v); };
  EXPECT_EQ(dev.held, (std::vector<std::string>{"pause " + id(click), "pause " + id(music),
                                                "resume " + id(click), "resume " + id(music)}));
  EXPECT_EQ(dev.started.size(), 2u);  // resuming starts nothing again
  EXPECT_EQ(dev.stops, 0);
  // The log has each start and, at its held-on end, each stop; pausing logged nothing.
  ASSERT_EQ(rt.sounds().log().size(), 4u);
  // Records 0 and 1 are the two starts; 2 and 3 are the stops, stamped with the shifted ends.
  EXPECT_EQ(rt.sounds().log()[2].time, 10'100);
  EXPECT_EQ(rt.sounds().log()[3].time, 70'000);
  EXPECT_EQ(rt.sounds().take_started(), (std::vector<std::string>{"click", "bgsnd"}));
}

// The pause begins at 100 but the voice only at 200, so its hold counts from 200. Resumed at 5'200
// with 440 - 1 = 439 ms to play, it ends at 5'639; counting the hold from 100 would make it end
// 100 ms late and fail the last check.
TEST_F(HeldSound, AVoiceStartedWhilePausedStartsHeldWithAllOfItsLengthToCome) {
  lib.add({"collect", "", 440});
  rt.advance(100);
  pause();
  rt.advance(100);
  VoiceId v = rt.play_sound(lib, "collect", 1, 1, kAppScope);
  EXPECT_EQ(dev.held, std::vector<std::string>{"pause " + std::to_string(v)});
  EXPECT_FALSE(rt.sounds().playing("collect"));
  // The start is logged at the play call, even though the voice is held from the outset.
  EXPECT_EQ(rt.sounds().take_started(), std::vector<std::string>{"collect"});
  rt.advance(5'000);
  resume();
  rt.advance(438);
  EXPECT_TRUE(rt.sounds().playing("collect"));
  rt.advance(1);
  EXPECT_FALSE(rt.sounds().playing("collect"));
}

// A held voice still belongs to what started it: stopped, or ended with its module's scope, it
// is gone, and resuming brings nothing back; pausing twice holds once, and resuming what was
// never paused does nothing.
TEST_F(HeldSound, AHeldVoiceCanBeStoppedOrUnloadedAndStaysGone) {
  lib.add({"loop", "", 1000});
  // Nothing has been paused or played yet, so this resume must not reach the device.
  resume();
  EXPECT_TRUE(dev.held.empty());
  ScopeId module = rt.scopes().create(kAppScope);
  VoiceId stopped = 0;
  // Voices started inside run_as(7) are counted under 7 by live_for(7), while the scope passed to
  // play_sound decides when they end. Both voices share the module's scope.
  rt.run_as(7, [&] {
    stopped = rt.play_sound(lib, "loop", 0, 10, module);
    rt.play_sound(lib, "loop", 0, 10, module);
  });
  pause();
  pause();
  // One pause for each of the two voices; the second pause() call added none.
  EXPECT_EQ(dev.held.size(), 2u);
  EXPECT_EQ(rt.live_for(7).voices, 2u);
  rt.sounds().stop(stopped);
  EXPECT_EQ(rt.live_for(7).voices, 1u);
  // Ends the voice that was not stopped by hand. Each of the two ways of ending reaches the device
  // once, hence two stops, although both voices were held at the time.
  rt.scopes().destroy(module);
  EXPECT_EQ(rt.live_for(7).voices, 0u);
  EXPECT_EQ(dev.stops, 2);
  resume();
  EXPECT_EQ(dev.held.size(), 2u);  // nothing left to resume
  EXPECT_FALSE(rt.sounds().playing("loop"));
  // Resuming clears the paused state even when no voice is left to bring back.
  EXPECT_FALSE(rt.sounds().paused());
}

TEST(Sound, TheLogKeepsTheNewestRecordsAndCountsTheStartsItLetGo) {
  Runtime rt;
  SoundLibrary lib;
  lib.add({"a", "", 1000});
  lib.add({"b", "", 1000});
  const std::size_t plays = kSoundLogLimit / 2 + 3;  // a start and a stop each: 6 too many
  for (std::size_t i = 0; i < plays; ++i) {
    // Stopping each voice at once puts its stop record right after its start. The six oldest
    // records dropped are therefore three whole plays, indexes 0 to 2, and the log begins with the
    // start of index 3, an odd one and so "b".
    rt.sounds().stop(rt.play_sound(lib, i % 2 == 0 ? "a" : "b", 0, 1, kAppScope));
  }
  EXPECT_EQ(rt.sounds().log().size(), kSoundLogLimit);
  EXPECT_EQ(rt.sounds().lost_starts(), 3u);
  EXPECT_EQ(rt.sounds().log().front().id, "b");  // the fourth play's start comes first
  EXPECT_TRUE(rt.sounds().log().front().started);
  std::vector<std::string> started = rt.sounds().take_started();
  EXPECT_EQ(started.size(), plays - 3);
  // The last play has index plays - 1, which is even, and so "a", when plays is odd. The check
  // holds whichever way the limit makes it fall.
  EXPECT_EQ(started.back(), plays % 2 == 1 ? "a" : "b");
  EXPECT_EQ(rt.sounds().lost_starts(), 0u);  // afresh
  rt.play_sound(lib, "a", 0, 1, kAppScope);
  EXPECT_EQ(rt.sounds().take_started(), std::vector<std::string>{"a"});
}

TEST(Sound, AMissingIdIsAContentErrorAndPlaysNothing) {
  Runtime rt;
  SoundLibrary lib;
  // Voice 0 stands for no voice; the failure shows up as one report from the runtime.
  EXPECT_EQ(rt.play_sound(lib, "nope", 1, 1, kAppScope), 0u);
  EXPECT_EQ(rt.reports(), 1u);
  EXPECT_TRUE(rt.sounds().take_started().empty());
}

TEST(Sound, WavDurationFromTheHeader) {
  std::string path = ::testing::TempDir() + "/tone.wav";
  {
    // The stream lives in its own block so that it is closed, and its bytes are on disk, before
    // the duration is read.
    std::ofstream out(path, std::ios::binary);
    // Writes the bytes as they lie in memory, which gives the little-endian order RIFF wants on a
    // little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::uint32_t data = 44100 * 2 * 2 / 4;  // 250 ms of 16-bit stereo
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 8 + 16 for the format chunk
    // and 8 for the data chunk's header make 36, plus the samples.
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    // Bytes per second are the rate times the 4-byte sample frame (2 channels of 2 bytes). The
    // 44100 data bytes over 176400 a second give the 250 ms expected below.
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
  // A case names only the parts that differ from a whole file, and the exact message they must
  // bring; an empty message means the file is playable. Where one change would upset other header
  // values, as with the 32-bit float, those are changed along with it so that the intended fault
  // is the one found.
  struct Case {
    const char* what;
    WavParts wav;
    const char* fault;
  } cases[] = {
      {"whole", {}, ""},
      {"empty data", {.data_says = 0, .data_has = 0}, "its data chunk is empty"},
      {"less than a sample frame",
       {.data_says = 1, .data_has = 1},
       "its data chunk is shorter than one sample frame (1 of 2 bytes)"},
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
      {"extensible PCM", {.format = 0xfffe}, ""},
      {"extensible float", {.format = 0xfffe, .sub_format = 3}, "its format is 3, not PCM (1)"},
      {"extensible, another maker's sub-format",
       {.format = 0xfffe,
        .sub_format_tail = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x72"},
       "its extensible format's sub-format is no PCM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_wav::write_wav(path, c.wav);
    // Fresh for each case, so a message left by the one before cannot satisfy the check.
    std::string fault;
    auto duration = wav_duration(path, &fault);
    EXPECT_EQ(fault, c.fault);
    // A length and a message exclude each other: exactly one of them comes back.
    EXPECT_EQ(duration.has_value(), fault.empty());
  }
  std::string fault;
  EXPECT_EQ(wav_duration(path + ".missing", &fault), std::nullopt);
  EXPECT_EQ(fault, "it cannot be opened");
  // The temporary stream closes at the end of the statement, so the text has replaced the last
  // case's file before it is read.
  std::ofstream(path) << "not a sound";
  EXPECT_EQ(wav_duration(path, &fault), std::nullopt);
  EXPECT_EQ(fault, "it has no RIFF WAVE header");
  std::remove(path.c_str());
}

// An Ogg Vorbis sound's length from its pages, and each way it can be none to play.
TEST(Sound, OggVorbisDurationFromItsPagesOrWhyNot) {
  std::string path = ::testing::TempDir() + "/tone.ogg";
  // The length is the last page's frame count over the rate: 529200 frames at 22050 Hz are 24 s,
  // or 24000 ms. Refused files carry 0. The two-day count, 44100 x 86400 x 2, does not fit in 32
  // bits, so it is computed as unsigned long long.
  struct Case {
    const char* what;
    test_ogg::OggParts ogg;
    const char* fault;
    Millis length;
  } cases[] = {
      {"whole", {}, "", 250},
      {"at 22050 Hz", {.rate = 22050, .frames = 529200}, "", 24000},
      {"opus", {.codec = "OpusHea"}, "its first packet is no Vorbis identification header", 0},
      {"no channels", {.channels = 0}, "it has 0 channels", 0},
      {"rate 0", {.rate = 0}, "its sample rate is 0 (8000 to 192000)", 0},
      {"no end", {.ends = false}, "it has no last page (one that ends its stream)", 0},
      {"another stream's end",
       {.last_serial = 8},
       "it has no last page (one that ends its stream)",
       0},
      {"no frames", {.frames = 0}, "its last page says 0 sample frames", 0},
      {"days long",
       {.frames = 44100ull * 86400 * 2},
       "its last page says 7620480000 sample frames",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_ogg::write_ogg(path, c.ogg);
    std::string fault;
    auto duration = sound_duration(path, &fault);
    EXPECT_EQ(fault, c.fault);
    EXPECT_EQ(duration.value_or(0), c.length);
    // Tells a refusal from a real length of 0, which value_or(0) above cannot.
    EXPECT_EQ(duration.has_value(), fault.empty());
  }
  std::string fault;
  // The text opens with Ogg's capture pattern but ends before a page header is complete, so the
  // refusal speaks of Ogg rather than of WAV.
  std::ofstream(path) << "OggS but cut";
  EXPECT_EQ(sound_duration(path, &fault), std::nullopt);
  EXPECT_EQ(fault, "it has no Ogg page header");
  // A WAV is read as one, whatever its name.
  test_wav::write_wav(path, {});
  EXPECT_EQ(sound_duration(path), wav_duration(path));
  // Two empty results would also compare equal above, so a length is required here as well.
  EXPECT_TRUE(sound_duration(path).has_value());
  std::remove(path.c_str());
}

}  // namespace
}  // namespace runtime
