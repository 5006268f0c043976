/*
 * Works out how long WAV and Ogg Vorbis files play, and keeps a record of voices playing in
 * virtual time. The duration readers look at headers and sizes without decoding audio, and return
 * milliseconds or a reason for refusal. A voice gets its end time when it starts, and `update`
 * drops it once the clock passes that time, so the bookkeeping works with or without a device.
 * Starts and ends go into a bounded log that `take_started` empties.
 */
#include "runtime/sound.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace runtime {

// The pointer leads into the library's own storage, so it must not outlive the library.
const SoundAsset* SoundLibrary::find(const std::string& id) const {
  auto it = assets_.find(id);
  return it == assets_.end() ? nullptr : &it->second;
}

namespace {

// The sample rates devices play, from the telephone's to the studio's.
constexpr std::uint32_t kLowestRate = 8000;
constexpr std::uint32_t kHighestRate = 192000;
constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kExtensible = 0xfffe;  // PCM when its sub-format says so

// Reads least significant byte first: 44 ac 00 00 in hex gives 0xac44, which is 44100. Each byte
// is widened before its shift so that a high top byte cannot run into the sign bit of an int.
std::uint32_t u32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t u16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Nullopt for a sound that cannot be read, with `why` in `fault` when it is given.
std::optional<Millis> refused(std::string* fault, std::string why) {
  if (fault != nullptr) *fault = std::move(why);
  return std::nullopt;
}

// `path` opened for reading at its start, with its size in `size`; not open when it cannot be.
std::ifstream open_measured(const std::string& path, std::streamoff* size) {
  // `ate` opens the file at its end, where `tellg` gives the size; the seek below then returns to
  // the start.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (in) {
    *size = in.tellg();
    in.seekg(0);
  }
  return in;
}

// What is wrong with a sound's channel count and sample rate; empty when a device plays them.
std::string layout_fault(unsigned channels, std::uint32_t rate) {
  if (channels < 1 || channels > 8) return "it has " + std::to_string(channels) + " channels";
  // The lower bound also rules out a rate of zero, by which `ogg_vorbis_duration` divides.
  if (rate < kLowestRate || rate > kHighestRate) {
    return "its sample rate is " + std::to_string(rate) + " (" + std::to_string(kLowestRate) +
           " to " + std::to_string(kHighestRate) + ")";
  }
  return {};
}

// What is wrong with a format chunk's `fmt` bytes (`size` of them); empty for a PCM format
// whose rates agree.
std::string format_fault(const unsigned char* fmt, std::uint32_t size) {
  // The tail of the GUIDs of the formats an extensible format stands for (their code first).
  static const unsigned char kFormatGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                    0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};
  // The caller must supply at least 16 bytes, and 40 when `size` says so.
  std::uint16_t tag = u16(fmt);
  // An extensible format shorter than 40 bytes keeps its own code and is refused below as format
  // 65534.
  if (tag == kExtensible && size >= 40) {
    // The sub-format fills bytes 24 to 39: a two-byte code, then the 14 bytes compared here.
    if (std::memcmp(fmt + 26, kFormatGuidTail, sizeof kFormatGuidTail) != 0) {
      return "its extensible format's sub-format is no PCM";
    }
    tag = u16(fmt + 24);
  }
  std::uint16_t channels = u16(fmt + 2);
  std::uint32_t rate = u32(fmt + 4);
  std::uint32_t byte_rate = u32(fmt + 8);
  std::uint16_t block = u16(fmt + 12);
  std::uint16_t bits = u16(fmt + 14);
  if (tag != kPcm) return "its format is " + std::to_string(tag) + ", not PCM (1)";
  if (std::string why = layout_fault(channels, rate); !why.empty()) return why;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    return "its samples are " + std::to_string(bits) + " bits (8, 16, 24 or 32)";
  }
  // For 16-bit stereo a block is 2 * 2 = 4 bytes, and at 44100 the byte rate must be 176400. The
  // limits checked above keep that product well within 32 bits.
  std::uint32_t want_block = channels * (bits / 8u);
  if (block != want_block) {
    return "its block size is " + std::to_string(block) + ", not " + std::to_string(want_block);
  }
  if (byte_rate != rate * want_block) {
    return "its byte rate is " + std::to_string(byte_rate) + ", not " +
           std::to_string(rate * want_block) + " for its sample rate";
  }
  return {};
}

}  // namespace

