#include "engine/platform/PushSdk.h"

#include "engine/platform/TestPushSdk.h"

namespace tailor {

namespace {
std::unique_ptr<PushSdk>& Current() {
  static std::unique_ptr<PushSdk> sdk;
  return sdk;
}
}  // namespace

PushSdk& PushSdk::Instance() {
  auto& sdk = Current();
  if (!sdk) sdk = std::make_unique<TestPushSdk>();
  return *sdk;
}

void PushSdk::SetInstance(std::unique_ptr<PushSdk> sdk) { Current() = std::move(sdk); }

}  // namespace tailor
