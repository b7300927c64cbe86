#pragma once
// Boots the app's real scenes (built-in catalogue, phone layout, no network) to the main window
// for the frame benchmarks, and runs frames the way the window does.
#include <cstdlib>
#include <string>

#include "Scenes/Scenes.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "engine/core/AppPaths.h"
#include "engine/core/Config.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/host/Presenter.h"
#include "engine/io/Resources.h"
#include "engine/platform/DeviceInfo.h"

#include "FrameFloor.h"

namespace appboot {

constexpr double kFrame = 1.0 / 60;

// One frame: the engine's phases, then the render and present step. True when pixels changed.
inline bool OneFrame() {
  tailor::Engine::Frame(kFrame);
  return tailor::Presenter::RenderFrame();
}

// Runs frames until `frames` in a row draw nothing new (at most `limit`); false if never.
inline bool Settle(int frames = 30, int limit = 3000) {
  int quiet = 0;
  for (int n = 0; n < limit && quiet < frames; ++n) quiet = OneFrame() ? 0 : quiet + 1;
  return quiet >= frames;
}

// The data dir the boot uses; a bench that needs a fresh one per run sets it before booting.
inline std::string& DataDir() {
  static std::string dir = "/tmp/tailor-frame-bench";
  return dir;
}

// Boots once per process to the settled main window; false when it does not get there.
inline bool AtMainWindow() {
  using namespace tailor;
  static bool ready = [] {
    AppPaths::SetDataDir(DataDir());
    Settings::Reload();
    Config::Set("offline", "true");
    Log::SetEcho(false);
    // TAILOR_BENCH_RESOURCES: another built-in folder, such as a larger catalogue made by
    // bench/big-catalogue.sh.
    const char* resources = std::getenv("TAILOR_BENCH_RESOURCES");
    Resources::SetRoot(resources && *resources ? std::string(resources) : std::string(TAILOR_CONTENT_DIR) + "/Resources");
    Config::Set("content.source", "local");
    RegisterAppScenes();
    DeviceInfo::SetScreen(framefloor::kW, framefloor::kH, 400);
    Presenter::Init(framefloor::kW, framefloor::kH);
    SceneManager::LoadScene("Scene_Start");
    Content_Loader* cl = nullptr;
    for (int n = 0; n < 3000 && !(cl && cl->loaded()); ++n) {
      OneFrame();
      if (!cl) cl = FindObjectOfType<Content_Loader>(true);
    }
    if (!cl || !cl->loaded()) return false;
    Scene* s = SceneManager::GetActiveScene();
    int quiet = 0;
    for (int n = 0; n < 3000 && quiet < 30; ++n) {
      Engine::Frame(kFrame);
      GameObject* loading = s->Find("Canvas/LoadingWindow");
      const bool busy = loading && loading->activeInHierarchy();
      quiet = Presenter::RenderFrame() || busy ? 0 : quiet + 1;
    }
    return quiet >= 30;
  }();
  return ready;
}

}  // namespace appboot