// Walks the chunks until the first data chunk, whose size divided by the byte rate gives the
// length. A format chunk has to come before it.
std::optional<Millis> wav_duration(const std::string& path, std::string* fault) {
  auto fail = [fault](std::string why) { return refused(fault, std::move(why)); };
  std::streamoff file_size = 0;
  std::ifstream in = open_measured(path, &file_size);
  if (!in) return fail("it cannot be opened");
  unsigned char head[12];
  if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0) {
    return fail("it has no RIFF WAVE header");
  }
  std::uint32_t byte_rate = 0;
  std::uint32_t block = 0;
  // At most 64 chunks are looked at, so a file made of countless tiny ones cannot hold the loop
  // for long.
  for (int guard = 0; guard < 64; ++guard) {
    unsigned char chunk[8];
    if (!in.read(reinterpret_cast<char*>(chunk), 8)) break;
    std::uint32_t size = u32(chunk + 4);
    // The bytes that follow this chunk's header, against which a data chunk's claimed size is
    // checked.
    std::streamoff left = file_size - in.tellg();
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      unsigned char fmt[40] = {};
      std::uint32_t read = size < 40 ? size : 40;
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), read)) {
        return fail("its format chunk is cut short");
      }
      if (std::string why = format_fault(fmt, size); !why.empty()) return fail(why);
      byte_rate = u32(fmt + 8);
      block = u16(fmt + 12);
      // Skips whatever was not read, plus the pad byte after a chunk of odd size. A chunk of 41
      // bytes has 40 read and 2 skipped; `read` never exceeds `size`, so the subtraction cannot
      // wrap.
      in.seekg(size - read + (size & 1), std::ios::cur);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // An accepted format has a byte rate of at least 8000, so zero can only mean that no format
      // chunk came yet.
      if (byte_rate == 0) return fail("its data comes before its format");
      if (size == 0) return fail("its data chunk is empty");
      // The mixer plays whole sample frames only: less than one is no sound at all.
      if (size < block) {
        return fail("its data chunk is shorter than one sample frame (" + std::to_string(size) +
                    " of " + std::to_string(block) + " bytes)");
      }
      if (static_cast<std::streamoff>(size) > left) {
        return fail("its data chunk says " + std::to_string(size) + " bytes, but " +
                    std::to_string(left) + " follow");
      }
      // Widened first, since the product can exceed 32 bits. At 176400 bytes a second, 441000
      // bytes give 2500 ms; fractions are dropped.
      return static_cast<Millis>(static_cast<std::uint64_t>(size) * 1000 / byte_rate);
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return fail("it has no data chunk");
}

namespace {

// An Ogg page's header: "OggS", version, kind, granule position, stream serial, sequence, CRC,
// the count of its segments and their lengths.
constexpr std::size_t kOggPageHead = 27;
// Where the last page is looked for: the most an Ogg page can take, from the file's end.
constexpr std::streamoff kOggLastPageSearch = 65307;

std::uint64_t u64(const unsigned char* p) {
  return static_cast<std::uint64_t>(u32(p)) | static_cast<std::uint64_t>(u32(p + 4)) << 32;
}

}  // namespace

