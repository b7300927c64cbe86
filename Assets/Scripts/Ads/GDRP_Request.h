#pragma once
// Asks the consent service at start whether the user must consent to personalised ads and, while
// that is required, shows its form; after every dismissal a fresh form is loaded. The first
// error ends the flow for this run (logged); ad requests never wait for it.
#include <memory>

#include "engine/core/Component.h"
#include "engine/platform/ConsentService.h"

namespace tailor {

class GDRP_Request : public Component {
  TAILOR_COMPONENT(GDRP_Request)
 public:
  std::shared_ptr<ConsentForm> _consentForm;  // the last form loaded

  void Start() override;
  void OnConsentInfoUpdated(const FormError* error);
  void LoadConsentForm();
  void OnLoadConsentForm(std::shared_ptr<ConsentForm> consentForm, const FormError* error);
  void OnShowForm(const FormError* error);
  void DumpFields(DumpWriter& w) const override;
};

}  // namespace tailor
