// Getting a module's pictures ready before it shows: the loader's worker hands the list to the
// backend, which may rasterise them away from the main thread.
#pragma once

#include <string>
#include <vector>

namespace runtime {

// A picture and the size it is laid out at, in design units.
struct ArtUse {
  std::string path;
  double w = 0;
  double h = 0;
};

// Rasterises pictures ahead of their first draw. Called on a worker thread; implementations are
// thread-safe and keep nothing that only the main thread may touch.
class ArtPreparer {
 public:
  virtual ~ArtPreparer() = default;
  virtual void prepare(const std::vector<ArtUse>& uses) = 0;
};

}  // namespace runtime