// Takes the sample rate from the first page and the count of sample frames from the last, so
// nothing between them has to be read.
std::optional<Millis> ogg_vorbis_duration(const std::string& path, std::string* fault) {
  auto fail = [fault](std::string why) { return refused(fault, std::move(why)); };
  std::streamoff file_size = 0;
  std::ifstream in = open_measured(path, &file_size);
  if (!in) return fail("it cannot be opened");
  // The first page holds the identification header alone: a packet of 30 bytes.
  unsigned char first[kOggPageHead + 1 + 30] = {};
  if (!in.read(reinterpret_cast<char*>(first), sizeof first) ||
      std::memcmp(first, "OggS", 4) != 0 || first[4] != 0) {
    return fail("it has no Ogg page header");
  }
  const unsigned char* id = first + kOggPageHead + 1;
  // One segment of 30 bytes means the segment table is a single byte, which puts the packet right
  // after it at `id`.
  if (first[26] != 1 || first[27] != 30 || std::memcmp(id, "\x01vorbis", 7) != 0) {
    return fail("its first packet is no Vorbis identification header");
  }
  // Ties the last page to this stream, so that a page of another one in the same file is not taken
  // for it.
  const std::uint32_t serial = u32(first + 14);
  const unsigned channels = id[11];
  const std::uint32_t rate = u32(id + 12);
  if (std::string why = layout_fault(channels, rate); !why.empty()) return fail(why);
  // The last page of the stream: the granule position there counts every sample frame.
  const std::streamoff from = std::max<std::streamoff>(0, file_size - kOggLastPageSearch);
  std::string tail(static_cast<std::size_t>(file_size - from), '\0');
  in.seekg(from);
  if (!in.read(tail.data(), static_cast<std::streamsize>(tail.size()))) {
    return fail("it cannot be read to its end");
  }
  // Searches backwards for the last fitting page. The letters "OggS" may also occur by chance
  // inside audio data, so a hit that fails the checks is passed over; each hit lowers `end`, which
  // makes the loop finish.
  for (std::size_t end = tail.size(); end > 0;) {
    const std::size_t at = tail.rfind("OggS", end - 1);
    if (at == std::string::npos) break;
    end = at;
    if (at + kOggPageHead > tail.size()) continue;
    const auto* page = reinterpret_cast<const unsigned char*>(tail.data() + at);
    if (page[4] != 0 || u32(page + 14) != serial || (page[5] & 0x04) == 0) continue;
    const std::uint64_t frames = u64(page + 6);
    // At most a day: a position beyond it is a broken file, not a sound to wait for.
    if (frames == 0 || frames > static_cast<std::uint64_t>(rate) * 86400) {
      return fail("its last page says " + std::to_string(frames) + " sample frames");
    }
    // 132300 frames at 44100 give 3000 ms. The one-day limit also keeps the multiplication within
    // 64 bits.
    return static_cast<Millis>(frames * 1000 / rate);
  }
  return fail("it has no last page (one that ends its stream)");
}

// Chooses by the first four bytes, not by the file's name. A file that cannot be read leaves them
// zero and goes to `wav_duration`, which supplies the reason.
std::optional<Millis> sound_duration(const std::string& path, std::string* fault) {
  char magic[4] = {};
  std::ifstream(path, std::ios::binary).read(magic, 4);
  if (std::memcmp(magic, "OggS", 4) == 0) return ogg_vorbis_duration(path, fault);
  return wav_duration(path, fault);
}

VoiceId Sounds::play(const SoundLibrary& library, const std::string& id, Millis offset, int repeats,
                     ScopeId scope, Tag tag, Millis now) {
  // Voices that have run out by now are ended, and logged, before the new start.
  update(now);
  const SoundAsset* asset = library.find(id);
  if (asset == nullptr) return 0;
  repeats = std::max(repeats, 1);
  offset = std::max<Millis>(offset, 0);
  Voice voice{id, 0, tag};
  // Without a known length `end` stays 0, which `update` and `resume` take as no end: such a voice
  // lasts until something stops it.
  if (asset->duration > 0) {
    // Leaves at least one millisecond to play when the offset reaches past the end.
    offset = std::min(offset, asset->duration - 1);
    // Each repeat begins at the offset: 1000 ms from offset 300, played twice from time 5000, ends
    // at 5000 + 700 * 2 = 6400. During a pause the count starts from the moment of pausing,
    // because `resume` adds the whole held time to every end.
    voice.end = (paused_ ? paused_at_ : now) + (asset->duration - offset) * repeats;
  }
  VoiceId vid = next_id_++;
  voices_[vid] = voice;
  record({now, id, true});
  if (device_ != nullptr) {
    device_->start(vid, *asset, offset, repeats);
    if (paused_) device_->pause(vid);
  }
  // Attached last, so that a destroyed scope finds the voice in place to cancel; the id returned
  // may already have ended.
  scopes_.attach(scope, *this, vid);
  return vid;
}

