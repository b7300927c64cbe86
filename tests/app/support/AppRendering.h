#pragma once
// What the app's host does around a test's frames and saves: the cameras drawing their targets
// in each frame's render phase, and a gallery of album folders that grants every save.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/desktop/DesktopGallery.h"
#include "engine/platform/Gallery.h"
#include "engine/ui/Camera.h"

namespace tailor::apptest {

// Every enabled camera with a target draws it in the render phase, as the host's frame does (the
// screen itself is drawn only for screenshots). Returns the driver it replaced, to put back.
inline Engine::PhaseDriver RenderCamerasEachFrame() {
  Engine::PhaseDriver saved = Engine::Driver(FramePhase::Render);
  Engine::SetDriver(FramePhase::Render, [] {
    for (Camera* c : Camera::All())
      if (c->isActiveAndEnabled() && c->targetTexture) c->Render();
  });
  return saved;
}

// Albums as folders under `dir`, every save allowed.
inline void InstallFolderGallery(const std::filesystem::path& dir) {
  Gallery::SetInstance(std::make_unique<DesktopGallery>([dir] { return DesktopGallery::Folder{dir.string(), false}; },
                                                        [](const std::string&) { return true; }));
}

}  // namespace tailor::apptest
