#pragma once
// The advertising, consent and push layers as app tests run them: the desktop test backends,
// installed together with the ads' configuration defaults, and removed together.
#include <memory>

#include "Scripts/Ads/Ads_Runner.h"
#include "engine/desktop/TestAdsProvider.h"
#include "engine/desktop/TestConsentService.h"
#include "engine/desktop/TestPushSdk.h"
#include "engine/platform/AdsSdk.h"
#include "engine/platform/ConsentService.h"
#include "engine/platform/PushSdk.h"

namespace tailor::apptest {

inline void InstallTestPlatforms() {
  RegisterAdsConfigDefaults();
  AdsSdk::SetInstance(std::make_unique<TestAdsProvider>());
  ConsentService::SetInstance(std::make_unique<TestConsentService>());
  PushSdk::SetInstance(std::make_unique<TestPushSdk>());
}

inline void RemoveTestPlatforms() {
  AdsSdk::SetInstance(nullptr);
  ConsentService::SetInstance(nullptr);
  PushSdk::SetInstance(nullptr);
}

}  // namespace tailor::apptest
