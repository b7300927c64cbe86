// Start to main window with the built-in catalogue, headless (a fixed 1/60 s per frame and no
// sleeping, so the fixed animation waits cost only their frames). Reports the whole start and
// the catalogue generation's own share.
#include <benchmark/benchmark.h>

#include <chrono>

#include "Scenes/Scenes.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Startup/PlatformBackends.h"
#include "engine/core/AppPaths.h"
#include "engine/core/Config.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/StepRoutine.h"
#include "engine/core/Time.h"
#include "engine/io/Resources.h"
#include "engine/platform/DeviceInfo.h"

using namespace tailor;

namespace {

// Everything set before the loop is process-wide state, so each capture sets it again; the
// captures differ only in the screen given to DeviceInfo and in the label.
void StartToMainWindow(benchmark::State& state, const char* device, int w, int h, float dpi) {
  AppPaths::SetDataDir("/tmp/tailor-startup-bench");
  Settings::Reload();
  Config::Set("offline", "true");
  Log::SetEcho(false);
  Resources::SetRoot(std::string(TAILOR_CONTENT_DIR) + "/Resources");
  Config::Set("content.source", "local");
  RegisterAppScenes();
  InstallPlatformBackends();
  DeviceInfo::SetScreen(w, h, dpi);
  double generation = 0;
  long frames = 0;
  for (auto _ : state) {
    // Each iteration begins with no scenes, routines or log left from the last one and with the
    // clock reset, so the runs don't build on each other.
    SceneManager::UnloadAll();
    RoutineScheduler::Clear();
    Log::Clear();
    Time::Reset();
    SceneManager::LoadScene("Scene_Start");
    Content_Loader* cl = nullptr;
    int n = 0;
    // The cap of 3000 frames is 50 simulated seconds (3000 / 60), so a load that never finishes
    // ends in an error instead of a hang.
    for (; n < 3000; ++n) {
      Engine::Frame(1.0 / 60);
      // The search repeats until a loader exists, then the pointer is kept for this iteration
      // only, as the next one unloads the scenes.
      if (!cl) cl = FindObjectOfType<Content_Loader>(true);
      if (cl && cl->loaded()) break;
    }
    if (!cl || !cl->loaded()) {
      // SkipWithError doesn't leave the loop by itself, hence the break.
      state.SkipWithError("the catalogue did not load");
      break;
    }
    generation += cl->generationSeconds();
    frames += n;
  }
  // Both counters are means per start: 1.5 s of generation over 5 iterations gives 300 ms.
  state.counters["generation_ms"] = benchmark::Counter(generation * 1e3 / static_cast<double>(state.iterations()));
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
  state.SetLabel(device);
}

}  // namespace

BENCHMARK_CAPTURE(StartToMainWindow, phone, "phone", 1080, 1920, 400)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(StartToMainWindow, tablet, "tablet", 1536, 2048, 320)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
