// Tailor: design clothing for an avatar and export the clothing template.
#include <cstring>

#include "Scenes/Scenes.h"
#include "Scripts/Startup/AppSetup.h"
#include "Scripts/Startup/PlatformBackends.h"
#include "Scripts/Editor/ComposeCommand.h"
#include "Scripts/Viewer/PreviewCommand.h"
#include "engine/host/Host.h"

int main(int argc, char** argv) {
  // The subcommand counts only as the first argument, and it returns here before any scene or
  // window set-up. The handler gets what follows it: for "tailor compose --help", argc is 3, so it
  // receives one argument, "--help".
  if (argc > 1 && std::strcmp(argv[1], "compose") == 0) return tailor::RunComposeCommand(argc - 2, argv + 2);
  if (argc > 1 && std::strcmp(argv[1], "preview") == 0) return tailor::RunPreviewCommand(argc - 2, argv + 2);
  tailor::RegisterAppScenes();
  tailor::InstallPlatformBackends();
  tailor::HostApp app;
  app.title = "Tailor";
  app.folderName = "tailor";
  app.firstScene = "Scene_Start";
  app.name = "tailor";
  app.usage =
      "       tailor compose [OPTIONS]   a clothing template from face images (tailor compose --help)\n"
      "       tailor preview [OPTIONS]   a template drawn on the 3D avatar (tailor preview --help)";
  app.readyPath = "Canvas/MainWindow";
  app.extraOptions = tailor::AppExtraOptions();
  app.configure = tailor::ConfigureApp;
  const int code = tailor::Host::Run(argc, argv, app);
  // Shutdown waits until the host has returned. The exit code is kept in a local so that it still
  // reaches the caller afterwards.
  tailor::ShutdownApp();
  return code;
}
