/*
 * Holds the one installed push SDK. Instance fills an empty slot with a NoPushSdk, which ignores
 * Initialize and reports empty ids, so callers need no null check.
 */
#include "engine/platform/PushSdk.h"

#include "engine/core/Log.h"

namespace tailor {

namespace {

// What the app gets when it installed no SDK: never subscribed.
class NoPushSdk final : public PushSdk {
 public:
  void Initialize(const std::string&) override {}
  bool IsInitialized() const override { return false; }
  std::string AppId() const override { return {}; }
  std::string DeviceId() const override { return {}; }
};

std::unique_ptr<PushSdk>& Current() {
  static std::unique_ptr<PushSdk> sdk;
  return sdk;
}
}  // namespace

PushSdk& PushSdk::Instance() {
  auto& sdk = Current();
  if (!sdk) {
    Log::Error("PushSdk: no push SDK is installed; this installation is never subscribed");
    sdk = std::make_unique<NoPushSdk>();
  }
  return *sdk;
}

// Deletes the SDK held before, which ends references obtained from Instance.
void PushSdk::SetInstance(std::unique_ptr<PushSdk> sdk) { Current() = std::move(sdk); }

}  // namespace tailor
