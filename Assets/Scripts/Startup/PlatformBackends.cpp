/*
 * Fills the engine's service slots with desktop and test implementations. The backends that are
 * objects are handed over as unique pointers, so the slots own them, while the link launcher is a
 * plain function pointer. The gallery and the reachability check receive callbacks instead of
 * values, so the folder, the offline flag and the server addresses are looked up when a callback
 * runs, not at installation.
 */
#include "Scripts/Startup/PlatformBackends.h"

#include <memory>

#include "Scripts/Startup/AppSetup.h"
#include "engine/core/AppPaths.h"
#include "engine/core/Config.h"
#include "engine/desktop/DesktopGallery.h"
#include "engine/desktop/DesktopUrlLauncher.h"
#include "engine/desktop/FfmpegVideoBackend.h"
#include "engine/desktop/ServerReachability.h"
#include "engine/desktop/TestAdsProvider.h"
#include "engine/desktop/TestConsentService.h"
#include "engine/desktop/TestPushSdk.h"
#include "engine/platform/Gallery.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/VideoPlayer.h"

namespace tailor {

void InstallPlatformBackends() {
  AdsSdk::SetInstance(std::make_unique<TestAdsProvider>());
  // Both form texts are set while this function still holds the service; after the move into
  // SetInstance the local pointer is null.
  auto consent = std::make_unique<TestConsentService>();
  consent->SetFormText(
      "en", {"Your privacy matters",
             "Tailor and our advertising partners would like to use data from this device, such as identifiers and "
             "how you use the app, to show you personalised ads and measure how they perform. Without your consent "
             "you still see ads, but they are less relevant to you."});
  consent->SetFormText(
      "ru", {"Ваша конфиденциальность",
             "Tailor и наши рекламные партнёры хотели бы использовать данные этого устройства, например "
             "идентификаторы и то, как вы пользуетесь приложением, чтобы показывать персональную рекламу и "
             "измерять её эффективность. Без согласия вы тоже увидите рекламу, но менее подходящую вам."});
  ConsentService::SetInstance(std::move(consent));
  PushSdk::SetInstance(std::make_unique<TestPushSdk>());
  UrlOpener::SetLauncher(&DesktopUrlLauncher::Open);
  VideoBackend::SetInstance(std::make_unique<FfmpegVideoBackend>());
  // Albums are folders in the gallery folder the command line chose (read at each save).
  Gallery::SetInstance(std::make_unique<DesktopGallery>(
      [] { return DesktopGallery::Folder{AppPaths::GalleryDir(), AppPaths::GalleryDirIsOwn()}; },
      &UrlOpener::OpenFolder));
  // The network counts as there while one of the app's servers answers; offline it never is.
  Reachability::SetInstance(std::make_unique<ServerReachability>([] {
    // Builds the targets anew on each call, so a change to the configuration or to an endpoint
    // after installation is picked up the next time the callback runs.
    return ServerReachability::Targets{Config::GetBool("offline"),
                                       {Endpoints::Resources(), Endpoints::Api(), Endpoints::Tutorial()}};
  }));
}

}  // namespace tailor
