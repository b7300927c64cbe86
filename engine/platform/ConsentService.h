#pragma once
// The advertising SDK's privacy consent service: whether the user must consent to personalised
// ads, and the form that asks. Answers arrive on the main thread on a later frame.
//
// The app installs the service it ships with (the desktop build: the test consent service, which
// keeps the user's answer in the stored settings).
#include <functional>
#include <memory>
#include <string>

namespace tailor {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

struct FormError {
  int errorCode = 0;
  std::string message;
  std::string ToString() const;  // "Code: 1, Message: ..."
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
};

class ConsentForm {
 public:
  virtual ~ConsentForm() = default;
  // Shows the form; `onDismissed` runs once the user has closed it (error: it could not be shown).
  virtual void Show(std::function<void(const FormError* error)> onDismissed) = 0;
};

class ConsentService {
 public:
  virtual ~ConsentService() = default;
  // Refreshes the consent information (status, form availability).
  virtual void Update(const ConsentRequestParameters& parameters,
                      std::function<void(const FormError* error)> onUpdated) = 0;
  virtual bool IsConsentFormAvailable() const = 0;
  virtual ConsentStatus GetConsentStatus() const = 0;
  bool IsConsentRequired() const { return GetConsentStatus() == ConsentStatus::Required; }
  virtual void LoadConsentForm(
      std::function<void(std::shared_ptr<ConsentForm> form, const FormError* error)> onLoaded) = 0;
  // Forgets the stored answer (a debug action; the next update asks again where required).
  virtual void Reset() = 0;

  // The service in use. With none installed: one that logs so once, reports the consent as
  // unknown with no form, and answers every step with an error.
  static ConsentService& Instance();
  static void SetInstance(std::unique_ptr<ConsentService> service);
};

const char* ConsentStatusName(ConsentStatus s);

}  // namespace tailor
