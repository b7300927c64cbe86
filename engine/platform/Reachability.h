#pragma once
// Whether the device can reach the network. Asking never blocks: the answer is the last one the
// backend found, read on the main thread; `Unknown` until it has found one.
// The app installs the backend of its platform (the desktop build: a probe of the configured
// servers on a worker thread).
#include <memory>

namespace tailor {

enum class NetworkReachability {
  Unknown = -1,
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual NetworkReachability Current() = 0;

  // The backend in use. With none installed: one that logs so once and answers `Unknown`.
  static Reachability& Instance();
  static void SetInstance(std::unique_ptr<Reachability> backend);
};

}  // namespace tailor