void Sounds::end_voice(VoiceId voice, Millis now, bool tell_device) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  record({now, it->second.id, false});
  // Erased before the device is told, so a nested call for the same voice during `stop` finds
  // nothing and returns.
  voices_.erase(it);
  if (tell_device && device_ != nullptr) device_->stop(voice);
}

void Sounds::stop(VoiceId voice) {
  // No time is passed in, so the end is logged at the latest time `update` has seen.
  end_voice(voice, last_now_, true);
}

void Sounds::stop_all() {
  while (!voices_.empty()) end_voice(voices_.begin()->first, last_now_, true);
}

void Sounds::pause(Millis now) {
  // Voices already finished are ended rather than held. A second pause changes nothing, so
  // `paused_at_` keeps the first moment.
  update(now);
  if (paused_) return;
  paused_ = true;
  paused_at_ = last_now_;
  if (device_ == nullptr) return;
  for (const auto& [vid, v] : voices_) device_->pause(vid);
}

void Sounds::resume(Millis now) {
  // Still paused here, so this only moves the clock on. Ends that passed during the pause must not
  // expire before they are shifted below.
  update(now);
  if (!paused_) return;
  paused_ = false;
  const Millis held = last_now_ - paused_at_;
  for (auto& [vid, v] : voices_) {
    // A voice due to end at 6400, paused at 5500 and resumed at 8000, now ends at 8900.
    if (v.end != 0) v.end += held;
    if (device_ != nullptr) device_->resume(vid);
  }
}

void Sounds::update(Millis now) {
  last_now_ = std::max(last_now_, now);
  if (paused_) return;
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (it->second.end != 0 && it->second.end <= last_now_) {
      // Logged at the voice's own end, not at the time of this call, so a late update still
      // records when it ran out. The device is not told.
      record({it->second.end, it->second.id, false});
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

bool Sounds::playing(const std::string& id) const {
  // Nothing counts as playing during a pause, whereas `playing_where` and `playing_ids` still
  // include held voices.
  return !paused_ && std::any_of(voices_.begin(), voices_.end(),
                                 [&](const auto& kv) { return kv.second.id == id; });
}

std::size_t Sounds::playing_where(const TagFilter& made_by) const {
  return static_cast<std::size_t>(std::count_if(
      voices_.begin(), voices_.end(), [&](const auto& kv) { return made_by(kv.second.tag); }));
}

void Sounds::stop_where(const TagFilter& made_by) {
  // Gathered first because `stop` erases from the map being walked.
  std::vector<VoiceId> ids;
  for (const auto& [id, v] : voices_) {
    if (made_by(v.tag)) ids.push_back(id);
  }
  for (VoiceId id : ids) stop(id);
}

std::vector<std::string> Sounds::playing_ids() const {
  std::vector<std::string> ids;
  for (const auto& [vid, v] : voices_) ids.push_back(v.id);
  return ids;
}

void Sounds::record(SoundRecord r) {
  if (log_.size() >= kSoundLogLimit) {
    // When the log is full its oldest entry makes room; if that was a start, it is counted as
    // lost, since `take_started` can no longer report it.
    if (log_.front().started) ++lost_starts_;
    log_.pop_front();
  }
  log_.push_back(std::move(r));
}

std::vector<std::string> Sounds::take_started() {
  std::vector<std::string> ids;
  for (const SoundRecord& r : log_) {
    if (r.started) ids.push_back(r.id);
  }
  // The ends are discarded along with the starts, and the lost count begins again. A sound started
  // twice is listed twice.
  log_.clear();
  lost_starts_ = 0;
  return ids;
}

}  // namespace runtime
