/*
 * Holds the one installed network backend. Instance fills an empty slot with one that answers
 * Unknown, and keeps it, so the error is logged once.
 */
#include "engine/platform/Reachability.h"

#include "engine/core/Log.h"

namespace tailor {

namespace {

class NoReachability final : public Reachability {
 public:
  NetworkReachability Current() override { return NetworkReachability::Unknown; }
};

std::unique_ptr<Reachability>& Installed() {
  static std::unique_ptr<Reachability> backend;
  return backend;
}
}  // namespace

Reachability& Reachability::Instance() {
  auto& b = Installed();
  if (!b) {
    Log::Error("Reachability: no backend is installed; the network state stays unknown");
    b = std::make_unique<NoReachability>();
  }
  return *b;
}

// The old backend is destroyed here; fetch Instance again afterwards.
void Reachability::SetInstance(std::unique_ptr<Reachability> backend) { Installed() = std::move(backend); }

}  // namespace tailor
