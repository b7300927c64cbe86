// One frame of the 3D preview: the dressed avatar at the phone layout's preview size (1080 x
// 1200), bilinear and perspective-correct, as a ratio against a memcpy of the drawn area
// measured in the same run ("x_floor"). The share of the frame the avatar covers is reported
// too ("covered").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "Scripts/Viewer/AvatarStage.h"
#include "engine/core/Scene.h"
#include "engine/graphics/Camera3D.h"
#include "engine/graphics/Rasterizer3D.h"
#include "engine/graphics/RenderTarget.h"

using namespace tailor;

namespace {

constexpr int kW = 1080, kH = 1200;

double MemcpySeconds(size_t bytes) {
  std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
  double best = 1e9;
  for (int rep = 0; rep < 5; ++rep) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
      std::memcpy(b.data(), a.data(), bytes);
      benchmark::DoNotOptimize(b.data());
      benchmark::ClobberMemory();
    }
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 20);
  }
  return best;
}

// A striped template with see-through parts, so that both the opaque and the blended paths run.
TexturePtr Template() {
  auto t = Texture::Create(585, 559);
  for (int y = 0; y < 559; ++y)
    for (int x = 0; x < 585; ++x) {
      const bool stripe = (y / 12) % 2 != 0;
      t->SetPixel32(x, y, stripe ? Color32{30, 90, 200, 255} : Color32{240, 240, 245, (x / 40) % 3 == 0 ? uint8_t(120) : uint8_t(255)});
    }
  t->Apply();
  return t;
}

void Frame(benchmark::State& state, int model, float yaw, bool dark) {
  AvatarStage stage;
  SceneManager::Register("Bench3D", [&](Scene&) {
    const AvatarMaterials m = AvatarModels::CreateMaterials();
    const TexturePtr tex = Template();
    m.body->SetTexture("_MainTex", tex);
    m.hands->SetTexture("_MainTex", tex);
    m.legs->SetTexture("_MainTex", tex);
    stage = AvatarStage::Build(m, kW, kH);
  });
  SceneManager::LoadScene("Bench3D");
  SceneManager::ApplyPendingLoad();
  stage.SelectModel(model);
  stage.Turn(yaw);
  stage.SetPitch(8);
  stage.SetDark(dark);
  stage.camera->Render();  // textures converted once, outside the timing

  const double floor = MemcpySeconds(size_t(kW) * kH * 4);
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    stage.camera->Render();
    benchmark::DoNotOptimize(stage.target->Pixels());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  const double perFrame = total / double(state.iterations());
  state.counters["x_floor"] = perFrame / floor;
  state.counters["floor_ms"] = floor * 1e3;
  state.counters["frame_ms"] = perFrame * 1e3;
  state.counters["covered"] = double(Rasterizer3D::LastStats().pixelsWritten) / (double(kW) * kH);
  SceneManager::UnloadAll();
}

void BM_AvatarFront(benchmark::State& s) { Frame(s, 0, 0, false); }
void BM_AvatarTurned(benchmark::State& s) { Frame(s, 0, 35, false); }
void BM_AvatarWalkerDark(benchmark::State& s) { Frame(s, 2, -35, true); }

}  // namespace

BENCHMARK(BM_AvatarFront)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AvatarTurned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AvatarWalkerDark)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
