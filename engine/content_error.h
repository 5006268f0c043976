// Content errors: a game's data names something that is not there (a field, a sound, a scene).
// Tests and debug builds fail loudly; a release build reports each distinct error once on stderr
// and goes on.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class ContentError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Throws `ContentError` in debug builds; prints the message once in release builds.
void content_error(const std::string& message);

}  // namespace engine
