#include "engine/platform/AdsSdk.h"

#include "engine/platform/TestAdsProvider.h"

namespace tailor {

namespace {
std::unique_ptr<AdsSdk>& Current() {
  static std::unique_ptr<AdsSdk> sdk;
  return sdk;
}
}  // namespace

std::string AdError::ToString() const {
  std::string s = "Code: " + std::to_string(code) + ", Message: " + message;
  if (!domain.empty()) s += ", Domain: " + domain;
  return s;
}

std::string ResponseInfo::ToString() const {
  return "{ \"ResponseId\": \"" + responseId + "\", \"Adapter\": \"" + adapter + "\", \"AdUnitId\": \"" + unitId +
         "\" }";
}

AdsSdk& AdsSdk::Instance() {
  auto& sdk = Current();
  if (!sdk) sdk = std::make_unique<TestAdsProvider>();
  return *sdk;
}

void AdsSdk::SetInstance(std::unique_ptr<AdsSdk> sdk) { Current() = std::move(sdk); }

}  // namespace tailor
