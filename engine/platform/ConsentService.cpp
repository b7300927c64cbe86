#include "engine/platform/ConsentService.h"

#include "engine/platform/TestConsentService.h"

namespace tailor {

namespace {
std::unique_ptr<ConsentService>& Current() {
  static std::unique_ptr<ConsentService> service;
  return service;
}
}  // namespace

std::string FormError::ToString() const { return "Code: " + std::to_string(errorCode) + ", Message: " + message; }

const char* ConsentStatusName(ConsentStatus s) {
  switch (s) {
    case ConsentStatus::Unknown: return "Unknown";
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::Obtained: return "Obtained";
  }
  return "Unknown";
}

ConsentService& ConsentService::Instance() {
  auto& s = Current();
  if (!s) s = std::make_unique<TestConsentService>();
  return *s;
}

void ConsentService::SetInstance(std::unique_ptr<ConsentService> service) { Current() = std::move(service); }

}  // namespace tailor
