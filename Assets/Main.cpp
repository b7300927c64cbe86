// Tailor: design clothing for an avatar and export the clothing template.
#include <cstring>

#include "Scenes/Scenes.h"
#include "engine/host/Host.h"

int main(int argc, char** argv) {
  tailor::RegisterAppScenes();
  tailor::HostApp app;
  app.firstScene = "Scene_Start";
  return tailor::Host::Run(argc, argv, app);
}
