/*
 * Reports faults in game data, by exception or on stderr depending on NDEBUG.
 */
#include "engine/content_error.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace engine {

void content_error(const std::string& message) {
#ifndef NDEBUG
  throw ContentError(message);
#else
  static std::mutex mutex;
  static std::set<std::string> seen;
  std::lock_guard<std::mutex> lock(mutex);
  // insert() tells whether the text is new, so a repeated message prints nothing.
  if (seen.insert(message).second) std::fprintf(stderr, "escape-trio: %s\n", message.c_str());
#endif
}

}  // namespace engine
