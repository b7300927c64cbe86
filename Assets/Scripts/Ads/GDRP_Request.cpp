/*
 * Runs a chain of callbacks: consent update, form load, form display, then form load again. Each
 * link starts the next only when it receives a null error, so a failure at any point logs and
 * stops the chain. The callbacks hold a Ref instead of a raw pointer, so an answer that arrives
 * after the component is gone is dropped.
 */
#include "Scripts/Ads/GDRP_Request.h"

#include "engine/core/DumpWriter.h"
#include "engine/core/Log.h"

namespace tailor {

void GDRP_Request::Start() {
  ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  Ref<GDRP_Request> self(this);
  ConsentService::Instance().Update(request, [self](const FormError* error) {
    if (GDRP_Request* g = self.Get()) g->OnConsentInfoUpdated(error);
  });
}

void GDRP_Request::OnConsentInfoUpdated(const FormError* error) {
  if (error) {
    Log::Error(error->ToString());
    return;
  }
  if (ConsentService::Instance().IsConsentFormAvailable()) LoadConsentForm();
}

void GDRP_Request::LoadConsentForm() {
  Ref<GDRP_Request> self(this);
  ConsentService::Instance().LoadConsentForm([self](std::shared_ptr<ConsentForm> form, const FormError* error) {
    if (GDRP_Request* g = self.Get()) g->OnLoadConsentForm(std::move(form), error);
  });
}

void GDRP_Request::OnLoadConsentForm(std::shared_ptr<ConsentForm> consentForm, const FormError* error) {
  if (error) {
    Log::Error(error->ToString());
    return;
  }
  _consentForm = std::move(consentForm);
  if (_consentForm && ConsentService::Instance().IsConsentRequired()) {
    Ref<GDRP_Request> self(this);
    _consentForm->Show([self](const FormError* e) {
      if (GDRP_Request* g = self.Get()) g->OnShowForm(e);
    });
  }
}

void GDRP_Request::OnShowForm(const FormError* error) {
  if (error) {
    Log::Error(error->ToString());
    return;
  }
  // This closes the loop: OnLoadConsentForm shows the new form only while consent is still
  // required, and otherwise just keeps it in _consentForm.
  LoadConsentForm();
}

void GDRP_Request::DumpFields(DumpWriter& w) const {
  w.Field("hasConsentForm", static_cast<bool>(_consentForm));
  w.Field("consentStatus", ConsentStatusName(ConsentService::Instance().GetConsentStatus()));
}

}  // namespace tailor
