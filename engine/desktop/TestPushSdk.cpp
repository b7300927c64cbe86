/*
 * Gives the installation a lasting identity: the first Initialize with an app id draws and stores
 * a device id, and later ones read it back.
 */
#include "engine/desktop/TestPushSdk.h"

#include <random>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace tailor {

namespace {
std::string NewDeviceId() {
  std::random_device rd;
  std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) {
    // Hyphens before digits 8, 12, 16 and 20 give groups of 8-4-4-4-12, 36 characters in all.
    if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
    id += hex[gen() & 15];
  }
  return id;
}
}  // namespace

void TestPushSdk::Initialize(const std::string& appId) {
  initialized_ = true;
  appId_ = appId;
  if (appId.empty()) {
    // Only the copy in memory is cleared; a later call with an app id finds the stored one again.
    deviceId_.clear();
    Log::Info("Push: initialised without an app id; this installation is not subscribed");
    return;
  }
  deviceId_ = Settings::GetString("PushDeviceId");
  if (deviceId_.empty()) {
    deviceId_ = NewDeviceId();
    Settings::SetString("PushDeviceId", deviceId_);
  }
  if (Settings::GetString("PushAppId") != appId) Settings::SetString("PushAppId", appId);
  Log::Info("Push: subscribed to app " + appId + " as device " + deviceId_);
}

}  // namespace tailor
