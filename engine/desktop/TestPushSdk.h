#pragma once
// The desktop push SDK: subscribes this installation under a random device id kept in the stored
// settings ("PushDeviceId", with the app id in "PushAppId"). Nothing is ever delivered.
#include <string>

#include "engine/platform/PushSdk.h"

namespace tailor {

class TestPushSdk : public PushSdk {
 public:
  void Initialize(const std::string& appId) override;
  bool IsInitialized() const override { return initialized_; }
  std::string AppId() const override { return appId_; }
  std::string DeviceId() const override { return deviceId_; }

 private:
  bool initialized_ = false;
  std::string appId_, deviceId_;
};

}  // namespace tailor
