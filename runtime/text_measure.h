// How wide a line of text shows: the platform measures with the fonts it draws with, and an
// estimate stands in where no platform does.
#pragma once

#include <string>
#include <string_view>

#include "runtime/display.h"

namespace runtime {

// Measures lines of text as the platform draws them; the platform hands one to the runtime.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // The width in stage units of one line (no line feeds) in `style`'s size and weight; never
  // less than the line shows on the platform's output.
  virtual double line_width(const std::string& line, const TextStyle& style) = 0;
};

// The width of a line where no platform measures (a bare runtime, as in the engine's tests): a
// conservative estimate of 0.62 em a character, 0.7 em in bold, wider than ordinary text in
// DejaVu Sans (about 0.54 em, 0.61 em in bold).
double estimate_line_width(std::string_view line, const TextStyle& style);

}  // namespace runtime
