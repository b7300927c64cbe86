#pragma once
// The desktop consent service. The user's answer is kept in the stored settings ("ConsentStatus":
// "obtained", "ConsentChoice": "accepted" or "declined"); until there is one, consent is required
// when "consent.test.required" is true. "consent.test.formAvailable" says whether a form exists,
// "consent.test.error" makes one step fail ("update", "load" or "show"), and every answer comes
// after "consent.test.delay" seconds. The form is an engine window over the active scene:
// "ConsentForm" with "button: Accept" and "button: Decline".
#include <memory>
#include <string>

#include "engine/platform/ConsentService.h"

namespace tailor {

// What the form says: the app's own message (a real consent service shows the one its publisher
// wrote for the app). The buttons and the footer are the service's.
struct ConsentFormText {
  std::string title;
  std::string body;
};

class TestConsentService : public ConsentService {
 public:
  TestConsentService();
  ~TestConsentService() override;

  void Update(const ConsentRequestParameters& parameters, std::function<void(const FormError*)> onUpdated) override;
  bool IsConsentFormAvailable() const override;
  ConsentStatus GetConsentStatus() const override;
  void LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, const FormError*)> onLoaded) override;
  void Reset() override;

  // The form's wording for a language code ("en", "ru"); the form shows the device language's,
  // else the English one.
  void SetFormText(const std::string& language, ConsentFormText text);

  // Its configuration keys with their defaults (a new instance registers them too).
  static void RegisterConfigDefaults();

  static constexpr int kSortingOrder = 31000;  // above the app, below a full-screen ad
  static constexpr const char* kFormName = "ConsentForm";

  int UpdateCount() const;
  int FormsShown() const;
  bool IsFormOnScreen() const;
  ConsentRequestParameters LastParameters() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace tailor
