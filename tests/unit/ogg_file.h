// A small Ogg Vorbis file for the tests of sound lengths: its first page with the Vorbis
// identification header, a page standing in for the other headers, and a last page with the
// stream's sample count; each part can be made wrong.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace test_ogg {

// The parts of an Ogg Vorbis file that say how long it plays: its first page with the Vorbis
// identification header, and a last page with the stream's sample count.
struct OggParts {
  std::string codec = "\x01vorbis";
  unsigned channels = 1;
  std::uint32_t rate = 44100;
  std::uint64_t frames = 11025;  // the last page's granule position: 250 ms at 44100 Hz
  bool ends = true;              // the last page ends the stream
  std::uint32_t last_serial = 7;
};

inline void write_ogg(const std::string& path, const OggParts& o) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  auto le = [&](std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(v >> (8 * i) & 0xff));
  };
  auto page = [&](unsigned kind, std::uint64_t granule, std::uint32_t serial, std::uint32_t seq,
                  const std::string& body) {
    out.write("OggS", 4);
    out.put(0);
    out.put(static_cast<char>(kind));
    le(granule, 8);
    le(serial, 4);
    le(seq, 4);
    le(0, 4);  // the CRC, which the length's reader does not check
    out.put(1);
    out.put(static_cast<char>(body.size()));
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
  };
  std::string id = o.codec.substr(0, 7);
  id.resize(7, ' ');
  std::ostringstream rest;
  auto put = [&](std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) rest.put(static_cast<char>(v >> (8 * i) & 0xff));
  };
  put(0, 4);  // the Vorbis version
  put(o.channels, 1);
  put(o.rate, 4);
  put(0, 4);  // the bit rates: most, nominal, least
  put(0, 4);
  put(0, 4);
  put(0xb8, 1);
  put(1, 1);
  page(0x02, 0, 7, 0, id + rest.str());
  page(0, 0, 7, 1, std::string(40, 'c'));  // the comment and setup headers, stood in for
  page(o.ends ? 0x04 : 0, o.frames, o.last_serial, 2, std::string(60, 'a'));
}

}  // namespace test_ogg
