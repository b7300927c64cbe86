/*
 * Holds the app's consent service and the texts for its statuses and errors. With none installed,
 * Instance() puts in a fallback that posts its errors to a FrameQueue instead of calling back at
 * once. SetInstance swaps the service in the slot.
 */
#include "engine/platform/ConsentService.h"

#include "engine/core/Log.h"
#include "engine/platform/FrameQueue.h"

namespace tailor {

namespace {

// What the app gets when it installed no service: consent stays unknown and every step reports
// an error on a later frame, so the app never asks and never waits.
class NoConsentService final : public ConsentService {
 public:
  void Update(const ConsentRequestParameters&, std::function<void(const FormError*)> onUpdated) override {
    // Passes the address of a static error, which stays valid however late the queue runs this.
    if (onUpdated) queue_.Post([onUpdated] { onUpdated(&kError); });
  }
  bool IsConsentFormAvailable() const override { return false; }
  ConsentStatus GetConsentStatus() const override { return ConsentStatus::Unknown; }
  void LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, const FormError*)> onLoaded) override {
    if (onLoaded) queue_.Post([onLoaded] { onLoaded(nullptr, &kError); });
  }
  void Reset() override {}

 private:
  static inline const FormError kError{0, "No consent service is installed."};
  FrameQueue queue_;
};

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
  // Covers a value outside the enum.
  return "Unknown";
}

ConsentService& ConsentService::Instance() {
  auto& s = Current();
  // The slot stays filled after this, so the message is not repeated unless SetInstance empties
  // it.
  if (!s) {
    Log::Error("ConsentService: no consent service is installed; consent stays unknown");
    s = std::make_unique<NoConsentService>();
  }
  return *s;
}

// Destroys the old service, so references from an earlier Instance() must not be used afterwards.
void ConsentService::SetInstance(std::unique_ptr<ConsentService> service) { Current() = std::move(service); }

}  // namespace tailor
