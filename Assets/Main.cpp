// Tailor: design clothing for an avatar and export the clothing template.
#include <cstring>

#include "Scenes/Scenes.h"
#include "Scripts/ComposeCommand.h"
#include "engine/host/Host.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "compose") == 0) return tailor::RunComposeCommand(argc - 2, argv + 2);
  tailor::RegisterAppScenes();
  tailor::HostApp app;
  app.firstScene = "Scene_Start";
  return tailor::Host::Run(argc, argv, app);
}
