#pragma once
// The push notification SDK: initialised once with the app's push application id.
// The app installs the SDK it ships with (the desktop build: the test push SDK, which subscribes
// this installation with a device id kept in the stored settings and never delivers anything).
#include <memory>
#include <string>

namespace tailor {

class PushSdk {
 public:
  virtual ~PushSdk() = default;
  // An empty id is accepted: the SDK then stays unsubscribed.
  virtual void Initialize(const std::string& appId) = 0;
  virtual bool IsInitialized() const = 0;
  virtual std::string AppId() const = 0;
  // This installation's subscription id; empty until initialised with an app id.
  virtual std::string DeviceId() const = 0;

  // The SDK in use. With none installed: one that logs so once and never subscribes.
  static PushSdk& Instance();
  static void SetInstance(std::unique_ptr<PushSdk> sdk);
};

}  // namespace tailor
