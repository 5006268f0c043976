// Decimal numbers to and from text in the web build. The C++ library that comes with Debian's
// emscripten has std::from_chars and std::to_chars for whole numbers only; the web build puts
// this header in front of every file (see the top CMakeLists.txt) so the app's parsers of
// layouts, packages and scripts compile unchanged. The C library underneath always runs in the
// "C" locale there, so strtod and snprintf read and write a '.' as from_chars and to_chars do.
#pragma once

#ifdef __cplusplus
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#if !defined(__cpp_lib_to_chars)
namespace std {

// A decimal number from the front of [first, last), as std::from_chars reads one: no leading
// space, no '+', no hexadecimal; `value` is left alone when nothing or nothing finite is read.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last) return {first, errc::invalid_argument};
  const char c = *p;
  const bool starts =
      (c >= '0' && c <= '9') || c == '.' || c == 'i' || c == 'I' || c == 'n' || c == 'N';
  if (!starts) return {first, errc::invalid_argument};
  // strtod would read "0x.." as hexadecimal; from_chars reads the 0 and stops.
  if (c == '0' && p + 1 != last && (p[1] == 'x' || p[1] == 'X')) {
    value = p == first ? 0.0 : -0.0;
    return {p + 1, errc()};
  }
  const string text(first, last);
  char* end = nullptr;
  errno = 0;
  const double v = strtod(text.c_str(), &end);
  const char* stop = first + (end - text.c_str());
  if (stop == first) return {first, errc::invalid_argument};
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = v;
  return {stop, errc()};
}

// `value` written with `precision` digits in the given format, as std::to_chars writes it.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt,
                                int precision) {
  const char* pattern = fmt == chars_format::fixed        ? "%.*f"
                        : fmt == chars_format::scientific ? "%.*e"
                                                          : "%.*g";
  const int n = snprintf(first, static_cast<size_t>(last - first), pattern, precision, value);
  if (n < 0 || n >= last - first) return {last, errc::value_too_large};
  return {first + n, errc()};
}

}  // namespace std
#endif
#endif
