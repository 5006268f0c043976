// The estimate of a line's width where no platform measures text.
#include "runtime/text_measure.h"

namespace runtime {

double estimate_line_width(std::string_view line, const TextStyle& style) {
  std::size_t characters = 0;
  for (char c : line) {
    // Continuation bytes belong to a character already counted.
    if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++characters;
  }
  return static_cast<double>(characters) * (style.bold ? 0.7 : 0.62) * style.size;
}

}  // namespace runtime
